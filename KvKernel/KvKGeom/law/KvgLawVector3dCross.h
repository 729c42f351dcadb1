// A vector law: the cross product of two vector laws, CROSS(a, b).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3dBinaryFunction.h"

// Leaves the two operands and their listing, writing and curve collection to the base class and
// adds what depends on the operation itself: copying, printing, deriving, simplifying with the
// zero rules, and the product of the two evaluated vectors.
class KvgLawVector3dCross : public KvgLawVector3dBinaryFunction {
    KVG_LAW_CLASS_ID(KvgLawVector3dBinaryFunction, 19037)

public:
    KvgLawVector3dCross() = default;
    KvgLawVector3dCross(const KvgLawHandle& a, const KvgLawHandle& b) : KvgLawVector3dBinaryFunction(a, b) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override; // "*"
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;
};
