// A boolean law: a && b, a boolean operator; both operands are always evaluated.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryFunction.h"

class KvgLawBoolAnd : public KvgLawBoolBinaryFunction {
    KVG_LAW_CLASS_ID(KvgLawBoolBinaryFunction, 19004)

public:
    KvgLawBoolAnd() = default;
    KvgLawBoolAnd(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawBoolBinaryFunction(a, b) {}

    KvgLaw* Clone() const override;
    KvStatus Evaluate(const KvgLawList& bindings, std::uint8_t& result) const override;
};
