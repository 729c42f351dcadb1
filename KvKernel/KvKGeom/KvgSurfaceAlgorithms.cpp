// The generic answers of the surface base, built on the class's local primitives.
#include "KvKernel/KvKGeom/KvgSurface.h"

#include "KvKernel/KvKGeom/KvgAnalyticIsoCurve.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace {
// One degree in radians, the largest turn the periodic seam test accepts between the derivatives
// on the two sides.
constexpr double kOneDegree = 0.017453292519943295;
constexpr std::uint32_t kBlendLinearVClassId = 15043;

// Holds one extra reference on an object for the scope, so that a temporary holder never deletes an object nobody
// held before, nor takes it as its own; the count is restored without deleting.
class ExtraReference {
public:
    // The const_cast lets a const surface or curve be held, since only its count changes. Example:
    // an object with count 0 goes to 1 here, a handle inside the scope takes it to 2 and back to
    // 1, and the destructor restores 0. The holder must therefore be declared before those
    // handles, so that it is destroyed after them.
    explicit ExtraReference(const KvgCountedObject& object) : m_object(const_cast<KvgCountedObject&>(object)) {
        m_object.AddReference();
    }
    // A copy would take one reference off twice for a single AddReference, so copying is ruled
    // out.
    ExtraReference(const ExtraReference&) = delete;
    ExtraReference& operator=(const ExtraReference&) = delete;
    ~ExtraReference() { m_object.SetReferenceCount(m_object.GetReferenceCount() - 1); }

private:
    KvgCountedObject& m_object;
};

// The bounds themselves count as inside and no tolerance is applied. Both flags are written on
// each call, so callers can tell a corner case (both out) from an edge case.
bool Outside(const KvgBox2d& box, const KvgVector2d& uv, bool& uOut, bool& vOut) {
    uOut = uv.x < box.uMin || uv.x > box.uMax;
    vOut = uv.y < box.vMin || uv.y > box.vMax;
    return uOut || vOut;
}

KvStatus PointAt(const KvgSurface& surface, const KvgVector2d& uv, double tolerance, bool extrapolate,
                 KvgVector3d& point) {
    return surface.EvaluateDerivatives(uv, 0, tolerance, extrapolate, &point, true, true);
}

// The nearest to the point of the surface points at the parameter pairs (the first wins a tie).
KvStatus NearestOf(const KvgSurface& surface, const std::vector<KvgVector2d>& tries, const KvgVector3d& point,
                   double tolerance, KvgVector2d& out, double& distance) {
    // The distance is input as well as output: only a point strictly nearer than the value passed
    // in replaces it, so callers start with DBL_MAX. With nothing nearer, the pair in out stays as
    // the caller set it.
    for (const KvgVector2d& t : tries) {
        KvgVector3d p;
        const KvStatus status = PointAt(surface, t, tolerance, false, p);
        if (status != kKvOk)
            return status;
        const double d = (p - point).Length();
        // The strict comparison makes the order of the tries decide ties, which the callers use to
        // prefer one boundary over the opposite one.
        if (d < distance) {
            distance = d;
            out = t;
        }
    }
    return kKvOk;
}

// The period (own units) and reference start of the own direction's mapping when it is periodic.
bool OwnPeriod(const KvgParam1d* mapping, double& period, double& start) {
    // The kind is checked before the static_cast, because a mapping may call itself periodic
    // without being a KvgPeriodicParam1d. On this exit neither output is written, so callers
    // initialise both.
    if (!mapping || !mapping->IsPeriodic() || !mapping->IsKindOf(KvgPeriodicParam1d::kClassId))
        return false;
    const auto* periodic = static_cast<const KvgPeriodicParam1d*>(mapping);
    period = periodic->GetOwnPeriod();
    start = periodic->GetReferenceStart();
    // A period of zero or less counts as not periodic, which keeps the divisions in IntoWindow and
    // HalfAPeriodAway away from a zero period.
    return period > 0.0;
}

// x reduced into [start, start + period] by whole periods; values already inside stay.
double IntoWindow(double x, double start, double period) {
    // Both ends of the window are kept as they are. With start 0 and period 360, 360 stays 360 and
    // -30 becomes 330, but 720 lies outside and is reduced to 0, not to 360.
    if (x >= start && x <= start + period)
        return x;
    return x - std::floor((x - start) / period) * period;
}

// The score distance in one own direction of a candidate from the seed (periodic rules of the generic
// GetLocalParameter); the candidate coordinate may be moved by whole periods.
double ScoreDistance(double& candidate, double seed, bool periodic, double period, double start, double angleTol,
                     bool noRefine) {
    // The direct distance is the answer for a direction without a period; for a periodic one it
    // competes with the way round.
    double d = std::fabs(candidate - seed);
    if (!periodic)
        return d;
    double a = std::min(candidate, seed);
    double b = std::max(candidate, seed);
    // Candidate and seed one whole period apart name the same place. With noRefine the score drops
    // to about 0 and the candidate stays. Otherwise a candidate outside the window is moved in and
    // scores 0: start 0, period 360, seed 10, candidate 370 becomes 10. A candidate already
    // inside, such as 360 for seed 0, keeps its distance of 360.
    if (std::fabs(b - a - period) <= angleTol) {
        if (noRefine) {
            d = std::min(d, std::fabs(a + period - b));
        } else if (d > 0.9 * period && (candidate < start || candidate > start + period)) {
            candidate = IntoWindow(candidate, start, period);
            d = 0.0;
        }
        return d;
    }
    // The way round through the next period: for 10 and 350 with period 360 it is |10 + 360 - 350|
    // = 20 against a direct distance of 340.
    double wrapped = std::fabs(a + period - b);
    // When refining, the way round counts only if it does not cross the seam of the window. Seed
    // 20 and candidate 370 reduce to 20 and 10, which are 10 apart inside the window, so the score
    // is 10. Seed 10 and candidate 350 would have to cross the seam, so wrapped is discarded and
    // the score stays 340.
    if (!noRefine) {
        a = IntoWindow(a, start, period);
        b = IntoWindow(b, start, period);
        if (a > b)
            std::swap(a, b);
        if (!(a == start && b == start + period) && b - a > a + period - b)
            wrapped = DBL_MAX;
    }
    return std::min(wrapped, d);
}

// Whether the offset from the seed, reduced into [0, P), lies between 0.4 P and 0.6 P.
bool HalfAPeriodAway(double candidate, double seed, double period) {
    // std::fmod keeps the sign of its first argument, so a negative remainder is lifted by one
    // period. Candidate -170 with seed 10 and period 360 gives -180, then 180, which lies between
    // 144 and 216 and answers true; candidate 350 gives 340 and answers false.
    double offset = std::fmod(candidate - seed, period);
    if (offset < 0.0)
        offset += period;
    return offset >= 0.4 * period && offset <= 0.6 * period;
}

// The seam test of IsPeriodic (withDerivatives) and IsClosed at six points across the direction.
bool IsClosedBySampling(const KvgSurface& surface, bool uDirection, const double* tolerance, bool withDerivatives) {
    KvgBox2d d;
    (void)surface.GetDomain(d); // a surface always has its domain
    const KvgParam1d* mapping =
        uDirection ? surface.GetParam2d().GetUParam(false) : surface.GetParam2d().GetVParam(false);
    const double width = uDirection ? d.uMax - d.uMin : d.vMax - d.vMin;
    double period = 0.0;
    // A periodic mapping whose period equals the domain width settles the question without
    // evaluating a point, for both callers. A domain that covers only part of the period goes on
    // to the sampling.
    if (mapping && mapping->IsPeriodic() && mapping->GetPeriod(period) == kKvOk && IsNearlyEqual(period, width))
        return true;
    const double tol = tolerance ? *tolerance : KvgSurface::kDefaultTolerance;
    const double tol2 = tol * tol;
    // Points are evaluated to half the tolerance, so that evaluation error uses up less of the gap
    // allowed at the seam.
    const double evalTol = tol / 2.0;
    const double lo = uDirection ? d.uMin : d.vMin;
    const double hi = uDirection ? d.uMax : d.vMax;
    const double mid = (lo + hi) / 2.0;
    const double across0 = uDirection ? d.vMin : d.uMin;
    const double across1 = uDirection ? d.vMax : d.uMax;
    const auto uv = [&](double along, double across) {
        return uDirection ? KvgVector2d{along, across} : KvgVector2d{across, along};
    };
    // The derivative across the seam: the u-derivative (index 2 of an order-1 array) for the u test.
    const int seamIndex = uDirection ? 2 : 1;
    // Becomes true once a row across the direction has its middle point away from one of its ends.
    // Without this, a surface collapsed to a point along the direction would pass as closed merely
    // because both ends coincide.
    bool nonDegenerate = false;
    for (int i = 0; i <= 5; ++i) {
        // The six rows include both borders of the other direction: for a range of 0 to 10 they
        // lie at 0, 2, 4, 6, 8 and 10.
        const double s = across0 + i * (across1 - across0) / 5.0;
        KvgVector3d a[4];
        KvgVector3d b[4];
        KvgVector3d m;
        const int order = withDerivatives ? 1 : 0;
        // A point that cannot be evaluated answers "not closed", since the function has no status
        // to return.
        if (surface.EvaluateDerivatives(uv(lo, s), order, evalTol, false, a, true, true) != kKvOk ||
            surface.EvaluateDerivatives(uv(hi, s), order, evalTol, false, b, true, true) != kKvOk ||
            PointAt(surface, uv(mid, s), evalTol, false, m) != kKvOk)
            return false;
        if ((a[0] - b[0]).SquaredLength() > tol2)
            return false;
        const bool middleApart = (m - a[0]).SquaredLength() > tol2 || (m - b[0]).SquaredLength() > tol2;
        if (!withDerivatives) {
            nonDegenerate = nonDegenerate || middleApart;
            continue;
        }
        double angle = 0.0;
        // A row without a usable angle neither refutes the seam nor counts as evidence for it. If
        // this happens in all six rows, nonDegenerate stays false and so does the answer.
        if (KvgVector3d::Angle(a[seamIndex], b[seamIndex], angle) != kKvOk)
            continue;
        // Only the direction of the derivatives is compared; derivatives of different length still
        // pass.
        if (angle > kOneDegree)
            return false;
        nonDegenerate = nonDegenerate || middleApart;
    }
    return nonDegenerate;
}

// The curve over each own interval converted to a cubic B-spline and the pieces joined in order into the first,
// which replaces the curve.
KvStatus JoinConvertedPieces(std::unique_ptr<KvgCurve>& curve, const KvgArrayOfInterval& intervals, double tol) {
    // The options are the same for each piece, so that the pieces share the requested degree and
    // can be joined.
    KvgBSplineOptions options;
    options.failInsteadOfApproximating = 1;
    options.degree = 3;
    options.maxDegree = 9;
    options.factor = 1.0;
    options.tolerance = tol;
    std::unique_ptr<KvgBSplineCurve> joined;
    for (const KvgInterval& interval : intervals) {
        KvgCurve* made = nullptr;
        const KvStatus status = curve->ConvertToBSpline(&interval, options, nullptr, &made, nullptr);
        // Ownership is taken before the status is looked at, so a curve handed out along with an
        // error is freed too.
        std::unique_ptr<KvgCurve> piece(made);
        if (status != kKvOk)
            return status;
        if (!made || !made->IsKindOf(KvgBSplineCurve::kClassId))
            return kKvNullPointer;
        // The first piece becomes the curve that the others are appended to. The intervals must
        // therefore come in running order, as MapInterval delivers them to GetIsoCurve.
        if (!joined) {
            joined.reset(static_cast<KvgBSplineCurve*>(piece.release()));
            continue;
        }
        const KvStatus join = joined->Join(static_cast<KvgBSplineCurve&>(*piece), nullptr);
        if (join != kKvOk)
            return join;
    }
    // An empty list of intervals is an error here; going on would replace the caller's curve with
    // null.
    if (!joined)
        return kKvNullPointer;
    // The curve is replaced only after all joins succeeded, so it is unchanged on each error
    // return above.
    curve = std::move(joined);
    return kKvOk;
}

// The B-spline result of the local conversion turned like the surface: reversed, swapped, reparameterised to
// the user box and placed. Answers 22 while the B-spline surface does not rest on the surface base.
template <class BSpline = KvgBSplineSurface>
KvStatus OrientLikeSurface(const KvgSurface& surface, const KvgBox2d& box, BSpline& result) {
    // The condition depends on the template parameter, so the branch not chosen is never
    // instantiated. That is why this is a template: in a plain function the conversion to
    // KvgSurface& below would have to compile even for an unrelated type.
    if constexpr (std::is_base_of_v<KvgSurface, BSpline>) {
        KvgSurface& r = result;
        KvStatus status = kKvOk;
        // The reversals come before the swap, while the result still has the directions of the
        // local conversion. After SwapUV the same call would reverse the other direction.
        if (surface.IsReversed(true))
            status = r.ReverseDirection(true);
        if (status == kKvOk && surface.IsReversed(false))
            status = r.ReverseDirection(false);
        if (status == kKvOk && surface.IsUVSwapped())
            status = r.SwapUV();
        // The user box applies only once the directions are final, because its u and v ranges are
        // those of the turned surface. Surfaces of the class id above keep the range the
        // conversion gave them.
        if (status == kKvOk && !surface.IsKindOf(kBlendLinearVClassId))
            status = r.Reparameterize(box);
        // The local conversion knows nothing of the transform, so the result is placed as the last
        // step.
        if (status == kKvOk && surface.HasTransform()) {
            const KvgVector3d scale = surface.GetTransform().GetScale();
            status = r.Transform(surface.GetTransform(), &scale);
        }
        return status;
    } else {
        (void)surface;
        (void)box;
        (void)result;
        return kKvUndefinedFct;
    }
}
} // namespace

// ---- Closure ----------------------------------------------------------------------------------------------------

bool KvgSurface::IsPeriodic(bool uDirection, const double* tolerance) const {
    // Besides meeting in position, the two sides must have derivatives across the seam within one
    // degree of each other, unless the mapping's own period already settles it. A null tolerance
    // means the default one.
    return IsClosedBySampling(*this, uDirection, tolerance, true);
}

// Position alone decides here, so a surface with a crease along its seam can be closed without
// being periodic.
bool KvgSurface::IsClosed(bool uDirection, const double* tolerance) const {
    return IsClosedBySampling(*this, uDirection, tolerance, false);
}

// ---- Projection ------------------------------------------------------------------------------------------------

KvStatus KvgSurface::ProjectOutsideToBoundary(const KvgBox2d& box, double tolerance, const KvgVector3d& point,
                                              const KvgVector2d& uv, KvgVector2d& out, double& distance) const {
    // A pair already inside the box is returned as it came with the distance DBL_MAX, meaning "not
    // measured". Callers test with Outside first or must check for that value.
    out = uv;
    distance = DBL_MAX;
    bool uOut = false;
    bool vOut = false;
    if (!Outside(box, uv, uOut, vOut))
        return kKvOk;
    std::vector<KvgVector2d> tries;
    // The nearest in space wins, not the nearest in parameters, which is why opposite sides are
    // both tried. For a box of 0 to 10 by 0 to 5, the pair (12, 3) tries (10, 3) and (0, 3); the
    // pair (12, 7) tries the four corners. There is no search along an edge for a still nearer
    // point.
    if (uOut && vOut)
        tries = {{box.uMin, box.vMin}, {box.uMax, box.vMin}, {box.uMin, box.vMax}, {box.uMax, box.vMax}};
    else if (uOut)
        tries = {{box.uMax, uv.y}, {box.uMin, uv.y}}; // u max wins a tie
    else
        tries = {{uv.x, box.vMax}, {uv.x, box.vMin}};
    return NearestOf(*this, tries, point, tolerance, out, distance);
}

// Candidates are gathered in own parameters from the untransformed surface, mapped back to user
// parameters, measured against the given point and sorted by distance. The results then depend on
// nearestOnly: either all of them ordered by u and v, or just those about as near as the nearest.
KvStatus KvgSurface::ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                     double tolerance, bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                                     const double* toleranceOverride) const {
    projections.Reset();
    const double t = toleranceOverride ? *toleranceOverride : tolerance;
    // A wanted distance of exactly 0 asks for points on the surface only. It tightens the search
    // tolerance below and changes the cut-off at the end from "near the best" to "within t".
    const bool exactDistance = nearestOnly && wantedDistance && *wantedDistance == 0.0;
    double tol = ToLocalTolerance(tolerance);
    if (exactDistance)
        tol /= std::sqrt(2.0);
    // GetLocalParameters works on the surface without its transform, so the point is taken back
    // into that space, as its tolerance is.
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    KvgArrayOfBox2d boxes;
    if (SplitDomain(boxes) != kKvOk || boxes.IsEmpty())
        return kKvSevere;
    // The own pieces are merged into one box so that GetLocalParameters runs once. Pieces 300 to
    // 360 and 0 to 60 merge into 0 to 360, so candidates may also come from the gap between them;
    // the Outside test in the loop catches those once they are mapped back.
    KvgBox2d own = boxes[0];
    for (const KvgBox2d& b : boxes)
        (void)own.Add(b); // an empty box adds nothing
    KvgArrayOfVector2d candidates;
    KvStatus status =
        GetLocalParameters(own, nearestOnly, local, tol / 2.0, tol, extrapolate, candidates, wantedDistance, &t);
    if (status != kKvOk)
        return status;

    const KvgBox2d domain = GetParam2d().GetDomain();
    const std::uint32_t n = candidates.GetCount();
    std::vector<KvgVector2d> users(n);
    std::vector<double> distances(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgVector2d user = UnmapUV(candidates[int(i)], true);
        bool uOut = false;
        bool vOut = false;
        // Without extrapolation a candidate beyond the user domain is replaced by the best
        // boundary pair, and its distance is measured again there.
        if (!extrapolate && Outside(domain, user, uOut, vOut)) {
            KvgVector2d moved;
            status = ProjectOutsideToBoundary(domain, tolerance / 2.0, point, user, moved, distances[i]);
            if (status != kKvOk)
                return status;
            user = moved;
        } else {
            KvgVector3d p;
            status = EvaluateLocal(candidates[int(i)], tolerance / 2.0, extrapolate, p);
            if (status != kKvOk)
                return status;
            // The argument is a copy of p, because p is also the output and must not be
            // overwritten while it is read. The distance is then measured in the caller's space,
            // where the tolerance applies.
            if (HasTransform())
                GetTransform().TransformPoint(KvgVector3d(p), p);
            distances[i] = (p - point).Length();
        }
        users[i] = user;
    }
    // Indices are sorted rather than values, so users and distances keep matching positions. The
    // stable sort leaves candidates at equal distance in the order they were found.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return distances[a] < distances[b]; });

    if (!nearestOnly) {
        for (std::uint32_t i : order) {
            KvgSurfaceProjection record;
            record.distance = distances[i];
            record.u = users[i].x;
            record.v = users[i].y;
            std::uint32_t at = 0;
            for (; at < projections.GetCount(); ++at) {
                const KvgSurfaceProjection& r = projections[int(at)];
                // Records are ordered by u, and by v where the u values agree within the
                // tolerance. With tolerance 0.01, a new pair (1.005, 2) goes before an existing
                // (1.000, 5), since the u values count as equal and 2 is less than 5. Only
                // distance, u and v are set in this mode; the nearest-only mode below fills in the
                // point as well.
                if (r.u - tolerance > record.u || (std::fabs(r.u - record.u) < tolerance && r.v > record.v))
                    break;
            }
            if (at < projections.GetCount())
                projections.InsertAt(at, record);
            else
                projections.Append(record);
        }
        return kKvOk;
    }
    // The distances are sorted, so the first one too large ends the run. With tolerance 0.001,
    // distances 2.0, 2.0005 and 2.3 keep two records; for a wanted distance of 0 and t = 0.001 the
    // same three keep none. With no candidates the loop body is not entered and order[0] is not
    // read.
    std::uint32_t kept = 0;
    for (; kept < n; ++kept) {
        const double d = distances[order[kept]];
        if (exactDistance ? d > t : d - distances[order[0]] > tolerance)
            break;
    }
    projections.Resize(kept);
    for (std::uint32_t k = 0; k < kept; ++k) {
        const std::uint32_t i = order[k];
        KvgSurfaceProjection record;
        record.distance = distances[i];
        record.u = users[i].x;
        record.v = users[i].y;
        status = PointAt(*this, users[i], tolerance / 2.0, extrapolate, record.point);
        if (status != kKvOk) {
            // The array was already sized to its full count, so it is emptied rather than returned
            // partly filled.
            projections.Reset();
            return status;
        }
        projections[int(k)] = record;
    }
    return kKvOk;
}

// Finding nothing is no error: the status is kKvOk and found stays false, so callers must check
// both. The projection is written only when found becomes true.
KvStatus KvgSurface::ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed,
                                  double tolerance, bool withinTolerance, bool extrapolate, bool& found,
                                  KvgSurfaceProjection& projection, bool noRefine) const {
    found = false;
    KvStatus status = kKvOk;
    // Surfaces projected numerically run one inversion from the seed in user parameters; the box
    // plays no part on this path.
    if (UsesNumericProjection()) {
        KvgVector2d uv;
        bool inverted = false;
        KvgVector3d foot;
        KvgInversionOptions options;
        options.clip = extrapolate;
        options.wrap = noRefine;
        status = InvertPointOnSurface(*this, point, seed, tolerance, inverted, uv, foot, options);
        if (status != kKvOk || !inverted)
            return status;
        KvgVector3d p;
        // The distance is taken from a fresh evaluation at the inverted pair, so the distance, the
        // parameters and the point of the result belong together.
        status = PointAt(*this, uv, tolerance / 2.0, extrapolate, p);
        if (status != kKvOk)
            return status;
        const double d = (p - point).Length();
        if (withinTolerance && d > tolerance)
            return kKvOk;
        found = true;
        projection = KvgSurfaceProjection();
        projection.distance = d;
        projection.u = uv.x;
        projection.v = uv.y;
        projection.point = p;
        return kKvOk;
    }

    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    // From here to UnmapUV the work is in own parameters and in the space without the transform:
    // the point, the seed and the tolerance are all converted.
    const KvgVector2d ownSeed = MapUV(seed, true);
    double tol = ToLocalTolerance(tolerance);
    if (withinTolerance)
        tol /= std::sqrt(2.0);
    KvgArrayOfBox2d boxes;
    status = SplitBox(box, boxes, true);
    if (status != kKvOk)
        return status;
    bool any = false;
    double best = DBL_MAX;
    KvgVector2d bestOwn;
    // A box across a seam splits into several own pieces. Each piece yields at most one foot near
    // the seed, and the nearest of these is kept; on a tie the earlier piece wins.
    for (const KvgBox2d& b : boxes) {
        bool inBox = false;
        KvgVector2d own;
        status = GetLocalParameter(local, ownSeed, b, tol / 2.0, tol, extrapolate, inBox, own, noRefine);
        if (status != kKvOk)
            return status;
        if (!inBox)
            continue;
        KvgVector3d p;
        status = EvaluateLocal(own, tol / 2.0, extrapolate, p);
        if (status != kKvOk)
            return status;
        if (HasTransform())
            GetTransform().TransformPoint(KvgVector3d(p), p);
        const double d = (p - point).Length();
        if (!any || d < best) {
            any = true;
            best = d;
            bestOwn = own;
        }
    }
    if (!any)
        return kKvOk;
    KvgVector2d steps;
    KvgVector2d* stepPair = GetParameterSteps(tolerance, steps, seed) ? &steps : nullptr;
    // When refining, the seed goes along as a hint for the mapping back, since a periodic
    // direction has several user values for one own value.
    KvgVector2d uv = UnmapUV(bestOwn, true, noRefine ? nullptr : &seed, stepPair);

    const KvgBox2d domain = GetParam2d().GetDomain();
    bool uOut = false;
    bool vOut = false;
    if (!extrapolate && Outside(domain, uv, uOut, vOut)) {
        std::vector<KvgVector2d> tries;
        if (uOut && vOut)
            tries = {{domain.uMin, domain.vMin},
                     {domain.uMax, domain.vMin},
                     {domain.uMin, domain.vMax},
                     {domain.uMax, domain.vMax}};
        else if (vOut)
            tries = {{uv.x, domain.vMin}, {uv.x, domain.vMax}}; // v min wins a tie
        else
            tries = {{domain.uMin, uv.y}, {domain.uMax, uv.y}};
        // The distance found for the unclamped foot no longer holds once the pair moves to the
        // boundary, so the search starts from DBL_MAX and its result replaces best.
        double nearest = DBL_MAX;
        KvgVector2d moved = uv;
        status = NearestOf(*this, tries, point, tolerance / 2.0, moved, nearest);
        if (status != kKvOk)
            return status;
        uv = moved;
        best = nearest;
    }
    // This test has to follow the move to the boundary: a foot within tolerance beyond the domain
    // may end up too far away once it is moved.
    if (withinTolerance && best > tolerance)
        return kKvOk;
    KvgVector3d p;
    status = PointAt(*this, uv, tolerance / 2.0, extrapolate, p);
    if (status != kKvOk)
        return status;
    projection = KvgSurfaceProjection();
    projection.distance = best;
    projection.u = uv.x;
    projection.v = uv.y;
    projection.point = p;
    found = true;
    return kKvOk;
}

KvStatus KvgSurface::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                       double halfTolerance, double tolerance, bool noClamp, bool& found,
                                       KvgVector2d& out, bool noRefine) const {
    // Classes without local formulas take the inversion instead; the rest of the method chooses
    // among the candidates of GetLocalParameters.
    if (UsesNumericProjection())
        return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
    KvgArrayOfVector2d candidates;
    KvStatus status =
        GetLocalParameters(box, false, local, halfTolerance, tolerance, noClamp, candidates, nullptr, nullptr);
    if (status != kKvOk)
        return status;
    if (candidates.IsEmpty())
        out = seed;

    // The values are initialised because OwnPeriod may leave them untouched; they are read only
    // where the matching flag is true.
    double periodU = 0.0, startU = 0.0, periodV = 0.0, startV = 0.0;
    const bool periodicU = OwnPeriod(GetParam2d().GetUParam(true), periodU, startU);
    const bool periodicV = OwnPeriod(GetParam2d().GetVParam(true), periodV, startV);
    std::vector<KvgVector2d> kept;
    // Feet about half a period from the seed lie on the opposite side of a round surface and are
    // dropped before any scoring. With seed 10 and period 360, candidates from 154 to 226 go.
    for (const KvgVector2d& c : candidates) {
        if ((periodicU && HalfAPeriodAway(c.x, seed.x, periodU)) ||
            (periodicV && HalfAPeriodAway(c.y, seed.y, periodV)))
            continue;
        kept.push_back(c);
    }
    if (kept.empty()) {
        // The incoming value of found is read here, so callers set it beforehand; ProjectPoint
        // passes false, which makes an empty result end at this point.
        if (!found)
            return kKvOk;
    } else if (kept.size() == 1) {
        out = kept[0];
        found = true;
    } else {
        // The tolerance is turned from radians into degrees, the unit in which ScoreDistance
        // compares angles: 0.001 becomes about 0.0573.
        const double angleTol = halfTolerance * 180.0 / M_PI;
        double bestScore = DBL_MAX;
        double bestPlain = DBL_MAX;
        // Each candidate is a copy, because ScoreDistance may move it by whole periods and the
        // moved value is the one to hand out. The plain distance is therefore taken after both
        // scores.
        for (KvgVector2d c : kept) {
            const double du = ScoreDistance(c.x, seed.x, periodicU, periodU, startU, angleTol, noRefine);
            const double dv = ScoreDistance(c.y, seed.y, periodicV, periodV, startV, angleTol, noRefine);
            const double score = du * du + dv * dv;
            const double plain = std::hypot(c.x - seed.x, c.y - seed.y);
            // Nearly equal scores, such as the same point on either side of a seam, are decided by
            // the plain parameter distance to the seed; if that ties as well, the later candidate
            // wins.
            const bool replace = IsNearlyEqual(score, bestScore) ? plain <= bestPlain : score < bestScore;
            if (replace) {
                bestScore = score;
                bestPlain = plain;
                out = c;
            }
        }
        found = true;
    }
    if (noRefine)
        return kKvOk;
    // A result more than half a period from the seed lies on the far side of the seam. With period
    // 360, seed 10 and result 350, the distance 340 exceeds 180, so the result is dropped and an
    // inversion is started from the seed.
    const bool farU = periodicU && std::fabs(seed.x - out.x) > periodU / 2.0;
    const bool farV = periodicV && std::fabs(seed.y - out.y) > periodV / 2.0;
    if (!farU && !farV)
        return kKvOk;
    found = false;
    out = seed;
    KvgVector3d placed = local;
    // InvertPointOnSurface works on the placed surface in user parameters, so the point and the
    // seed are converted on the way in and the pair on the way out.
    if (HasTransform())
        GetTransform().TransformPoint(local, placed);
    KvgVector2d user;
    bool inverted = false;
    KvgVector3d foot;
    KvgInversionOptions options;
    options.clip = noClamp;
    status = InvertPointOnSurface(*this, placed, UnmapUV(seed, true), halfTolerance, inverted, user, foot, options);
    if (status != kKvOk)
        return status;
    found = inverted;
    out = MapUV(user, true);
    return kKvOk;
}

KvStatus KvgSurface::GetLocalParameterByInversion(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d&,
                                                  double halfTolerance, double, bool noClamp, bool& found,
                                                  KvgVector2d& out, bool noRefine) const {
    found = false;
    out = seed;
    KvgVector3d placed = local;
    double f = 2.0;
    if (HasTransform()) {
        GetTransform().TransformPoint(local, placed);
        // For a uniform scale s the scale vector has length s times the root of 3, so f is 2 / s.
        // Dividing by f halves the tolerance and brings it back from local to placed size: at
        // scale 10, f is 0.2 and 0.001 becomes 0.005. Without a transform f stays 2 and 0.001
        // becomes 0.0005.
        f = 2.0 * std::sqrt(3.0) / GetTransform().GetScale().Length();
    }
    KvgVector2d user;
    KvgVector3d foot;
    KvgInversionOptions options;
    options.clip = noClamp;
    options.wrap = noRefine;
    const KvStatus status =
        InvertPointOnSurface(*this, placed, UnmapUV(seed, true), halfTolerance / f, found, user, foot, options);
    if (status != kKvOk)
        return status;
    out = MapUV(user, true);
    return kKvOk;
}

// ---- Curves on the surface ---------------------------------------------------------------------------------------

namespace {
// The B-spline form of the analytic iso curve at the own value (u fixed when ownU), handed out with count 0.
KvStatus IsoCurveThroughSurface(const KvgSurface& surface, bool ownU, double value, double tolerance, KvgCurve** out) {
    *out = nullptr;
    // The handle below counts the surface, which may have count 0. This declaration lies outside
    // the try block, so the handle and the iso curve are gone before the count is restored, also
    // when an exception is thrown.
    const ExtraReference hold(surface);
    KvStatus status = kKvOk;
    try {
        KvgGeometryHandle handle;
        handle.object = KvHandleT<KvgGeometry>(const_cast<KvgSurface*>(&surface));
        const KvgAnalyticIsoCurve iso(handle, ownU, value, tolerance / 2.0);
        KvgBSplineOptions options;
        options.failInsteadOfApproximating = 1;
        options.degree = 3;
        options.maxDegree = 9;
        options.tolerance = tolerance;
        options.factor = 1.0;
        void* extra = nullptr;
        status = iso.ConvertToBSpline(nullptr, options, &extra, out, nullptr);
    } catch (const std::bad_alloc&) {
        // Running out of memory is turned into a status, so these exceptions do not leave the
        // function.
        status = kKvException;
    } catch (const KvgMallocException&) {
        status = kKvException;
    }
    return status;
}
} // namespace

KvStatus KvgSurface::GetIsoCurve(double value, double tolerance, bool uDirection, KvgCurve** curve) const {
    *curve = nullptr;
    // The fixed direction in own terms: the user's choice, inverted when u and v are swapped. With
    // uDirection true on a swapped surface, own v is the fixed one.
    const bool ownU = uDirection != IsUVSwapped();
    KvgArrayOfBox2d boxes;
    KvStatus status = SplitDomain(boxes);
    if (status != kKvOk)
        return status;
    const KvgBox2d domain = GetParam2d().GetDomain();
    // Only the coordinate of the fixed direction is used after mapping; the domain minimum merely
    // fills the other place.
    const KvgVector2d user = uDirection ? KvgVector2d{value, domain.vMin} : KvgVector2d{domain.uMin, value};
    const KvgVector2d own = MapUV(user, true);
    KvgCurve* made = nullptr;
    status = GetLocalIsoCurve(ownU, ownU ? own.x : own.y, ToLocalTolerance(tolerance), &made);
    // A severe error is final. Any other failure of the class's own curve leads to the analytic
    // iso curve below.
    if (status == kKvSevere)
        return status;
    if (status != kKvOk) {
        // No iso curve of the class's own: the analytic iso curve of this surface, in B-spline form.
        status = IsoCurveThroughSurface(*this, ownU, ownU ? own.x : own.y, ToLocalTolerance(tolerance), &made);
        if (status != kKvOk)
            return status;
    }
    std::unique_ptr<KvgCurve> result(made);
    // The other user direction's range, through its mapping as stored, as own intervals.
    const KvgParam1d* other = uDirection ? GetParam2d().GetVParam(false) : GetParam2d().GetUParam(false);
    if (!other)
        return kKvSevere;
    // The curve runs along the direction that is not fixed, so its final range is the user range
    // of that direction.
    const KvgInterval range = uDirection ? domain.GetVRange() : domain.GetURange();
    KvgArrayOfInterval intervals;
    // A v range may wrap into several own intervals; a u range is kept whole.
    status = other->MapInterval(range, intervals, !uDirection);
    if (status != kKvOk)
        return status;
    // The own interval is cut first, while the curve still has own parameters. A negative factor
    // means that own values fall as user values rise, so the curve is then reversed, and only at
    // the end does it take the user range.
    if (intervals.GetCount() == 1) {
        status = result->RestrictRange(intervals[0]);
        if (status == kKvOk && other->GetA() < 0.0)
            status = result->Reverse();
        if (status == kKvOk)
            status = result->Reparameterize(range);
    } else {
        // A periodic direction that wraps: a periodic curve mapping follows the surface's, or the pieces over the
        // own intervals are converted and joined in order.
        const KvgParam1d* mapping = result->GetParam1d();
        bool adapted = false;
        if (mapping && mapping->IsKindOf(KvgPeriodicParam1d::kClassId) &&
            other->IsKindOf(KvgPeriodicParam1d::kClassId)) {
            KvgParam1d* copy = nullptr;
            status = mapping->Clone(&copy);
            if (status != kKvOk)
                return status;
            // Deletes the cloned mapping at the end of the scope, on the error returns as well.
            const std::unique_ptr<KvgParam1d> follower(copy);
            if (static_cast<const KvgPeriodicParam1d*>(other)->AdaptTo(*static_cast<KvgPeriodicParam1d*>(copy)) ==
                kKvOk) {
                status = result->SetParam1d(*copy);
                if (status != kKvOk)
                    return status;
                adapted = true;
            }
        }
        if (!adapted) {
            status = JoinConvertedPieces(result, intervals, ToLocalTolerance(tolerance) / 2.0);
            if (status != kKvOk)
                return status;
        }
        // An adapted mapping already follows the direction and range of the surface's mapping, so
        // reversing or reparameterising it would apply them twice.
        if (!adapted && other->GetA() < 0.0)
            status = result->Reverse();
        if (status == kKvOk && !adapted)
            status = result->Reparameterize(range);
    }
    // Everything above ran on the surface without its transform and with the local tolerance; the
    // finished curve is placed last.
    if (status == kKvOk && HasTransform()) {
        const KvgVector3d scale = GetTransform().GetScale();
        status = result->Transform(GetTransform(), &scale);
    }
    if (status != kKvOk)
        return status;
    *curve = result.release();
    return kKvOk;
}

KvStatus KvgSurface::CreateCurveOnSurface(const KvgCurve& uvCurve, const KvgInterval& interval, const double* tolerance,
                                          KvgCurve** curve) const {
    *curve = nullptr;
    // Neither object may be counted yet, and the curve on surface made below can take references
    // to both. These holds outlive the handle to it, so releasing it cannot delete the surface or
    // the curve.
    const ExtraReference holdSurface(*this);
    const ExtraReference holdCurve(uvCurve);
    KvgSatCrvOnSurf* made = nullptr;
    KvStatus status = KvgSatCrvOnSurf::Create(this, &uvCurve, &made, tolerance);
    if (status != kKvOk)
        return status;
    if (!made)
        return kKvNullPointer;
    const KvHandleT<KvgSatCrvOnSurf> onSurface(made);
    // An existing space curve is copied as it is; the interval and the tolerance fallback matter
    // only for the sampling below.
    if (const KvgCurve* space = onSurface->GetSpaceCurve())
        return space->Clone(curve);
    return onSurface->SampleAdaptively(&interval, tolerance ? *tolerance : onSurface->GetTolerance(), curve);
}

// ---- Boxes -------------------------------------------------------------------------------------------------------

KvStatus KvgSurface::GetOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    KvgArrayOfBox2d boxes;
    KvStatus status = SplitBox(box, boxes, true);
    if (status != kKvOk)
        return status;
    KvgOrientedBox local;
    for (std::uint32_t i = 0; i < boxes.GetCount(); ++i) {
        KvgOrientedBox piece;
        status = GetLocalOrientedBox(boxes[int(i)], piece);
        if (status != kKvOk)
            return status;
        if (i == 0) {
            // The first piece sets the starting box, and the corners of the others enlarge it.
            // Starting from an empty box instead would lose the orientation the class gave the
            // piece.
            local = piece;
            continue;
        }
        KvgVector3d corners[8];
        if (piece.GetCorners(corners) == kKvOk)
            for (const KvgVector3d& c : corners)
                (void)local.AddPoint(c); // adding a point cannot fail
    }
    // The transform is applied once to the joined box, since all pieces share the space without
    // it.
    if (HasTransform())
        return GetTransform().TransformBox(local, nullptr, &out);
    out = local;
    return kKvOk;
}

KvStatus KvgSurface::GetBoundingBox(const KvgBox2d& box, KvBoundingBox& out) const {
    out.Reset();
    KvgOrientedBox oriented;
    const KvStatus status = GetOrientedBox(box, oriented);
    if (status != kKvOk)
        return status;
    KvgVector3d corners[8];
    if (oriented.GetCorners(corners) != kKvOk)
        return kKvSevere;
    // The flag is false for the first corner, which starts the box, and true for the seven that
    // extend it. The result encloses the oriented box rather than the surface itself, so it can be
    // loose: a flat box around a circle of radius 1, turned by 45 degrees, reaches to about 1.414.
    for (int i = 0; i < 8; ++i)
        out.AddPoint(corners[i], i > 0);
    return kKvOk;
}

// ---- Singular points and straight directions -------------------------------------------------------------------

KvStatus KvgSurface::GetSingularity(const KvgVector2d& uv, double tolerance, bool& uDirection, bool& found) const {
    found = false;
    const KvgVector2d own = MapUV(uv, true);
    // The class is asked first in own parameters. Any status but kKvOk, not only an undefined
    // function, leads to the test by derivatives.
    const KvStatus local = IsLocalSingular(own, tolerance, uDirection, found);
    if (local == kKvOk) {
        // The answer names an own direction and is turned back into the user's.
        if (found && IsUVSwapped())
            uDirection = !uDirection;
        return kKvOk;
    }
    found = false;
    KvgVector3d d[4];
    const KvStatus status = EvaluateDerivatives(uv, 1, std::min(kDefaultTolerance, tolerance), false, d, true, true);
    if (status != kKvOk)
        return status;
    // Index 1 holds the v-derivative and index 2 the u-derivative. A derivative shorter than the
    // tolerance means that the surface stands still in that direction, as at a pole. If both
    // vanish, v is reported.
    if (d[1].Length() < tolerance) {
        uDirection = false;
        found = true;
    } else if (d[2].Length() < tolerance) {
        uDirection = true;
        found = true;
    }
    return kKvOk;
}

KvStatus KvgSurface::GetStraightDirections(bool& uStraight, bool& vStraight) const {
    bool ownU = false;
    bool ownV = false;
    const KvStatus status = GetLocalStraightDirections(ownU, ownV);
    if (status != kKvOk)
        return status;
    // The own answers trade places on a swapped surface. On an error return neither output is
    // written.
    uStraight = IsUVSwapped() ? ownV : ownU;
    vStraight = IsUVSwapped() ? ownU : ownV;
    return kKvOk;
}

// ---- Domain changes ----------------------------------------------------------------------------------------------

KvStatus KvgSurface::ExtendDomain(const KvgBox2d& box, const std::uint16_t* extendInfo) {
    KvStatus status = kKvOk;
    // The extend information is stored even if the box turns out to lie inside the domain already.
    if (extendInfo) {
        status = SetExtendInfo(*extendInfo);
        if (status != kKvOk)
            return status;
    }
    const KvgBox2d domain = GetParam2d().GetDomain();
    if (domain.Contains(box, false))
        return kKvOk;
    KvgBox2d wanted = domain;
    (void)wanted.Add(box); // an empty box adds nothing
    KvgArrayOfBox2d boxes;
    // The union of domain and box is tried as it is. Only if it cannot be split are periodic
    // directions longer than one period cut down to a single period around the box.
    if (SplitBox(wanted, boxes, true, nullptr, true) != kKvOk) {
        for (bool u : {true, false}) {
            const KvgParam1d* mapping = u ? GetParam2d().GetUParam(false) : GetParam2d().GetVParam(false);
            double period = 0.0;
            if (!mapping || !mapping->IsPeriodic() || mapping->GetPeriod(period) != kKvOk)
                continue;
            double& lo = u ? wanted.uMin : wanted.vMin;
            double& hi = u ? wanted.uMax : wanted.vMax;
            if (hi - lo <= period)
                continue;
            const double boxLo = u ? box.uMin : box.vMin;
            const double boxHi = u ? box.uMax : box.vMax;
            const double width = boxHi - boxLo;
            // The box itself may not exceed one period; the small factor only absorbs rounding.
            if (width > period * 1.000000000001)
                return kKvSevere;
            // What is left of the period is shared equally on both sides. With domain 0 to 360 and
            // box 300 to 400, the union of 400 is too long; the width is 100, the pad 130, and the
            // new range 170 to 530, again one period.
            const double pad = period - width > 0.0 ? (period - width) / 2.0 : 0.0;
            lo = boxLo - pad;
            hi = boxHi + pad;
        }
        boxes.Reset();
        status = SplitBox(wanted, boxes, true, nullptr, true);
        if (status != kKvOk)
            return status;
    }
    KvgBox2d own;
    for (const KvgBox2d& b : boxes)
        (void)own.Add(b); // an empty box adds nothing
    bool canExtend = false;
    status = CanExtendDomain(own, canExtend);
    // An undefined function is let through to SetDomain like a success; other failures end here
    // with the domain unchanged.
    if (status != kKvOk && status != kKvUndefinedFct)
        return status;
    return SetDomain(wanted);
}

KvStatus KvgSurface::RestrictRange(const KvgBox2d& box) {
    // The domain is restricted first, so that the split into own boxes and OnRangeChanged see the
    // new range.
    KvStatus status = RestrictDomain(box);
    if (status != kKvOk)
        return status;
    KvgArrayOfBox2d boxes;
    status = SplitBox(box, boxes, true);
    if (status != kKvOk)
        return status;
    return OnRangeChanged(boxes);
}

bool KvgSurface::HasUnboundedDomain() const {
    const KvgBox2d d = GetParam2d().GetDomain();
    const auto nearLow = [](double x) { return std::fabs(x + kUnbounded) <= 1e-12; };
    const auto nearHigh = [](double x) { return std::fabs(x - kUnbounded) <= 1e-12; };
    // One unbounded side is enough, and the user domain is tested before any mapping.
    if (nearLow(d.uMin) || nearLow(d.vMin) || nearHigh(d.uMax) || nearHigh(d.vMax))
        return true;
    KvgBox2d own = d;
    if (!IsKindOf(KvgBSplineSurface::kClassId)) {
        // The minimum and maximum are taken per coordinate below because a reversed mapping
        // exchanges the ends.
        const KvgVector2d a = MapUV(KvgVector2d{d.uMin, d.vMin}, true);
        const KvgVector2d b = MapUV(KvgVector2d{d.uMax, d.vMax}, true);
        // Mapping can shift an unbounded value off the exact constant. Values beyond
        // kUnboundedReach are set back to it, which is what lets the last line compare for
        // equality.
        const auto snap = [](double x) {
            if (x < -kUnboundedReach)
                return -kUnbounded;
            if (x > kUnboundedReach)
                return kUnbounded;
            return x;
        };
        own = KvgBox2d(snap(std::min(a.x, b.x)), snap(std::min(a.y, b.y)), snap(std::max(a.x, b.x)),
                       snap(std::max(a.y, b.y)));
    }
    return own.uMin == -kUnbounded || own.vMin == -kUnbounded || own.uMax == kUnbounded || own.vMax == kUnbounded;
}

// ---- Scale and B-spline approximation ---------------------------------------------------------------------------

KvStatus KvgSurface::AbsorbUniformScale(KvgSurface** out, bool& changed, double& factorU, double& factorV) const {
    *out = nullptr;
    // A null surface with kKvOk means there was nothing to absorb: no transform, or a scale of
    // exactly 1. The factors are not written in that case.
    changed = false;
    if (!HasTransform())
        return kKvOk;
    const KvgVector3d s = GetTransform().GetScale();
    // One size factor cannot express a scale that differs between the axes.
    if (!IsNearlyEqual(s.x, s.y) || !IsNearlyEqual(s.y, s.z))
        return kKvSevere;
    if (s.x == 1.0)
        return kKvOk;
    KvgSurface* made = nullptr;
    KvStatus status = Clone(&made);
    if (status != kKvOk)
        return status;
    if (!made)
        return kKvOk;
    // The copy keeps rotation and position but gets scale 1, and ScaleSize then puts the factor
    // into its own dimensions, so the scale counts once.
    KvgTransform unit(GetTransform());
    unit.SetScale(KvgVector3d{1.0, 1.0, 1.0});
    status = made->SetTransform(unit);
    if (status == kKvOk)
        status = made->ScaleSize(s.x);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    factorU = 1.0;
    factorV = 1.0;
    bool uStraight = false;
    bool vStraight = false;
    if (GetStraightDirections(uStraight, vStraight) == kKvOk) {
        // Parameters along a straight direction grow with the size, while the others keep their
        // range. With scale 2 and only v straight, v from 0 to 10 becomes 0 to 20 and u is
        // unchanged; changed reports that a factor was applied.
        if (uStraight) {
            factorU = s.x;
            changed = true;
        }
        if (vStraight) {
            factorV = s.x;
            changed = true;
        }
    }
    KvgBox2d d = GetParam2d().GetDomain();
    // An unbounded end stays the exact constant, since a multiple of it would no longer compare
    // equal to it.
    const auto scaleMin = [](double x, double f) { return x == -kUnbounded ? x : x * f; };
    const auto scaleMax = [](double x, double f) { return x == kUnbounded ? x : x * f; };
    d = KvgBox2d(scaleMin(d.uMin, factorU), scaleMin(d.vMin, factorV), scaleMax(d.uMax, factorU),
                 scaleMax(d.vMax, factorV));
    (void)made->SetDomain(d); // a domain refused keeps the copy's
    *out = made;
    return kKvOk;
}

void KvgSurface::RemoveDegenerateBoxes(KvgArrayOfBox2d& boxes, KvgArrayOfByte& flags) {
    const auto degenerate = [&](int i) {
        const KvgBox2d& b = boxes[i];
        return IsNearlyEqual(b.uMin, b.uMax) || IsNearlyEqual(b.vMin, b.vMax);
    };
    if (boxes.GetCount() == 2) {
        // Exactly one piece without width is dropped, such as 360 to 360 beside 0 to 360. The
        // flags are emptied with it, as one remaining piece needs no join. Two degenerate or two
        // sound pieces are left alone.
        const bool d0 = degenerate(0);
        const bool d1 = degenerate(1);
        if (d0 != d1) {
            boxes.RemoveAt(d0 ? 0 : 1);
            flags.Reset();
        }
    } else if (boxes.GetCount() == 4) {
        const bool a = degenerate(0) || degenerate(1);
        const bool b = degenerate(2) || degenerate(3);
        if (a && !b) {
            boxes.RemoveAt(0);
            flags.RemoveAt(0);
        } else if (b && !a) {
            boxes.RemoveAt(2);
            flags.RemoveAt(1);
        }
    }
}

// The surface is converted piece by piece in own parameters, the pieces are joined as the split
// flags say, and the result is turned, ranged and placed like this surface. Where the local steps
// answer kKvUndefinedFct, a general fit replaces the whole of it.
KvStatus KvgSurface::ApproximateBSpline(const KvgBox2d* box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                        double* achieved) const {
    *out = nullptr;
    const KvgBox2d userBox = box ? *box : GetParam2d().GetDomain();
    KvgArrayOfBox2d boxes;
    KvgArrayOfByte flags;
    KvStatus status = SplitBox(userBox, boxes, true, &flags);
    if (status != kKvOk)
        return status;
    RemoveDegenerateBoxes(boxes, flags);
    KvgBSplineOptions local = options;
    local.tolerance = ToLocalTolerance(options.tolerance);
    // The local size of one user unit, used at the end to turn the deviation back: if 1.0 becomes
    // 0.1, a local deviation of 0.0002 is reported as 0.002.
    const double toLocal = ToLocalTolerance(1.0);

    double deviation = 0.0;
    using Owned = std::unique_ptr<KvgBSplineSurface>;
    const auto convert = [&](int i, Owned& piece) {
        KvgBSplineSurface* made = nullptr;
        double d = 0.0;
        const KvStatus s = ConvertLocalToBSpline(boxes[i], local, &made, d);
        piece.reset(made);
        // The largest deviation of the pieces stands for the whole surface.
        if (s == kKvOk)
            deviation = std::max(deviation, d);
        return s;
    };
    const auto join = [](Owned& first, const Owned& second, bool alongU, Owned& joined) {
        KvgBSplineSurface* made = nullptr;
        const KvStatus s = first->Join(*second, alongU, &made);
        joined.reset(made);
        return s;
    };
    // Two pieces from index i converted and joined in the direction of the flag.
    const auto pair = [&](int i, bool alongU, Owned& joined) {
        Owned a, b;
        KvStatus s = convert(i, a);
        if (s == kKvOk)
            s = convert(i + 1, b);
        if (s == kKvOk)
            s = join(a, b, alongU, joined);
        return s;
    };
    const std::uint32_t pieces = boxes.GetCount();
    Owned result;
    KvStatus way = kKvOk;
    if (pieces == 1) {
        way = convert(0, result);
    } else if ((pieces == 2 && flags.GetCount() >= 1) || (pieces == 4 && flags.GetCount() >= 2)) {
        // flags[0] gives the join direction within a pair and flags[1] the one between pairs. For
        // four pieces, 0 joins 1 and 2 joins 3 by flags[0], and then the two halves are joined by
        // flags[1].
        way = pair(0, flags[0] != 0, result);
        if (way == kKvOk && pieces == 4) {
            Owned first(std::move(result)), second;
            way = pair(2, flags[0] != 0, second);
            if (way == kKvOk)
                way = join(first, second, flags[1] != 0, result);
        }
    } else {
        return kKvNullPointer;
    }
    if (way == kKvUndefinedFct) {
        // No local conversion: the general fitting through the public operations, in user parameters.
        const unsigned int limit = options.gridLimit;
        KvgBSplineSurface* fitted = nullptr;
        // The fit works on the surface in user parameters with the user tolerance, so its result
        // skips OrientLikeSurface. A grid limit of 0 is passed as null.
        status = ApproximateSurfaceByBSpline(*this, userBox, &options.tolerance, nullptr, nullptr, &fitted,
                                             limit != 0 ? &limit : nullptr);
        if (status != kKvOk)
            return status;
        if (!fitted)
            return kKvNullPointer;
        // The general fit reports the tolerance asked for, not a measured deviation.
        if (achieved)
            *achieved = options.tolerance;
        *out = fitted;
        return kKvOk;
    }
    // Failures of the local conversion or of a join other than kKvUndefinedFct are all reported as
    // kKvNullPointer.
    if (way != kKvOk || !result)
        return kKvNullPointer;
    status = OrientLikeSurface(*this, userBox, *result);
    if (status != kKvOk)
        return status;
    if (achieved)
        *achieved = deviation / toLocal;
    *out = result.release();
    return kKvOk;
}
