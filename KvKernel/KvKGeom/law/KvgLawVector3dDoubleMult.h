// A vector law: a vector law scaled by a double law, MULT(vector, factor).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dDoubleMult : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19042)

public:
    KvgLawVector3dDoubleMult() = default;
    KvgLawVector3dDoubleMult(const KvgLawHandle& vector, const KvgLawHandle& factor)
        : m_vector(vector), m_factor(factor) {}

    const KvgLawHandle& GetVector() const { return m_vector; }
    const KvgLawHandle& GetFactor() const { return m_factor; }

    std::uint32_t GetOperandCount() const override;          // answers 2
    const KvgLawValueKind* GetOperandKinds() const override; // vector, double
    // A vector law and a double law in either order; the vector is always stored first.
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override; // vector, factor
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override; // "*"
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    // A new scaled vector over the forms when either operand gave a result; else the result is not touched.
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // MULT(v,s)
    void CollectCurves(KvgArrayOfPointer& curves) const override;
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;

private:
    KvgLawHandle m_vector;
    KvgLawHandle m_factor;
};
