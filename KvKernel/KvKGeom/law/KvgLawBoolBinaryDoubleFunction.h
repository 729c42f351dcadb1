// The base of the comparisons of two double laws.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryNode.h"

class KvgLawBoolBinaryDoubleFunction : public KvgLawBoolBinaryNode<KvgLawDouble, kKvgLawDoubleValue> {
    KVG_LAW_CLASS_ID(KvgLawBool, 19006)

protected:
    KvgLawBoolBinaryDoubleFunction() = default;
    KvgLawBoolBinaryDoubleFunction(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawBoolBinaryNode(a, b) {}
    KvgLawBoolBinaryDoubleFunction(const KvgLawBoolBinaryDoubleFunction&) = default;

    // Both double values, a first and always both; the first failure.
    KvStatus EvaluateOperands(const KvgLawList& bindings, double& a, double& b) const;
};
