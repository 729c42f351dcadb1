/*
 * Merges two sorted knot lists in one parallel walk, carrying each knot's multiplicity along.
 */
#include "KvKernel/KvKGeom/bspline/KvgKnotMerge.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <algorithm>

void MergeKnotVectors(const KvgArrayOfDouble& k1, const KvgArrayOfUInt& m1, const KvgArrayOfDouble& k2,
                      const KvgArrayOfUInt& m2, KvgArrayOfDouble& merged, KvgArrayOfUInt& mergedMults) {
    // The outputs are emptied before the inputs are read, so they must be different arrays from
    // the inputs.
    merged.Resize(0);
    mergedMults.Resize(0);
    for (std::uint32_t i = 0, j = 0; i < k1.GetCount() && j < k2.GetCount();) {
        const double a = k1[static_cast<int>(i)];
        const double b = k2[static_cast<int>(j)];
        // Knots 0, 1, 2 with 4, 1, 4 and knots 0, 2 with 4, 4 give 0, 1, 2 with 4, 1, 4.
        if (IsNearlyEqual(a, b)) {
            merged.Append(a);
            mergedMults.Append(std::max(m1[static_cast<int>(i)], m2[static_cast<int>(j)]));
            ++i;
            ++j;
        } else if (a < b) {
            merged.Append(a);
            mergedMults.Append(m1[static_cast<int>(i++)]);
        } else {
            merged.Append(b);
            mergedMults.Append(m2[static_cast<int>(j++)]);
        }
    }
}
