// A double law: the tangent of its operand.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDoubleUnaryFunction.h"

// Keeps its operand in the unary base, which simplifies, writes and lists it, so this class
// supplies just what depends on the tangent: copy, print, derivative and value.
class KvgLawDoubleTan : public KvgLawDoubleUnaryFunction {
    KVG_LAW_CLASS_ID(KvgLawDoubleUnaryFunction, 19019)

public:
    KvgLawDoubleTan() = default;
    explicit KvgLawDoubleTan(const KvgLawHandle& operand) : KvgLawDoubleUnaryFunction(operand) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;
};
