// The base of one-operand double functions: cosine, sine, tangent, logarithm and negation.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

class KvgLawDoubleUnaryFunction : public KvgLawDouble {
    KVG_LAW_CLASS_ID(KvgLawDouble, 19016)

public:
    const KvgLawHandle& GetOperand() const { return m_operand; }

    std::uint32_t GetOperandCount() const override;          // answers 1
    const KvgLawValueKind* GetOperandKinds() const override; // double
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    // SimplifyOperand's result; cosine and sine add their sign rule.
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // KEYWORD(a)
    void CollectCurves(KvgArrayOfPointer& curves) const override;

protected:
    KvgLawDoubleUnaryFunction() = default;
    explicit KvgLawDoubleUnaryFunction(const KvgLawHandle& operand) : m_operand(operand) {}
    KvgLawDoubleUnaryFunction(const KvgLawDoubleUnaryFunction&) = default;

    // The steps every function shares: the operand simplified; a constant form folds by evaluating this law itself
    // with no bindings; otherwise a new law of this class over the simplified operand. Empty when the operand gave
    // nothing and is no constant.
    KvStatus SimplifyOperand(KvgLawHandle& simplified) const;
    // A new law of this class over another operand.
    KvgLawHandle CloneOver(const KvgLawHandle& operand) const;
    // Tree mode: the name, then the operand on the same line; flat: name "(" operand ")".
    int PrintFunction(const char* name, std::uint32_t* column) const;
    // The operand's value, or its failure.
    KvStatus EvaluateOperand(const KvgLawList& bindings, double& value) const;

    KvgLawHandle m_operand;
};
