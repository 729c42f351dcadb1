/*
 * Answers questions about one edge of a rolling-ball blend by passing them to the blend and its
 * spine; the stored points serve only for the box. A curve parameter is a spine parameter:
 * evaluation pairs it with the cross parameter 0 or 1 and asks the blend for the point, while
 * inversion projects the point on the spine and keeps the parameter of the foot. Spine projections
 * start with a reduced tolerance and run again where the blend reports a finer one.
 * ProjectPointAllRefined instead goes from the support surface to the ball centre and then to the
 * spine, with FindBoundaryStart giving its first guess from the spine's chart.
 */
#include "KvKernel/KvKGeom/KvgBBoundary.h"

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cmath>
#include <vector>

namespace {

// The ids are held as numbers, so the headers of these classes are not needed. The B-spline and
// offset ids are tested with IsKindOf; the five others are compared for equality with GetClassId,
// so only a support of exactly that class counts as analytic.
constexpr std::uint32_t kBSplineSurfaceClassId = 15002;
constexpr std::uint32_t kOffsetSurfaceClassId = 15037;
constexpr std::uint32_t kPlaneClassId = 15011;
constexpr std::uint32_t kConeClassId = 15033;
constexpr std::uint32_t kCylinderClassId = 15034;
constexpr std::uint32_t kTorusClassId = 15035;
constexpr std::uint32_t kSphereClassId = 15036;
// The blend's derivative array of order 3: (3 + 1)^2 entries.
constexpr int kMaxOrder = 3;

// Has to hold before a spine is cast to KvgIntersectionCurve; the casts below are unchecked.
bool IsChartSpine(const KvgCurve& spine) {
    return spine.IsKindOf(KvgIntersectionCurve::kClassId);
}

// Half the tolerance, held below a thousandth of a short chart spine's range.
double SpineTolerance(const KvgCurve& spine, double tolerance) {
    // With tolerance 1e-5 the start is 5e-6. A chart spine of length 0.002 is shorter than 5e-6 *
    // 1000 = 0.005, so the result drops to 0.002 / 1000 = 2e-6. A range that cannot be read leaves
    // the half tolerance.
    double tol = tolerance * 0.5;
    if (IsChartSpine(spine) && static_cast<const KvgIntersectionCurve&>(spine).trailingFlag) {
        KvgInterval range;
        if (spine.GetRange(range) == kKvOk) {
            const double L = range.IsEmpty() ? 0.0 : range.max - range.min;
            if (L < tol * 1000.0)
                tol = L / 1000.0;
        }
    }
    return tol;
}

} // namespace

KvgBBoundary::KvgBBoundary() = default;

KvgBBoundary::KvgBBoundary(const KvgGeometryHandle& blendHandle, unsigned int sideIndex) : side(sideIndex) {
    // Gives the curve a mapping over 0 to 1 from the start, so that it still has one when the
    // spine's range cannot be read below.
    static_cast<void>(SetParam1d(KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0))); // refused only when no copy is made
    blend.object = blendHandle.object;
    blend.shared = true;
    // FindBlend reads the member, so the handle has to be filled first. Its null covers an empty
    // handle, an object of another class and a blend without a spine, which makes the use of the
    // spine below valid.
    const KvgBlendXt* present = FindBlend();
    KV_STRONG_ASSERT(present);
    const KvgBlendXt& rollingBall = *present;
    const KvgCurve* spine = rollingBall.GetSpine();
    KvgInterval range;
    // A closed blend over 2 to 7 gets a periodic mapping starting at 2 with period 5; an inverted
    // range gets period 0 instead of a negative one. The mapping's kind matters later:
    // EvaluateLocal wraps its parameter only when it is periodic.
    if (spine->GetRange(range) == kKvOk) {
        // A mapping is refused only when no copy of it can be made.
        if (rollingBall.IsClosed(true))
            static_cast<void>(
                SetParam1d(KvgPeriodicParam1d(range, range.min, range.max < range.min ? 0.0 : range.max - range.min)));
        else
            static_cast<void>(SetParam1d(KvgParam1d(range, 1.0, 0.0)));
    }
    blendSerial = rollingBall.serial;
}

KvgBBoundary::KvgBBoundary(const KvgBBoundary& other)
    : KvgCurve(other), blend(other.blend), side(other.side), blendSerial(other.blendSerial), points(other.points),
      pointsTolerance(other.pointsTolerance), recordValue(other.recordValue), recordSurface(other.recordSurface),
      startLimit(other.startLimit), endLimit(other.endLimit) {
    // The flags are set after the handles are copied, because the source may hold its objects
    // unshared while this copy refers to the same ones. The source's own flags stay as they are.
    blend.shared = true;
    recordSurface.shared = true;
    for (int i = 0; i < 3; ++i)
        recordFlag[i] = other.recordFlag[i];
    recordRange[0] = other.recordRange[0];
    recordRange[1] = other.recordRange[1];
}

KvgBBoundary::~KvgBBoundary() = default;

KvStatus KvgBBoundary::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // An empty handle adds nothing and still counts as success, so the caller's list gets no null
    // entry from here.
    if (blend.object)
        referenced.Append(blend.object.Get());
    return kKvOk;
}

KvStatus KvgBBoundary::Clone(KvgCurve** out) const {
    *out = new KvgBBoundary(*this);
    return *out ? kKvOk : kKvNullPointer;
}

// The one place where the held object is cast to a blend; the handle takes any geometry, so the
// class is tested first. Since a blend without a spine also gives null, callers dereference
// GetSpine() of the result without a test of their own.
const KvgBlendXt* KvgBBoundary::FindBlend() const {
    const KvgGeometry* held = blend.object.Get();
    if (!held || !held->IsKindOf(KvgBlendXt::kClassId))
        return nullptr;
    const auto* rollingBall = static_cast<const KvgBlendXt*>(held);
    return rollingBall->GetSpine() ? rollingBall : nullptr;
}

bool KvgBBoundary::IsClosed(const double* tolerance) const {
    const KvgBlendXt* rollingBall = FindBlend();
    // Without a blend or spine the answer is false, as there is no status to carry the error.
    return rollingBall && rollingBall->GetSpine()->IsClosed(tolerance);
}

bool KvgBBoundary::IsSpineClosed(const double* tolerance) const {
    return IsClosed(tolerance);
}

// Exchanged parameters put the cross parameter in u, otherwise it is in v, and IsReversed is asked
// for that same direction. Side 1 at t = 3 gives (3, 1) plainly, (3, 0) when v is reversed and (1,
// 3) when the parameters are exchanged but not reversed. The spine parameter passes through
// unchanged.
KvgVector2d KvgBBoundary::BlendParameters(const KvgBlendXt& rollingBall, double t) const {
    const double s = side == 0 ? 0.0 : 1.0;
    if (rollingBall.IsUVSwapped())
        return {rollingBall.IsReversed(true) ? 1.0 - s : s, t};
    return {t, rollingBall.IsReversed(false) ? 1.0 - s : s};
}

KvStatus KvgBBoundary::EvaluateLocal(double s, double tolerance, bool, KvgVector3d& local) const {
    const KvgParam1d* mapping = GetParam1d();
    if (!mapping)
        return kKvSevere;
    const KvgBlendXt* rollingBall = FindBlend();
    if (!rollingBall)
        return kKvNullPointer;
    // On a periodic mapping the parameter is brought back into the base period before the blend
    // sees it, so a value one turn further gives the same point.
    if (mapping->IsKindOf(KvgPeriodicParam1d::kClassId))
        s = static_cast<const KvgPeriodicParam1d*>(mapping)->WrapParameter(s, true);
    // Order 0 fills (0 + 1)^2 = 1 entry, which is why the address of a single point is enough
    // here.
    return rollingBall->EvaluateDerivatives(BlendParameters(*rollingBall, s), 0, tolerance, true, &local, true, true);
}

KvStatus KvgBBoundary::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool,
                                                KvgVector3d* out) const {
    if (!GetParam1d())
        return kKvSevere;
    // The blend's square array has room for order 3 only.
    if (order < 0 || order > kMaxOrder)
        return kKvInvalidInput;
    KvgVector3d d[(kMaxOrder + 1) * (kMaxOrder + 1)];
    const KvgBlendXt* present = FindBlend();
    if (!present)
        return kKvNullPointer;
    const KvgBlendXt& rollingBall = *present;
    const KvStatus status =
        rollingBall.EvaluateDerivatives(BlendParameters(rollingBall, s), order, tolerance, true, d, false, flag);
    if (status != kKvOk)
        return status;
    const bool swapped = rollingBall.IsUVSwapped();
    // The array is laid out by rows of order + 1 entries, u order by row and v order by column.
    // For order 2 the spine derivatives are entries 0, 3 and 6 when the spine runs along u, and 0,
    // 1 and 2 when the parameters are exchanged. The caller's array needs order + 1 places and is
    // not written on failure.
    for (int k = 0; k <= order; ++k)
        out[k] = swapped ? d[k] : d[k * (order + 1)];
    return kKvOk;
}

KvStatus KvgBBoundary::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    // Fixed unit axes: the box is aligned with the curve's local coordinate system, not fitted to
    // the direction of the edge.
    KvStatus status = box.SetAxes({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    if (status != kKvOk)
        return status;
    KvgInterval range;
    // Containment both ways means the interval asked for is the whole range. The stored points
    // belong to the whole edge, so for a part of it they would give too large a box.
    if (!points.IsEmpty() && GetRange(range) == kKvOk && own.Contains(range, false) && range.Contains(own, false)) {
        for (const KvgVector3d& p : points)
            (void)box.AddPoint(p); // adding a point cannot fail
        // Without a positive tolerance nothing says how far the curve strays from the points. They
        // stay in the box, and the samples below are added to them.
        if (pointsTolerance > 0.0) {
            // A points' tolerance of 0.002 widens each side by 0.002, one of 0.5 only by 0.01.
            const double widen = std::fmin(pointsTolerance, 0.01);
            for (KvgInterval& interval : box.intervals) {
                interval.min -= widen;
                interval.max += widen;
            }
            return kKvOk;
        }
    }
    // Both ends are included: an interval from 10 to 20 is sampled at 10, 12, 14, 16, 18 and 20. A
    // sample that cannot be evaluated is left out and the status stays 0.
    for (int i = 0; i <= 5; ++i) {
        const double f = i / 5.0;
        KvgVector3d p;
        if (EvaluateLocal((1.0 - f) * own.min + f * own.max, 5e-9, false, p) == kKvOk)
            (void)box.AddPoint(p); // adding a point cannot fail
    }
    return kKvOk;
}

KvStatus KvgBBoundary::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                         KvgArrayOfDouble& own, const double* knownDistance, const double*) const {
    own.Reset();
    const KvgBlendXt* present = FindBlend();
    if (!present)
        return kKvNullPointer;
    const KvgBlendXt& rollingBall = *present;
    const KvgCurve& spine = *rollingBall.GetSpine();
    const double tol = SpineTolerance(spine, tolerance);
    const double r = std::fabs(rollingBall.radius[0]);
    // A known distance of exactly 0 says that the point lies on this edge. Its distance from the
    // spine is then the ball's radius, so the radius is handed to the spine projection in place of
    // the 0. Any other known distance is dropped.
    const double* distance = clamp && knownDistance && *knownDistance == 0.0 ? &r : nullptr;
    KvgInterval range;
    KvStatus status = spine.GetRange(range);
    if (status != kKvOk)
        return status;
    KvgArrayOfCurveProjection feet;
    status = spine.ProjectPointAll(&range, local, clamp, distance, tol, true, feet);
    if (status != kKvOk)
        return status;
    std::vector<double> selected;
    if (!clamp || feet.GetCount() < 2) {
        // Without the selection every foot is a candidate, as for the other curves.
        for (const KvgCurveProjection& foot : feet)
            selected.push_back(foot.parameter);
    } else {
        // Feet that fit equally well count as separate answers only when more than a thousandth of
        // the range apart: over 0 to 10, feet at 3 and 3.005 are one answer, feet at 3 and 7 are
        // two.
        const double apart = (range.max - range.min) / 1000.0;
        double best = std::fabs(feet[0].distance - r);
        selected.push_back(feet[0].parameter);
        for (int k = 1; k < static_cast<int>(feet.GetCount()); ++k) {
            const double off = std::fabs(feet[k].distance - r);
            // A foot is judged by how far its distance is from the radius, not by being closest.
            // For radius 2 and distances 2.3, 2 and 2 the error goes from 0.3 to 0, the second
            // foot replaces the first and the third joins it if far enough away. Errors within
            // 1e-8 are ties and never replace the best.
            if (std::fabs(off - best) >= 1e-8) {
                if (off < best) {
                    best = off;
                    selected.assign(1, feet[k].parameter);
                }
            } else if (std::fabs(feet[k].parameter - selected.front()) > apart) {
                selected.push_back(feet[k].parameter);
            }
        }
    }
    for (double t : selected) {
        KvgVector3d C, T;
        double w = 0.0;
        // w comes back as the tolerance that applies at this place on the spine; the centre and
        // tangent are not used here.
        status = rollingBall.EvaluateSpine(t, tolerance, noRangeCheck, C, T, w, false);
        if (status != kKvOk)
            return status;
        // The first pass was coarser than the blend needs here, so the foot is projected again
        // from t with w. When that finds nothing the first foot stays.
        if (tol > w) {
            bool found = false;
            KvgCurveProjection refined;
            status = spine.ProjectPoint(nullptr, local, t, 0, w, noRangeCheck, found, refined, false);
            if (status != kKvOk)
                return status;
            if (found)
                t = refined.parameter;
        }
        // These are the curve's own parameters, so they are stored without UnmapParameter, unlike
        // the record of ProjectPoint.
        own.Append(t);
    }
    return kKvOk;
}

KvStatus KvgBBoundary::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                    double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                    bool wrap) const {
    found = false;
    const KvgBlendXt* present = FindBlend();
    if (!present)
        return kKvNullPointer;
    const KvgBlendXt& rollingBall = *present;
    const KvgCurve& spine = *rollingBall.GetSpine();
    // The spine works in the curve's own parameter and in local coordinates, so both the start and
    // the point are converted before it is asked.
    const double ownStart = MapParameter(start);
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    const double tol = SpineTolerance(spine, tolerance);
    KvStatus status = spine.ProjectPoint(range, local, ownStart, hint, tol, noRangeCheck, found, record, wrap);
    if (status != kKvOk || !found)
        return status;
    KvgVector3d C, T;
    double w = 0.0;
    status = rollingBall.EvaluateSpine(record.parameter, tolerance, noRangeCheck, C, T, w, false);
    if (status != kKvOk)
        return status;
    // The second pass starts from the first foot. It has to come before the parameter is unmapped,
    // as the spine and EvaluateSpine take own parameters.
    if (w < tol) {
        bool again = false;
        KvgCurveProjection refined;
        status = spine.ProjectPoint(range, local, record.parameter, hint, w, noRangeCheck, again, refined, wrap);
        if (status != kKvOk)
            return status;
        if (again)
            record = refined;
    }
    // From here the record is turned from a spine foot into an answer for this curve: Evaluate
    // takes the outer parameter, and its point and the distance to the untransformed input replace
    // those of the spine.
    record.parameter = UnmapParameter(record.parameter);
    KvgVector3d p;
    status = Evaluate(record.parameter, tolerance, noRangeCheck, p);
    if (status != kKvOk) {
        // The record still carries the spine's point at this stage, so it must not be reported as
        // found.
        found = false;
        return status;
    }
    record.point = p;
    record.distance = (p - point).Length();
    return kKvOk;
}

// A status of 0 with found false means that no clear start exists, which is not an error. Callers
// test found before using uv.
KvStatus KvgBBoundary::FindBoundaryStart(const KvgIntersectionCurve& chart, const KvgVector3d& point, double tolerance,
                                         double radius, bool extrapolate, KvgVector2d& uv, bool& found) const {
    found = false;
    const KvgBlendXt* present = FindBlend();
    if (!present)
        return kKvNullPointer;
    const KvgBlendXt& rollingBall = *present;
    const int surfaceIndex = rollingBall.spineSurfaceOfSide[side];
    const int n = static_cast<int>(chart.chartPoints.GetCount());
    if (surfaceIndex < 0 || n < 2)
        return kKvOk;
    // Chord feet along the chart; the local minima of their distance and the overall minimum are candidates.
    std::vector<double> parameter, distance;
    for (int i = 0; i + 1 < n; ++i) {
        const KvgChartPoint& a = chart.chartPoints[i];
        const KvgChartPoint& b = chart.chartPoints[i + 1];
        // Without extrapolate a chord counts only when both of its ends carry the 0x04 bit.
        if (!extrapolate && (!(a.kind & 0x04) || !(b.kind & 0x04)))
            continue;
        double d = 0.0, f = 0.0;
        if (ProjectPointOnSegment(a.point, b.point, point, d, f, nullptr) != kKvOk)
            continue;
        // The foot's place on the chord is carried over linearly to the parameter: ends at 4 and 6
        // with f = 0.25 give 4.5. It is stored beside the distance because skipped chords make the
        // index differ from the chart's.
        parameter.push_back(a.parameter + f * (b.parameter - a.parameter));
        distance.push_back(d);
    }
    const int m = static_cast<int>(distance.size());
    if (m == 0)
        return kKvOk;
    std::vector<double> candidates;
    int nearest = 0;
    for (int i = 0; i < m; ++i) {
        if (distance[i] < distance[nearest])
            nearest = i;
        // Strict on the left and not on the right, so that a flat minimum gives one candidate: of
        // the distances 3, 2, 2, 5 only the first 2 qualifies. The first and last chords need to
        // beat their one neighbour only.
        const bool belowLeft = i == 0 || distance[i] < distance[i - 1];
        const bool belowRight = i == m - 1 || distance[i] <= distance[i + 1];
        if (belowLeft && belowRight)
            candidates.push_back(i);
    }
    const double reach = radius + chart.tolerance + tolerance;
    const double t0 = chart.chartPoints[0].parameter;
    const double tN = chart.chartPoints[n - 1].parameter;
    const bool periodic = chart.IsPeriodic(nullptr);
    std::vector<double> kept;
    const auto add = [&](int i) {
        if (distance[i] > reach)
            return;
        double t = parameter[i];
        // On a periodic chart the last parameter is the same place as the first. Folding it back
        // keeps a foot at the seam from being counted twice and rejected as ambiguous.
        if (periodic && t == tN)
            t = t0;
        for (double k : kept)
            if (std::fabs(k - t) <= tolerance)
                return;
        kept.push_back(t);
    };
    for (double c : candidates)
        add(static_cast<int>(c));
    // Usually among the candidates already; add then drops it as a duplicate, so the count below
    // is not disturbed.
    add(nearest);
    // Two separate feet within reach leave it open which part of the edge is meant, and a start on
    // the wrong part would lead the projection astray. No start is given in that case.
    if (kept.size() != 1)
        return kKvOk;
    const double t = kept.front();
    const int i = chart.FindChartSegment(t);
    if (i < 0 || i + 1 >= n)
        return kKvOk;
    const KvgChartPoint& a = chart.chartPoints[i];
    const KvgChartPoint& b = chart.chartPoints[i + 1];
    const double span = b.parameter - a.parameter;
    // Ends with the same parameter give f = 0, the pair of the first end, instead of a division by
    // zero.
    const double f = span != 0.0 ? (t - a.parameter) / span : 0.0;
    const KvgSurface* surface =
        static_cast<const KvgSurface*>((surfaceIndex == 0 ? chart.surface1 : chart.surface2).object.Get());
    KvgBox2d domain;
    if (surface) {
        const KvStatus status = surface->GetDomain(domain);
        if (status != kKvOk)
            return status;
    }
    InterpolateSurfaceParameters(domain, surfaceIndex == 0 ? a.uv1 : a.uv2, surfaceIndex == 0 ? b.uv1 : b.uv2, f, uv,
                                 surface);
    const KvgSurface* support = rollingBall.GetSupportSurface(static_cast<int>(side));
    // The half turn comes before the change of sign. With both set, y = 1 becomes 4.14159 and then
    // -4.14159; in the other order it would end as 2.14159, a full turn away.
    if (rollingBall.mapChartUV[side] && support && support->IsKindOf(KvgBlendXtLineairV::kClassId))
        uv.y = uv.y <= M_PI ? uv.y + M_PI : uv.y - M_PI;
    if (rollingBall.negateChartV[side])
        uv.y = -uv.y;
    found = true;
    return kKvOk;
}

KvStatus KvgBBoundary::ProjectPointAllRefined(const KvgInterval* range, const KvgVector3d& point, double precision,
                                              double limit, const double* knownDistance, bool noRangeCheck,
                                              KvgArrayOfCurveProjection& list) const {
    list.Reset();
    const KvgBlendXt* present = FindBlend();
    if (!present)
        return kKvNullPointer;
    const KvgBlendXt& rollingBall = *present;
    const KvgCurve& spine = *rollingBall.GetSpine();
    const KvgSurface* support = rollingBall.GetSupportSurface(static_cast<int>(side));
    // Resets the list first, since a failed attempt below may have left spine records in it. The
    // base class then gets the caller's own arguments.
    const auto generic = [&]() {
        list.Reset();
        return KvgCurve::ProjectPointAllRefined(range, point, precision, limit, knownDistance, noRangeCheck, list);
    };
    if (!support)
        return generic();
    const bool chartSpine = IsChartSpine(spine);
    // Supports of these classes take the direct way only with a start from the spine's chart; the
    // analytic ones do without.
    const bool startedClass = support->IsKindOf(kBSplineSurfaceClassId) ||
                              support->IsKindOf(KvgBlendXtLineairV::kClassId) ||
                              support->IsKindOf(kOffsetSurfaceClassId);
    KvgVector2d start{0.0, 0.0};
    bool haveStart = false;
    if (chartSpine && startedClass) {
        const KvStatus status = FindBoundaryStart(static_cast<const KvgIntersectionCurve&>(spine), point, precision,
                                                  std::fabs(rollingBall.radius[side]), noRangeCheck, start, haveStart);
        if (status != kKvOk)
            return status;
    }
    const std::uint32_t supportClass = support->GetClassId();
    const bool analytic = supportClass == kPlaneClassId || supportClass == kCylinderClassId ||
                          supportClass == kConeClassId || supportClass == kTorusClassId ||
                          supportClass == kSphereClassId;
    const bool directSpine = chartSpine || spine.IsKindOf(KvgEllipse::kClassId) || spine.IsKindOf(KvgLine::kClassId);
    if (!directSpine || !(analytic || (startedClass && haveStart)))
        return generic();

    // The foot on the support.
    KvgBox2d domain;
    KvStatus status = support->GetDomain(domain);
    if (status != kKvOk)
        return status;
    KvgArrayOfSurfaceProjection feet;
    // The projection from the start is local and cheap to check: it counts only when found and
    // nearer than limit. Otherwise the list stays empty and the whole support is searched below.
    if (haveStart) {
        bool found = false;
        KvgSurfaceProjection foot;
        status = support->ProjectPoint(domain, point, start, precision, false, noRangeCheck, found, foot, false);
        if (status != kKvOk)
            return status;
        if (found && foot.distance < limit)
            feet.Append(foot);
    }
    if (feet.IsEmpty()) {
        status = support->ProjectPointAll(point, true, nullptr, precision, noRangeCheck, feet);
        if (status != kKvOk)
            return status;
    }
    if (feet.IsEmpty())
        return generic();
    const double R = rollingBall.GetRadius(static_cast<int>(side));
    double gaussian = 0.0, H = 0.0;
    // Only the first foot is followed from here on. Its curvature H, set against the radius,
    // decides how sharply it is refined.
    status = ComputeSurfaceCurvatures(*support, feet[0].u, feet[0].v, 5e-9, noRangeCheck, gaussian, H);
    if (status != kKvOk)
        return status;
    // Refined the finer where the support's curvature is small beside the ball.
    double refine =
        std::fabs(H) * precision / (std::fabs(H) + std::fabs(R)) >= precision / 1000.0 ? precision : precision / 1000.0;
    // On a plane H is 0, so a precision of 1e-5 becomes 1e-8 and then about 9.1e-9. With H = 0.1
    // and R = 5 the share is 0.0196, above a thousandth, and the precision is only divided by 1.1.
    refine /= 1.1;
    bool found = false;
    KvgSurfaceProjection foot;
    status = support->ProjectPoint(domain, point, KvgVector2d{feet[0].u, feet[0].v}, refine, false, noRangeCheck, found,
                                   foot, false);
    if (status != kKvOk || !found)
        return generic();
    const KvgVector2d uv{foot.u, foot.v};
    KvgVector3d P, N;
    if (support->IsKindOf(KvgBlendXtLineairV::kClassId)) {
        KvgVector3d d[4];
        status = support->EvaluateDerivatives(uv, 1, 5e-9, noRangeCheck, d);
        if (status != kKvOk)
            return generic();
        P = d[0];
        // Entry 2 is the u derivative and entry 1 the v derivative, so this is Su x Sv. The test
        // below is written so that a length that is not a number also leads to the generic
        // projection.
        N = d[2].Cross(d[1]);
        const double length = N.Length();
        if (!(length > 0.0))
            return generic();
        N = N * (1.0 / length);
    } else if (support->EvaluateNormal(uv, 5e-9, noRangeCheck, N) != kKvOk || support->Evaluate(uv, P) != kKvOk) {
        return generic();
    }
    // The ball centre on either side of the support, projected on the spine.
    KvgInterval spineRange;
    // For a chart spine the search is held to the parameters of its first and last chart points
    // instead of the range it reports.
    if (chartSpine) {
        const auto& chart = static_cast<const KvgIntersectionCurve&>(spine);
        const int n = static_cast<int>(chart.chartPoints.GetCount());
        if (n < 1)
            return generic();
        spineRange = KvgInterval(chart.chartPoints[0].parameter, chart.chartPoints[n - 1].parameter);
    } else if (spine.GetRange(spineRange) != kKvOk) {
        return generic();
    }
    // The ball may touch the support from either side. For P = (0, 0, 0), N = (0, 0, 1) and R = 2
    // the centres tried are (0, 0, 2) and (0, 0, -2), and the first that gives a single foot
    // within limit is taken.
    for (double sign : {1.0, -1.0}) {
        const KvgVector3d Q = P + N * (sign * R);
        list.Reset();
        status = spine.ProjectPointAllRefined(&spineRange, Q, precision, limit, nullptr, noRangeCheck, list);
        if (status == kKvOk && list.GetCount() == 1 && list[0].distance <= limit) {
            KvgCurveProjection& record = list[0];
            // The foot's spine parameter is also the parameter of the edge point, so after
            // unmapping it the point and distance are taken from this curve, as in ProjectPoint.
            record.parameter = UnmapParameter(record.parameter);
            KvgVector3d p;
            status = Evaluate(record.parameter, precision, noRangeCheck, p);
            if (status != kKvOk)
                return generic();
            record.point = p;
            record.distance = (p - point).Length();
            return kKvOk;
        }
    }
    return generic();
}
