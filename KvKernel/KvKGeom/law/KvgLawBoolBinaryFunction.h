// The base of the conjunction and disjunction of two boolean laws.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryNode.h"

class KvgLawBoolBinaryFunction : public KvgLawBoolBinaryNode<KvgLawBool, kKvgLawBoolValue> {
    KVG_LAW_CLASS_ID(KvgLawBool, 19003)

protected:
    KvgLawBoolBinaryFunction() = default;
    KvgLawBoolBinaryFunction(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawBoolBinaryNode(a, b) {}
    KvgLawBoolBinaryFunction(const KvgLawBoolBinaryFunction&) = default;

    // Both boolean values, a first and always both; the first failure.
    KvStatus EvaluateOperands(const KvgLawList& bindings, std::uint8_t& a, std::uint8_t& b) const;
};
