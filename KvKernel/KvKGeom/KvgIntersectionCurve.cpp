/*
 * Evaluates and projects onto the curve in which two surfaces meet. The curve is held as a chart
 * of points with parameters, tangents and a parameter pair on each surface; places between them
 * are found by refining a chord estimate on both surfaces at once. EvaluatePoint answers from a
 * one-entry cache, from a chart point, through EvaluateInside and RefinePoint, or by March, which
 * lengthens the chart. Projection, derivatives, boxes and sampling build on it. Even const calls
 * write the cache, the chart and the orientation, so a call can change what a later one starts
 * from.
 */
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgLinearSolve.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvgExceptions.h"

#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

// When set, GetLocalParameter skips the projection over the chart and sends its candidates
// straight to the general curve projection.
std::uint8_t useBaseCurveProjection = 0;
// A one-shot hand-over: GetLocalParameter sets it when it has already picked the start, and
// StartOnChart then skips its own search of the chords and clears it for the next call.
std::uint8_t chartStartGiven = 0;

void SetUseBaseCurveProjection(bool on) {
    useBaseCurveProjection = on ? 1 : 0;
}

namespace {

// Compared with squared lengths, so vectors shorter than 1e-12 count as null.
constexpr double kNullSquared = 1e-24;
// The radius given to a straight or degenerate piece. It also sizes a marching step: 1000 times
// the chord factor of about 0.45 allows a step of 450, unless twice the neighbouring span is less.
constexpr double kStraightRadius = 1000.0;
constexpr std::uint32_t kBlendSurfaceClassId = 15039;
// The pass limit of the iterations in RefinePoint, RefineStages23 and ConvergeOnBothSurfaces.
constexpr int kIterations = 30;
// 2 cos(77 degrees): the chord of an arc of 26 degrees on a unit circle.
const double kMarchChord = 2.0 * std::cos(1.3439035240356338);

// A null vector comes back as zero, not as an error. Callers that need a direction must test for
// it: RefinePoint refuses normals whose length is not 1, and EvaluateLocalDerivatives fails on a
// zero tangent.
KvgVector3d Unit(const KvgVector3d& v) {
    const double squared = v.SquaredLength();
    if (squared < kNullSquared)
        return KvgVector3d{0.0, 0.0, 0.0};
    return v * (1.0 / std::sqrt(squared));
}

KvgVector2d Lerp(const KvgVector2d& a, const KvgVector2d& b, double f) {
    return KvgVector2d{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

// Bit 0x01 of kind says that uv1 holds a pair, bit 0x02 that uv2 does. Refinement between two
// chart points needs both bits at either end; the kind 3 that March writes passes.
bool HasBothPairs(const KvgChartPoint& p) {
    return (p.kind & 0x03) == 0x03;
}

// First derivatives from an order-1 evaluation: P, Sv, Su, Suv.
struct FirstOrder {
    // The v derivative stands before the u derivative. Swapping the two indices would turn over
    // the normals built as Su x Sv.
    KvgVector3d d[4];
    const KvgVector3d& P() const { return d[0]; }
    const KvgVector3d& Su() const { return d[2]; }
    const KvgVector3d& Sv() const { return d[1]; }
};

KvStatus EvaluateFirst(const KvgSurface* s, const KvgVector2d& uv, double tol, FirstOrder& out, bool sideU = true,
                       bool sideV = true) {
    return s->EvaluateDerivatives(uv, 1, tol, true, out.d, sideU, sideV);
}

KvStatus EvaluatePointOnly(const KvgSurface* s, const KvgVector2d& uv, double tol, KvgVector3d& p) {
    // An order-0 evaluation yields a single vector, so an array of one is enough; p keeps its
    // value when the evaluation fails.
    KvgVector3d d[1];
    const KvStatus status = s->EvaluateDerivatives(uv, 0, tol, true, d, true, true);
    if (status == kKvOk)
        p = d[0];
    return status;
}

KvgBox2d DomainOf(const KvgSurface* s) {
    KvgBox2d box;
    // A surface that gives no domain gets a default box instead of an error, so callers have no
    // failure to handle. The assignment also discards whatever the failed call may have written.
    if (s->GetDomain(box) != kKvOk)
        box = KvgBox2d{};
    return box;
}

} // namespace

// Normalizes Su x Sv, taken from the caller's derivatives when given, else from an evaluation
// here. The array must have the order-1 layout with Su at index 2; an order-2 array has Su at
// index 3 and would give a wrong normal. Where the product vanishes, as at a pole, the surface is
// asked for its normal. If that is null as well, the result is a zero vector with kKvOk.
KvStatus ComputeSurfaceUnitNormal(const KvgSurface* surface, const KvgVector2d& uv, double tolerance, KvgVector3d* out,
                                  const KvgVector3d* derivatives) {
    KvgVector3d d[4];
    if (!derivatives) {
        const KvStatus status = surface->EvaluateDerivatives(uv, 1, tolerance, true, d, true, true);
        if (status != kKvOk)
            return status;
        derivatives = d;
    }
    KvgVector3d n = derivatives[2].Cross(derivatives[1]);
    if (n.SquaredLength() < kNullSquared) {
        const KvStatus status = surface->EvaluateNormal(uv, tolerance, true, n);
        if (status != kKvOk)
            return status;
    }
    *out = Unit(n);
    return kKvOk;
}

// Looks for a better start for RefinePoint. It walks a short line across the curve through P,
// projects the samples on both surfaces and watches the signed gap between the two feet; a change
// of sign means that the surfaces have crossed. Without a crossing it returns kKvOk and leaves
// uv1, uv2 and the point as they were, so success alone does not mean that something was found.
KvStatus FindIntersectionStartPoint(const KvgSurface* s1, const KvgSurface* s2, const double* tolerance,
                                    const KvgVector3d* P, const KvgVector3d* C, KvgVector2d& uv1, KvgVector2d& uv2,
                                    KvgVector3d* point, const KvgVector3d* near) {
    const double h = *tolerance;
    KvgVector3d n1, n2;
    KvStatus status = s1->EvaluateNormal(uv1, 5e-9, true, n1);
    if (status != kKvOk)
        return status;
    status = s2->EvaluateNormal(uv2, 5e-9, true, n2);
    if (status != kKvOk)
        return status;
    // The normals are first brought to the same side. With n1 = (0, 0, 1) and n2 = (0, 0, -1) the
    // plain sum would be null, while the difference gives (0, 0, 1). B is the direction in which
    // the gap is measured.
    const KvgVector3d B = Unit(n1.Dot(n2) < 0.0 ? n1 - n2 : n1 + n2);
    // Both tangent planes must be regular enough to carry the step across the curve.
    const KvgSurface* surfaces[2] = {s1, s2};
    const KvgVector2d* pairs[2] = {&uv1, &uv2};
    const KvgVector3d* normals[2] = {&n1, &n2};
    for (int i = 0; i < 2; ++i) {
        FirstOrder f;
        status = EvaluateFirst(surfaces[i], *pairs[i], 5e-9, f);
        if (status != kKvOk)
            return status;
        const KvgVector3d across = Unit(normals[i]->Cross(*C)) * h;
        // The two coordinates are not used. The call serves as a test: if the step cannot be
        // expressed in the tangent plane, the search ends here with its status.
        double x1 = 0.0, x2 = 0.0;
        status = ComputePlaneCoordinates(f.P(), f.Su(), f.Sv(), across, x1, x2);
        if (status != kKvOk)
            return status;
    }
    // Perpendicular to the mean normal and to the chord, so the line of samples runs across the
    // curve and between the two surfaces rather than along either direction that would show no
    // crossing.
    const KvgVector3d E = Unit(B.Cross(*C));
    const KvgBox2d box1 = DomainOf(s1);
    const KvgBox2d box2 = DomainOf(s2);
    struct Crossing {
        KvgVector2d a, b;
        KvgVector3d p;
    };
    std::vector<Crossing> crossings;
    bool havePrevious = false;
    double gPrevious = 0.0;
    KvgVector2d aPrevious, bPrevious;
    KvgVector3d mPrevious;
    // Eleven samples from -h to h in steps of h / 5: with h = 0.01 the offsets are -0.01, -0.008
    // and so on up to 0.01.
    for (int k = -5; k <= 5; ++k) {
        const KvgVector3d q = *P + E * (k / 5.0 * h);
        bool found1 = false, found2 = false;
        KvgSurfaceProjection r1, r2;
        // A sample that does not project on both surfaces is passed over without an error. The
        // previous values stay, so the next good sample is compared with the last good one across
        // the hole.
        if (s1->ProjectPoint(box1, q, uv1, 5e-9, false, false, found1, r1, false) != kKvOk || !found1)
            continue;
        if (s2->ProjectPoint(box2, q, uv2, 5e-9, false, false, found2, r2, false) != kKvOk || !found2)
            continue;
        const KvgVector2d a{r1.u, r1.v}, b{r2.u, r2.v};
        KvgVector3d p1, p2;
        status = EvaluatePointOnly(s1, a, 5e-9, p1);
        if (status != kKvOk)
            return status;
        status = EvaluatePointOnly(s2, b, 5e-9, p2);
        if (status != kKvOk)
            return status;
        const KvgVector3d m = (p1 + p2) * 0.5;
        // The gap between the two feet along B, with a sign that tells which surface is on top at
        // this sample.
        const double g = (p2 - p1).Dot(B);
        if (havePrevious && ((g > 0.0 && gPrevious < 0.0) || (g < 0.0 && gPrevious > 0.0))) {
            // Linear interpolation of the zero of g. The weights are crossed so that the sample
            // with the smaller gap counts more: gPrevious = -1 and g = 3 give (1 a + 3 aPrevious)
            // / 4, a quarter of the way from the previous sample.
            const double wa = std::fabs(gPrevious), wb = std::fabs(g);
            const double sum = wa + wb;
            Crossing c;
            c.a = KvgVector2d{(wa * a.x + wb * aPrevious.x) / sum, (wa * a.y + wb * aPrevious.y) / sum};
            c.b = KvgVector2d{(wa * b.x + wb * bPrevious.x) / sum, (wa * b.y + wb * bPrevious.y) / sum};
            c.p = (mPrevious * wb + m * wa) * (1.0 / sum);
            crossings.push_back(c);
        }
        havePrevious = true;
        gPrevious = g;
        aPrevious = a;
        bPrevious = b;
        mPrevious = m;
    }
    if (crossings.empty())
        return kKvOk;
    std::size_t chosen = 0;
    if (near) {
        // A crossing must be nearer than this to replace the first one. Without near the first
        // crossing is taken, counted from the negative end of the line.
        double best = 10000.0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            const double d = (crossings[i].p - *near).Length();
            if (d < best) {
                best = d;
                chosen = i;
            }
        }
    }
    uv1 = crossings[chosen].a;
    uv2 = crossings[chosen].b;
    *point = crossings[chosen].p;
    return kKvOk;
}

KvgIntersectionCurve::KvgIntersectionCurve() = default;

// The evaluation cache is not carried over, so the copy fills its own at its first evaluation. The
// orientation is, which spares the copy the surface normals that settle it.
KvgIntersectionCurve::KvgIntersectionCurve(const KvgIntersectionCurve& other)
    : KvgCurve(other), surface1Flag(other.surface1Flag), surface2Flag(other.surface2Flag) {
    surface1.object = other.surface1.object;
    surface2.object = other.surface2.object;
    for (std::uint32_t i = 0; i < other.chartPoints.GetCount(); ++i)
        chartPoints.Append(other.chartPoints[static_cast<int>(i)]);
    trailingFlag = other.trailingFlag;
    startLimit = other.startLimit;
    endLimit = other.endLimit;
    tolerance = other.tolerance;
    angularTolerance = other.angularTolerance;
    formatFlag = other.formatFlag;
    orientation = other.orientation;
}

KvgIntersectionCurve::~KvgIntersectionCurve() = default;

KvStatus KvgIntersectionCurve::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    referenced.Append(static_cast<void*>(const_cast<KvgGeometry*>(surface1.object.Get())));
    referenced.Append(static_cast<void*>(const_cast<KvgGeometry*>(surface2.object.Get())));
    return kKvOk;
}

KvStatus KvgIntersectionCurve::Clone(KvgCurve** out) const {
    *out = new KvgIntersectionCurve(*this);
    return *out ? kKvOk : kKvNullPointer;
}

// The radius is not worked out at t. It is the estimate stored for the segment that holds t, so it
// is constant over a segment and jumps at chart points.
KvStatus KvgIntersectionCurve::ComputeCurvatureRadius(double t, bool, double& radius) const {
    radius = chartPoints[FindChartSegment(t)].curvatureRadius;
    return kKvOk;
}

// A curve is closed only over its whole chart: a trimmed range gives false even when the chart's
// ends meet, and so does a range that cannot be read. Without a tolerance the ends must agree
// within 1e-12, while a tolerance of exactly 0 becomes 1e-8 in IsClosedLoop.
bool KvgIntersectionCurve::IsClosed(const double* tolerance) const {
    KvgInterval range;
    if (GetRange(range) != kKvOk)
        return false;
    const double r[2] = {range.min, range.max};
    return IsClosedLoop(r, tolerance ? *tolerance : 1e-12);
}

KvStatus KvgIntersectionCurve::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    // Evaluation fills the cache, the chart and the reversal bits of a curve that callers hold as const.
    auto& self = const_cast<KvgIntersectionCurve&>(*this);
    std::int32_t segment = 0;
    KvgVector2d a, b;
    // Segment and pairs are dropped here but stay in the cache, where a projection that starts at
    // the same parameter picks the pairs up.
    return self.EvaluatePoint(s, noRangeCheck, tolerance, &segment, &local, a, b);
}

KvStatus KvgIntersectionCurve::ReplaceUnsupportedInSurfaces(const KvgBSplineOptions& options, double& deviation) {
    // The loop stops at the first failure, and surface1 may then already have been changed. A
    // handle that holds no surface is passed over.
    for (KvgGeometryHandle* handle : {&surface1, &surface2}) {
        KvgGeometry* g = handle->object.Get();
        if (!g || !g->IsKindOf(KvgSurface::kClassId))
            continue;
        const KvStatus status = static_cast<KvgSurface*>(g)->ReplaceUnsupported(options, deviation);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

// Throws when the handle is empty or holds something other than a surface, so callers use the
// result without a null test. EvaluatePoint calls it for that check alone.
const KvgSurface* KvgIntersectionCurve::Surface(int i) const {
    const KvgGeometry* g = (i == 0 ? surface1 : surface2).object.Get();
    if (!g || !g->IsKindOf(KvgSurface::kClassId))
        ThrowStrongAssertFailed();
    return static_cast<const KvgSurface*>(g);
}

// Bisects for the last chart point whose parameter is not above t; the parameters must ascend.
// With 0, 1 and 3 a t of 1 gives 1 and a t of 2.9 gives 1 as well. Below the chart the answer is
// 0, and at or beyond its end it is n - 1, which starts no segment, so callers must deal with s +
// 1 == n. An empty chart throws.
int KvgIntersectionCurve::FindChartSegment(double t) const {
    const int n = static_cast<int>(chartPoints.GetCount());
    // With one point and a t below it, the bisection would narrow to lo == hi == 0 and never reach
    // lo + 1 == hi.
    if (n == 1)
        return 0;
    int lo = 0, hi = n;
    while (true) {
        const int mid = (lo + hi) / 2;
        if (mid < 0 || mid > n - 1)
            ThrowStrongAssertFailed();
        // A NaN compares false with everything; the extra test sends it downwards, so it ends at
        // index 0.
        if (t < chartPoints[mid].parameter || std::isnan(t))
            hi = mid;
        else
            lo = mid;
        if (lo + 1 == hi)
            return lo;
    }
}

// Tells whether segment i touches a hard end: a limit of kind 1 whose point coincides with the
// chart's end point. EvaluateInside and the derivatives treat such a segment as its straight
// chord. With requireShort the chord must also be shorter than 0.001.
bool KvgIntersectionCurve::CheckLimitSegment(int i, bool requireShort) const {
    const int n = static_cast<int>(chartPoints.GetCount());
    bool hard = false;
    if (i <= 0 && startLimit.kind == 1 && IsSamePoint(startLimit.point, chartPoints[0].point))
        hard = true;
    if (!hard) {
        // For the end limit just the last segment, or an index beyond it, can qualify: with n = 5
        // that is i >= 3.
        if (i + 2 < n || endLimit.kind != 1)
            return false;
        if (!IsSamePoint(endLimit.point, chartPoints[n - 1].point))
            return false;
    }
    if (!requireShort)
        return true;
    return (chartPoints[i + 1].point - chartPoints[i].point).Length() < 0.001;
}

bool KvgIntersectionCurve::IsClosedLoop(const double range[2], double tolerance) const {
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n == 0)
        ThrowStrongAssertFailed();
    const KvgInterval c{chartPoints[0].parameter, chartPoints[n - 1].parameter};
    const KvgInterval r{range[0], range[1]};
    // Containment is asked both ways, so the range must match the chart and not merely cover it or
    // lie in it.
    if (!c.Contains(r, false) || !r.Contains(c, false))
        return false;
    const double d = (chartPoints[n - 1].point - chartPoints[0].point).Length();
    // Two points whose places coincide make a null chord, not a loop; three are the least that can
    // enclose something.
    return d < (tolerance == 0.0 ? 1e-8 : tolerance) && n >= 3;
}

// Tells whether both parameter directions of surface s turn back between chart points i and i + 1.
// The answer is kept in the kind bits of point i, one bit for known and one for the result per
// surface: a kind of 0x03 becomes 0x13 after a no on the first surface and 0x1B after a yes. Later
// calls read the bits and evaluate nothing.
bool KvgIntersectionCurve::IsSegmentReversedOnSurface(std::uint8_t s, int i, const KvgGeometryHandle surfaces[2],
                                                      KvgArrayOfChartPoint& chart) {
    const std::uint8_t valid = s == 0 ? 0x01 : 0x02;
    const std::uint8_t result = s == 0 ? 0x08 : 0x20;
    const std::uint8_t known = s == 0 ? 0x10 : 0x40;
    KvgChartPoint& p = chart[i];
    if (p.kind & known)
        return (p.kind & result) != 0;
    // Without a pair at both ends the answer is no, and it is not recorded, so a later call looks
    // again.
    if (!(p.kind & valid))
        return false;
    const KvgChartPoint& q = chart[i + 1];
    if (!(q.kind & valid))
        return false;
    const KvgGeometry* g = surfaces[s].object.Get();
    if (!g || !g->IsKindOf(KvgSurface::kClassId))
        ThrowStrongAssertFailed();
    const auto* surface = static_cast<const KvgSurface*>(g);
    FirstOrder a, b;
    if (EvaluateFirst(surface, s == 0 ? p.uv1 : p.uv2, 5e-9, a, false, false) != kKvOk ||
        EvaluateFirst(surface, s == 0 ? q.uv1 : q.uv2, 5e-9, b, false, false) != kKvOk) {
        // A failed evaluation is recorded as known and not reversed, which keeps it from being
        // repeated at each call.
        chart[i].kind = static_cast<std::uint8_t>((chart[i].kind | known) & ~result);
        return false;
    }
    // The limit of -0.7 asks for a turn of more than about 134 degrees, and in both directions
    // together, as happens when a segment runs over the pole of a sphere. One direction turning
    // alone does not count.
    const bool reversed = Unit(a.Su()).Dot(Unit(b.Su())) < -0.7 && Unit(a.Sv()).Dot(Unit(b.Sv())) < -0.7;
    chart[i].kind = static_cast<std::uint8_t>((chart[i].kind | known) & ~result);
    if (reversed)
        chart[i].kind = static_cast<std::uint8_t>(chart[i].kind | result);
    return reversed;
}

// Returns 0 when N1 x N2 runs with rising chart parameters and 1 when it runs against them, or the
// status of a failed normal. The result shares the status type, so callers must compare with 0 and
// 1 instead of testing for kKvOk. Success is stored and answered at once from then on; a failure
// is not stored and is tried again.
KvStatus KvgIntersectionCurve::GetOrientation(const double* tolerance) {
    if (orientation == 0 || orientation == 1)
        return orientation;
    const int n = static_cast<int>(chartPoints.GetCount());
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
        if (chartPoints[i].kind & 0x04) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // The normals are compared at a middle point, away from the ends. Marked points 2 to 7 give m
    // = 4; with none or a single one marked the middle of the whole chart is taken.
    const int m = first >= 0 && first != last ? (first + last) / 2 : n / 2;
    const double tol = tolerance ? *tolerance : 5e-9;
    KvgVector3d n1, n2;
    KvStatus status = ComputeSurfaceUnitNormal(Surface(0), chartPoints[m].uv1, tol, &n1);
    if (status != kKvOk)
        return status;
    status = ComputeSurfaceUnitNormal(Surface(1), chartPoints[m].uv2, tol, &n2);
    if (status != kKvOk)
        return status;
    // At the last point the chord before it is used. A one-point chart leaves the null chord,
    // whose product is 0, and the orientation becomes 0.
    KvgVector3d chord{0.0, 0.0, 0.0};
    if (m + 1 < n)
        chord = chartPoints[m + 1].point - chartPoints[m].point;
    else if (m > 0)
        chord = chartPoints[m].point - chartPoints[m - 1].point;
    chord = Unit(chord);
    orientation = n1.Cross(n2).Dot(chord) < 0.0 ? 1 : 0;
    return orientation;
}

namespace {

// The step (du, dv) with w = du Su + dv Sv in the tangent plane.
KvStatus TangentStep(const KvgVector3d& su, const KvgVector3d& sv, const KvgVector3d& w, double& du, double& dv) {
    const double lu = su.SquaredLength(), lv = sv.SquaredLength();
    du = dv = 0.0;
    // Where one derivative vanishes, or the two are parallel, the plane has no usable pair of
    // axes. The step is then taken along the longer derivative alone and the other rate stays 0.
    const bool uOnly = lv < kNullSquared || (su.Cross(sv).SquaredLength() < kNullSquared && lu > lv);
    const bool vOnly = lu < kNullSquared || (su.Cross(sv).SquaredLength() < kNullSquared && lv > lu);
    if (lu < kNullSquared) {
        dv = lv < kNullSquared ? 0.0 : sv.Dot(w) / lv;
        return kKvOk;
    }
    if (uOnly) {
        du = su.Dot(w) / lu;
        return kKvOk;
    }
    if (vOnly) {
        dv = sv.Dot(w) / lv;
        return kKvOk;
    }
    double a = 0.0, b = 0.0;
    // The line a Su meets the line w + b Sv where w = a Su - b Sv, hence dv = -b. With Su = (2, 0,
    // 0), Sv = (0, 4, 0) and w = (1, 1, 0) this gives a = 0.5 and b = -0.25, so the step is (0.5,
    // 0.25).
    const KvStatus status = ComputeClosestLineParameters(KvgVector3d{0.0, 0.0, 0.0}, su, w, sv, a, b);
    if (status != kKvOk)
        return status;
    du = a;
    dv = -b;
    return kKvOk;
}

} // namespace

// Finds the point common to both surfaces and the plane through Q with normal D. Each pass cuts
// the two tangent planes with that plane to get X, then moves both pairs towards X in their
// tangent planes. uv1, uv2 and point carry the start in and the result out. When this stage
// stalls, RefineStages23 takes over. Success leaves the result in the cache; failure empties it.
KvStatus KvgIntersectionCurve::RefinePoint(double t, double tol, const KvgVector3d* Q, const KvgVector3d* D,
                                           const std::int32_t* segment, KvgVector3d* point, KvgVector2d& uv1,
                                           KvgVector2d& uv2, bool* firstIteration, const bool* startAtQ,
                                           KvgVector3d* tangent) {
    if (firstIteration)
        *firstIteration = false;
    KvgVector3d d = *D;
    // A null direction is left as it is and refused further down, where the length of d must be 1.
    if (d.SquaredLength() >= kNullSquared)
        d = Unit(d);
    const std::int32_t s = *segment;
    const int n = static_cast<int>(chartPoints.GetCount());
    // True when the segment does not lie between two points that carry the 0x04 bit, as while
    // marching. The checks that hold the result near Q are then waived.
    const bool segmentFlag = s < 0 || s + 1 >= n || !(chartPoints[s].kind & 0x04) || !(chartPoints[s + 1].kind & 0x04);
    // The largest distance from Q at which a converged point is still taken as the one asked for;
    // it is at least 0.003.
    const double dtol = std::max(0.003, tolerance);
    const double half = tol / 2.0;
    const KvgSurface* surf[2] = {Surface(0), Surface(1)};
    KvgVector2d* outPair[2] = {&uv1, &uv2};
    KvgVector2d w[2] = {uv1, uv2};
    bool sideU[2] = {true, true};
    bool sideV[2] = {true, true};
    // These starting values make the first pass compare against a sum of 2: a start whose two
    // distances to X add up to 2 or more counts as no progress, and the search leaves for stage 2
    // after one pass.
    double e1 = 1.0, e2 = 1.0, p1 = 2.0, p2 = 2.0;
    KvgVector3d X = *point;
    KvgVector3d previousP[2];
    KvgVector2d previousPair[2];
    bool clippedLast = false;
    const bool blend[2] = {surf[0]->IsKindOf(kBlendSurfaceClassId), surf[1]->IsKindOf(kBlendSurfaceClassId)};
    KvStatus status = kKvOk;
    auto fail = [&](KvStatus st) {
        ClearCache();
        return st;
    };

    for (int k = 1; k <= kIterations; ++k) {
        FirstOrder f[2];
        for (int i = 0; i < 2; ++i) {
            status = EvaluateFirst(surf[i], w[i], half, f[i], sideU[i], sideV[i]);
            if (status != kKvOk)
                return fail(status);
            // A surface point that has strayed from Q while X is still near it has slid to another
            // part of the surface. Its pair is placed anew by a full projection of X.
            if (k >= 2 && !segmentFlag && (*Q - f[i].P()).Length() > dtol && (*Q - X).Length() < dtol) {
                KvgArrayOfSurfaceProjection projections;
                status = surf[i]->ProjectPointAll(X, true, nullptr, tol, true, projections);
                if (status != kKvOk)
                    return fail(status);
                if (projections.GetCount() > 0) {
                    w[i] = KvgVector2d{projections[0].u, projections[0].v};
                    status = EvaluateFirst(surf[i], w[i], half, f[i], sideU[i], sideV[i]);
                    if (status != kKvOk)
                        return fail(status);
                }
            }
        }
        if (k >= 2) {
            // Line search: an update that did not halve the distance to X is tried at the best point of its line.
            for (int i = 0; i < 2; ++i) {
                // Squares are compared, so the factor 0.25 stands for half the distance.
                if ((X - f[i].P()).SquaredLength() <= 0.25 * (X - previousP[i]).SquaredLength())
                    continue;
                const KvgVector3d step = f[i].P() - previousP[i];
                const KvgVector3d toX = X - previousP[i];
                if (step.SquaredLength() <= tol)
                    continue;
                // r is where the foot of X falls on the last step, as a fraction: 0.5 tries the
                // pair halfway back, a negative value the other side of the previous pair. The
                // trial replaces the pair only if it brings the surface point nearer to X.
                const double r = step.Dot(toX) / step.SquaredLength();
                if (std::fabs(r) >= 1.0)
                    continue;
                const KvgVector2d trial = Lerp(previousPair[i], w[i], r);
                FirstOrder g;
                status = EvaluateFirst(surf[i], trial, half, g, sideU[i], sideV[i]);
                if (status != kKvOk)
                    return fail(status);
                if ((g.P() - X).Length() < (f[i].P() - X).Length()) {
                    w[i] = trial;
                    f[i] = g;
                }
            }
        }
        KvgVector3d N1, N2;
        status = ComputeSurfaceUnitNormal(surf[0], w[0], half, &N1, f[0].d);
        if (status != kKvOk)
            return fail(status);
        status = ComputeSurfaceUnitNormal(surf[1], w[1], half, &N2, f[1].d);
        if (status != kKvOk)
            return fail(status);
        // Unit gives a zero vector where a normal does not exist. Without this check the plane
        // formulas below would run on it.
        if (std::fabs(N1.SquaredLength() - 1.0) > 1e-12 || std::fabs(N2.SquaredLength() - 1.0) > 1e-12 ||
            std::fabs(d.SquaredLength() - 1.0) > 1e-12)
            return fail(kKvSevere);
        const KvgVector3d& P1 = f[0].P();
        const KvgVector3d& P2 = f[1].P();
        // On request the first pass aims at Q itself instead of the intersection of the planes.
        if (k == 1 && startAtQ && *startAtQ) {
            X = *Q;
        } else {
            // The triple product of the three plane normals, which tends to 0 when the surfaces
            // are nearly tangent or the cutting plane holds the curve's direction.
            const double det = N1.Dot(N2.Cross(d));
            if (std::fabs(det) >= 1e-6) {
                // Three planes by Cramer's rule. With normals along x, y and z, P1.x = 2, P2.y = 3
                // and Q.z = 4 the determinant is 1 and X = (2, 3, 4).
                X = (N2.Cross(d) * N1.Dot(P1) + d.Cross(N1) * N2.Dot(P2) + N1.Cross(N2) * d.Dot(*Q)) * (1.0 / det);
            } else {
                // The three planes nearly share a line: the line common to the first tangent plane and the
                // cutting plane, pinned by the tangent line of the nearer chart point.
                int i = s < 0 ? 0 : (s >= n - 1 ? s - 1 : s);
                // March hands in -1 or the last index as segment, and on a one-point chart s - 1
                // is -1; the clamp keeps i on an existing chart point.
                i = std::max(0, std::min(i, n - 1));
                int c = i;
                if (i + 1 < n && (chartPoints[i + 1].point - *Q).Length() < (chartPoints[i].point - *Q).Length())
                    c = i + 1;
                KvgVector3d L0, Ld;
                status = IntersectCoplanarLines(P1, N1, *Q, d, L0, Ld);
                if (status != kKvOk)
                    return fail(status);
                double b = 0.0, other = 0.0;
                status = ComputeClosestLineParameters(L0, Ld, chartPoints[c].point, chartPoints[c].tangent, b, other);
                if (status != kKvOk)
                    return fail(status);
                X = L0 + Ld * b;
            }
        }
        bool failedMark = false;
        // A step cut short at a domain border says nothing about convergence. The pass after it
        // keeps the older distances for comparison and neither accepts nor gives up.
        if (!clippedLast) {
            p1 = e1;
            p2 = e2;
        }
        e1 = (P1 - X).Length();
        e2 = (P2 - X).Length();
        const double e = e1 + e2;
        int kk = k;
        // The sum of distances did not fall. This pass may still store a result, but kk sends it
        // on to stage 2 instead of returning.
        if (std::fabs(e) >= std::fabs(p1 + p2) && !clippedLast) {
            failedMark = true;
            kk = kIterations;
        }
        if (e < tol && !clippedLast) {
            // The surfaces do meet at X, but too far from the estimate, so it may belong to
            // another branch. Leaving before the assignments keeps the caller's start for stage 2.
            if (!segmentFlag && (X - *Q).Length() > dtol + tol)
                break;
            if (k == 1 && firstIteration)
                *firstIteration = true;
            uv1 = w[0];
            uv2 = w[1];
            *point = X;
            // The product of two unit normals: its length is the sine of the angle between the
            // surfaces, not 1, and its sign is not matched to the chart. EvaluateInside compares
            // it with GetOrientation.
            if (tangent)
                *tangent = N1.Cross(N2);
            if (kk == kIterations)
                break;
            WriteCache(t, tol, s, X, w[0], w[1]);
            return kKvOk;
        }
        bool clippedNow = false;
        for (int i = 0; i < 2; ++i) {
            KvgVector3d wv = X - f[i].P();
            (void)RemoveComponentAlong(wv, i == 0 ? N1 : N2); // a projection cannot fail
            double du = 0.0, dv = 0.0;
            status = TangentStep(f[i].Su(), f[i].Sv(), wv, du, dv);
            if (status != kKvOk)
                return fail(status);
            // Surfaces of this one class take their steps unclipped; for others the step is
            // shortened to stay in the domain.
            if (!blend[i]) {
                bool clipped = false, negative = false;
                status = DomainOf(surf[i]).ClipStep(w[i], du, dv, clipped, negative);
                if (status != kKvOk)
                    return fail(status);
                if (clipped) {
                    sideU[i] = negative;
                    clippedNow = true;
                }
            }
            // Kept for the line search of the next pass, which needs the place before the step.
            previousP[i] = f[i].P();
            previousPair[i] = w[i];
            w[i] = KvgVector2d{w[i].x + du, w[i].y + dv};
        }
        clippedLast = clippedNow;
        if (failedMark)
            break;
    }
    (void)outPair;
    // With a tolerance of 1 or more the later stages are not run: what point and pairs hold now is
    // cached and answered.
    if (tol >= 1.0) {
        WriteCache(t, tol, s, *point, uv1, uv2);
        return kKvOk;
    }
    status = RefineStages23(t, tol, *Q, d, s, segmentFlag, point, uv1, uv2, tangent);
    if (status != kKvOk)
        ClearCache();
    return status;
}

// Two slower methods for starts on which the first stage stalls. Stage 2 alternates full
// projections on both surfaces with an intersection of three planes. Stage 3 starts over from the
// pairs received and minimizes the distances between both surface points and a point of the
// cutting plane. Success writes the cache here; on failure the caller, RefinePoint, clears it.
KvStatus KvgIntersectionCurve::RefineStages23(double t, double tol, const KvgVector3d& Q, const KvgVector3d& D,
                                              std::int32_t s, bool segmentFlag, KvgVector3d* point, KvgVector2d& uv1,
                                              KvgVector2d& uv2, KvgVector3d* tangent) {
    const double half = tol / 2.0;
    const KvgSurface* surf[2] = {Surface(0), Surface(1)};
    // Stage 2 overwrites the pairs while it works. Stage 3 must not inherit a place to which they
    // have wandered.
    const KvgVector2d start1 = uv1, start2 = uv2;
    KvgVector2d* pair[2] = {&uv1, &uv2};
    KvStatus status = kKvOk;
    // Stage 2: alternating projections with the three-plane step.
    double previousSum = DBL_MAX;
    for (int k = 1; k <= kIterations; ++k) {
        double dist[2] = {0.0, 0.0};
        for (int i = 0; i < 2; ++i) {
            bool found = false;
            KvgSurfaceProjection r;
            // The search near the current pair comes first, as it stays on the same part of the
            // surface. The search for all feet follows when nothing is found, and a surface
            // without a foot ends the refinement.
            status = surf[i]->ProjectPoint(DomainOf(surf[i]), *point, *pair[i], half, false, false, found, r, false);
            if (status == kKvOk && found) {
                *pair[i] = KvgVector2d{r.u, r.v};
                dist[i] = r.distance;
                continue;
            }
            KvgArrayOfSurfaceProjection all;
            status = surf[i]->ProjectPointAll(*point, true, nullptr, half, false, all);
            if (status != kKvOk)
                return status;
            if (all.GetCount() == 0)
                return kKvSevere;
            *pair[i] = KvgVector2d{all[0].u, all[0].v};
            dist[i] = all[0].distance;
            if (i == 1) {
                // The foot from the full search is polished by Newton on the second surface, which
                // also renews its distance.
                status = ProjectPointOnSurfaceNewton(*surf[i], *point, *pair[i], &dist[i]);
                if (status != kKvOk)
                    return status;
            }
        }
        const double e = dist[0] + dist[1];
        // The sum grew: the projections are drifting away, and stage 3 gets its turn.
        if (e > previousSum)
            break;
        previousSum = e;
        if (e < tol) {
            // Tighter than in the first stage, which allows at least 0.003: here the point must
            // lie within tol plus the curve's own tolerance of Q.
            if (!segmentFlag && (*point - Q).Length() > tol + tolerance)
                break;
            KvgVector3d N1, N2;
            status = ComputeSurfaceUnitNormal(surf[0], uv1, half, &N1);
            if (status != kKvOk)
                return status;
            status = ComputeSurfaceUnitNormal(surf[1], uv2, half, &N2);
            if (status != kKvOk)
                return status;
            if (tangent)
                *tangent = N1.Cross(N2);
            if (k == kIterations)
                break;
            WriteCache(t, tol, s, *point, uv1, uv2);
            return kKvOk;
        }
        KvgVector3d P[2], N[2];
        for (int i = 0; i < 2; ++i) {
            status = EvaluatePointOnly(surf[i], *pair[i], half, P[i]);
            if (status != kKvOk)
                return status;
            status = surf[i]->EvaluateNormal(*pair[i], half, true, N[i]);
            if (status != kKvOk)
                return status;
        }
        // The feet alone would let the point slide along the curve. Cutting their tangent planes
        // with the plane through Q holds it at the parameter asked for.
        status = IntersectThreePlanes(P[0], N[0], P[1], N[1], Q, D, *point);
        if (status != kKvOk)
            return status;
    }

    // Stage 3: Newton on the six variables of both pairs and the cutting plane's (s, t).
    KvgAxis2Placement frame;
    // The cutting plane becomes a surface of its own, with Q as its origin, so that Newton can
    // treat it like the other two.
    status = frame.SetOriginAndDirection(Q, D);
    if (status != kKvOk)
        return status;
    KvgPlane* plane = nullptr;
    status = KvgPlane::Create(frame, &plane);
    if (status != kKvOk)
        return status;
    // The handle keeps the plane for the rest of the function, through the early returns as well.
    KvHandleT<KvgPlane> planeHandle(plane);
    uv1 = start1;
    uv2 = start2;
    // The origin of the plane is Q, so its pair starts at the estimate.
    KvgVector2d st{0.0, 0.0};
    double previousE = 0.0;
    KvgVector2d previous1 = uv1, previous2 = uv2;
    auto finish = [&](const KvgVector3d& X) -> KvStatus {
        *point = X;
        KvgVector3d N1, N2;
        KvStatus result = ComputeSurfaceUnitNormal(surf[0], uv1, half, &N1);
        if (result != kKvOk)
            return result;
        result = ComputeSurfaceUnitNormal(surf[1], uv2, half, &N2);
        if (result != kKvOk)
            return result;
        if (tangent)
            *tangent = N1.Cross(N2);
        WriteCache(t, tol, s, X, uv1, uv2);
        return kKvOk;
    };
    for (int k = 1; k <= kIterations; ++k) {
        KvgVector3d a[9], b[9], p[4];
        status = surf[0]->EvaluateDerivatives(uv1, 2, half, true, a, true, true);
        if (status != kKvOk)
            return status;
        status = surf[1]->EvaluateDerivatives(uv2, 2, half, true, b, true, true);
        if (status != kKvOk)
            return status;
        status = plane->EvaluateDerivatives(st, 1, half, true, p, true, true);
        if (status != kKvOk)
            return status;
        // Both surface points are measured against the plane's point. The sum is 0 just when the
        // three coincide, which is the solution.
        const double e = (a[0] - p[0]).Length() + (b[0] - p[0]).Length();
        if (e < tol) {
            const KvgVector3d X = (a[0] + b[0]) * 0.5;
            if (k == kIterations || (!segmentFlag && (X - Q).Length() > tol + tolerance))
                return kKvSevere;
            return finish(X);
        }
        // No further progress. Below 1e-6 this counts as the numerical limit and is accepted, with
        // the pairs of the pass before; a larger remainder is a failure.
        if (k >= 2 && e >= previousE) {
            if (e >= 1e-6)
                return kKvSevere;
            uv1 = previous1;
            uv2 = previous2;
            const KvgVector3d X = (a[0] + b[0]) * 0.5;
            if (k == kIterations || (!segmentFlag && (X - Q).Length() > tolerance))
                return kKvSevere;
            return finish(X);
        }
        previousE = e;
        previous1 = uv1;
        previous2 = uv2;
        // F = 1/2 (|P1 - P2|^2 + |P1 - Pp|^2 + |P2 - Pp|^2); order-2 layout P, Sv, Svv, Su, Suv, Suvv, Suu.
        const KvgVector3d A1 = a[0] * 2.0 - b[0] - p[0];
        // A1, A2 and Ap are the derivatives of F by the three points: differentiating by P1 gives
        // (P1 - P2) + (P1 - Pp) = 2 P1 - P2 - Pp.
        const KvgVector3d A2 = b[0] * 2.0 - a[0] - p[0];
        const KvgVector3d Ap = p[0] * 2.0 - a[0] - b[0];
        // The six columns are Su and Sv of the first surface, of the second and of the plane. The
        // surfaces have the order-2 layout with Su at 3, the plane was evaluated to order 1 and
        // has it at 2.
        const KvgVector3d J[6] = {a[3], a[1], b[3], b[1], p[2], p[1]};
        const KvgVector3d residual[6] = {A1, A1, A2, A2, Ap, Ap};
        math_Matrix H(1, 6, 1, 6, 0.0);
        math_Vector g(1, 6, 0.0), x(1, 6, 0.0);
        const int group[6] = {0, 0, 1, 1, 2, 2};
        for (int i = 0; i < 6; ++i) {
            g(i + 1) = J[i].Dot(residual[i]);
            // F is quadratic in the points: its second derivative is 2 for a point with itself and
            // -1 for two different points. The loop carries that over to the six parameters.
            for (int j = 0; j < 6; ++j)
                H(i + 1, j + 1) = (group[i] == group[j] ? 2.0 : -1.0) * J[i].Dot(J[j]);
        }
        // Second-derivative terms of both surfaces (the plane has none).
        H(1, 1) += a[6].Dot(A1);
        H(1, 2) += a[4].Dot(A1);
        H(2, 1) += a[4].Dot(A1);
        H(2, 2) += a[2].Dot(A1);
        H(3, 3) += b[6].Dot(A2);
        H(3, 4) += b[4].Dot(A2);
        H(4, 3) += b[4].Dot(A2);
        H(4, 4) += b[2].Dot(A2);
        status = SolveLinearSystemGauss(H, g, x);
        if (status != kKvOk)
            return status;
        // The system solves H x = g, so the Newton step is -x.
        uv1 = KvgVector2d{uv1.x - x(1), uv1.y - x(2)};
        uv2 = KvgVector2d{uv2.x - x(3), uv2.y - x(4)};
        st = KvgVector2d{st.x - x(5), st.y - x(6)};
    }
    return kKvSevere;
}

// Answers with chart point i unchanged. The caller gives segment s separately, because the last
// point is reported with the segment index it was found at. The cache keeps its present tolerance,
// as no refinement took place.
KvStatus KvgIntersectionCurve::CopyChartPoint(int i, double t, std::int32_t s, std::int32_t* segment,
                                              KvgVector3d* point, KvgVector2d& uv1, KvgVector2d& uv2) {
    const KvgChartPoint& p = chartPoints[i];
    *point = p.point;
    uv1 = p.uv1;
    uv2 = p.uv2;
    *segment = s;
    WriteCache(t, cacheTolerance, s, p.point, p.uv1, p.uv2);
    return kKvOk;
}

// The way in for evaluation at a chart parameter t. It tries the cache, brings t into the chart on
// a periodic curve or to a hard end, and then marches, copies a chart point or refines inside a
// segment. Extrapolation has to be allowed for marching; without it a parameter outside gives the
// nearer end of the chart.
KvStatus KvgIntersectionCurve::EvaluatePoint(double t, bool extrapolate, double tol, std::int32_t* segment,
                                             KvgVector3d* point, KvgVector2d& uv1, KvgVector2d& uv2) {
    // A hit needs the very same parameter and a tolerance no finer than the one the entry was
    // computed for.
    if (cacheParameter == t && tol >= cacheTolerance) {
        *segment = cacheSegment;
        *point = cachePoint;
        uv1 = cacheUV1;
        uv2 = cacheUV2;
        return kKvOk;
    }
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n == 0)
        ThrowStrongAssertFailed();
    // Called for their checks: a missing surface throws here, before anything is read from the
    // chart.
    Surface(0);
    Surface(1);
    const double t0 = chartPoints[0].parameter;
    const double tN = chartPoints[n - 1].parameter;
    double tp = t;
    if (t < t0 || t > tN) {
        // Whole periods are taken off: on a chart from 0 to 10 a t of 23 becomes 23 - 2 * 10 = 3
        // and a t of -1 becomes 9. An end without a hard limit leaves t outside, which is what
        // leads to March.
        if (m_param && m_param->IsKindOf(KvgPeriodicParam1d::kClassId) && tN > t0)
            tp = t - std::floor((t - t0) / (tN - t0)) * (tN - t0);
        else if (t < t0 && startLimit.kind == 1)
            tp = t0;
        else if (t > tN && endLimit.kind == 1)
            tp = tN;
    }
    KvStatus status = kKvOk;
    if (extrapolate && (tN < t0 || tp < t0 || tp > tN)) {
        status = March(tp, extrapolate, tol, segment, point, uv1, uv2);
    } else {
        // Parameters below the chart give segment 0 and those above it give n - 1; the branches
        // below turn both into the end point itself.
        const int s = FindChartSegment(tp);
        *segment = s;
        // Without extrapolation a parameter within 1e-12 of an end gives that end; an inner chart parameter gives
        // its chart point as it stands, without a refinement that would move it by rounding.
        if (!HasBothPairs(chartPoints[s]))
            status = kKvSevere;
        else if (s + 1 == n)
            return CopyChartPoint(n - 1, tp, s, segment, point, uv1, uv2);
        else if (!HasBothPairs(chartPoints[s + 1]))
            status = kKvSevere;
        else if (!extrapolate && std::fabs(tp - tN) < 1e-12)
            return CopyChartPoint(n - 1, tp, s, segment, point, uv1, uv2);
        else if (!extrapolate && (tp <= t0 || std::fabs(tp - t0) < 1e-12))
            return CopyChartPoint(0, tp, 0, segment, point, uv1, uv2);
        else if (tp == t0 || tp == chartPoints[s].parameter)
            return CopyChartPoint(s, tp, s, segment, point, uv1, uv2);
        else
            status = EvaluateInside(tp, tol, s, false, segment, point, uv1, uv2);
    }
    // A failed evaluation leaves no result behind for a later call at the same parameter.
    if (status != kKvOk)
        ClearCache();
    return status;
}

// Evaluates between chart points s and s + 1. A segment at a hard end is interpolated, one that
// turns back in both parameter directions is refined from both ends, and the others start from
// interpolated pairs. A result that fails or runs the wrong way is replaced by a second refinement
// from a searched crossing. marched is set by March and skips the first two cases.
KvStatus KvgIntersectionCurve::EvaluateInside(double t, double tol, int s, bool marched, std::int32_t* segment,
                                              KvgVector3d* point, KvgVector2d& uv1, KvgVector2d& uv2) {
    *segment = s;
    const KvgChartPoint& a = chartPoints[s];
    const KvgChartPoint& b = chartPoints[s + 1];
    // The share of the segment that lies before t: parameters 2 and 4 with t = 2.5 give 0.25.
    const double frac = (t - a.parameter) / (b.parameter - a.parameter);
    const KvgVector3d C = b.point - a.point;
    const double L = C.Length();
    const KvgVector3d pLin = a.point + C * frac;
    if (!marched && CheckLimitSegment(s, false)) {
        *point = pLin;
        uv1 = Lerp(a.uv1, b.uv1, frac);
        uv2 = Lerp(a.uv2, b.uv2, frac);
        // Stored so that a repeated call returns the same interpolated point and pairs.
        WriteCache(t, cacheTolerance, s, *point, uv1, uv2);
        return kKvOk;
    }
    const KvgSurface* s1 = Surface(0);
    const KvgSurface* s2 = Surface(1);
    const KvgBox2d box1 = DomainOf(s1);
    const KvgBox2d box2 = DomainOf(s2);
    KvgVector3d D = C;
    KvgVector3d pTan = pLin;
    bool interpolated = false;
    KvgVector2d start1, start2;
    KvStatus status = kKvOk;
    if (marched) {
        // A marched segment is cut across by the tangent of its first point, an inner one by its
        // chord.
        D = a.tangent;
        InterpolateSurfaceParameters(box1, a.uv1, b.uv1, frac, start1, s1);
        InterpolateSurfaceParameters(box2, a.uv2, b.uv2, frac, start2, s2);
    } else {
        const double along = a.tangent.Dot(C);
        if (along != 0.0)
            pTan = a.point + a.tangent * (L * frac / along);
        const KvgGeometryHandle handles[2] = {surface1, surface2};
        // The second surface is examined only if the first does not turn back; one of them is
        // enough to rule out interpolated pairs.
        const bool reversed = IsSegmentReversedOnSurface(0, s, handles, chartPoints) ||
                              IsSegmentReversedOnSurface(1, s, handles, chartPoints);
        if (reversed) {
            // Both parameter directions turn back: refine from both ends and keep the result nearer the first
            // chart point's tangent line.
            const KvgChartPoint ca = chartPoints[s];
            const KvgChartPoint cb = chartPoints[s + 1];
            const std::int32_t seg = s;
            KvgVector3d pa = pLin, pb = pLin;
            KvgVector2d a1 = ca.uv1, a2 = ca.uv2, b1 = cb.uv1, b2 = cb.uv2;
            // Pairs halfway between the two ends can lie off the curve here, so each end offers
            // its own pairs as a start and both aim at the same plane across the chord.
            const bool okA = RefinePoint(t, tol, &pLin, &C, &seg, &pa, a1, a2) == kKvOk;
            const bool okB = RefinePoint(t, tol, &pLin, &C, &seg, &pb, b1, b2) == kKvOk;
            // If one refinement fails, the other one answers. When both succeed the smaller
            // distance to the first tangent line decides, with a tie going to the second end.
            bool takeB = okB;
            if (okA && okB) {
                double dA = 0.0, dB = 0.0;
                status = ComputePointLineDistance(ca.point, ca.tangent, pa, dA);
                if (status != kKvOk)
                    return status;
                status = ComputePointLineDistance(ca.point, ca.tangent, pb, dB);
                if (status != kKvOk)
                    return status;
                takeB = dB <= dA;
            } else if (!okA && !okB) {
                return kKvSevere;
            }
            *point = takeB ? pb : pa;
            uv1 = takeB ? b1 : a1;
            uv2 = takeB ? b2 : a2;
            // The cache holds whatever the second refinement left, which may be the rejected
            // result or nothing, so the chosen one is written again.
            WriteCache(t, tol, s, *point, uv1, uv2);
            return kKvOk;
        }
        double tLow = a.parameter, tHigh = b.parameter, f = 0.0;
        KvgVector2d low[2] = {a.uv1, a.uv2}, high[2] = {b.uv1, b.uv2};
        // Sub points stored by earlier rescues in this segment narrow the bracket, and f becomes
        // the fraction inside it. Without them the bracket is the segment itself.
        a.GetSubPointBracket(&t, &tLow, &tHigh, low, high, &f);
        InterpolateSurfaceParameters(box1, low[0], high[0], f, start1, s1);
        InterpolateSurfaceParameters(box2, low[1], high[1], f, start2, s2);
        interpolated = true;
    }
    const std::int32_t seg = s;
    *point = pLin;
    uv1 = start1;
    uv2 = start2;
    KvgVector3d tr;
    status = RefinePoint(t, tol, &pLin, &D, &seg, point, uv1, uv2, nullptr, nullptr, &tr);
    if (status == kKvOk) {
        // Convergence alone does not prove the right branch. The tangent must also run the way the
        // chart does.
        const KvStatus o = GetOrientation(&tol);
        // A value above 1 is the status of a failed normal. The direction cannot be judged then,
        // and the converged point is kept.
        if (o > 1)
            return kKvOk;
        const KvgVector3d c = Unit(C);
        // Orientation 1 means that N1 x N2 runs against the chart, so a negative product with the
        // chord is then the expected one, and a non-negative one for orientation 0.
        if ((tr.Dot(c) < 0.0) == (o == 1))
            return kKvOk;
    }
    // Fallback: a crossing of both surfaces across the curve near the estimate, then one more refinement.
    uv1 = start1;
    uv2 = start2;
    // A search without a crossing also returns kKvOk; the refinement below then runs again from
    // the interpolated pairs.
    status = FindIntersectionStartPoint(s1, s2, &tolerance, &pLin, &C, uv1, uv2, point, interpolated ? &pTan : nullptr);
    if (status != kKvOk)
        return kKvSevere;
    status = RefinePoint(t, tol, &pLin, &D, &seg, point, uv1, uv2);
    if (status == kKvOk) {
        // A rescued point is kept as a sub point of the segment, so that later parameters nearby
        // start from it and need no new search.
        KvgChartSubPoint sub;
        sub.point = *point;
        sub.uv1 = uv1;
        sub.uv2 = uv2;
        sub.parameter = t;
        chartPoints[s].AddSubPoint(sub);
        return kKvOk;
    }
    // Just marched segments get this far with a hard end, since the others were interpolated at
    // the top. A chord shorter than 0.001 is close enough to answer for the curve.
    if (CheckLimitSegment(s, true)) {
        const KvgChartPoint& la = chartPoints[s];
        const KvgChartPoint& lb = chartPoints[s + 1];
        *point = la.point + (lb.point - la.point) * frac;
        uv1 = Lerp(la.uv1, lb.uv1, frac);
        uv2 = Lerp(la.uv2, lb.uv2, frac);
        WriteCache(t, cacheTolerance, s, *point, uv1, uv2);
        return kKvOk;
    }
    return kKvSevere;
}

// Lengthens the chart point by point from the end nearest t until it covers t, then evaluates
// inside the last new segment. The added points stay, so later calls in the same stretch no longer
// march. If the curve runs into its own other end, it is made periodic and t is evaluated anew.
// The curve must have at least one chart point.
KvStatus KvgIntersectionCurve::March(double t, bool extrapolate, double tol, std::int32_t* segment, KvgVector3d* point,
                                     KvgVector2d& uv1, KvgVector2d& uv2) {
    // A parameter this far out is refused before the chart is touched.
    if (std::fabs(t) > 12345.0)
        return kKvSevere;
    const bool before = t < chartPoints[0].parameter;
    // In front of the start the segment stays -1 while points are inserted; at the end it follows
    // the last index.
    std::int32_t s = before ? -1 : static_cast<std::int32_t>(chartPoints.GetCount()) - 1;
    const KvgSurface* s1 = Surface(0);
    const KvgSurface* s2 = Surface(1);
    int added = 0;
    bool closing = false;
    KvStatus status = kKvOk;
    while (t < chartPoints[0].parameter || t > chartPoints[static_cast<int>(chartPoints.GetCount()) - 1].parameter) {
        const int count = static_cast<int>(chartPoints.GetCount());
        // The end reached after this many points is marked as hard. EvaluatePoint then brings
        // later parameters beyond it to that end instead of marching again.
        if (added > 1000) {
            (before ? startLimit : endLimit).kind = 1;
            return kKvSevere;
        }
        // A copy, since the chart grows below and its elements may move.
        const KvgChartPoint E = chartPoints[before ? 0 : count - 1];
        // The step spans about 26 degrees of the estimated circle: a radius of 10 gives 4.5. Twice
        // the last parameter span limits it, so one poor radius cannot cause a huge step.
        double h = kMarchChord * E.curvatureRadius;
        if (count > 1) {
            const double span = before ? chartPoints[1].parameter - chartPoints[0].parameter
                                       : chartPoints[count - 1].parameter - chartPoints[count - 2].parameter;
            h = std::min(h, 2.0 * span);
        }
        const double sign = before ? -1.0 : 1.0;
        double tNew = 0.0;
        KvgVector3d X;
        KvgVector2d a, b;
        bool refined = false;
        // Five tries, each with a quarter of the step before: h, h / 4, h / 16, h / 64 and h /
        // 256.
        for (int attempt = 0; attempt < 5 && !refined; ++attempt, h *= 0.25) {
            tNew = E.parameter + sign * h;
            // Parameter and length along the tangent advance by the same h, so marched stretches
            // run at about unit speed.
            const KvgVector3d pTry = E.point + E.tangent * (sign * h);
            X = pTry;
            a = E.uv1;
            b = E.uv2;
            // The tolerance is fixed at 1e-8 and not the caller's: the point becomes part of the
            // chart and has to serve finer calls later.
            refined = RefinePoint(tNew, 1e-8, &pTry, &E.tangent, &s, &X, a, b) == kKvOk;
        }
        if (!refined)
            return kKvSevere;
        // Closing test: the far end lies between the last two points of the march.
        const KvgVector3d O = chartPoints[before ? count - 1 : 0].point;
        // A and B are put in the order of rising parameters, whichever way the march goes.
        const KvgVector3d A = before ? X : E.point;
        const KvgVector3d B = before ? E.point : X;
        double lineDistance = 0.0;
        // The far end O must project strictly between A and B and lie nearer to their line than
        // half the step.
        if ((B - A).Dot(O - A) > 0.0 && (A - B).Dot(O - B) > 0.0 &&
            ComputePointLineDistance(A, B - A, O, lineDistance) == kKvOk && lineDistance < (B - A).Length() / 2.0) {
            // Where O falls on the tangent through E, as a signed length and so also as a
            // parameter step.
            const double sigma = (O - E.point).Dot(E.tangent);
            const double tc = E.parameter + sigma;
            const KvgVector3d xc = E.point + E.tangent * sigma;
            KvgVector3d pc = xc;
            KvgVector2d ca = E.uv1, cb = E.uv2;
            status = RefinePoint(tc, 1e-8, &xc, &E.tangent, &s, &pc, ca, cb);
            if (status != kKvOk)
                return status;
            // Only a refined point within 5e-9 of the far end closes the curve, and it then
            // replaces the new point. Otherwise the march goes on with the point it had, which has
            // merely passed close by.
            if ((pc - O).Length() < 5e-9) {
                X = pc;
                a = ca;
                b = cb;
                tNew = tc;
                closing = true;
            }
        }
        KvgChartPoint made;
        made.point = X;
        made.uv1 = a;
        made.uv2 = b;
        made.parameter = tNew;
        made.parameterPerLength = 1.0;
        // Both pairs are present. The 0x04 bit stays unset, which keeps the point apart from those
        // that came with the curve.
        made.kind = 3;
        KvgVector3d n1, n2;
        status = s1->EvaluateNormal(a, 1e-8, true, n1);
        if (status != kKvOk)
            return status;
        status = s2->EvaluateNormal(b, 1e-8, true, n2);
        if (status != kKvOk)
            return status;
        // The cross product gives the line of the tangent but not its sense; the neighbouring
        // chord settles that below.
        KvgVector3d tangent = n1.Cross(n2);
        if (count > 1) {
            KvgVector3d chord = before ? chartPoints[1].point - chartPoints[0].point
                                       : chartPoints[count - 1].point - chartPoints[count - 2].point;
            // Where the surfaces touch, the normals are parallel and their product vanishes. The
            // last chord, laid into the first tangent plane, stands in for it.
            if (tangent.SquaredLength() < kNullSquared) {
                tangent = chord;
                (void)RemoveComponentAlong(tangent, n1); // a projection cannot fail
            }
            status = NormalizeVector3dInPlace(tangent);
            if (status != kKvOk)
                return status;
            status = NormalizeVector3dInPlace(chord);
            if (status != kKvOk)
                return status;
            if (tangent.Dot(chord) < 0.0)
                tangent = -tangent;
        } else {
            // A single chart point offers no chord to compare with, so the sense of N1 x N2 is
            // kept.
            status = NormalizeVector3dInPlace(tangent);
            if (status != kKvOk)
                return status;
        }
        made.tangent = tangent;
        // The radius of the piece just made sizes the next step: the march slows down in tight
        // bends and speeds up on straight stretches.
        made.curvatureRadius = EstimateArcRadius(X, E.point, tangent, E.tangent);
        if (before) {
            chartPoints.InsertAt(0, made);
            const double length = (chartPoints[1].point - chartPoints[0].point).Length();
            // A new point on top of the old one would make the rate below a division by zero.
            if (length == 0.0)
                return kKvSevere;
            chartPoints[0].parameterPerLength = (chartPoints[1].parameter - chartPoints[0].parameter) / length;
        } else {
            const double length = (X - chartPoints[count - 1].point).Length();
            if (length == 0.0)
                return kKvSevere;
            chartPoints.Append(made);
            // The rate belongs to the segment that starts at a point, so the former last point
            // receives it and the new one keeps 1 until the next step.
            chartPoints[count - 1].parameterPerLength = (tNew - chartPoints[count - 1].parameter) / length;
            ++s;
        }
        ++added;
        if (closing) {
            // The march met the other end: the curve becomes periodic over the grown chart. A mapping set before
            // (a trimmed edge) keeps its coefficients, so user parameters keep their meaning.
            const int grown = static_cast<int>(chartPoints.GetCount());
            const double c0 = chartPoints[0].parameter;
            const double c1 = chartPoints[grown - 1].parameter;
            const double ca = m_param ? m_param->GetA() : 1.0;
            const double cb = m_param ? m_param->GetB() : 0.0;
            KvgPeriodicParam1d periodic(KvgInterval{c0, c1}, c0, c1 - c0);
            if (ca != 1.0 || cb != 0.0) {
                periodic.SetCoefficients(ca, cb);
                // The inverse of the mapping c = ca u + cb: with ca = 2 and cb = 1 a chart from 1
                // to 5 gives 0 to 2. A negative ca swaps the ends, hence the min and max.
                const double u0 = (c0 - cb) / ca, u1 = (c1 - cb) / ca;
                // A span wider than one period keeps the chart's interval.
                (void)periodic.SetInterval(KvgInterval{std::min(u0, u1), std::max(u0, u1)});
            }
            status = SetParam1d(periodic);
            if (status != kKvOk)
                return status;
            // The mapping is periodic from here on, so this call takes whole periods off t and
            // finds it inside the chart.
            return EvaluatePoint(t, extrapolate, tol, segment, point, uv1, uv2);
        }
    }
    const int count = static_cast<int>(chartPoints.GetCount());
    // The new segment that holds t is the first one or the last one, according to the side marched
    // on.
    return EvaluateInside(t, tol, before ? 0 : count - 2, true, segment, point, uv1, uv2);
}

// Estimates the radius of a circular arc between two points with tangents. The lines perpendicular
// to the tangents, in the plane of tangent and chord, meet near the centre, and the mean of both
// distances to that place is the radius. For (1, 0) with tangent (0, 1) and (0, 1) with tangent
// (-1, 0) they meet at the origin and give 1. Straight and degenerate input gives kStraightRadius.
double KvgIntersectionCurve::EstimateArcRadius(const KvgVector3d& p0, const KvgVector3d& p1, const KvgVector3d& t0,
                                               const KvgVector3d& t1) {
    const KvgVector3d chord = p1 - p0;
    if (chord.SquaredLength() < kNullSquared)
        return kStraightRadius;
    const KvgVector3d u = Unit(chord);
    // The normal of the arc's plane. If the first tangent runs along the chord the second one is
    // tried; if both do, the piece is straight.
    KvgVector3d m = t0.Cross(u);
    if (m.SquaredLength() < kNullSquared)
        m = t1.Cross(u);
    if (m.SquaredLength() < kNullSquared)
        return kStraightRadius;
    m = Unit(m);
    // The second tangent may leave the plane on a twisted curve; its part along m is removed so
    // that both perpendiculars lie in one plane.
    const KvgVector3d w = t1 - m * t1.Dot(m);
    const KvgVector3d d0 = Unit(t0.Cross(m));
    const KvgVector3d d1 = Unit(w.Cross(m));
    // Parallel perpendiculars do not meet, as on an S-shaped or nearly straight piece.
    if (d0.Cross(d1).SquaredLength() < kNullSquared)
        return kStraightRadius;
    // Closest approach of p0 + s d0 and p1 + r d1.
    const double a = d0.Dot(d0);
    const double b = d0.Dot(d1);
    const double c = d1.Dot(d1);
    const double d = d0.Dot(p0 - p1);
    const double e = d1.Dot(p0 - p1);
    const double denominator = a * c - b * b;
    const double s = (b * e - c * d) / denominator;
    const double r = (a * e - b * d) / denominator;
    return (std::fabs(s) + std::fabs(r)) / 2.0;
}

// Stores at each chart point the radius of the segment that begins there; the last point copies
// its neighbour. March and ComputeCurvatureRadius read these values, so they must be filled after
// the tangents.
void KvgIntersectionCurve::ComputeSegmentRadii() {
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n == 0)
        return;
    if (n == 1) {
        // No segment to estimate from: the small radius makes a march from here begin with a step
        // of about 0.00045.
        chartPoints[0].curvatureRadius = 0.001;
        return;
    }
    for (int i = 1; i < n; ++i)
        chartPoints[i - 1].curvatureRadius = EstimateArcRadius(chartPoints[i - 1].point, chartPoints[i].point,
                                                               chartPoints[i - 1].tangent, chartPoints[i].tangent);
    chartPoints[n - 1].curvatureRadius = chartPoints[n - 2].curvatureRadius;
    if (n < 3)
        return;
    // Estimates beside a hard end are replaced by that of the next inner segment. This needs at
    // least three points.
    if (endLimit.kind == 1)
        chartPoints[n - 2].curvatureRadius = chartPoints[n - 1].curvatureRadius = chartPoints[n - 3].curvatureRadius;
    if (startLimit.kind == 1)
        chartPoints[1].curvatureRadius = chartPoints[0].curvatureRadius = chartPoints[2].curvatureRadius;
}

KvStatus KvgIntersectionCurve::BaseProjection(const KvgInterval* range, const KvgVector3d& X, double start, bool filter,
                                              double tol, bool noRangeCheck, bool& found, KvgCurveProjection& out,
                                              bool wrap) const {
    // The qualified name reaches the base version. An unqualified call would come back to the
    // override and from there to ProjectPointOnChart without end.
    return KvgCurve::ProjectPoint(range, X, start, filter ? 1 : 0, tol, noRangeCheck, found, out, wrap);
}

KvStatus KvgIntersectionCurve::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                            double tolerance, bool noRangeCheck, bool& found,
                                            KvgCurveProjection& record, bool wrap) const {
    // The projection fills the cache and the orientation of a curve that callers hold as const.
    auto& self = const_cast<KvgIntersectionCurve&>(*this);
    return self.ProjectPointOnChart(range, point, start, hint != 0, tolerance, noRangeCheck, found, record, wrap);
}

// Picks a start for a projection from the chords. Chords that are a local minimum of the distance
// to X are collected, and the one whose foot is nearest the hint in parameter wins, not the
// nearest in space. For distances 5, 2, 4, 3 the candidates are chords 1 and 3. If none passes the
// filter, out keeps its value.
KvStatus KvgIntersectionCurve::FindNearestChartParameter(bool filter, const KvgVector3d& X, double maxDistance,
                                                         double hint, double* out) {
    const int n = static_cast<int>(chartPoints.GetCount());
    // A one-point chart has no chord: its point is the nearest place.
    if (n == 1) {
        *out = chartPoints[0].parameter;
        return kKvOk;
    }
    const int s = std::max(0, std::min(FindChartSegment(hint), n - 2));
    // The hint was just evaluated. The chords are not searched, and out is written only if the
    // cached point is at least as near as the chart point.
    if (cacheParameter == hint) {
        if ((X - cachePoint).Length() <= (X - chartPoints[s].point).Length())
            *out = hint;
        return kKvOk;
    }
    std::vector<double> d(static_cast<std::size_t>(n - 1)), c(static_cast<std::size_t>(n - 1));
    std::vector<int> candidates;
    int nearest = 0;
    for (int i = 0; i + 1 < n; ++i) {
        double f = 0.0;
        const KvStatus status =
            ProjectPointOnSegment(chartPoints[i].point, chartPoints[i + 1].point, X, d[i], f, nullptr);
        if (status != kKvOk)
            return status;
        // The foot's fraction on the chord carried over to the parameter span of the segment.
        c[i] = chartPoints[i].parameter + f * (chartPoints[i + 1].parameter - chartPoints[i].parameter);
        if (d[i] < d[nearest])
            nearest = i;
        // The first chord has no neighbour before it, so rising to the second is enough to make it
        // a minimum.
        if (i == 1 && d[1] > d[0])
            candidates.push_back(0);
        if (i >= 2 && d[i] > d[i - 1]) {
            // Equal distances form a plateau. It counts as a minimum if the distance was larger
            // before it or it starts the chart, and its last chord stands for it.
            int j = i - 2;
            while (j >= 0 && d[j] == d[i - 1])
                --j;
            if (j < 0 || d[j] > d[i - 1])
                candidates.push_back(i - 1);
        }
        // The last chord is a minimum if the distance does not rise towards it.
        if (i >= 2 && i == n - 2 && d[i] <= d[i - 1])
            candidates.push_back(i);
    }
    // Happens with one chord, or with two of which the second is not farther: the tests above find
    // nothing there.
    if (candidates.empty())
        candidates.push_back(nearest);
    int chosen = -1;
    for (const int i : candidates) {
        // The curve may bulge from its chord by its own tolerance, so that much is added to the
        // distance allowed.
        if (filter && d[i] > maxDistance + tolerance)
            continue;
        if (chosen < 0 || std::fabs(hint - c[i]) < std::fabs(hint - c[chosen]))
            chosen = i;
    }
    if (chosen >= 0)
        *out = c[chosen];
    return kKvOk;
}

namespace {

void WriteProjection(KvgCurveProjection& out, double t, const KvgVector3d& p, double distance) {
    out.distance = distance;
    out.kind = 0;
    out.parameter = t;
    out.point = p;
}

// S x T derivative of the cross product of the two surfaces' (non-unit) normals.
struct SecondOrder {
    // Nine vectors of an order-2 evaluation. Su is at index 3 here and at 2 in FirstOrder, so this
    // array must not be handed to ComputeSurfaceUnitNormal as its derivatives.
    KvgVector3d d[9];
    const KvgVector3d& P() const { return d[0]; }
    const KvgVector3d& Sv() const { return d[1]; }
    const KvgVector3d& Svv() const { return d[2]; }
    const KvgVector3d& Su() const { return d[3]; }
    const KvgVector3d& Suv() const { return d[4]; }
    const KvgVector3d& Suu() const { return d[6]; }
};

} // namespace

// What one projection onto the chart carries from stage to stage: the call's arguments, the chart's extent, the
// parameter and segment the search works at, and the Newton iteration's pairs and point.
struct KvgIntersectionCurve::ChartProjection {
    ChartProjection(const KvgArrayOfChartPoint& chartPoints, const KvgInterval* range_, const KvgVector3d& X_,
                    double start_, bool filter_, double tol_, bool noRangeCheck_, bool& found_,
                    KvgCurveProjection& out_, bool wrap_)
        : points(chartPoints), range(range_), X(X_), start(start_), filter(filter_), tol(tol_),
          noRangeCheck(noRangeCheck_), found(found_), out(out_), wrap(wrap_) {}

    const KvgChartPoint& Chart(int i) const { return points[i]; }
    // A parameter outside a periodic chart's range taken back into it.
    double Wrapped(double value) const {
        // Only values strictly outside are moved, so the last parameter of the chart stays as it
        // is and does not turn into the first.
        return periodic && (value < t0 || value > tN) ? value - std::floor((value - t0) / (tN - t0)) * (tN - t0)
                                                      : value;
    }
    // The unit chord of segment i (the null chord as it is), its length and X's distance along it from its start.
    KvgVector3d ChordFoot(int i, double& dAlong, double& length) const {
        const KvgVector3d c = Chart(i + 1).point - Chart(i).point;
        length = c.Length();
        // A null chord yields the distance 0 instead of a division by zero.
        dAlong = length > 0.0 ? (X - Chart(i).point).Dot(c) / length : 0.0;
        return length > 0.0 ? c * (1.0 / length) : c;
    }
    // Chart point i is a foot point of X.
    bool FootAt(int i) const { return std::fabs((X - Chart(i).point).Dot(Chart(i).tangent)) < tol; }
    // Chart point i answers.
    void AnswerChart(int i) {
        WriteProjection(out, Chart(i).parameter, Chart(i).point, (X - Chart(i).point).Length());
        found = true;
    }

    const KvgArrayOfChartPoint& points;
    const KvgInterval* range;
    const KvgVector3d& X;
    double start;
    bool filter;
    double tol;
    bool noRangeCheck;
    bool& found;
    KvgCurveProjection& out;
    bool wrap;

    // The chart: its point count, its first and last parameters, whether it is periodic and whether closed.
    int n = 0;
    double t0 = 0.0, tN = 0.0;
    bool periodic = false, closed = false;
    // The parameter the search works at, its segment, the range asked (the chart's when none), and the tolerance
    // of the surface evaluations.
    double t = 0.0;
    int s = 0;
    KvgInterval r;
    double quarter = 0.0;
    // The two surfaces and their domains, the pairs Newton starts from and converges to, the chord direction at
    // the start, the converged point, and the segment whose ends it is compared with.
    const KvgSurface* surf[2] = {nullptr, nullptr};
    KvgBox2d box[2];
    KvgVector2d pair[2];
    KvgVector3d D{0.0, 0.0, 0.0};
    KvgVector3d M;
    int sa = 0;
};

// Runs the projection in stages: a start on the chart, the straight extension of a hard end, a
// start pair or a chart point that already answers, Newton on both surfaces, and a parameter for
// the result. A stage that answers ends the run. If Newton fails, the general curve projection
// takes over from the original start.
KvStatus KvgIntersectionCurve::ProjectPointOnChart(const KvgInterval* range, const KvgVector3d& X, double start,
                                                   bool filter, double tol, bool noRangeCheck, bool& found,
                                                   KvgCurveProjection& out, bool wrap) {
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n == 0)
        ThrowStrongAssertFailed();
    ChartProjection p(chartPoints, range, X, start, filter, tol, noRangeCheck, found, out, wrap);
    p.n = n;
    p.t0 = chartPoints[0].parameter;
    p.tN = chartPoints[n - 1].parameter;
    // A chart without extent cannot be wrapped, whatever its mapping, as the wrap divides by tN -
    // t0.
    p.periodic = m_param && m_param->IsKindOf(KvgPeriodicParam1d::kClassId) && p.tN > p.t0;
    KvStatus status = kKvOk;
    if (StartOnChart(p, status))
        return status;
    // These stages return true when they are finished, even without an answer if a chart point
    // lacks a pair. found then keeps the value the caller gave it, so callers set it to false
    // first.
    if (ProjectOntoHardEnd(p) || PlaceNewtonStart(p))
        return kKvOk;
    if (!ConvergeOnBothSurfaces(p))
        return BaseProjection(range, X, start, filter, tol, noRangeCheck, found, out, wrap);
    return AnswerConvergedPoint(p);
}

// Returns true when the projection is over, either through an error or because a one-point chart
// answers at once; status then holds the result. Otherwise it leaves the start, its segment and
// the range in p for the next stages.
bool KvgIntersectionCurve::StartOnChart(ChartProjection& p, KvStatus& status) {
    // On a periodic curve the start is wrapped before the chart search too, so that the candidate nearest the
    // start does not depend on the period the start was given in.
    p.t = p.Wrapped(p.start);
    if (!chartStartGiven) {
        status = FindNearestChartParameter(p.filter, p.X, p.tol, p.t, &p.t);
        if (status != kKvOk) {
            // Cleared on failure too, so the flag does not reach a later projection.
            chartStartGiven = 0;
            return true;
        }
    }
    chartStartGiven = 0;
    if (p.n == 1) {
        p.AnswerChart(0);
        status = kKvOk;
        return true;
    }
    p.t = p.Wrapped(p.t);
    p.s = FindChartSegment(p.t);
    p.quarter = p.tol / 4.0;
    // The chart's own extent always matches itself, so the call tests whether the ends meet,
    // within 1e-8.
    const double whole[2] = {p.t0, p.tN};
    p.closed = IsClosedLoop(whole, 0.0);
    p.r = p.range ? *p.range : KvgInterval{p.t0, p.tN};
    return false;
}

// Answers from the first or last chord when that side has a hard limit and the search stands at
// that segment. Returns true when it has answered; the point reported lies on the chord's line,
// not on a refined curve.
bool KvgIntersectionCurve::ProjectOntoHardEnd(ChartProjection& p) {
    // Hard ends: a point up to a chord before the start or beyond the end projects onto the extended end chord.
    const int n = p.n;
    const double t = p.t;
    const KvgVector3d& X = p.X;
    if (startLimit.kind == 1) {
        double dd = 0.0, L = 0.0;
        const KvgVector3d c = p.ChordFoot(0, dd, L);
        // From one chord length before the start up to the end of the chord. On a closed chart a
        // start nearer to the other end is left alone, since there the same place belongs to the
        // last segment.
        if (-L <= dd && dd < L && t <= p.Chart(1).parameter &&
            !(p.closed && std::fabs(t - p.tN) < std::fabs(t - p.t0))) {
            const KvgVector3d q = p.Chart(0).point + c * dd;
            // The parameter runs on linearly before the start: t0 = 0, the next parameter 2, L = 4
            // and dd = -1 give -0.5, which is outside the chart.
            WriteProjection(p.out, p.t0 + (p.Chart(1).parameter - p.t0) * dd / L, q, (X - q).Length());
            p.found = true;
            return true;
        }
    }
    if (endLimit.kind == 1) {
        double dd = 0.0, L = 0.0;
        const KvgVector3d c = p.ChordFoot(n - 2, dd, L);
        // The mirror image at the end: dd counts from the chord's start, so values from L to 2 L
        // lie beyond the last point.
        if (0.0 <= dd && dd < 2.0 * L && t >= p.Chart(n - 2).parameter &&
            !(p.closed && std::fabs(t - p.r.min) < std::fabs(t - p.r.max))) {
            const KvgVector3d q = p.Chart(n - 2).point + c * dd;
            WriteProjection(p.out, p.Chart(n - 2).parameter + (p.tN - p.Chart(n - 2).parameter) * dd / L, q,
                            (X - q).Length());
            p.found = true;
            return true;
        }
    }
    return false;
}

// Prepares the pairs and the direction D for Newton. True means that no Newton run is needed or
// possible: a chart point is itself the foot of X, or a pair is missing.
bool KvgIntersectionCurve::PlaceNewtonStart(ChartProjection& p) {
    const int n = p.n;
    const double t = p.t;
    int& s = p.s;
    if (!HasBothPairs(p.Chart(s)) || (s + 1 < n && !HasBothPairs(p.Chart(s + 1))))
        return true;
    p.surf[0] = Surface(0);
    p.surf[1] = Surface(1);
    p.box[0] = DomainOf(p.surf[0]);
    p.box[1] = DomainOf(p.surf[1]);
    KvgVector2d* pair = p.pair;
    const KvgInterval& r = p.r;
    // With the range check off and the start outside the range there is no chart segment to
    // interpolate. D stays null, so the tangent is not turned later.
    if (p.noRangeCheck && (t < r.min || t > r.max)) {
        pair[0] = pair[1] = KvgVector2d{0.0, 0.0};
    } else if (s + 1 >= n || std::fabs(t - p.tN) < 1e-8) {
        s = n - 1;
        pair[0] = p.Chart(n - 1).uv1;
        pair[1] = p.Chart(n - 1).uv2;
        // X lies in the plane across the curve at this chart point, so the point already is the
        // foot.
        if (p.FootAt(n - 1)) {
            p.AnswerChart(n - 1);
            return true;
        }
        p.D = p.Chart(n - 1).point - p.Chart(n - 2).point;
    } else if (t <= p.t0 || std::fabs(t - p.t0) < 1e-8) {
        pair[0] = p.Chart(0).uv1;
        pair[1] = p.Chart(0).uv2;
        if (p.FootAt(0)) {
            p.AnswerChart(0);
            return true;
        }
        // Newton turns its tangent to agree with this chord, so that it runs with rising
        // parameters.
        p.D = p.Chart(1).point - p.Chart(0).point;
    } else {
        if (p.FootAt(s)) {
            p.AnswerChart(s);
            return true;
        }
        if (p.FootAt(s + 1)) {
            p.AnswerChart(s + 1);
            return true;
        }
        double tLow = p.Chart(s).parameter, tHigh = p.Chart(s + 1).parameter, f = 0.0;
        KvgVector2d low[2] = {p.Chart(s).uv1, p.Chart(s).uv2}, high[2] = {p.Chart(s + 1).uv1, p.Chart(s + 1).uv2};
        // Rescued sub points narrow the bracket here just as in EvaluateInside, and the
        // interpolated pairs come out closer to the curve.
        p.Chart(s).GetSubPointBracket(&t, &tLow, &tHigh, low, high, &f);
        InterpolateSurfaceParameters(p.box[0], low[0], high[0], f, pair[0], p.surf[0]);
        InterpolateSurfaceParameters(p.box[1], low[1], high[1], f, pair[1], p.surf[1]);
        p.D = p.Chart(s + 1).point - p.Chart(s).point;
    }
    // The cached pairs belong to exactly this parameter and have been refined already, so they
    // replace the interpolated ones.
    if (cacheParameter == t) {
        pair[0] = cacheUV1;
        pair[1] = cacheUV2;
    }
    // If s was moved to the last point it starts no segment; sa steps back so that sa + 1 is still
    // a chart point.
    p.sa = std::min(s, n - 2);
    return false;
}

// Solves for both pairs at once, four unknowns in four equations. The result stays in p.pair and
// p.M. False covers a failed evaluation, tangent surfaces, a singular system and running out of
// passes alike; the caller then falls back on the general projection.
bool KvgIntersectionCurve::ConvergeOnBothSurfaces(ChartProjection& p) {
    // Newton on both surfaces: the surfaces meet (three rows) and X - M is normal to the tangent (fourth row).
    const int n = p.n;
    const double tol = p.tol;
    const double& quarter = p.quarter;
    const KvgVector3d& X = p.X;
    const KvgSurface* const* surf = p.surf;
    const KvgBox2d* box = p.box;
    KvgVector2d* pair = p.pair;
    KvgVector3d& M = p.M;
    auto chart = [&](int i) -> const KvgChartPoint& { return p.Chart(i); };
    bool sideU[2] = {true, true};
    for (int pass = 0; pass < kIterations; ++pass) {
        SecondOrder e[2];
        bool failed = false;
        for (int i = 0; i < 2 && !failed; ++i)
            failed = surf[i]->EvaluateDerivatives(pair[i], 2, quarter, true, e[i].d, sideU[i], true) != kKvOk;
        if (failed)
            return false;
        // Until the surfaces meet there are two points; their middle is taken as the curve point.
        M = (e[0].P() + e[1].P()) * 0.5;
        const KvgVector3d N1 = e[0].Su().Cross(e[0].Sv());
        const KvgVector3d N2 = e[1].Su().Cross(e[1].Sv());
        KvgVector3d T = N1.Cross(N2);
        double sign = 1.0;
        // N1 x N2 may run against the chart. Its derivatives below need the same sign, which is
        // why it is kept.
        if (T.Dot(p.D) < 0.0) {
            sign = -1.0;
            (void)GetOrientation(&quarter); // called to settle the orientation
        }
        T = T * sign;
        bool chordTangent = false;
        // At a hard end the chord, whose foot holds M and which runs along T, is the tangent.
        for (int end = 0; end < 2; ++end) {
            const bool hard = end == 0 ? startLimit.kind == 1 : endLimit.kind == 1;
            const int i = end == 0 ? 0 : n - 2;
            if (!hard || chordTangent)
                continue;
            const KvgVector3d c = chart(i + 1).point - chart(i).point;
            double angle = 0.0;
            // The chord replaces the tangent only if they differ by less than 0.01 radian and,
            // further down, if M lies close to the chord.
            if (c.SquaredLength() < kNullSquared || KvgVector3d::Angle(c, T, angle) != kKvOk || !(angle < 0.01))
                continue;
            double distance = 0.0, f = 0.0;
            if (ProjectPointOnSegment(chart(i).point, chart(i + 1).point, M, distance, f, nullptr) != kKvOk ||
                distance > std::max(1e-4, tolerance))
                continue;
            // A chord has one direction over its whole length, so its derivative is 0; turning
            // drops the derivative terms below to match.
            T = c * (1.0 / (chart(i + 1).parameter - chart(i).parameter));
            chordTangent = true;
        }
        const double lengthT = T.Length();
        // The normals are parallel, the surfaces touch and the curve has no direction here.
        if (lengthT < 1e-12)
            return false;
        const KvgVector3d u = T * (1.0 / lengthT);
        const KvgVector3d XM = X - M;
        // Both conditions must hold within half the tolerance: M is the foot of X, and the two
        // surfaces agree.
        if (std::fabs(u.Dot(XM)) < tol / 2.0 && (e[0].P() - e[1].P()).Length() < tol / 2.0)
            return true;
        // The product rule on N = Su x Sv, by u and by v.
        const KvgVector3d dN1[2] = {e[0].Suu().Cross(e[0].Sv()) + e[0].Su().Cross(e[0].Suv()),
                                    e[0].Suv().Cross(e[0].Sv()) + e[0].Su().Cross(e[0].Svv())};
        const KvgVector3d dN2[2] = {e[1].Suu().Cross(e[1].Sv()) + e[1].Su().Cross(e[1].Suv()),
                                    e[1].Suv().Cross(e[1].Sv()) + e[1].Su().Cross(e[1].Svv())};
        const double turning = chordTangent ? 0.0 : sign;
        // The first two unknowns change just N1 and the last two just N2, so each derivative of T
        // has a single term.
        const KvgVector3d dT[4] = {dN1[0].Cross(N2) * turning, dN1[1].Cross(N2) * turning, N1.Cross(dN2[0]) * turning,
                                   N1.Cross(dN2[1]) * turning};
        const KvgVector3d dS[4] = {e[0].Su(), e[0].Sv(), e[1].Su(), e[1].Sv()};
        math_Matrix A(1, 4, 1, 4, 0.0);
        math_Vector b(1, 4, 0.0), x(1, 4, 0.0);
        const KvgVector3d gap = e[1].P() - e[0].P();
        const double gaps[3] = {gap.x, gap.y, gap.z};
        for (int j = 0; j < 4; ++j) {
            // The first three rows ask that the steps close the gap, S1 - S2 = P2 - P1, so the
            // second surface enters with a minus sign.
            const KvgVector3d col = j < 2 ? dS[j] : -dS[j];
            A(1, j + 1) = col.x;
            A(2, j + 1) = col.y;
            A(3, j + 1) = col.z;
            // The derivative of the unit tangent: the part of dT along u changes just the length
            // and is taken out.
            const KvgVector3d du = (dT[j] - u * u.Dot(dT[j])) * (1.0 / lengthT);
            // The change of u . (X - M): the tangent turns and M moves. M is the mean of two
            // points, so each surface moves it by half its step, hence 0.5.
            A(4, j + 1) = XM.Dot(du) - 0.5 * u.Dot(dS[j]);
        }
        for (int k = 0; k < 3; ++k)
            b(k + 1) = gaps[k];
        b(4) = -XM.Dot(u);
        if (SolveLinearSystemGauss(A, b, x) != kKvOk)
            return false;
        for (int i = 0; i < 2; ++i) {
            double du = x(2 * i + 1), dv = x(2 * i + 2);
            bool clipped = false, negative = false;
            // Steps are cut at the border of the domain, and the unknowns 2 i + 1 and 2 i + 2
            // belong to surface i.
            if (box[i].ClipStep(pair[i], du, dv, clipped, negative) != kKvOk)
                return false;
            if (clipped)
                sideU[i] = negative;
            pair[i] = KvgVector2d{pair[i].x + du, pair[i].y + dv};
        }
    }
    return false;
}

// Collects the chords that pass close to M, with the parameter of the foot on each. There can be
// several where the curve runs close to itself, and also at a shared chart point, which ends one
// chord and begins the next.
std::vector<double> KvgIntersectionCurve::ChordParametersOfConverged(const ChartProjection& p) const {
    const double reach = std::max(1e-4, tolerance);
    const KvgVector3d& M = p.M;
    std::vector<double> candidates;
    for (int i = 0; i + 1 < p.n; ++i) {
        // A segment must lie in the range asked as a whole; one that is cut by its border gives no
        // candidate.
        if (p.Chart(i).parameter < p.r.min || p.Chart(i + 1).parameter > p.r.max)
            continue;
        const KvgVector3d c = p.Chart(i + 1).point - p.Chart(i).point;
        const double L = c.Length();
        if (L == 0.0)
            continue;
        // The distance along the chord, from 0 at its first point to L at its second.
        const double e = (M - p.Chart(i).point).Dot(c) / L;
        if (e < 0.0 || e > L)
            continue;
        const KvgVector3d foot = p.Chart(i).point + c * (e / L);
        if ((M - foot).SquaredLength() <= reach * reach)
            candidates.push_back(p.Chart(i).parameter + (p.Chart(i + 1).parameter - p.Chart(i).parameter) * e / L);
    }
    return candidates;
}

// Decides which candidate parameter M belongs to. A single candidate is taken as it is. Among
// several, the chord must run along the curve's tangent at M and the curve at the candidate must
// pass a foot test; of those left, the nearest to the start of the search wins. False means that
// none fits.
bool KvgIntersectionCurve::ChooseChordParameter(ChartProjection& p, const std::vector<double>& candidates,
                                                double& chosen) {
    if (candidates.size() == 1) {
        chosen = candidates[0];
        return true;
    }
    if (candidates.size() <= 1)
        return false;
    const int n = p.n;
    const double tol = p.tol;
    const double& quarter = p.quarter;
    const KvgVector3d& M = p.M;
    KvgVector3d n1, n2;
    if (ComputeSurfaceUnitNormal(p.surf[0], p.pair[0], quarter, &n1) != kKvOk ||
        ComputeSurfaceUnitNormal(p.surf[1], p.pair[1], quarter, &n2) != kKvOk)
        return false;
    KvgVector3d tangent = Unit(n1.Cross(n2));
    // Brings the tangent into the sense of rising chart parameters, since the chords it is
    // compared with run that way.
    if (GetOrientation(&quarter) == 1)
        tangent = -tangent;
    int best = -1;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const int i = FindChartSegment(candidates[k]);
        const KvgVector3d chord =
            i + 1 < n ? Unit(p.Chart(i + 1).point - p.Chart(i).point) : Unit(p.Chart(n - 1).tangent);
        // Rounding can push the product of two unit vectors slightly beyond 1, and acos would then
        // return NaN.
        const double cosine = std::max(-1.0, std::min(1.0, chord.Dot(tangent)));
        if (cosine < 0.0 || std::acos(cosine) > angularTolerance)
            continue;
        // The curve at the candidate must have M at its foot.
        KvgVector3d E[2];
        // EvaluateDerivatives takes the user parameter, hence the unmapping. It also overwrites
        // the cache, which AnswerConvergedPoint therefore writes again for the final choice.
        if (EvaluateDerivatives(UnmapParameter(candidates[k]), 1, tol / 2.0, p.noRangeCheck, E, true, 0) != kKvOk)
            continue;
        const double speed = E[1].Length();
        if (speed > 0.0 && (M - E[0]).Dot(E[1]) / speed > tol)
            continue;
        if (best < 0 || std::fabs(p.t - candidates[k]) < std::fabs(p.t - candidates[best]))
            best = static_cast<int>(k);
    }
    if (best < 0)
        return false;
    chosen = candidates[best];
    return true;
}

// Turns the converged point into an answer. A chart point that is nearer to X than M goes first,
// then a parameter from the chords, then a hard end beyond which M lies. If none of these applies,
// the general projection starts over from the caller's own start.
KvStatus KvgIntersectionCurve::AnswerConvergedPoint(ChartProjection& p) {
    // The converged point gets a parameter from the chords that hold it.
    const int n = p.n;
    const KvgVector3d& X = p.X;
    const KvgVector3d& M = p.M;
    const double dM = (X - M).Length();
    const double d0 = (X - p.Chart(p.sa).point).Length();
    const double d1 = (X - p.Chart(p.sa + 1).point).Length();
    // Newton solves for a right angle, which a farthest place satisfies as well. A segment end
    // nearer to X shows that it went to a worse place.
    if (d0 < d1 && d0 < dM) {
        p.AnswerChart(p.sa);
        return kKvOk;
    }
    if (d1 <= d0 && d1 < dM) {
        p.AnswerChart(p.sa + 1);
        return kKvOk;
    }
    const std::vector<double> candidates = ChordParametersOfConverged(p);
    double parameter = 0.0;
    if (ChooseChordParameter(p, candidates, parameter)) {
        WriteProjection(p.out, parameter, M, dM);
        p.found = true;
        // Stored under the parameter reported, so that evaluating there returns M itself and not a
        // second result that differs by rounding.
        WriteCache(parameter, p.tol, FindChartSegment(parameter), M, p.pair[0], p.pair[1]);
        return kKvOk;
    }
    double before = 0.0, L0 = 0.0;
    p.ChordFoot(0, before, L0);
    const KvgVector3d cEnd = p.Chart(n - 1).point - p.Chart(n - 2).point;
    const double lEnd = cEnd.Length();
    // M lies before the first chord, and the hard limit says that no curve exists there, so the
    // start point answers.
    if (L0 > 0.0 && (M - p.Chart(0).point).Dot(p.Chart(1).point - p.Chart(0).point) < 0.0 && startLimit.kind == 1) {
        p.AnswerChart(0);
        return kKvOk;
    }
    if (lEnd > 0.0 && (M - p.Chart(n - 2).point).Dot(cEnd) / lEnd > lEnd && endLimit.kind == 1) {
        p.AnswerChart(n - 1);
        return kKvOk;
    }
    return BaseProjection(p.range, X, p.start, p.filter, p.tol, p.noRangeCheck, p.found, p.out, p.wrap);
}

namespace {

// One surface's part of the second derivative: its first and second derivatives at the pair, its normal
// Su x Sv, and the curvature part Q of C'' for the parameter rates of C'.
struct CurvaturePart {
    KvgVector3d d[9];
    KvgVector3d M, N, Q;
    const KvgVector3d& Su() const { return d[3]; }
    const KvgVector3d& Sv() const { return d[1]; }
};

// The rates (a, b) with C' = a Su + b Sv in the tangent plane and Q = a^2 Suu + 2 a b Suv + b^2 Svv.
KvStatus ComputeCurvaturePart(const KvgVector3d& C1, CurvaturePart& s) {
    // C'' consists of Q, which the curvature of the surface fixes, and of a free part along Su and
    // Sv. Here just Q is found; the functions below determine the rest.
    KvgVector3d w = C1;
    (void)RemoveComponentAlong(w, s.N); // a projection cannot fail
    double a = 0.0, t = 0.0;
    const KvStatus status = ComputeClosestLineParameters(KvgVector3d{0.0, 0.0, 0.0}, s.Su(), w, s.Sv(), a, t);
    if (status != kKvOk)
        return status;
    const double b = -t;
    // With the rates a = 2 and b = 1 this is 4 Suu + 4 Suv + Svv. The indices follow the order-2
    // layout.
    s.Q = (a * a) * s.d[6] + (2.0 * a * b) * s.d[4] + (b * b) * s.d[2];
    return kKvOk;
}

double Coordinate(const KvgVector3d& v, int c) {
    return c == 0 ? v.x : c == 1 ? v.y : v.z;
}

// C'' on a plane p (its Su, Sv) under the other surface o's normal condition, perpendicular to C'.
KvgVector3d SecondOnPlane(const KvgVector3d& C1, const CurvaturePart& p, const CurvaturePart& o) {
    // C'' lies in the plane, so it is a mix of Su and Sv. Being perpendicular to C' fixes their
    // ratio l, and the normal condition of the other surface fixes the size k. If C' is
    // perpendicular to one of the two, C'' runs along that one alone and the general formula would
    // divide by nearly 0.
    const double cv = C1.Dot(p.Sv()), cu = C1.Dot(p.Su());
    if (std::fabs(cv) < 1e-12)
        return (o.N.Dot(o.Q) / o.N.Dot(p.Sv())) * p.Sv();
    if (std::fabs(cu) < 1e-12)
        return (o.N.Dot(o.Q) / o.N.Dot(p.Su())) * p.Su();
    const double l = -cv / cu;
    const double k = o.M.Dot(o.Q) / (o.M.Dot(p.Su()) * l + o.M.Dot(p.Sv()));
    return k * p.Sv() + (k * l) * p.Su();
}

// C'' when C' is perpendicular to D (a first derivative of surface i): taken on surface i alone, perpendicular to C'
// and under the normal condition of surface j.
KvgVector3d SecondAlongOneSurface(const KvgVector3d& C1, const CurvaturePart& i, const CurvaturePart& j,
                                  const KvgVector3d& D, const KvgVector3d& E) {
    // D adds nothing along C', so C' . C'' = 0 determines the rate along E by itself. The rate
    // along D then follows from the other surface.
    const double rE = -C1.Dot(i.Q) / C1.Dot(E);
    const double md = j.M.Dot(D);
    // Without a normal condition along D the rate along D stays 0.
    const double rD = std::fabs(md) >= 1e-12 ? (j.M.Dot(j.Q) - j.M.Dot(i.Q) - rE * j.M.Dot(E)) / md : 0.0;
    return i.Q + rD * D + rE * E;
}

// C'' from both surfaces' curvature conditions and C' . C'' = 0 when neither surface is a plane.
KvgVector3d SecondOnTwoSurfaces(const KvgVector3d& C1, const CurvaturePart& s1, const CurvaturePart& s2, double tol) {
    // Perpendicularity to C' ties the two rates of a surface together as p = k + l q. This leaves
    // one unknown q per surface. The divisions need C' to have a part along both Su, which the
    // caller has tested.
    const double k1 = -C1.Dot(s1.Q) / C1.Dot(s1.Su()), l1 = -C1.Dot(s1.Sv()) / C1.Dot(s1.Su());
    const double k2 = -C1.Dot(s2.Q) / C1.Dot(s2.Su()), l2 = -C1.Dot(s2.Sv()) / C1.Dot(s2.Su());
    const KvgVector3d E1 = l1 * s1.Su() + s1.Sv(), E2 = l2 * s2.Su() + s2.Sv();
    // Setting both expressions for C'' equal gives q1 E1 = R + q2 E2, three equations for two
    // unknowns.
    const KvgVector3d R = s2.Q + k2 * s2.Su() - s1.Q - k1 * s1.Su();
    // A second way: the product with one surface's normal removes that surface's unknown, so q1
    // and q2 are found separately. The mean of both results is returned.
    auto normalConditions = [&] {
        const double q2 = s1.M.Dot(s1.Q - s2.Q - k2 * s2.Su()) / s1.M.Dot(E2);
        const double q1 = s2.M.Dot(s2.Q - s1.Q - k1 * s1.Su()) / s2.M.Dot(E1);
        const KvgVector3d c2 = s2.Q + (k2 + l2 * q2) * s2.Su() + q2 * s2.Sv();
        const KvgVector3d c1 = s1.Q + (k1 + l1 * q1) * s1.Su() + q1 * s1.Sv();
        return 0.5 * (c1 + c2);
    };
    // Two coordinates of E1: the larger of x and y, then z when it beats the smaller of them, else that smaller one.
    const double ax = std::fabs(E1.x), ay = std::fabs(E1.y), az = std::fabs(E1.z);
    // Large coordinates of E1 are wanted as divisors. E1 = (3, 1, 2) gives x first and then z,
    // because 2 beats 1.
    const int first = ax > ay ? 0 : 1;
    const int second = az > std::min(ax, ay) ? 2 : 1 - first;
    const int lo = std::min(first, second), hi = std::max(first, second);
    double A1 = 0.0, B1 = 0.0;
    if (!(E1.x == 0.0 && E1.y == 0.0)) {
        A1 = Coordinate(R, lo) / Coordinate(E1, lo);
        B1 = Coordinate(E2, lo) / Coordinate(E1, lo);
    }
    // Each coordinate reads q1 = A + B q2. Setting the two lines equal gives q2 = (A2 - A1) / (B1
    // - B2).
    const double A2 = Coordinate(R, hi) / Coordinate(E1, hi), B2 = Coordinate(E2, hi) / Coordinate(E1, hi);
    const double d = B1 - B2;
    if (std::fabs(d) >= 1e-6) {
        const double q2 = (A2 - A1) / d, q1 = A1 + B1 * q2;
        const double p1 = k1 + l1 * q1, p2 = k2 + l2 * q2;
        const KvgVector3d c1 = s1.Q + p1 * s1.Su() + q1 * s1.Sv();
        const KvgVector3d c2 = s2.Q + p2 * s2.Su() + q2 * s2.Sv();
        const double gap = (c1 - c2).Length();
        // The third coordinate was not used, so the two results need not agree. A gap above both
        // limits shows a poor choice, and the normal conditions decide.
        if (gap <= 5.0 * tol || gap <= 1e-7)
            return 0.5 * (c1 + c2);
        return normalConditions();
    }
    if (B1 == 0.0)
        return s1.Q + (k1 + l1 * A1) * s1.Su() + A1 * s1.Sv();
    return normalConditions();
}

} // namespace

// Gives the point, C' and C'' for orders 0 to 2. The direction comes from the cross product of the
// surface normals and the length from the chart's parameter rate, so C' fits the parameters in
// use. A segment at a hard end is treated as its straight chord, as EvaluateInside does, so that
// point and derivative agree.
KvStatus KvgIntersectionCurve::EvaluateLocalDerivatives(double t, int order, bool, double tol, bool noRangeCheck,
                                                        KvgVector3d* out) const {
    if (order > 2 || order < 0)
        return kKvSevere;
    // Evaluation fills the cache, the chart and the reversal bits of a curve that callers hold as const.
    auto& self = const_cast<KvgIntersectionCurve&>(*this);
    std::int32_t segment = 0;
    KvgVector2d uv[2];
    KvgVector3d point;
    KvStatus status = self.EvaluatePoint(t, noRangeCheck, tol, &segment, &point, uv[0], uv[1]);
    if (status != kKvOk)
        return status;
    out[0] = point;
    if (order == 0)
        return kKvOk;
    const int n = static_cast<int>(chartPoints.GetCount());
    const KvgVector3d zero{0.0, 0.0, 0.0};
    int s = segment;
    // The last chart point starts no segment and uses the one before it. On a one-point chart this
    // gives -1, which below means that there is no chord.
    if (s + 1 >= n)
        --s;
    auto P = [&](int i) -> const KvgChartPoint& { return chartPoints[i]; };
    // A single chart point has no chord: its stored tangent is the derivative.
    if (n == 1 && startLimit.kind == 1) {
        out[1] = P(0).tangent;
        if (order == 2)
            out[2] = zero;
        return kKvOk;
    }
    if (s >= 0 && CheckLimitSegment(s, false)) {
        // The slope of the linear interpolation between both chart points; it is constant, so the
        // second derivative is 0.
        out[1] = (1.0 / (P(s + 1).parameter - P(s).parameter)) * (P(s + 1).point - P(s).point);
        if (order == 2)
            out[2] = zero;
        return kKvOk;
    }
    CurvaturePart part[2];
    bool singular = false;
    const bool fromNormals = s == -1 || (HasBothPairs(P(s)) && HasBothPairs(P(s + 1)));
    KvgVector3d raw;
    if (fromNormals) {
        for (int i = 0; i < 2; ++i) {
            const KvgSurface* surface = Surface(i);
            // Failed surface calls leave a zero normal: the point then counts as singular or takes the chord.
            if (order == 1) {
                // For the first derivative the normals suffice; the second derivatives are
                // evaluated for order 2 alone.
                KvgVector3d normal;
                if (surface->EvaluateNormal(uv[i], tol / 2.0, true, normal) == kKvOk)
                    part[i].N = normal;
            } else if (surface->EvaluateDerivatives(uv[i], 2, tol / 2.0, true, part[i].d, true, true) == kKvOk) {
                part[i].M = part[i].Su().Cross(part[i].Sv());
                part[i].N = Unit(part[i].M);
            }
        }
        raw = part[0].N.Cross(part[1].N);
        if (raw.SquaredLength() < kNullSquared) {
            // The normals are parallel and give no direction. The chord, laid into the tangent
            // plane, replaces it, and the second derivative is later set to 0.
            KvgVector3d chord = n == 1 ? P(0).tangent : s == -1 ? P(1).point - P(0).point : P(s + 1).point - P(s).point;
            (void)RemoveComponentAlong(chord, part[0].N); // a projection cannot fail
            raw = chord;
            singular = true;
        }
    } else {
        raw = P(s + 1).point - P(s).point;
    }
    if (startLimit.kind == 1 && t == P(0).parameter)
        raw = P(0).tangent;
    if (endLimit.kind == 1 && t == P(n - 1).parameter)
        raw = P(n - 1).tangent;
    const KvgVector3d T = Unit(raw);
    // Neither normals nor chord gave a direction, so there is no derivative to return.
    if (T.SquaredLength() == 0.0)
        return kKvSevere;
    double sigma = 1.0;
    if (s == -1) {
        const double along = P(0).tangent.Dot(T);
        // Without a segment the parameter is taken as length along the start tangent, so C' is
        // scaled until its part along that tangent is 1.
        sigma = along != 0.0 ? 1.0 / along : 1.0;
    } else {
        const KvgVector3d C = P(s + 1).point - P(s).point;
        const double dt = P(s + 1).parameter - P(s).parameter;
        const double chord = C.Length();
        double f = P(s).parameterPerLength;
        // The stored rate may be missing (0) or unusable: it is the parameter step per chord length.
        if (!(f > 0.0) || !std::isfinite(f))
            f = chord > 0.0 ? dt / chord : 0.0;
        const double along = C.Dot(T);
        if (std::fabs(along) < 1e-12 * chord || !(f > 0.0))
            sigma = dt != 0.0 ? chord / dt : 1.0;
        else
            sigma = (dt / (f * f)) / along;
    }
    const KvgVector3d C1 = sigma * T;
    out[1] = C1;
    if (order == 1)
        return kKvOk;
    const bool plane1 = Surface(0)->IsKindOf(KvgPlane::kClassId);
    const bool plane2 = Surface(1)->IsKindOf(KvgPlane::kClassId);
    // Two planes meet in a line, which has no curvature. With a raw tangent shorter than 0.001 the
    // surfaces nearly touch, the conditions below are close to singular, and 0 is returned
    // instead.
    if (singular || raw.SquaredLength() < 1e-6 || (plane1 && plane2)) {
        out[2] = zero;
        return kKvOk;
    }
    for (CurvaturePart& p : part) {
        status = ComputeCurvaturePart(C1, p);
        if (status != kKvOk)
            return status;
    }
    if (plane1) {
        out[2] = SecondOnPlane(C1, part[0], part[1]);
        return kKvOk;
    }
    if (plane2) {
        out[2] = SecondOnPlane(C1, part[1], part[0]);
        return kKvOk;
    }
    // SecondOnTwoSurfaces divides by products of C' with first derivatives. The four of them are
    // checked, and one that is perpendicular to C' takes the simpler route with its partner as E.
    const KvgVector3d* directions[4][2] = {{&part[0].d[3], &part[0].d[1]},
                                           {&part[0].d[1], &part[0].d[3]},
                                           {&part[1].d[3], &part[1].d[1]},
                                           {&part[1].d[1], &part[1].d[3]}};
    for (int k = 0; k < 4; ++k) {
        if (std::fabs(C1.Dot(*directions[k][0])) < 1e-12) {
            // Entries 0 and 1 belong to the first surface, 2 and 3 to the second.
            const int i = k / 2;
            out[2] = SecondAlongOneSurface(C1, part[i], part[1 - i], *directions[k][0], *directions[k][1]);
            return kKvOk;
        }
    }
    out[2] = SecondOnTwoSurfaces(C1, part[0], part[1], tol);
    return kKvOk;
}

// Builds a box along the axes from the chart points inside the interval and the curve at its ends,
// then widens it by a margin, because the curve may bulge beyond the points used.
KvStatus KvgIntersectionCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    // Unit axes cannot fail.
    (void)box.SetAxes(KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    for (KvgInterval& interval : box.intervals)
        interval.SetEmpty();
    const int n = static_cast<int>(chartPoints.GetCount());
    const double a = own.min, b = own.max;
    auto addCurvePoint = [&](double t) {
        KvgVector3d p;
        // Evaluated without extrapolation, so that asking for a box does not lengthen the chart.
        const KvStatus status = EvaluateLocal(t, 5e-9, false, p);
        if (status == kKvOk)
            (void)box.AddPoint(p); // adding a point cannot fail
        return status;
    };
    // i becomes the first chart point at or after the start of the interval.
    int i = 0;
    while (i < n && chartPoints[i].parameter < a)
        ++i;
    int first = 0, last = 0;
    KvStatus status = kKvOk;
    if (i == n) {
        // The interval lies beyond the chart: six samples of the curve.
        for (int j = 0; j <= 5 && status == kKvOk; ++j)
            status = addCurvePoint((1.0 - j / 5.0) * a + (j / 5.0) * b);
        if (status != kKvOk)
            return status;
        // No chart point lies inside; the equal indices keep the margin below from looking at any
        // segment.
        first = n - 1;
        last = n - 1;
    } else {
        if (chartPoints[i].parameter > a) {
            if ((status = addCurvePoint(a)) != kKvOk)
                return status;
            // first names the point before the interval, -1 if the interval starts before the
            // chart. With parameters 0, 1, 2, 3 and an interval from 0.5 to 2.5, first is 0, k
            // becomes 2, and points 1 and 2 are added beside the two evaluated ends.
            first = i - 1;
        } else {
            (void)box.AddPoint(chartPoints[i].point); // adding a point cannot fail
            first = i;
        }
        int k = n - 1;
        while (k > std::max(first, 0) && chartPoints[k].parameter > b)
            --k;
        if (chartPoints[k].parameter < b || chartPoints[k].parameter > b) {
            if ((status = addCurvePoint(b)) != kKvOk)
                return status;
        } else {
            (void)box.AddPoint(chartPoints[k].point); // adding a point cannot fail
        }
        // If even the chart point where the search stopped is beyond b, no inner point is left and
        // the loop below must not run.
        last = chartPoints[k].parameter > b ? first : k;
        for (int j = first + 1; j <= last; ++j)
            (void)box.AddPoint(chartPoints[j].point); // adding a point cannot fail
    }
    if (n > 1) {
        double S = 0.0, span = 0.0;
        // S is the largest parameter step of the whole chart, span the largest among the segments
        // between the points used.
        for (int j = 0; j + 1 < n; ++j)
            S = std::max(S, chartPoints[j + 1].parameter - chartPoints[j].parameter);
        for (int j = std::max(first + 1, 0); j < last; ++j)
            span = std::max(span, chartPoints[j + 1].parameter - chartPoints[j].parameter);
        if (span == 0.0)
            span = std::max(b - a, 0.0);
        double m = tolerance > 1.0 ? 0.001 * span : tolerance * span;
        // The margin shrinks with the steps inside: a tolerance of 0.01, a span of 2 and S = 4
        // give 1.25 * 0.02 / 4 = 0.00625. The tolerance is its upper bound.
        m = S > 0.0 ? std::min(tolerance, 1.25 * m / S) : tolerance;
        for (KvgInterval& interval : box.intervals) {
            interval.min -= m;
            interval.max += m;
        }
    }
    return kKvOk;
}

KvStatus KvgIntersectionCurve::ProjectPointAllRefined(const KvgInterval* range, const KvgVector3d& point,
                                                      double precision, double limit, const double* knownDistance,
                                                      bool noRangeCheck, KvgArrayOfCurveProjection& list) const {
    // The zero-like precision is answered from the chart chords alone when one place stands out.
    if (noRangeCheck || precision != 1e-8)
        return KvgCurve::ProjectPointAllRefined(range, point, precision, limit, knownDistance, noRangeCheck, list);
    // From here on the answer is tried from the chart alone, without touching the surfaces: one
    // chord or chart point near the point, or else a near end. Whatever is unclear goes to the
    // base class.
    list.Reset();
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n < 2)
        return KvgCurve::ProjectPointAllRefined(range, point, precision, limit, knownDistance, noRangeCheck, list);
    // The chart is in local coordinates, so the point is taken back through the transform before
    // it is compared.
    KvgVector3d X = point;
    if (m_transform)
        m_transform->InverseTransformPoint(point, X);
    KvgInterval r;
    if (range)
        r = KvgInterval(MapParameter(range->min), MapParameter(range->max));
    else if (m_param)
        r = KvgInterval(MapParameter(m_param->GetInterval().min), MapParameter(m_param->GetInterval().max));
    // A mapping with a negative coefficient reverses the interval.
    if (r.min > r.max)
        std::swap(r.min, r.max);
    const double h0 = std::max(precision, limit);
    const double reach = std::max(1e-4, tolerance);
    std::vector<double> candidates;
    std::vector<KvgVector3d> feet;
    auto P = [&](int i) -> const KvgChartPoint& { return chartPoints[i]; };
    for (int i = 0; i + 1 < n; ++i) {
        if (P(i).parameter < r.min || P(i).parameter > r.max || P(i + 1).parameter < r.min ||
            P(i + 1).parameter > r.max)
            continue;
        const KvgVector3d c = P(i + 1).point - P(i).point;
        const double L = c.Length();
        if (L == 0.0)
            continue;
        double h = h0;
        if (i > 0) {
            double angle = 0.0;
            const KvStatus status = KvgVector3d::Angle(P(i).point - P(i - 1).point, c, angle);
            if (status != kKvOk)
                return status;
            // The catch radius around a chart point grows with the bend there: on a straight run
            // sin(angle) is 0 and the chords decide, while a right angle gives the full h0.
            h = std::sin(angle) * h0;
        }
        if ((X - P(i).point).Length() < h) {
            candidates.push_back(P(i).parameter);
            feet.push_back(P(i).point);
            continue;
        }
        const double e = (X - P(i).point).Dot(c) / L;
        if (e < 0.0 || e > L)
            continue;
        const KvgVector3d foot = P(i).point + (e / L) * c;
        if ((X - foot).SquaredLength() <= reach * reach) {
            candidates.push_back(P(i).parameter + (P(i + 1).parameter - P(i).parameter) * e / L);
            feet.push_back(foot);
        }
    }
    // Two or more places are in question, and the chords are too coarse to choose between them.
    if (candidates.size() > 1)
        return KvgCurve::ProjectPointAllRefined(range, point, precision, limit, knownDistance, noRangeCheck, list);
    KvgCurveProjection record;
    record.kind = 0;
    if (candidates.size() == 1) {
        record.parameter = UnmapParameter(candidates[0]);
        // The record carries the limit as its distance, not the one measured to the chord.
        record.distance = limit;
        record.point = feet[0];
    } else {
        const KvgVector3d c0 = Unit(P(1).point - P(0).point), cn = Unit(P(n - 1).point - P(n - 2).point);
        const double x1 = (X - P(0).point).Dot(c0), x2 = (X - P(n - 1).point).Dot(cn);
        // Compares how far the point lies along the end chords from either end and takes the end
        // with the smaller amount.
        const int end = std::fabs(x2) > std::fabs(x1) || (n == 2 && x1 < 0.0) ? 0 : n - 1;
        record.parameter = UnmapParameter(P(end).parameter);
        record.distance = (X - P(end).point).Length();
        record.point = P(end).point;
        // An end outside the limit does not count as an answer, and the full search runs.
        if (limit < record.distance)
            return KvgCurve::ProjectPointAllRefined(range, point, precision, limit, knownDistance, noRangeCheck, list);
    }
    if (m_transform) {
        const KvgVector3d local = record.point;
        m_transform->TransformPoint(local, record.point);
    }
    list.Append(record);
    return kKvOk;
}

// Finds the own parameters of a point in three steps: candidates from the local minima of the
// distance to the chords, a selection and order that depend on clamp and knownDistance, and a
// projection from each candidate. Several parameters may result. An empty chart gives an empty
// list and kKvOk.
KvStatus KvgIntersectionCurve::GetLocalParameter(bool clamp, const KvgVector3d& X, double tol, bool noRangeCheck,
                                                 KvgArrayOfDouble& own, const double* knownDistance,
                                                 const double*) const {
    own.Reset();
    const int n = static_cast<int>(chartPoints.GetCount());
    if (n == 0)
        return kKvOk;
    auto P = [&](int i) -> const KvgChartPoint& { return chartPoints[i]; };
    // The file's points carry the 0x04 bit; marched ones are scanned only with noRangeCheck.
    int first = 0, last = n - 1;
    if (!noRangeCheck) {
        int f = -1, l = -1;
        for (int i = 0; i < n; ++i) {
            if (P(i).kind & 0x04) {
                if (f < 0)
                    f = i;
                l = i;
            }
        }
        // If no point carries the mark, the whole chart is scanned.
        if (f >= 0) {
            first = f;
            last = l;
        }
    }
    // How far the curve may lie from its chords, so distances measured to chords are compared with
    // this allowance.
    const double wtol = std::max(0.003, tolerance);
    struct Candidate {
        double parameter;
        double distance;
    };
    std::vector<Candidate> candidates;
    std::vector<double> d, c;
    for (int i = first; i < last; ++i) {
        const KvgVector3d chord = P(i + 1).point - P(i).point;
        double di = 0.0, ci = 0.0;
        // A null chord has no foot; its middle stands for it in both place and parameter.
        if (chord.SquaredLength() < kNullSquared) {
            ci = 0.5 * (P(i).parameter + P(i + 1).parameter);
            di = (X - 0.5 * (P(i).point + P(i + 1).point)).Length();
        } else {
            double f = 0.0;
            const KvStatus status = ProjectPointOnSegment(P(i).point, P(i + 1).point, X, di, f, nullptr);
            // A chord that fails is left out, so from here on d and c are numbered by the chords
            // kept and not by chart index.
            if (status != kKvOk)
                continue;
            ci = P(i).parameter + f * (P(i + 1).parameter - P(i).parameter);
        }
        d.push_back(di);
        c.push_back(ci);
    }
    const int m = static_cast<int>(d.size());
    int nearest = 0;
    // The same rules for minima as in FindNearestChartParameter, plateaus included; here the
    // candidates are all kept instead of one being chosen.
    for (int i = 0; i < m; ++i) {
        if (d[i] < d[nearest])
            nearest = i;
        if (i == 1 && d[1] > d[0])
            candidates.push_back({c[0], d[0]});
        if (i >= 2 && d[i] > d[i - 1]) {
            int j = i - 2;
            while (j >= 0 && d[j] == d[i - 1])
                --j;
            if (j < 0 || d[j] > d[i - 1])
                candidates.push_back({c[i - 1], d[i - 1]});
        }
        if (i >= 2 && i == m - 1 && d[i] <= d[i - 1])
            candidates.push_back({c[i], d[i]});
    }
    const double tFirst = P(first).parameter, tLast = P(last).parameter;
    const double t0 = P(0).parameter, tN = P(n - 1).parameter;
    // On a periodic curve the two ends of the chart are one place. A candidate exactly on that
    // seam is dropped while another one remains, the end before the start.
    if (IsPeriodic(nullptr) && candidates.size() >= 2) {
        const bool atStart = candidates.front().parameter == t0, atEnd = candidates.back().parameter == tN;
        if (atEnd)
            candidates.pop_back();
        else if (atStart)
            candidates.erase(candidates.begin());
    }
    // No minimum was found, as with one chord. The nearest chord serves, or the first point when
    // there is no chord.
    if (candidates.empty()) {
        if (m > 0)
            candidates.push_back({c[nearest], d[nearest]});
        else
            candidates.push_back({tFirst, (X - P(first).point).Length()});
    }
    // The ends are spared when far candidates are dropped, whatever their distance.
    auto isEnd = [&](const Candidate& k) { return k.parameter == tFirst || k.parameter == tLast; };
    auto dropFarther = [&](double bound) {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](const Candidate& k) { return !isEnd(k) && k.distance > bound; }),
                         candidates.end());
    };
    if (clamp && candidates.size() > 1) {
        double smallest = candidates[0].distance;
        for (const Candidate& k : candidates)
            smallest = std::min(smallest, k.distance);
        // With a smallest distance of 0.1, a width of 0.003 and tol = 0.001, candidates up to
        // 0.104 stay.
        dropFarther(wtol + smallest + tol);
    }
    if (knownDistance) {
        if (clamp && *knownDistance == 0.0)
            dropFarther(wtol + tol);
        if (candidates.size() > 1)
            dropFarther(wtol + *knownDistance + tol);
        // The candidate whose distance is closest to the known one is tried first. The stable sort
        // leaves equals in chart order, so results do not change from run to run.
        std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& x, const Candidate& y) {
            return std::fabs(x.distance - *knownDistance) < std::fabs(y.distance - *knownDistance);
        });
    } else if (candidates.size() > 1) {
        // A candidate at an end that the point lies beyond goes last.
        std::vector<Candidate> beyond;
        for (auto it = candidates.begin(); it != candidates.end();) {
            const bool before = it->parameter == t0 && (X - P(0).point).Dot(P(0).tangent) < 0.0;
            const bool after = it->parameter == tN && (X - P(n - 1).point).Dot(P(n - 1).tangent) > 0.0;
            if (before || after) {
                beyond.push_back(*it);
                it = candidates.erase(it);
            } else {
                ++it;
            }
        }
        candidates.insert(candidates.end(), beyond.begin(), beyond.end());
    }
    KvgVector3d model = X;
    if (m_transform)
        m_transform->TransformPoint(X, model);
    KvgInterval range;
    // A curve without a mapping (one marched here) has an empty range: only unchecked candidates pass it.
    (void)GetRange(range);
    const bool filter = clamp && knownDistance && *knownDistance == 0.0;
    std::vector<double> distances;
    for (const Candidate& k : candidates) {
        const double start = UnmapParameter(k.parameter);
        bool found = false;
        KvgCurveProjection record;
        bool accepted = false;
        if (!useBaseCurveProjection) {
            // The start is this candidate. Without the flag the projection would search the chords
            // again and could bring several candidates to the same place.
            chartStartGiven = 1;
            const KvStatus status =
                ProjectPoint(&range, model, start, filter ? 1 : 0, tol, noRangeCheck, found, record, true);
            chartStartGiven = 0;
            // A foot must lie in the range, unless that check is off, and must match the known
            // distance within tol if there is one.
            accepted = status == kKvOk && found &&
                       (noRangeCheck || (record.parameter >= range.min && record.parameter <= range.max)) &&
                       (!knownDistance || std::fabs(record.distance - *knownDistance) <= tol);
        }
        if (!accepted) {
            found = false;
            // The second try uses the general projection. If it finds nothing either, the
            // candidate is dropped without an error.
            const KvStatus status =
                KvgCurve::ProjectPoint(&range, model, start, 0, tol, noRangeCheck, found, record, true);
            if (status != kKvOk || !found)
                continue;
        }
        own.Append(MapParameter(record.parameter));
        distances.push_back(record.distance);
        // With clamp the first foot on the point ends the search, so the order of the candidates
        // decides which parameter is returned.
        if (clamp && record.distance < tol)
            break;
    }
    if (knownDistance && own.GetCount() > 1) {
        const double bound = std::fabs(*knownDistance + tol);
        // Runs backwards, so that a removal does not shift the entries still to be compared with
        // distances.
        for (int i = static_cast<int>(own.GetCount()) - 1; i >= 0; --i)
            if (distances[static_cast<std::size_t>(i)] > bound)
                own.RemoveAt(i);
    }
    return kKvOk;
}

namespace {

// A sample of the curve: parameter, point and first derivative.
struct ChartSample {
    double t = 0.0;
    KvgVector3d p, d;
};

// Halving deeper than this ends the sampling with -1.
constexpr int kMaxSpanDepth = 19;

} // namespace

// Samples the curve over a range into three parallel arrays, from start to end. A tolerance
// coarser than the curve's own takes the chart's parameters as they are; a finer one halves each
// span until its middle lies close to a cubic through both ends. The arrays are added to, not
// emptied.
KvStatus KvgIntersectionCurve::GetChartPointsInRange(const double range[2], const double* tolerance,
                                                     const bool* testFlag, KvgArrayOfDouble* parameters,
                                                     KvgArrayOfVector3d* points, KvgArrayOfVector3d* derivatives) {
    const double tol = *tolerance;
    const double t0 = range[0], t1 = range[1];
    double period = 0.0;
    if (m_param && m_param->IsKindOf(KvgPeriodicParam1d::kClassId)) {
        const KvStatus status = m_param->GetPeriod(period);
        if (status != kKvOk)
            return status;
    }
    // The chart's parameters, three times shifted by -p, 0 and +p on a periodic curve, so that a range across the
    // seam finds breakpoints.
    std::vector<double> L;
    const int count = static_cast<int>(chartPoints.GetCount());
    const int copies = period != 0.0 ? 3 : 1;
    for (int k = 0; k < copies; ++k) {
        // With a period of 10 and a chart from 0 to 10 the shifts are -10, 0 and 10, so
        // breakpoints from -10 to 20 are at hand.
        const double shift = period != 0.0 ? -period + k * std::fabs(period) : 0.0;
        for (int i = 0; i < count; ++i)
            L.push_back(chartPoints[i].parameter + shift);
    }
    const int n = static_cast<int>(L.size());
    auto evaluate = [&](double t, double evalTol, ChartSample& out) {
        KvgVector3d d[2];
        // Evaluated with extrapolation allowed, which can lengthen the chart during sampling. The
        // breakpoints were copied beforehand, so the loops are not disturbed.
        const KvStatus status = EvaluateDerivatives(t, 1, evalTol, true, d, true, 0);
        if (status == kKvOk) {
            out.t = t;
            out.p = d[0];
            out.d = d[1];
        }
        return status;
    };
    auto append = [&](const ChartSample& s) {
        parameters->Append(s.t);
        points->Append(s.p);
        derivatives->Append(s.d);
    };
    auto sampleAt = [&](double t) {
        ChartSample s;
        const KvStatus status = evaluate(t, tol / 2.0, s);
        if (status == kKvOk)
            append(s);
        return status;
    };
    if (tol > this->tolerance) {
        KvStatus status = sampleAt(t0);
        if (status != kKvOk)
            return status;
        bool started = false;
        for (int k = 1; k < n; ++k) {
            // The copies of a closed chart meet at the seam point twice.
            if (L[k] == L[k - 1])
                continue;
            if (!started) {
                if (t0 >= L[k])
                    continue;
                started = true;
                // A breakpoint less than a tenth of its step after the start is left out, which
                // avoids two samples almost on top of each other.
                if (L[k] - t0 < (L[k] - L[k - 1]) / 10.0)
                    continue;
            }
            // The same at the end: with steps of 1, a breakpoint at 5 and t1 = 5.05, the rest of
            // 0.05 is below a tenth, so 5 is left out and t1 closes the list.
            if (L[k] >= t1 || L[k] - L[k - 1] > 10.0 * (t1 - L[k]))
                break;
            if ((status = sampleAt(L[k])) != kKvOk)
                return status;
        }
        return sampleAt(t1);
    }
    const bool flatAlways = testFlag && *testFlag;
    // Whether the middle of the span lies within tol of the span's Hermite cubic with unit end tangents.
    auto isFlat = [&](const ChartSample& a, const ChartSample& b, const KvgVector3d& middle, bool& flat) {
        flat = true;
        if (flatAlways)
            return kKvOk;
        const double h = b.t - a.t;
        // Unit tangents times the parameter length of the span: the cubic is built as if the
        // parameter were arc length.
        const KvgVector3d A = h * Unit(a.d), B = h * Unit(b.d);
        KvgArrayOfVector3d poles;
        poles.Append(a.p);
        poles.Append(a.p + (1.0 / 3.0) * A);
        poles.Append(b.p - (1.0 / 3.0) * B);
        poles.Append(b.p);
        KvgArrayOfDouble knots;
        knots.Append(0.0);
        knots.Append(1.0);
        // Multiplicity 4 at both ends makes the cubic a single Bezier piece through the first and
        // last pole; the inner poles sit a third of the way along the end tangents.
        KvgArrayOfUInt mults;
        mults.Append(4);
        mults.Append(4);
        const bool notPeriodic = false;
        KvgBSplineCurve* made = nullptr;
        const KvStatus status = CreateBSplineCurve(poles, nullptr, knots, mults, 3, 3, &notPeriodic, &made);
        KvHandleT<KvgCurve> cubic(AsCurveOrDelete(made));
        if (status != kKvOk || !cubic)
            return kKvSevere;
        const KvgInterval unit(0.0, 1.0);
        bool found = false;
        KvgCurveProjection foot;
        // The distance is measured to the nearest place on the cubic and not to its middle, so an
        // uneven parameter speed alone does not cause a split.
        if (cubic->ProjectPoint(&unit, middle, 0.5, 0, tol / 2.0, false, found, foot, false) != kKvOk || !found)
            return kKvSevere;
        flat = foot.distance <= tol;
        return kKvOk;
    };
    std::function<KvStatus(const ChartSample&, const ChartSample&, int)> subdivide =
        [&](const ChartSample& a, const ChartSample& b, int depth) -> KvStatus {
        // Each level halves the span. At depth 20 the halving gives up with an error instead of
        // going on at a place that does not smooth out.
        if (depth > kMaxSpanDepth)
            return kKvSevere;
        ChartSample m;
        // Much finer than tol, so that the error of the sample itself does not decide the test.
        KvStatus status = evaluate(0.5 * (a.t + b.t), tol / 100.0, m);
        if (status != kKvOk)
            return status;
        bool flat = true;
        if ((status = isFlat(a, b, m.p, flat)) != kKvOk)
            return status;
        if (flat) {
            // Only the end of the span is added. Its start was added by the span before it, and
            // working from left to right keeps the list in order and free of repeats.
            append(b);
            return kKvOk;
        }
        status = subdivide(a, m, depth + 1);
        return status == kKvOk ? subdivide(m, b, depth + 1) : status;
    };
    ChartSample previous;
    KvStatus status = evaluate(t0, tol / 2.0, previous);
    if (status != kKvOk)
        return status;
    append(previous);
    if (n == 1)
        return kKvOk;
    bool started = false;
    for (int i = 0; i + 1 < n; ++i) {
        const int j = i + 1;
        if (L[j] == L[i])
            continue;
        if (!started) {
            if (t0 >= L[j])
                continue;
            started = true;
            if (i != n - 2 && L[j] - t0 < (L[j] - L[i]) / 10.0)
                continue;
        }
        // Chart points next to a hard end are not used as breakpoints; the span runs on to the
        // following one.
        if ((j == 1 && startLimit.kind == 1 && n > 2) || (j == n - 2 && endLimit.kind == 1 && n > 2))
            continue;
        const bool lastPass = L[j] >= t1 || L[j] - L[i] > 10.0 * (t1 - L[j]);
        ChartSample end;
        // The last span ends at t1 itself and not at the breakpoint beyond or just before it.
        if ((status = evaluate(lastPass ? t1 : L[j], tol / 2.0, end)) != kKvOk)
            return status;
        if ((status = subdivide(previous, end, 0)) != kKvOk)
            return status;
        previous = end;
        if (lastPass)
            break;
    }
    // A range that ends beyond the last breakpoint still reaches its end.
    if (previous.t < t1) {
        ChartSample end;
        if ((status = evaluate(t1, tol / 2.0, end)) != kKvOk)
            return status;
        return subdivide(previous, end, 0);
    }
    return kKvOk;
}
