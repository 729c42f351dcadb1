// A double law: the cosine of its operand.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleUnaryFunction.h"

class KvgLawDoubleCos : public KvgLawDoubleUnaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleUnaryFunction, 19017)

public:
    KvgLawDoubleCos() = default;
    explicit KvgLawDoubleCos(const KvgLawHandle& operand) : KvgLawDoubleUnaryFunction(operand) {}

    KvgLaw* Clone() const override;                                                     // slot 9
    int Print(std::uint32_t* column) const override;                                    // slot 10
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // slot 11
    KvStatus Simplify(KvgLawHandle& result) const override;                             // slot 12
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;       // slot 18
};
