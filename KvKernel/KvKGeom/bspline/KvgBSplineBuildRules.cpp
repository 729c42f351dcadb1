/*
 * Screens and repairs the raw values of a B-spline definition before the library builds from them.
 * KvgBSplineCurve::Build runs the value check, then the weight check, and lets the library try; if
 * that fails and CountFlatKnots fits the poles, RepairKnotSequence thins the knots and lists the
 * poles for ReducePoles to merge or skip. SetUpRange later cuts the curve to its usable range with
 * the two segment helpers. The functions share no state.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineBuildRules.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kMaxWeightRatio = 1e6;
constexpr double kLargestPlainWeight = 1000.0;
constexpr double kSmallestPlainWeight = 0.001;

} // namespace

// Weights {1, 10000} pass with ratio 1e4; the largest exceeds 1000, the product's logarithm is 4,
// the factor 0.01, and scaled becomes {0.01, 100}. std::min and std::max pass over a NaN after the
// first place, so Build calls CheckDefinitionValues beforehand.
KvStatus CheckAndRescaleWeights(const KvgArrayOfDouble& weights, KvgArrayOfDouble& scaled, bool& rescaled) {
    rescaled = false;
    if (weights.IsEmpty())
        return kKvOk;
    double lo = weights[0];
    double hi = weights[0];
    for (double w : weights) {
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    }
    // -0.0 is not negative, but it is a zero weight like +0.0: its ratio is infinite (as is NaN's: not accepted).
    if (lo < 0.0 || !(hi / std::fabs(lo) <= kMaxWeightRatio))
        return kKvInvalidInput;
    if (hi > kLargestPlainWeight || lo < kSmallestPlainWeight) {
        // The product of the extremes can overflow (or vanish) for huge (tiny) weights of a fine ratio: then take
        // the logarithm of each.
        const double product = hi * lo;
        const double logMean =
            std::isfinite(product) && product > 0.0 ? std::log10(product) : std::log10(hi) + std::log10(lo);
        const double factor = std::pow(10.0, -0.5 * logMean);
        scaled = weights;
        for (double& w : scaled)
            w *= factor;
        rescaled = true;
    }
    return kKvOk;
}

KvStatus CheckDefinitionValues(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                               const KvgArrayOfDouble& knots) {
    // A NaN passes every comparison the library makes of knots and weights; infinities and huge poles overflow
    // its arithmetic.
    for (const KvgVector3d& p : poles) {
        for (const double c : {p.x, p.y, p.z}) {
            // Written as a negated <= so that NaN, which fails the comparison, is refused too.
            if (!(std::fabs(c) <= kKvgLargestPoleCoordinate))
                return kKvInvalidInput;
        }
    }
    for (const double k : knots) {
        if (!std::isfinite(k))
            return kKvInvalidInput;
    }
    if (weights) {
        for (const double w : *weights) {
            if (!std::isfinite(w))
                return kKvInvalidInput;
        }
    }
    return kKvOk;
}

bool SegmentMeetsNearKnot(const KvgArrayOfDouble& knots, double first, double last) {
    const double magnitude = std::max(std::fabs(first), std::fabs(last));
    const double ulp = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    // The fixed 1e-9 rules for ends below 2^23 (8388608); from there one unit in the last place,
    // about 1.9e-9, takes over.
    const double tolerance = std::max(ulp, kKvgSegmentKnotTolerance);
    for (const double k : knots) {
        for (const double end : {first, last}) {
            const double gap = std::fabs(k - end);
            // A NaN end or knot meets everything.
            if (!(gap == 0.0 || gap > tolerance))
                return true;
        }
    }
    return false;
}

// The difference is signed, so callers pass the earlier knot first. At a = 1 the limit is about
// 2.2e-16.
bool KnotsCoincide(double a, double b) {
    const double magnitude = std::fabs(a);
    const double ulp =
        magnitude == 0.0 ? DBL_MIN : std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    return b - a <= ulp;
}

KvStatus FindClampedRange(const KvgArrayOfUInt& mults, const KvgArrayOfDouble& knots, double degree, double& first,
                          double& last) {
    const int count = static_cast<int>(knots.GetCount());
    if (count == 0)
        return kKvOk;
    first = knots[0];
    last = knots[count - 1];
    // For degree 3 and simple knots 0 to 7 the sum reaches 4 at knot 3 from the front and at knot
    // 4 from the back. If it never exceeds the degree, the outer knots set above remain.
    const int usable = std::min(count, static_cast<int>(mults.GetCount()));
    double sum = 0.0;
    for (int i = 0; i < usable; ++i) {
        sum += double(mults[i]);
        if (sum > degree) {
            first = knots[i];
            break;
        }
    }
    sum = 0.0;
    for (int i = usable - 1; i >= 0; --i) {
        sum += double(mults[i]);
        if (sum > degree) {
            last = knots[i];
            break;
        }
    }
    return kKvOk;
}

void RepairKnotSequence(const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                        KvgArrayOfDouble& repairedKnots, KvgArrayOfUInt& repairedMults, KvgArrayOfUInt& merges,
                        KvgArrayOfUInt& drops) {
    repairedKnots.Resize(0);
    repairedMults.Resize(0);
    merges.Resize(0);
    drops.Resize(0);

    // The multiplicities drive the expansion; a knot missing for one raises the kernel's index assertion.
    KvgArrayOfDouble flat;
    for (std::uint32_t i = 0; i < mults.GetCount(); ++i) {
        const double knot = knots[static_cast<int>(i)];
        for (std::uint32_t k = 0; k < mults[static_cast<int>(i)]; ++k)
            flat.Append(knot);
    }
    const std::uint32_t length = flat.GetCount();
    if (length == 0)
        return;

    KvgArrayOfDouble kept;
    kept.Append(flat[0]);
    std::uint64_t run = 1;
    bool interior = false;
    // Degree 2 with knots 0, 1, 2 of multiplicities 3, 4, 3 gives ten flat values. The run of 1
    // fills j = 3 to 6; its copies at j = 5 and 6 are left out as merges 2 and 3, so two remain.
    for (std::uint32_t j = 1; j < length; ++j) {
        const int jj = static_cast<int>(j);
        if (KnotsCoincide(flat[jj - 1], flat[jj])) {
            ++run;
        } else {
            run = 1;
            interior = false;
            // A run is interior when a different knot still follows it. The leading run keeps the
            // initial false, so extra copies at either end become drops.
            for (std::uint32_t k = j + 1; k < length && !interior; ++k)
                interior = !KnotsCoincide(flat[jj], flat[static_cast<int>(k)]);
        }
        // The tests on j keep the copy that completes degree + 1 at each end.
        if (run < std::uint64_t(degree) + 1 || j == degree || j == length - 1) {
            kept.Append(flat[jj]);
            continue;
        }
        // Here j is at least degree + 1, so neither unsigned subtraction wraps.
        if (interior)
            merges.Append(j - 1 - degree);
        else
            drops.Append(j - degree);
    }

    for (std::uint32_t i = 0; i < kept.GetCount(); ++i) {
        const double knot = kept[static_cast<int>(i)];
        const int last = static_cast<int>(repairedKnots.GetCount()) - 1;
        if (last >= 0 && KnotsCoincide(repairedKnots[last], knot)) {
            ++repairedMults[last];
        } else {
            repairedKnots.Append(knot);
            repairedMults.Append(1);
        }
    }
}

unsigned long long CountFlatKnots(const KvgArrayOfUInt& mults) {
    // Two multiplicities of 2^31 add up to 2^32 here instead of wrapping to 0.
    unsigned long long sum = 0;
    for (std::uint32_t m : mults)
        sum += m;
    return sum;
}
