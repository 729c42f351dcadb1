// The rules B-spline curves and surfaces share when they accept, repair and clamp a definition.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

// Weights are refused (20) when their largest / smallest ratio exceeds 1e6 or one is negative (-0.0 is not).
// Otherwise, when the largest exceeds 1000 or the smallest is below 0.001, scaled receives every weight times
// 10^(-0.5 log10(max min)) and rescaled is set (the geometric mean of the extremes becomes 1, the shape stays);
// else scaled is left alone and rescaled clear. An empty list is accepted unchanged.
KvStatus CheckAndRescaleWeights(const KvgArrayOfDouble& weights, KvgArrayOfDouble& scaled, bool& rescaled);

// The largest pole coordinate a definition may hold: beyond it the squared lengths of derivatives and of their
// cross products (the normals) overflow.
inline constexpr double kKvgLargestPoleCoordinate = 1e75;

// Refuses (20) the values of a definition that the library must not see: a knot that is not finite, a pole
// coordinate that is not finite or beyond the largest, a weight that is not finite. Otherwise 0.
KvStatus CheckDefinitionValues(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                               const KvgArrayOfDouble& knots);

// The tolerance the library inserts new end knots with when it segments a curve or surface (its parametric
// confusion).
inline constexpr double kKvgSegmentKnotTolerance = 1e-9;

// Whether segmenting a direction to [first, last] would meet a knot closer to first or last than the segment
// tolerance (or one unit in the last place of the larger end, when that is more) without being that end: the
// library's knot insertion then runs past its arrays and throws, losing what it allocated.
bool SegmentMeetsNearKnot(const KvgArrayOfDouble& knots, double first, double last);

// The repair's knot equality: b is a (or before it) when b - a is at most one unit in the last place of |a|
// (at a = 0 the smallest normal double).
bool KnotsCoincide(double a, double b);

// The usable range of a knot vector: first and last are the knots at which the multiplicities summed from either
// end first exceed the degree. 0.
KvStatus FindClampedRange(const KvgArrayOfUInt& mults, const KvgArrayOfDouble& knots, double degree, double& first,
                          double& last);

// One repair of a direction's flat knot sequence: runs longer than degree + 1 lose their extra copies. Each
// dropped copy marks one pole index: an interior run the merge index j - 1 - degree (that pole is averaged into
// the one written before it), an end run the drop index j - degree (that pole is skipped). The kept sequence is
// given back as distinct knots and multiplicities. The caller has checked that knots and mults have one count.
void RepairKnotSequence(const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                        KvgArrayOfDouble& repairedKnots, KvgArrayOfUInt& repairedMults, KvgArrayOfUInt& merges,
                        KvgArrayOfUInt& drops);

// Number of flat knots of a direction (the sum of its multiplicities, in 64 bits).
unsigned long long CountFlatKnots(const KvgArrayOfUInt& mults);

// Walks count poles (or pole rows) after a repair: one on the merge list is averaged into the last one written
// (merge (i)), one on the drop list is skipped, every other one is written (copy (i)). Each list is consumed in
// increasing order. A merge before anything was written is written instead: the retried build then refuses the
// counts.
template <class Copy, class Merge>
void ReducePoles(std::uint32_t count, const KvgArrayOfUInt& merges, const KvgArrayOfUInt& drops, Copy copy,
                 Merge merge) {
    std::uint32_t mergeAt = 0;
    std::uint32_t dropAt = 0;
    bool written = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        while (mergeAt < merges.GetCount() && merges[static_cast<int>(mergeAt)] < i)
            ++mergeAt;
        while (dropAt < drops.GetCount() && drops[static_cast<int>(dropAt)] < i)
            ++dropAt;
        if (mergeAt < merges.GetCount() && merges[static_cast<int>(mergeAt)] == i) {
            ++mergeAt;
            if (written) {
                merge(i);
                continue;
            }
        } else if (dropAt < drops.GetCount() && drops[static_cast<int>(dropAt)] == i) {
            ++dropAt;
            continue;
        }
        copy(i);
        written = true;
    }
}
