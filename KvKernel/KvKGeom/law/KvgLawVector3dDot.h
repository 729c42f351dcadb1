// A double law: the dot product of two vector laws, DOT(a, b).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

class KvgLawVector3dDot : public KvgLawDouble {
    KVG_LAW_CLASS_ID(KvgLawDouble, 19038)

public:
    KvgLawVector3dDot() = default;
    KvgLawVector3dDot(const KvgLawHandle& a, const KvgLawHandle& b) : m_operands{a, b} {}

    const KvgLawHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override;          // answers 2
    const KvgLawValueKind* GetOperandKinds() const override; // vector, vector
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override; // "."
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    // Two constant forms fold into a double constant; no zero rules.
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // DOT(a,b)
    void CollectCurves(KvgArrayOfPointer& curves) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;

private:
    KvgLawHandle m_operands[2];
};
