// A boolean law: a > b, a comparison, exact (a NaN makes only "!=" true).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryDoubleFunction.h"

class KvgLawBoolDoubleGT : public KvgLawBoolBinaryDoubleFunction {
    KVG_LAW_CLASS_ID(KvgLawBoolBinaryDoubleFunction, 19010)

public:
    KvgLawBoolDoubleGT() = default;
    KvgLawBoolDoubleGT(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawBoolBinaryDoubleFunction(a, b) {}

    KvgLaw* Clone() const override;
    KvStatus Evaluate(const KvgLawList& bindings, std::uint8_t& result) const override;
};
