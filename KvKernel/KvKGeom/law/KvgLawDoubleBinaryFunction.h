// The base of two-operand double operators: sum, difference, product, quotient and power.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

class KvgLawDoubleBinaryFunction : public KvgLawDouble {
    KVG_LAW_CLASS_ID(KvgLawDouble, 19022)

public:
    // The first operand a (index 0) or the second b (index 1).
    const KvgLawHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override;          // answers 2
    const KvgLawValueKind* GetOperandKinds() const override; // double, double
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // (a OP b)
    void CollectCurves(KvgArrayOfPointer& curves) const override;

protected:
    KvgLawDoubleBinaryFunction() = default;
    KvgLawDoubleBinaryFunction(const KvgLawHandle& a, const KvgLawHandle& b) : m_operands{a, b} {}
    KvgLawDoubleBinaryFunction(const KvgLawDoubleBinaryFunction&) = default;

    // The steps every operator shares: a and b simplified into forms[0] and forms[1] (each operand's result, or
    // the operand itself); two constant forms fold into a constant by evaluating a law of this class over them;
    // otherwise a new law of this class over the forms, or empty when neither operand gave a result.
    KvStatus SimplifyOperands(KvgLawHandle forms[2], KvgLawHandle& simplified) const;
    // The derivatives of a and b, a first; the first failure.
    KvStatus DeriveOperands(const KvgLawHandle& variable, KvgLawHandle derivatives[2]) const;
    // A new law of this class over other operands.
    KvgLawHandle CloneOver(const KvgLawHandle& a, const KvgLawHandle& b) const;
    // Both values, a first; the first failure.
    KvStatus EvaluateOperands(const KvgLawList& bindings, double& a, double& b) const;

    KvgLawHandle m_operands[2];
};

// True when the law is a double constant of exactly this value (a NaN constant matches nothing).
bool IsDoubleConstantOf(const KvgLawHandle& law, double value);
