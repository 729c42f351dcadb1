/*
 * Fits B-spline curves through points, optionally with a tangent at each point, by turning the
 * conditions into a banded linear system. FitBSplineCurve drives the work: two or three points
 * without tangents take short closed-form routes, and other input becomes a cubic. For the cubic,
 * parameters are chosen or checked, multiplicities and flat knots are built from them, and the
 * basis functions are evaluated at each parameter to fill the rows. SolveBandedSystem then
 * overwrites the right-hand sides with the poles. The steps must run in that order, as each
 * consumes the result of the one before.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineFitting.h"

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"

#include <BSplCLib.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <math_Matrix.hxx>

#include <algorithm>
#include <cmath>

namespace {

// A coefficient of the banded system: row i's entry in column j, 0 outside its band.
double BandEntry(unsigned int w, const std::vector<int>& first, const std::vector<double>& a, unsigned int i,
                 unsigned int j) {
    // Signed, so that a column left of the band gives a negative offset instead of wrapping. With
    // w = 4 and first[i] = 2, column 4 reads the third stored value, and columns 1 and 6 give 0.
    const long offset = long(j) - first[i];
    if (offset < 0 || offset >= long(w))
        return 0.0;
    return a[std::size_t(i) * w + std::size_t(offset)];
}

bool IsFinite(const KvgVector3d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Chord-length parameters over [0, 1]; false when two neighbours coincide.
bool ChordParameters(const KvgArrayOfVector3d& points, KvgArrayOfDouble& t) {
    // Needs at least one point, since t[0] is written unconditionally. Points at 0, 1 and 4 on a
    // line give running lengths 0, 1, 4 and then parameters 0, 0.25, 1.
    const std::uint32_t n = points.GetCount();
    t.Resize(n);
    t[0] = 0.0;
    for (std::uint32_t i = 1; i < n; ++i) {
        const double d = (points[int(i)] - points[int(i - 1)]).Length();
        // The negated test also catches a NaN distance. A tiny step can still vanish in a large
        // running sum, so FitBSplineCurve checks the finished parameters again.
        if (!(d > 0.0) || !std::isfinite(d))
            return false;
        t[int(i)] = t[int(i - 1)] + d;
    }
    const double total = t[int(n - 1)];
    for (std::uint32_t i = 0; i < n; ++i)
        t[int(i)] /= total;
    t[int(n - 1)] = 1.0;
    return true;
}

// Refuses infinities and NaN as well as equal neighbours; an empty list passes.
bool StrictlyIncreasing(const KvgArrayOfDouble& t) {
    for (std::uint32_t i = 0; i < t.GetCount(); ++i) {
        if (!std::isfinite(t[int(i)]) || (i > 0 && !(t[int(i)] > t[int(i - 1)])))
            return false;
    }
    return true;
}

} // namespace

// Appends, so out must arrive empty. End 4, inner 1 and count 3 give 4,1,4; a count of 1 gives a
// single end multiplicity.
KvStatus MakeMultiplicities(unsigned int endMultiplicity, unsigned int innerMultiplicity, unsigned int count,
                            KvgArrayOfUInt& out) {
    if (!out.IsEmpty())
        return kKvSevere;
    for (unsigned int i = 0; i < count; ++i)
        out.Append(i == 0 || i + 1 == count ? endMultiplicity : innerMultiplicity);
    return kKvOk;
}

// With byValues, each value is repeated by its multiplicity: 4,2,4 over 0, 0.5, 1 gives ten knots,
// and values needs an entry for each multiplicity. Otherwise values are interpolation parameters,
// and the inner knots are averages of them.
KvStatus ExpandKnots(const KvgArrayOfUInt& mults, const KvgArrayOfDouble& values, KvgArrayOfDouble& flatKnots,
                     bool byValues) {
    std::uint32_t total = 0;
    for (unsigned int m : mults)
        total += m;
    flatKnots.Resize(total);
    if (byValues) {
        std::uint32_t k = 0;
        for (std::uint32_t i = 0; i < mults.GetCount(); ++i) {
            for (unsigned int r = 0; r < mults[int(i)]; ++r)
                flatKnots[int(k++)] = values[int(i)];
        }
        return kKvOk;
    }
    if (mults.IsEmpty() || values.IsEmpty())
        return kKvOk;
    const std::uint32_t n = values.GetCount();
    const std::uint32_t p = mults[0] - 1;
    if (total < 2 * (p + 1))
        return kKvOk;
    for (std::uint32_t i = 0; i <= p; ++i) {
        flatKnots[int(i)] = values[0];
        flatKnots[int(total - 1 - i)] = values[int(n - 1)];
    }
    // Each inner knot is the mean of p consecutive parameters, which keeps data under each basis
    // function so that the interpolation system can be solved. For p = 3 and parameters 0, 0.2,
    // 0.5, 0.8, 1 the only inner knot is flatKnots[4] = (0.2 + 0.5 + 0.8) / 3 = 0.5.
    for (std::uint32_t j = 1; j + p < n && p + j < total - p - 1; ++j) {
        double sum = 0.0;
        for (std::uint32_t k = 0; k < p; ++k)
            sum += values[int(j + k)];
        flatKnots[int(p + j)] = sum / p;
    }
    return kKvOk;
}

// Fills, for each parameter, the degree + 1 basis functions that can be nonzero there, with
// derivatives up to order. The first-pole indices keep the library's counting from 1, so callers
// subtract 1 to get a column.
KvStatus EvaluateBasisDerivatives(unsigned int order, unsigned int degree, const KvgArrayOfDouble& parameters,
                                  const KvgArrayOfDouble& flatKnots, KvgBasisTable& table,
                                  std::vector<int>* firstPoles) {
    const unsigned int m = parameters.GetCount();
    table.order = order;
    table.degree = degree;
    table.count = m;
    table.values.assign(std::size_t(order + 1) * m * (degree + 1), 0.0);
    table.firstPole.assign(m, 0);
    if (flatKnots.GetCount() < 2 * (degree + 1))
        return kKvSevere;
    return CallGuarded([&]() -> KvStatus {
        TColStd_Array1OfReal knots(1, int(flatKnots.GetCount()));
        for (std::uint32_t i = 0; i < flatKnots.GetCount(); ++i)
            knots.SetValue(int(i) + 1, flatKnots[int(i)]);
        math_Matrix basis(1, int(order) + 1, 1, int(degree) + 1);
        for (unsigned int i = 0; i < m; ++i) {
            int first = 0;
            // The library's order argument is degree + 1, not the derivative order. One failing
            // parameter ends the whole evaluation.
            if (BSplCLib::EvalBsplineBasis(int(order), int(degree) + 1, knots, parameters[int(i)], first, basis) != 0)
                return kKvSevere;
            table.firstPole[i] = first;
            for (unsigned int d = 0; d <= order; ++d) {
                for (unsigned int j = 0; j <= degree; ++j)
                    table.At(d, i, j) = basis(int(d) + 1, int(j) + 1);
            }
        }
        if (firstPoles)
            *firstPoles = table.firstPole;
        return kKvOk;
    });
}

// Factors the matrix as L * D * U, with unit diagonals in L and U, and solves in place:
// rightHandSides ends up holding the solution. Row i stores w coefficients starting at column
// firstColumns[i]. No rows are exchanged, so the caller must order them to keep the pivots
// nonzero.
KvStatus SolveBandedSystem(unsigned int n, unsigned int w, const std::vector<int>& firstColumns,
                           const std::vector<double>& coefficients, KvgArrayOfVector3d& rightHandSides) {
    if (n == 0 || w == 0 || firstColumns.size() < n || coefficients.size() < std::size_t(n) * w ||
        rightHandSides.GetCount() < n)
        return kKvSevere;
    // Profile: row i's lower part starts at column lo[i], column j's upper part at row up[j].
    std::vector<unsigned int> lo(n), up(n);
    // Elimination without row exchanges creates no entries outside this profile, so only the part
    // inside it is stored. Row 5 with first column 3 and w = 4 covers columns 3 to 6: lo[5] = 3,
    // and up[6] is at most 5.
    for (unsigned int i = 0; i < n; ++i) {
        lo[i] = unsigned(std::clamp<long>(firstColumns[i], 0, long(i)));
        up[i] = i;
    }
    for (unsigned int i = 0; i < n; ++i) {
        const long c0 = std::max<long>(firstColumns[i], 0);
        const long c1 = std::min<long>(long(firstColumns[i]) + long(w), long(n));
        for (long j = std::max<long>(c0, long(i) + 1); j < c1; ++j)
            up[std::size_t(j)] = std::min(up[std::size_t(j)], i);
    }
    std::size_t lowerSize = 0, upperSize = 0;
    std::vector<std::size_t> lStart(n), uStart(n);
    for (unsigned int i = 0; i < n; ++i) {
        lStart[i] = lowerSize;
        lowerSize += i - lo[i];
        uStart[i] = upperSize;
        upperSize += i - up[i];
    }
    // A band that leaves either triangle without storage, as for a single row, is refused.
    if (lowerSize == 0 || upperSize == 0)
        return kKvSevere;
    std::vector<double> L(lowerSize), U(upperSize), D(n);
    // L is packed by rows and U by columns. Both accessors are valid only inside the profile,
    // which is why the sums below start at the larger of the two profile starts.
    const auto l = [&](unsigned int i, unsigned int j) -> double& { return L[lStart[i] + (j - lo[i])]; };
    const auto u = [&](unsigned int k, unsigned int j) -> double& { return U[uStart[j] + (k - up[j])]; };
    // Step i computes row i of L, column i of U and then the pivot, using only earlier rows,
    // columns and pivots. For rows (2, 1) and (1, 2): D[0] = 2, l(1,0) = 0.5, u(0,1) = 0.5, and
    // D[1] = 2 - 0.5 * 2 * 0.5 = 1.5.
    for (unsigned int i = 0; i < n; ++i) {
        for (unsigned int j = lo[i]; j < i; ++j) {
            double s = BandEntry(w, firstColumns, coefficients, i, j);
            for (unsigned int k = std::max(lo[i], up[j]); k < j; ++k)
                s -= l(i, k) * D[k] * u(k, j);
            l(i, j) = s / D[j];
        }
        for (unsigned int j = up[i]; j < i; ++j) {
            double s = BandEntry(w, firstColumns, coefficients, j, i);
            for (unsigned int k = std::max(lo[j], up[i]); k < j; ++k)
                s -= l(j, k) * D[k] * u(k, i);
            u(j, i) = s / D[j];
        }
        double s = BandEntry(w, firstColumns, coefficients, i, i);
        for (unsigned int k = std::max(lo[i], up[i]); k < i; ++k)
            s -= l(i, k) * D[k] * u(k, i);
        // Without pivoting a zero pivot would spread infinities through every later pole.
        if (s == 0.0 || !std::isfinite(s))
            return kKvInvalidInput;
        D[i] = s;
    }
    // The right-hand sides are first touched here, so a rejected pivot leaves them as they were.
    KvgArrayOfVector3d& x = rightHandSides;
    for (unsigned int i = 0; i < n; ++i) {
        for (unsigned int j = lo[i]; j < i; ++j)
            x[int(i)] = x[int(i)] - x[int(j)] * l(i, j);
    }
    for (unsigned int i = 0; i < n; ++i)
        x[int(i)] = x[int(i)] * (1.0 / D[i]);
    // Back substitution goes column by column to match the storage of U: once x[j] is final, its
    // share is taken out of the rows above.
    for (unsigned int j = n; j-- > 0;) {
        for (unsigned int k = up[j]; k < j; ++k)
            x[int(k)] = x[int(k)] - x[int(j)] * u(k, j);
    }
    // Very small pivots can pass the test above and still overflow the solution, so the result is
    // checked too.
    for (unsigned int i = 0; i < n; ++i) {
        if (!IsFinite(x[int(i)]))
            return kKvInvalidInput;
    }
    return kKvOk;
}

// Builds one quadratic Bezier span through three points. Given parameters set its range through
// their first and third entries; otherwise the range is 0 to the summed chord lengths, not 0 to 1.
KvStatus InterpolateQuadraticBSpline(unsigned int dimension, const KvgArrayOfVector3d& points, KvgBSplineCurve** out,
                                     const KvgArrayOfDouble* parameters) {
    *out = nullptr;
    if (points.GetCount() < 3 || (parameters && parameters->GetCount() < 3))
        return kKvInvalidInput;
    const KvgVector3d& p0 = points[0];
    const KvgVector3d& p1 = points[1];
    const KvgVector3d& p2 = points[2];
    double t0 = 0.0, t2 = 0.0, s = 0.0;
    if (parameters) {
        t0 = (*parameters)[0];
        t2 = (*parameters)[2];
        s = ((*parameters)[1] - t0) / (t2 - t0);
    } else {
        const double d1 = (p1 - p0).Length();
        const double d2 = (p2 - p1).Length();
        t2 = d1 + d2;
        s = d1 / t2;
    }
    // Coincident points or parameters leave no inner point to pass through.
    if (!(s > 0.0 && s < 1.0) || !(t2 > t0))
        return kKvInvalidInput;
    const double a = (1.0 - s) * (1.0 - s);
    const double c = s * s;
    KvgArrayOfVector3d poles;
    poles.Append(p0);
    // Solves p1 = (1-s)^2 * p0 + 2s(1-s) * pole + s^2 * p2 for the pole. With s = 0.5 and points
    // (0,0,0), (1,1,0), (2,0,0) it is (1,2,0). The check that s lies strictly between 0 and 1
    // keeps the divisor from being zero.
    poles.Append((p1 - p0 * a - p2 * c) * (1.0 / (2.0 * s * (1.0 - s))));
    poles.Append(p2);
    KvgArrayOfDouble knots;
    knots.Append(t0);
    knots.Append(t2);
    KvgArrayOfUInt mults;
    mults.Append(3);
    mults.Append(3);
    const bool periodic = false;
    return CreateBSplineCurve(poles, nullptr, knots, mults, 2, dimension, &periodic, out);
}

// Tangents must be absent or match the points in number. They are met as full derivatives by the
// parameter, so their length shapes the curve as well as their direction. out stays null on
// failure.
KvStatus FitBSplineCurve(unsigned int dimension, const KvgArrayOfVector3d& points, const KvgArrayOfVector3d* tangents,
                         KvgBSplineCurve** out, KvgArrayOfDouble* parameters) {
    *out = nullptr;
    const std::uint32_t n = points.GetCount();
    const std::uint32_t t = tangents ? tangents->GetCount() : 0;
    if (n < 2)
        return kKvInvalidInput;
    if (t == 0 && n == 3)
        return InterpolateQuadraticBSpline(dimension, points, out, parameters);
    if (t == 0 && n == 2) {
        double t0 = 0.0;
        double t1 = (points[1] - points[0]).Length();
        if (parameters) {
            if (parameters->GetCount() < 2)
                return kKvInvalidInput;
            t0 = (*parameters)[0];
            t1 = (*parameters)[1];
        }
        if (!(t1 > t0))
            return kKvInvalidInput;
        KvgBSplineCurve* segment = nullptr;
        KvStatus status = CreateBSplineSegment(points[0], points[1], dimension, &segment);
        if (status != kKvOk)
            return status;
        status = segment->Reparameterize(KvgInterval(t0, t1));
        if (status != kKvOk) {
            // The segment is still owned here, as out has not received it yet.
            delete segment;
            return status;
        }
        *out = segment;
        return kKvOk;
    }
    if (t != 0 && t != n)
        return kKvSevere;
    KvgArrayOfDouble own;
    // An alias: with a caller's array, the assignment to params near the end writes into that
    // array.
    KvgArrayOfDouble& params = parameters ? *parameters : own;
    if (!parameters) {
        if (!ChordParameters(points, own))
            return kKvInvalidInput;
    } else if (params.GetCount() != n) {
        return kKvSevere;
    }
    if (!StrictlyIncreasing(params))
        return kKvInvalidInput;

    KvgArrayOfUInt mults;
    KvgArrayOfDouble flat;
    // The flat knot count must equal the pole count plus 4. Five points give 4,1,4, nine knots for
    // five poles; three points with tangents give 4,2,4, ten knots for six poles.
    KvStatus status = t == 0 ? MakeMultiplicities(4, 1, n - 2, mults) : MakeMultiplicities(4, 2, n, mults);
    if (status == kKvOk)
        status = ExpandKnots(mults, params, flat, t != 0);
    if (status != kKvOk)
        return status;
    KvgBasisTable basis;
    status = EvaluateBasisDerivatives(t != 0 ? 1 : 0, 3, params, flat, basis);
    if (status != kKvOk)
        return kKvSevere;

    const unsigned int size = n + t;
    std::vector<int> first(size);
    std::vector<double> rows(std::size_t(size) * 4);
    KvgArrayOfVector3d rhs;
    rhs.Resize(size);
    const auto setRow = [&](unsigned int row, unsigned int d, unsigned int i, int column, const KvgVector3d& b) {
        first[row] = column;
        for (unsigned int j = 0; j < 4; ++j)
            rows[std::size_t(row) * 4 + j] = basis.At(d, i, j);
        rhs[int(row)] = b;
    };
    if (t == 0) {
        // The subtraction turns the library's pole index, counted from 1, into a column counted
        // from 0.
        for (unsigned int i = 0; i < n; ++i)
            setRow(i, 0, i, basis.firstPole[i] - 1, points[int(i)]);
    } else {
        for (unsigned int i = 0; i < n; ++i) {
            // The last point's rows sit in the last span, derivative first so that the diagonal stays filled.
            const int column = basis.firstPole[i] - 1;
            const bool last = i + 1 == n;
            // For two points the rows are point 0, tangent 0, tangent 1, point 1. At the end
            // parameter only the last basis function is nonzero, so a point row placed earlier
            // would put a zero on the diagonal, which the solver cannot pivot around.
            setRow(2 * i + (last ? 1 : 0), 0, i, column, points[int(i)]);
            setRow(2 * i + (last ? 0 : 1), 1, i, column, (*tangents)[int(i)]);
        }
    }
    status = SolveBandedSystem(size, 4, first, rows, rhs);
    if (status != kKvOk)
        return status == kKvInvalidInput ? kKvInvalidInput : kKvSevere;

    if (t == 0) {
        KvgArrayOfDouble distinct;
        // Reduces the flat knots to one entry per multiplicity, skipping the repeats at both ends:
        // for five points entries 3 to 5, matching 4,1,4. With tangents the parameters already are
        // the distinct knots.
        for (std::uint32_t i = 3; i <= n; ++i)
            distinct.Append(flat[int(i)]);
        params = distinct;
    }
    const bool periodic = false;
    return CreateBSplineCurve(rhs, nullptr, params, mults, 3, dimension, &periodic, out);
}
