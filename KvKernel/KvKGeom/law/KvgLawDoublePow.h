// A double law: its first operand raised to the power of its second.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleBinaryFunction.h"

// Departs from the other two-operand laws in its text, which is a call, and so overrides WriteText
// as well. Index 0 is the base and index 1 the exponent; both must be set before the law is used.
class KvgLawDoublePow : public KvgLawDoubleBinaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleBinaryFunction, 19027)

public:
    KvgLawDoublePow() = default;
    KvgLawDoublePow(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawDoubleBinaryFunction(a, b) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // POW(a,b)
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
