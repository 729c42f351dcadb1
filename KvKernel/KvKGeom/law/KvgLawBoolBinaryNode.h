// The part the two-operand boolean laws share: two operands of one law family, printed and written inline.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBool.h"

// Operand is the operands' family (its class id is checked when they are set), kind their value kind.
template <class Operand, KvgLawValueKind kind> class KvgLawBoolBinaryNode : public KvgLawBool {
public:
    const KvgLawHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override; // 2
    const KvgLawValueKind* GetOperandKinds() const override;
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    // a b OP written inline: a, the operator between blanks, b; no line break in either mode.
    int Print(std::uint32_t* column) const override;
    // A new law of this class when both operands gave a result, else empty: no constant folding.
    KvStatus Simplify(KvgLawHandle& result) const override;
    // (a OP b).
    KvStatus WriteText(KvgLawStringHelper& helper) const override;

protected:
    KvgLawBoolBinaryNode() = default;
    KvgLawBoolBinaryNode(const KvgLawHandle& a, const KvgLawHandle& b) : m_operands{a, b} {}
    KvgLawBoolBinaryNode(const KvgLawBoolBinaryNode&) = default;

    KvgLawHandle m_operands[2];
};

class KvgLawDouble;
extern template class KvgLawBoolBinaryNode<KvgLawBool, kKvgLawBoolValue>;
extern template class KvgLawBoolBinaryNode<KvgLawDouble, kKvgLawDoubleValue>;
