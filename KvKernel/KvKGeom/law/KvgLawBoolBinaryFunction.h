// The base of the conjunction and disjunction of two boolean laws.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBool.h"

class KvgLawBoolBinaryFunction : public KvgLawBool {
    KVG_LAW_CLASS_ID(KvgLawBool, 19003)

public:
    const KvgLawHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override; // answers 2
    const KvgLawValueKind* GetOperandKinds() const override;
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    // a b OP written inline: a, the operator between blanks, b; no line break in either mode.
    int Print(std::uint32_t* column) const override;
    // A new law of this class when both operands gave a result, else empty: no constant folding.
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // (a OP b)

protected:
    KvgLawBoolBinaryFunction() = default;
    KvgLawBoolBinaryFunction(const KvgLawHandle& a, const KvgLawHandle& b) : m_operands{a, b} {}
    KvgLawBoolBinaryFunction(const KvgLawBoolBinaryFunction&) = default;

    // Both boolean values, a first and always both; the first failure.
    KvStatus EvaluateOperands(const KvgLawList& bindings, std::uint8_t& a, std::uint8_t& b) const;

    KvgLawHandle m_operands[2];
};
