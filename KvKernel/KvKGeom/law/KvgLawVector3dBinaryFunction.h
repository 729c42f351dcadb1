// The base of the laws over two vector laws with a vector value: sum, difference and cross product.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dBinaryFunction : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19034)

public:
    const KvgLawHandle& GetOperand(int index) const { return m_operands[index == 0 ? 0 : 1]; }

    std::uint32_t GetOperandCount() const override;          // answers 2
    const KvgLawValueKind* GetOperandKinds() const override; // vector, vector
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // KEYWORD(a,b)
    void CollectCurves(KvgArrayOfPointer& curves) const override;

protected:
    KvgLawVector3dBinaryFunction() = default;
    KvgLawVector3dBinaryFunction(const KvgLawHandle& a, const KvgLawHandle& b) : m_operands{a, b} {}
    KvgLawVector3dBinaryFunction(const KvgLawVector3dBinaryFunction&) = default;

    // The shared steps: operands simplified into forms; two constant forms fold into a constant of this law's
    // own value (evaluated with no bindings); else empty when neither operand gave a result, else a new law of
    // this class over the forms. Each class then applies its zero rules.
    KvStatus SimplifyOperands(KvgLawHandle forms[2], KvgLawHandle& simplified) const;
    // Both values, a first; the first failure, with the values not to be used.
    KvStatus EvaluateOperands(const KvgLawList& bindings, KvgVector3d& a, KvgVector3d& b) const;
    // The derivatives of a and b, a first; the first failure.
    KvStatus DeriveOperands(const KvgLawHandle& variable, KvgLawHandle derivatives[2]) const;

    KvgLawHandle m_operands[2];
};
