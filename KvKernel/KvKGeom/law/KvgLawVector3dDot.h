// A double law: the dot product of two vector laws, DOT(a, b).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

class KvgLawVector3dDot : public KvgLawDouble {
    KVG_LAW_CLASS_ID(KvgLawDouble, 19038)

public:
    KvgLawVector3dDot() = default;
    KvgLawVector3dDot(const KvgLawHandle& a, const KvgLawHandle& b) : m_operands{a, b} {}

    const KvgLawHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override;                                     // slot 5: 2
    const KvgLawValueKind* GetOperandKinds() const override;                            // slot 6: vector, vector
    KvStatus SetOperands(const KvgLawList& operands) override;                          // slot 7
    KvStatus GetOperands(KvgLawList& operands) const override;                          // slot 8
    KvgLaw* Clone() const override;                                                     // slot 9
    int Print(std::uint32_t* column) const override;                                    // slot 10: "."
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // slot 11
    // Two constant forms fold into a double constant; no zero rules.
    KvStatus Simplify(KvgLawHandle& result) const override;                       // slot 12
    KvStatus WriteText(KvgLawStringHelper& helper) const override;                // slot 15: DOT(a,b)
    void CollectCurves(KvgArrayOfPointer& curves) const override;                 // slot 16
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override; // slot 18

private:
    KvgLawHandle m_operands[2];
};
