// The vector law of a curve's point or derivative at the value of a law variable: CURVE(i,t), DCURVE(i,k,t).
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

#include <cstdint>

// The curve and the order are fixed by the constructor; the parameter variable is the one operand. Orders above 3
// arise from differentiation and are refused when evaluated.
class KvgLawVector3dCurve : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19033)

public:
    KvgLawVector3dCurve(const KvgGeometryHandle& curve, const KvgLawHandle& parameter, std::uint32_t order);
    ~KvgLawVector3dCurve() override;

    const KvgGeometryHandle& GetCurve() const { return m_curve; }
    std::uint32_t GetOrder() const { return m_order; }

    std::uint32_t GetOperandCount() const override;          // answers 1
    const KvgLawValueKind* GetOperandKinds() const override; // a double
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    void CollectCurves(KvgArrayOfPointer& curves) const override;
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;

private:
    KvgGeometryHandle m_curve;
    KvgLawHandle m_parameter;
    std::uint32_t m_order;
};

// The type name the curve law's debug print gives a curve class id; "Unkwnown" outside the known ids.
const char* GetLawCurveTypeName(std::uint32_t classId);
