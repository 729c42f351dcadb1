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

    std::uint32_t GetOperandCount() const override;                                     // slot 5: 1
    const KvgLawValueKind* GetOperandKinds() const override;                            // slot 6: a double
    KvStatus SetOperands(const KvgLawList& operands) override;                          // slot 7
    KvStatus GetOperands(KvgLawList& operands) const override;                          // slot 8
    KvgLaw* Clone() const override;                                                     // slot 9
    int Print(std::uint32_t* column) const override;                                    // slot 10
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // slot 11
    KvStatus WriteText(KvgLawStringHelper& helper) const override;                      // slot 15
    void CollectCurves(KvgArrayOfPointer& curves) const override;                       // slot 16
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;  // slot 18

private:
    KvgGeometryHandle m_curve;
    KvgLawHandle m_parameter;
    std::uint32_t m_order;
};

// The type name the curve law's debug print gives a curve class id; "Unkwnown" outside the known ids.
const char* GetLawCurveTypeName(std::uint32_t classId);
