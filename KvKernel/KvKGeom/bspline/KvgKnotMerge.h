// The merged knot vector that makes two B-spline knot vectors of one range compatible.
#pragma once

#include "KvKernel/base/KvgArrays.h"

// Walks both sorted lists until either ends: nearly equal knots give one knot (the first list's value) with the
// larger multiplicity, otherwise the smaller knot is taken with its own multiplicity.
void MergeKnotVectors(const KvgArrayOfDouble& k1, const KvgArrayOfUInt& m1, const KvgArrayOfDouble& k2,
                      const KvgArrayOfUInt& m2, KvgArrayOfDouble& merged, KvgArrayOfUInt& mergedMults);
