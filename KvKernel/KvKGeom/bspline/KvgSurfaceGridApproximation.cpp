/*
 * Approximates a surface by one bicubic B-spline, refining a grid of knots until each cell's patch
 * fits or the grid reaches its pole limit. Each cell gets a patch from the surface's corner points
 * and derivatives; a cell that misses the tolerance is split, and its halves wait in a queue for
 * the next round. The two knot arrays are shared by all cells, so a knot inserted for one cell
 * cuts the whole grid, and waiting cells are recut before they are tested. The final poles are
 * computed afresh from the finished knot arrays, not from the patches tested on the way.
 */
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <cmath>
#include <memory>

namespace {

// InsertKnotValue drops a value closer than this to a knot already there, so neighbouring knots
// stay at least this far apart.
constexpr double kKnotGap = 1e-8;
constexpr double kEvaluationTolerance = 5e-9;
// The relative test positions along each direction; the four corners are left out.
constexpr double kSamplePositions[5] = {0.0, 0.125, 0.5, 0.875, 1.0};

using OwnedSurface = std::unique_ptr<KvgBSplineSurface>;

// Poles of the net over the knots: n knots make n - 1 cubic spans that share their end poles, so 3
// u knots and 2 v knots give 7 * 4 = 28. Each array must hold at least one knot, or the 32-bit
// subtraction wraps.
std::uint64_t GridPoleCount(const KvgArrayOfDouble& u, const KvgArrayOfDouble& v) {
    return (3ull * (u.GetCount() - 1) + 1) * (3ull * (v.GetCount() - 1) + 1);
}

double SquaredDistance(const KvgVector3d& a, const KvgVector3d& b) {
    const KvgVector3d d = a - b;
    return d.Dot(d);
}

// The corner poles are the surface's own points, so a sample there would say nothing about the
// fit.
bool IsCorner(int a, int b) {
    return (a == 0 || a == 4) && (b == 0 || b == 4);
}

KvgVector2d CellCorner(const KvgBox2d& cell, int iu, int iv) {
    return KvgVector2d{iu < 1 ? cell.uMin : cell.uMax, iv < 1 ? cell.vMin : cell.vMax};
}

// The point and first derivatives and twist at a corner, one-sided towards the cell, with the fallbacks to first
// order (twist 0) and to the point alone.
KvStatus CornerData(const KvgSurface& surface, const KvgVector2d& uv, bool uSide, bool vSide, KvgVector3d& p,
                    KvgVector3d& su, KvgVector3d& sv, KvgVector3d& suv) {
    KvgVector3d d[9];
    if (surface.EvaluateDerivatives(uv, 2, kEvaluationTolerance, true, d, uSide, vSide) == kKvOk) {
        p = d[0];
        sv = d[1];
        // The derivatives lie in rows by u order, with order + 1 entries a row. For order 2 the
        // first u derivative is therefore d[3] and the twist d[4], while the first-order call
        // below finds the u derivative in d[2].
        su = d[3];
        suv = d[4];
        return kKvOk;
    }
    suv = KvgVector3d{};
    if (surface.EvaluateDerivatives(uv, 1, kEvaluationTolerance, true, d, uSide, vSide) == kKvOk) {
        p = d[0];
        sv = d[1];
        su = d[2];
        return kKvOk;
    }
    // With zero derivatives the poles beside this corner fall onto it, but the patch still passes
    // through the corner point.
    su = sv = KvgVector3d{};
    return surface.Evaluate(uv, p);
}

} // namespace

// Keeps the knots ascending, whatever order the values come in. A value within the knot gap of an
// existing knot is dropped and the existing one stays; the status is kKvOk then too, so a caller
// that must know compares the counts.
KvStatus InsertKnotValue(KvgArrayOfDouble& knots, const double& value) {
    for (std::uint32_t i = 0; i < knots.GetCount(); ++i) {
        const double e = knots[int(i)];
        if (std::fabs(value - e) < kKnotGap)
            return kKvOk;
        if (!(value > e)) {
            knots.InsertAt(i, value);
            return kKvOk;
        }
    }
    knots.Append(value);
    return kKvOk;
}

// Finds the last knot not above a and the last not above b, within the tolerance of
// IsNearlyLessOrEqual. For knots 0, 1, 2, 3 with a = 1 and b = 3 that gives i0 = 1 and i1 = 3; a
// difference above 1 means a knot lies between the two. Fails when all knots lie above a or there
// are none. The knots must be ascending.
KvStatus FindKnotSpanRange(const KvgArrayOfDouble& knots, const double& a, const double& b, unsigned int& i0,
                           unsigned int& i1) {
    const std::uint32_t n = knots.GetCount();
    std::uint32_t k = 0;
    while (k < n && IsNearlyLessOrEqual(knots[int(k)], a))
        ++k;
    if (k == 0)
        return kKvSevere;
    i0 = k - 1;
    while (k < n && IsNearlyLessOrEqual(knots[int(k)], b))
        ++k;
    i1 = k - 1;
    return kKvOk;
}

// Cuts a cell along knots inserted since it was queued. The pieces take their borders from the
// knots: a cell over u knots 1 to 3 and v knots 0 to 1 becomes two. When recut comes back false
// nothing is appended, and the caller keeps the cell itself.
KvStatus RecutCellAlongKnots(const KvgBox2d& cell, const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                             bool& recut, KvgArrayOfBox2d& out) {
    unsigned int u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    KvStatus status = FindKnotSpanRange(uKnots, cell.uMin, cell.uMax, u0, u1);
    if (status == kKvOk)
        status = FindKnotSpanRange(vKnots, cell.vMin, cell.vMax, v0, v1);
    if (status != kKvOk)
        return status;
    recut = !(u1 - u0 < 2 && v1 - v0 < 2);
    if (!recut)
        return kKvOk;
    for (unsigned int a = u0; a < u1; ++a) {
        for (unsigned int b = v0; b < v1; ++b)
            out.Append(KvgBox2d(uKnots[int(a)], vKnots[int(b)], uKnots[int(a + 1)], vKnots[int(b + 1)]));
    }
    return kKvOk;
}

// Turns the Hermite data of the four corners into the 16 Bezier poles of a bicubic patch. The
// first index of P, B and the derivatives runs along u, the second along v.
KvStatus ComputeBicubicCellPatch(const KvgSurface& surface, const KvgBox2d& cell, KvgArrayOfVector3d& poles) {
    const double du = cell.uMax - cell.uMin;
    const double dv = cell.vMax - cell.vMin;
    KvgVector3d P[2][2], Su[2][2], Sv[2][2], Suv[2][2];
    for (int iu = 0; iu < 2; ++iu) {
        for (int iv = 0; iv < 2; ++iv) {
            const KvgVector2d uv = CellCorner(cell, iu, iv);
            const KvStatus status =
                CornerData(surface, uv, iu == 1, iv == 1, P[iu][iv], Su[iu][iv], Sv[iu][iv], Suv[iu][iv]);
            if (status != kKvOk)
                return status;
        }
    }
    KvgVector3d B[4][4];
    B[0][0] = P[0][0];
    B[0][3] = P[0][1];
    B[3][0] = P[1][0];
    B[3][3] = P[1][1];
    // A cubic Bezier's end derivative is three times its first pole step over the parameter
    // length, so the step is derivative * length / 3: Su = 5 over du = 0.6 moves the pole by 1. At
    // the far end the step runs backwards, hence the minus signs.
    B[1][0] = P[0][0] + Su[0][0] * (du / 3.0);
    B[2][0] = P[1][0] - Su[1][0] * (du / 3.0);
    B[1][3] = P[0][1] + Su[0][1] * (du / 3.0);
    B[2][3] = P[1][1] - Su[1][1] * (du / 3.0);
    B[0][1] = P[0][0] + Sv[0][0] * (dv / 3.0);
    B[0][2] = P[0][1] - Sv[0][1] * (dv / 3.0);
    B[3][1] = P[1][0] + Sv[1][0] * (dv / 3.0);
    B[3][2] = P[1][1] - Sv[1][1] * (dv / 3.0);
    const double twist = du * dv / 9.0;
    // Each inner pole completes the parallelogram of its corner and two border poles, then shifts
    // by the twist. The shift is negative where just one of the two directions runs backwards from
    // the corner.
    B[1][1] = B[1][0] + B[0][1] - B[0][0] + Suv[0][0] * twist;
    B[1][2] = B[1][3] + B[0][2] - B[0][3] - Suv[0][1] * twist;
    B[2][1] = B[2][0] + B[3][1] - B[3][0] - Suv[1][0] * twist;
    B[2][2] = B[2][3] + B[3][2] - B[3][3] + Suv[1][1] * twist;
    poles.Resize(16);
    for (int i = 0; i < 4; ++i) {
        // v runs fastest; the assembly of the whole net reads the poles back in this order.
        for (int j = 0; j < 4; ++j)
            poles[4 * i + j] = B[i][j];
    }
    return kKvOk;
}

// Builds the cell's patch as a B-spline with a single span: multiplicity 4 at both ends of a cubic
// makes its poles the Bezier poles. The caller owns the patch, which is null when the poles cannot
// be computed.
KvStatus MakeCellBSplinePatch(const KvgSurface& surface, const KvgBox2d& cell, KvgBSplineSurface** patch) {
    *patch = nullptr;
    KvgArrayOfVector3d poles;
    KvStatus status = ComputeBicubicCellPatch(surface, cell, poles);
    if (status != kKvOk)
        return status;
    KvgArrayOfDouble uKnots, vKnots;
    uKnots.Append(cell.uMin);
    uKnots.Append(cell.uMax);
    vKnots.Append(cell.vMin);
    vKnots.Append(cell.vMax);
    KvgArrayOfUInt mults;
    mults.Append(4);
    mults.Append(4);
    status = KvgBSplineSurface::Create(poles, nullptr, uKnots, vKnots, mults, mults, 3, 3, nullptr, nullptr, patch);
    if (status == kKvOk && !*patch)
        return kKvNullPointer;
    return status;
}

// Gives the largest squared distance over the 21 samples left without the corners. The value is
// complete only when kKvOk is returned.
KvStatus MeasureCellPatchError(const KvgSurface& surface, const KvgBSplineSurface& patch, const KvgBox2d& cell,
                               double& largestSquared) {
    largestSquared = 0.0;
    for (int a = 0; a < 5; ++a) {
        for (int b = 0; b < 5; ++b) {
            if (IsCorner(a, b))
                continue;
            const KvgVector2d uv = cell.Interpolate(kSamplePositions[a], kSamplePositions[b]);
            KvgVector3d p, q;
            KvStatus status = patch.Evaluate(uv, p);
            if (status == kKvOk)
                status = surface.Evaluate(uv, q);
            if (status != kKvOk)
                return status;
            largestSquared = std::max(largestSquared, SquaredDistance(p, q));
        }
    }
    return kKvOk;
}

// Tests a cell's patch and, if it misses, finds the better direction to split. A miss is no
// failure: the status is kKvOk with accepted false, and preferU means something only then. Without
// a tolerance the limit is 0, so every sample must match exactly.
KvStatus TestCellPatch(const KvgSurface& surface, const KvgBox2d& cell, const double* tolerance, bool& accepted,
                       bool& preferU) {
    accepted = false;
    preferU = false;
    KvgBSplineSurface* made = nullptr;
    KvStatus status = MakeCellBSplinePatch(surface, cell, &made);
    if (status != kKvOk)
        return status;
    OwnedSurface patch(made);
    const double tol = tolerance ? *tolerance : 0.0;
    const double limit = tol * tol;
    bool within = true;
    // Sampling stops at the first miss, because acceptance needs no largest error.
    for (int a = 0; a < 5 && within; ++a) {
        for (int b = 0; b < 5 && within; ++b) {
            if (IsCorner(a, b))
                continue;
            const double s = kSamplePositions[a];
            const double t = kSamplePositions[b];
            const KvgVector2d uv = cell.Interpolate(s, t);
            KvgVector3d p;
            status = patch->Evaluate(uv, p);
            if (status != kKvOk)
                return status;
            KvgVector3d d[4];
            KvgVector3d q;
            // The side flags match those used for the corner data: the cell's lower borders are
            // approached from above and the other samples from below, so a crease along a border
            // is judged from within the cell.
            if (surface.EvaluateDerivatives(uv, 1, kEvaluationTolerance, false, d, s > 0.0, t > 0.0) == kKvOk) {
                q = d[0];
            } else {
                status = surface.Evaluate(uv, q);
                if (status != kKvOk)
                    return status;
            }
            if (SquaredDistance(p, q) > limit)
                within = false;
        }
    }
    if (within) {
        accepted = true;
        return kKvOk;
    }
    // Which split fits better: the larger error of the two u halves against that of the two v halves.
    const double um = 0.5 * (cell.uMin + cell.uMax);
    const double vm = 0.5 * (cell.vMin + cell.vMax);
    const KvgBox2d halves[4] = {
        KvgBox2d(cell.uMin, cell.vMin, um, cell.vMax), KvgBox2d(um, cell.vMin, cell.uMax, cell.vMax),
        KvgBox2d(cell.uMin, cell.vMin, cell.uMax, vm), KvgBox2d(cell.uMin, vm, cell.uMax, cell.vMax)};
    double errors[4] = {0.0, 0.0, 0.0, 0.0};
    for (int h = 0; h < 4; ++h) {
        KvgBSplineSurface* half = nullptr;
        status = MakeCellBSplinePatch(surface, halves[h], &half);
        if (status != kKvOk)
            return status;
        OwnedSurface owned(half);
        status = MeasureCellPatchError(surface, *owned, halves[h], errors[h]);
        if (status != kKvOk)
            return status;
    }
    const double eU = std::max(errors[0], errors[1]);
    const double eV = std::max(errors[2], errors[3]);
    // Squared errors of 4 and 1 for the u halves and 2 and 3 for the v halves compare as 4 against
    // 3, so v is split; a tie also goes to v.
    preferU = eU < eV;
    return kKvOk;
}

// Picks the place to split a cell. A grid knot already crossing it is taken first, even in the
// direction not preferred, since it adds no poles; with i0 = 1 and i1 = 4 that is knot 2. Only a
// cell crossed by no knot is halved at its midpoint. A failed span search counts as finding no
// knot.
KvStatus ChooseCellSplit(const KvgBox2d& cell, const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                         bool preferU, double& knot, bool& inU) {
    for (const bool u : {preferU, !preferU}) {
        const KvgArrayOfDouble& knots = u ? uKnots : vKnots;
        unsigned int i0 = 0, i1 = 0;
        if (FindKnotSpanRange(knots, u ? cell.uMin : cell.vMin, u ? cell.uMax : cell.vMax, i0, i1) == kKvOk &&
            i1 - i0 > 1) {
            knot = knots[int((i0 + i1) / 2)];
            inU = u;
            return kKvOk;
        }
    }
    inU = preferU;
    knot = preferU ? cell.uMin + 0.5 * (cell.uMax - cell.uMin) : cell.vMin + 0.5 * (cell.vMax - cell.vMin);
    return kKvOk;
}

// Tests one cell and, on a miss, adds a knot and queues the two halves. An accepted cell leaves
// both the knots and the queue as they are.
KvStatus RefineCell(const KvgSurface& surface, const KvgBox2d& cell, KvgArrayOfDouble& uKnots, KvgArrayOfDouble& vKnots,
                    const double* tolerance, KvgArrayOfBox2d& queue) {
    bool accepted = false;
    bool preferU = false;
    KvStatus status = TestCellPatch(surface, cell, tolerance, accepted, preferU);
    if (status != kKvOk || accepted)
        return status;
    double k = 0.0;
    bool inU = false;
    status = ChooseCellSplit(cell, uKnots, vKnots, preferU, k, inU);
    if (status != kKvOk)
        return status;
    KvgArrayOfDouble& knots = inU ? uKnots : vKnots;
    // An unchanged count alone does not end the refinement: a knot picked from the grid adds
    // nothing either, yet its halves must still be queued.
    const std::uint32_t before = knots.GetCount();
    const double lo = inU ? cell.uMin : cell.vMin;
    const double hi = inU ? cell.uMax : cell.vMax;
    status = InsertKnotValue(knots, k);
    if (status != kKvOk)
        return status;
    // A midpoint too close to a knot to be one (a cell narrower than the knot gap) cannot be refined further;
    // queueing its halves would only split them without end.
    if (knots.GetCount() == before && !(k - lo >= kKnotGap && hi - k >= kKnotGap))
        return kKvOk;
    if (inU) {
        queue.Append(KvgBox2d(cell.uMin, cell.vMin, k, cell.vMax));
        queue.Append(KvgBox2d(k, cell.vMin, cell.uMax, cell.vMax));
    } else {
        queue.Append(KvgBox2d(cell.uMin, cell.vMin, cell.uMax, k));
        queue.Append(KvgBox2d(cell.uMin, k, cell.uMax, cell.vMax));
    }
    return kKvOk;
}

// Drives the refinement and joins the result. Reaching the grid limit ends the refinement without
// failure, so kKvOk does not promise that the tolerance is met everywhere. The caller owns the
// surface; out is written only on success.
KvStatus ApproximateSurfaceByBSpline(const KvgSurface& surface, const KvgBox2d& domain, const double* tolerance,
                                     const KvgArrayOfDouble* uHints, const KvgArrayOfDouble* vHints,
                                     KvgBSplineSurface** out, const unsigned int* gridLimit) {
    const std::uint64_t limit = gridLimit ? *gridLimit : kDefaultApproximationGridLimit;
    KvgArrayOfDouble U, V;
    U.Append(domain.uMin);
    V.Append(domain.vMin);
    const auto hint = [](const KvgArrayOfDouble* hints, double lo, double hi, KvgArrayOfDouble& knots) {
        if (!hints)
            return;
        for (const double h : *hints) {
            if (lo <= h && h <= hi)
                (void)InsertKnotValue(knots, h); // inserting a knot cannot fail
        }
    };
    hint(uHints, domain.uMin, domain.uMax, U);
    hint(vHints, domain.vMin, domain.vMax, V);
    (void)InsertKnotValue(U, domain.uMax); // inserting a knot cannot fail
    (void)InsertKnotValue(V, domain.vMax); // inserting a knot cannot fail
    // A box narrower than the knot gap has no cell to build.
    if (U.GetCount() < 2 || V.GetCount() < 2)
        return kKvInvalidInput;

    KvgArrayOfBox2d queues[2];
    int filled = 0;
    {
        // RefineCell inserts into U and V during these loops, which would shift the indices, so
        // the first cells come from copies.
        const KvgArrayOfDouble u0(U), v0(V);
        for (std::uint32_t i = 1; i < u0.GetCount(); ++i) {
            for (std::uint32_t j = 1; j < v0.GetCount(); ++j) {
                const KvgBox2d cell(u0[int(i - 1)], v0[int(j - 1)], u0[int(i)], v0[int(j)]);
                const KvStatus status = RefineCell(surface, cell, U, V, tolerance, queues[0]);
                if (status != kKvOk)
                    return status;
            }
        }
    }
    while (!queues[filled].IsEmpty()) {
        if (GridPoleCount(U, V) >= limit)
            break;
        KvgArrayOfBox2d& q = queues[filled];
        // The two queues take turns: this round reads one and fills the other, so new halves wait
        // until the next round.
        KvgArrayOfBox2d& next = queues[1 - filled];
        next.Reset();
        KvgArrayOfBox2d cut;
        for (const KvgBox2d& cell : q) {
            bool recut = false;
            const KvStatus status = RecutCellAlongKnots(cell, U, V, recut, cut);
            if (status != kKvOk)
                return status;
            if (!recut)
                cut.Append(cell);
        }
        for (const KvgBox2d& cell : cut) {
            const KvStatus status = RefineCell(surface, cell, U, V, tolerance, next);
            if (status != kKvOk)
                return status;
            // Leaving cells untested here opens no gap in the surface, as the net is built from
            // the knots and not from the queue. The outer loop then stops at the same limit.
            if (GridPoleCount(U, V) >= limit)
                break;
        }
        q.Reset();
        filled = 1 - filled;
    }

    const std::uint32_t nu = 3 * U.GetCount() - 2;
    const std::uint32_t nv = 3 * V.GetCount() - 2;
    KvgArrayOfVector3d net;
    net.Resize(nu * nv);
    KvgArrayOfVector3d cellPoles;
    for (std::uint32_t i = 0; i + 1 < U.GetCount(); ++i) {
        for (std::uint32_t j = 0; j + 1 < V.GetCount(); ++j) {
            const KvgBox2d cell(U[int(i)], V[int(j)], U[int(i + 1)], V[int(j + 1)]);
            const KvStatus status = ComputeBicubicCellPatch(surface, cell, cellPoles);
            if (status != kKvOk)
                return status;
            for (std::uint32_t a = 0; a < 4; ++a) {
                // Neighbouring cells share their border poles: a = 3 of cell i = 0 and a = 0 of
                // cell i = 1 both land in row 3, and the later cell's value stays.
                for (std::uint32_t b = 0; b < 4; ++b)
                    net[int((3 * i + a) * nv + 3 * j + b)] = cellPoles[int(4 * a + b)];
            }
        }
    }
    KvgArrayOfUInt uMults, vMults;
    // Multiplicity 4 clamps the ends, and 3 inside makes each cell a Bezier piece of its own,
    // joined in position. The counts must agree with the net: 3 knots give 4 + 3 + 4 = 11, which
    // is 7 poles plus degree 3 plus 1.
    for (std::uint32_t i = 0; i < U.GetCount(); ++i)
        uMults.Append(i == 0 || i + 1 == U.GetCount() ? 4u : 3u);
    for (std::uint32_t j = 0; j < V.GetCount(); ++j)
        vMults.Append(j == 0 || j + 1 == V.GetCount() ? 4u : 3u);
    KvgBSplineSurface* made = nullptr;
    const KvStatus status =
        KvgBSplineSurface::Create(net, nullptr, U, V, uMults, vMults, 3, 3, nullptr, nullptr, &made);
    if (status != kKvOk)
        return status;
    if (!made)
        return kKvNullPointer;
    *out = made;
    return kKvOk;
}
