/*
 * Turns Hermite data at increasing parameters into quintic B-splines: each builder makes knots,
 * evaluates the basis at the data parameters, fills collocation rows and solves one banded system
 * whose right-hand sides become the poles. Three conditions per parameter match the 3k poles that
 * multiplicities 6, 3, ..., 3, 6 give, so the system is square. The curve builder first drops data
 * whose spans miss [a, b]; the surface builder takes its right-hand sides ready made and trims the
 * result to the box afterwards. Both put the derivatives in reverse order at the last parameter,
 * and rows and right-hand sides must agree on that.
 */
#include "KvKernel/KvKGeom/bspline/KvgHermiteInterpolation.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineFitting.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <cmath>

namespace {

constexpr unsigned int kDegree = 5;

// Solver statuses as the interpolators report them: a singular system is invalid input, any other refusal -1.
KvStatus SolverStatus(KvStatus status) {
    return status == kKvOk || status == kKvInvalidInput ? status : kKvSevere;
}

} // namespace

// With k = 3 there are 9 rows: rows 6, 7 and 8 belong to the last parameter and hold second
// derivative, first derivative and value, all starting at column 6. The table must cover k
// parameters, derivatives 0 to 2 and six functions each.
KvStatus AssembleHermiteRows(unsigned int k, const KvgBasisTable& table, std::vector<double>& coefficients,
                             std::vector<int>& firstColumns) {
    coefficients.assign(std::size_t(9) * k, 0.0);
    firstColumns.assign(std::size_t(3) * k, 0);
    for (unsigned int i = 0; i < k; ++i) {
        const bool last = i + 1 == k;
        // At a knot of multiplicity 3 only three functions carry value and first two derivatives: the span's
        // first three, or the last span's last three at the end.
        const unsigned int offset = last ? 3 : 0;
        for (unsigned int r = 0; r < 3; ++r) {
            // At the curve's end the value depends on the last function alone and the first
            // derivative on the last two. Reversing the order there keeps the diagonal
            // coefficients nonzero; value first would put a zero on the diagonal.
            const unsigned int d = last ? 2 - r : r;
            const unsigned int row = 3 * i + r;
            firstColumns[row] = int(3 * i);
            for (unsigned int j = 0; j < 3; ++j)
                coefficients[std::size_t(row) * 3 + j] = table.At(d, i, offset + j);
        }
    }
    return kKvOk;
}

KvStatus InterpolateBSplineCurve(unsigned int dimension, const KvgArrayOfDouble& parameters, const void*,
                                 const KvgArrayOfVector3d& points, const KvgArrayOfVector3d& firstDerivatives,
                                 const KvgArrayOfVector3d& secondDerivatives, double a, double b,
                                 KvgBSplineCurve** out) {
    *out = nullptr;
    const std::uint32_t n = parameters.GetCount();
    if (points.GetCount() != n || firstDerivatives.GetCount() != n || secondDerivatives.GetCount() != n || n < 2)
        return kKvSevere;
    KvgArrayOfDouble kept;
    KvgArrayOfVector3d p, d1, d2;
    for (std::uint32_t i = 0; i < n; ++i) {
        bool keep = false;
        // A parameter stays when one of its adjoining spans overlaps [a, b] with more than an end
        // point. For parameters 0, 1, 2, 3, 4 and [1.5, 2.5] this keeps 1, 2 and 3, so the kept
        // data still encloses the interval.
        if (i == 0)
            keep = parameters[1] > a;
        else if (i + 1 == n)
            keep = b > parameters[int(n - 2)];
        else
            keep = parameters[int(i + 1)] > a && b > parameters[int(i - 1)];
        if (!keep)
            continue;
        kept.Append(parameters[int(i)]);
        p.Append(points[int(i)]);
        d1.Append(firstDerivatives[int(i)]);
        d2.Append(secondDerivatives[int(i)]);
    }
    const std::uint32_t k = kept.GetCount();
    // One kept parameter spans nothing; coincident ones leave the system singular.
    if (k < 2)
        return kKvInvalidInput;
    // The negated comparison rejects NaN as well as equal or falling parameters.
    for (std::uint32_t i = 1; i < k; ++i) {
        if (!(kept[int(i)] > kept[int(i - 1)]))
            return kKvInvalidInput;
    }
    KvgArrayOfUInt mults;
    KvgArrayOfDouble flat;
    KvStatus status = MakeMultiplicities(6, 3, k, mults);
    if (status == kKvOk)
        status = ExpandKnots(mults, kept, flat, true);
    if (status != kKvOk)
        return status;
    KvgBasisTable basis;
    if (EvaluateBasisDerivatives(2, kDegree, kept, flat, basis) != kKvOk)
        return kKvSevere;
    std::vector<double> rows;
    std::vector<int> first;
    status = AssembleHermiteRows(k, basis, rows, first);
    if (status != kKvOk)
        return status;
    KvgArrayOfVector3d rhs;
    rhs.Resize(3 * k);
    for (std::uint32_t i = 0; i < k; ++i) {
        const bool last = i + 1 == k;
        // This order must mirror the one in AssembleHermiteRows, or the last parameter's position
        // would be equated with a second derivative.
        rhs[int(3 * i)] = last ? d2[int(i)] : p[int(i)];
        rhs[int(3 * i + 1)] = d1[int(i)];
        rhs[int(3 * i + 2)] = last ? p[int(i)] : d2[int(i)];
    }
    // The solve overwrites rhs, which is then passed on as the poles. Their count fits the knots:
    // 3k poles plus degree plus 1 is 3k + 6, the sum of 6, 3(k - 2) and 6.
    status = SolverStatus(SolveBandedSystem(3 * k, 3, first, rows, rhs));
    if (status != kKvOk)
        return status;
    const bool periodic = false;
    return CreateBSplineCurve(rhs, nullptr, kept, mults, kDegree, dimension == 1 ? 2 : dimension, &periodic, out);
}

KvStatus FitBSplineSurface(KvgArrayOfVector3d& rightHandSides, const KvgArrayOfDouble& uParameters, const KvgBox2d& box,
                           KvgBSplineSurface** out) {
    *out = nullptr;
    const std::uint32_t k = uParameters.GetCount();
    if (k < 2)
        return kKvInvalidInput;
    if (rightHandSides.GetCount() != 18 * k)
        return kKvSevere;
    for (std::uint32_t i = 1; i < k; ++i) {
        if (!(uParameters[int(i)] > uParameters[int(i - 1)]))
            return kKvInvalidInput;
    }
    if (!(box.vMax > box.vMin))
        return kKvInvalidInput;
    KvgArrayOfUInt uMults, vMults;
    KvgArrayOfDouble uFlat, vFlat, vKnots, vSamples;
    vKnots.Append(box.vMin);
    vKnots.Append(box.vMax);
    // The single v span has six functions, so six evenly spaced samples fix it; a v range of 0 to
    // 10 gives 0, 2, 4, 6, 8, 10.
    for (int j = 0; j <= 5; ++j)
        vSamples.Append(box.vMin + j * (box.vMax - box.vMin) / 5.0);
    KvStatus status = MakeMultiplicities(6, 3, k, uMults);
    if (status == kKvOk)
        status = ExpandKnots(uMults, uParameters, uFlat, true);
    if (status == kKvOk)
        status = MakeMultiplicities(6, 3, 2, vMults);
    if (status == kKvOk)
        status = ExpandKnots(vMults, vKnots, vFlat, true);
    if (status != kKvOk)
        return status;
    KvgBasisTable uBasis, vBasis;
    if (EvaluateBasisDerivatives(2, kDegree, uParameters, uFlat, uBasis) != kKvOk ||
        EvaluateBasisDerivatives(0, kDegree, vSamples, vFlat, vBasis) != kKvOk)
        return kKvSevere;

    // Rows in the order of the right-hand sides: u parameter, derivative order (reversed for the last), v sample.
    const unsigned int n = 18 * k;
    std::vector<double> rows(std::size_t(n) * 36, 0.0);
    std::vector<int> first(n);
    for (unsigned int i = 0; i < k; ++i) {
        const bool last = i + 1 == k;
        for (unsigned int r = 0; r < 3; ++r) {
            const unsigned int d = last ? 2 - r : r;
            for (unsigned int j = 0; j < 6; ++j) {
                const unsigned int row = 18 * i + 6 * r + j;
                // Column first + 6a + c is the pole with u index a and v index c in the span, v
                // running fastest. The last parameter has no span of its own and uses the one
                // before: with k = 3, parameters 1 and 2 both start at column 18 and reach column
                // 53, the last of 54.
                first[row] = int(18 * (last ? k - 2 : i));
                for (unsigned int a = 0; a < 6; ++a) {
                    for (unsigned int c = 0; c < 6; ++c)
                        rows[std::size_t(row) * 36 + 6 * a + c] = uBasis.At(d, i, a) * vBasis.At(0, j, c);
                }
            }
        }
    }
    status = SolverStatus(SolveBandedSystem(n, 36, first, rows, rightHandSides));
    if (status != kKvOk)
        return status;
    KvgBSplineSurface* surface = nullptr;
    status = KvgBSplineSurface::Create(rightHandSides, nullptr, uParameters, vKnots, uMults, vMults, kDegree, kDegree,
                                       nullptr, nullptr, &surface);
    if (status != kKvOk)
        return status;
    if (!surface)
        return kKvNullPointer;
    status = surface->RestrictDomain(box);
    // The surface is still owned here, so it is freed on failure and out stays null; on success
    // the caller receives it.
    if (status != kKvOk) {
        delete surface;
        return status;
    }
    *out = surface;
    return kKvOk;
}
