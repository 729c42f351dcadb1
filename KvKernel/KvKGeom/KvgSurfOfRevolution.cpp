/*
 * Handles a surface made by turning a profile curve about the Z direction of a placement: own u is
 * the angle, own v the profile parameter. Sampling the profile decides how points are inverted: if
 * it lies in the plane of the placement's X and Z, the point is turned into that plane and
 * projected on the profile, and otherwise a cached B-spline surface gives seeds for Newton steps.
 * On a bounded box, feet on its borders are added to what either way finds. The profile may be
 * absent, in which case GetProfile derives it from the iso curve at angle 0 and keeps it. Scaling,
 * range changes and extension alter the profile, drop the caches and sample it again, in that
 * order.
 */
#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"

#include "KvKernel/KvKGeom/KvgAngleParam1d.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSatOffIntCur.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineConversions.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;
constexpr std::uint32_t kLineClassId = 14305;
constexpr std::uint32_t kEllipseClassId = 14303;

// The placement that turns points about the line (origin, direction) by the angle.
KvStatus TurnAbout(const KvgVector3d& origin, const KvgVector3d& direction, double angle, KvgTransform& out) {
    out = KvgTransform();
    return out.Rotate(origin, direction, angle);
}

// p is read as coordinates along the axes of the frame. For a frame made by TurnAbout the result
// is the point p turned about that line.
KvgVector3d Place(const KvgAxis2Placement& frame, const KvgVector3d& p) {
    return frame.GetOrigin() + p.x * frame.GetXDirection() + p.y * frame.GetYDirection() + p.z * frame.GetZDirection();
}

// The options of the cached approximations: cubic, at most degree 9, within the tolerance.
KvgBSplineOptions ApproximationOptions(double tolerance) {
    // The flag has to be set and the degree limit has to be 9: ConvertLocalToBSpline answers
    // kKvUndefinedFct when the flag is clear and kKvSevere when maxDegree is below 9.
    KvgBSplineOptions options;
    options.failInsteadOfApproximating = 1;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = tolerance;
    options.factor = 1.0;
    return options;
}

// The angle about the axis (origin, direction) that turns the point from towards the target: the nearest point of
// the circle the point sweeps. 0 when either lies on the axis, where every angle is as near.
double AngleTowards(const KvgVector3d& origin, const KvgVector3d& direction, const KvgVector3d& from,
                    const KvgVector3d& target) {
    const KvgVector3d a = from - origin;
    const KvgVector3d b = target - origin;
    // The parts along the axis are removed, so just the directions seen along it count; direction
    // must be a unit vector for this.
    const KvgVector3d ra = a - a.Dot(direction) * direction;
    const KvgVector3d rb = b - b.Dot(direction) * direction;
    if (ra.Length() < 1e-12 || rb.Length() < 1e-12)
        return 0.0;
    // Both arguments carry the same factor |ra| |rb|, so no normalizing is needed. For the axis Z,
    // from (2, 0, 0) and target (0, 3, 5), the values are 6 and 0, which gives a quarter turn. The
    // result lies between -pi and pi, and callers wrap it into their own range.
    return std::atan2(direction.Cross(ra).Dot(rb), ra.Dot(rb));
}

// The parameter in [lo, hi] of the curve point nearest to q: the nearest of 17 samples, ends included, then
// Newton on C'(t) . (C(t) - q) held in the range, kept when it ends nearer.
KvStatus NearestOnCurve(const KvgCurve& curve, const KvgVector3d& q, double lo, double hi, double& t) {
    // Newton finds just the minimum next to its start, so the samples have to pick the right
    // valley first. A range from 0 to 8 is sampled every 0.5.
    constexpr int kSamples = 16;
    constexpr int kNewtonSteps = 30;
    double best = -1.0;
    t = lo;
    for (int i = 0; i <= kSamples; ++i) {
        // The last sample takes hi itself, because the rounded formula could land just past it,
        // and the curve is evaluated without extrapolation.
        const double s = i == kSamples ? hi : lo + (hi - lo) * i / kSamples;
        KvgVector3d p;
        const KvStatus status = curve.Evaluate(s, KvgSurface::kDefaultTolerance, false, p);
        if (status != kKvOk)
            return status;
        // A negative best marks that no sample has been taken yet.
        if (best < 0.0 || (p - q).Length() < best) {
            best = (p - q).Length();
            t = s;
        }
    }
    double s = t;
    for (int step = 0; step < kNewtonSteps; ++step) {
        KvgVector3d d[3];
        const KvStatus status = curve.EvaluateDerivatives(s, 2, KvgSurface::kDefaultTolerance, false, d, false, 0);
        if (status != kKvOk)
            return status;
        const KvgVector3d r = d[0] - q;
        const double f = d[1].Dot(r);
        // df is the derivative of f along the curve: the squared speed plus the curvature term C''
        // . r.
        const double df = d[1].Dot(d[1]) + d[2].Dot(r);
        // Where df is not positive the squared distance is not convex, and a step would lead
        // towards a maximum. The negated form also stops on a value that is not a number.
        if (!(df > 0.0))
            break;
        // The step is clamped to the range. If it is held at a bound twice, next equals s and the
        // loop counts as settled, so a minimum at an end finishes early.
        const double next = std::min(std::max(s - f / df, lo), hi);
        const bool settled = std::fabs(next - s) <= 1e-15 * (1.0 + std::fabs(s));
        s = next;
        if (settled)
            break;
    }
    KvgVector3d p;
    const KvStatus status = curve.Evaluate(s, KvgSurface::kDefaultTolerance, false, p);
    if (status != kKvOk)
        return status;
    // A Newton run that ended in a worse place is dropped and the best sample stands, so the
    // result is never farther away than the nearest sample.
    if ((p - q).Length() < best)
        t = s;
    return kKvOk;
}

template <class T> T* CopyOrNull(const T* source) {
    if (!source)
        return nullptr;
    return new T(*source);
}
} // namespace

KvgSurfOfRevolution::KvgSurfOfRevolution() = default;

KvgSurfOfRevolution::KvgSurfOfRevolution(const KvgVector3d& origin, const KvgVector3d& xDirection,
                                         const KvgVector3d& yDirection)
    : KvgSurface(origin, xDirection, yDirection) {}

// The caches are copied as objects of their own, while the profile handle is copied as it is. The
// stored deviation has to travel with the cached profile, since ConvertLocalToBSpline uses it to
// judge whether that profile is accurate enough.
KvgSurfOfRevolution::KvgSurfOfRevolution(const KvgSurfOfRevolution& other)
    : KvgSurface(other), m_axis(other.m_axis), m_profile(other.m_profile), m_tolerance(other.m_tolerance),
      m_profileBSplineDeviation(other.m_profileBSplineDeviation),
      m_profileInMeridianPlane(other.m_profileInMeridianPlane), m_invertBothHalves(other.m_invertBothHalves) {
    m_cachedBSplineSurface = CopyOrNull(other.m_cachedBSplineSurface.Get());
    m_cachedBSplineProfile = CopyOrNull(other.m_cachedBSplineProfile.Get());
}

KvgSurfOfRevolution::~KvgSurfOfRevolution() {
    ReleaseCaches();
}

std::uint32_t KvgSurfOfRevolution::GetClassId() const {
    return kClassId;
}

bool KvgSurfOfRevolution::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurface::IsKindOf(classId);
}

KvStatus KvgSurfOfRevolution::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // The stored handle is read directly and not through GetProfile, so collecting references
    // never creates a derived profile. The entry is null when there is none.
    referenced.Append(m_profile.object.Get());
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::Clone(KvgSurface** out) const {
    return MakeNew<KvgSurfOfRevolution>(out, *this);
}

bool KvgSurfOfRevolution::UsesNumericProjection() const {
    return true;
}

// ---- Evaluation ----------------------------------------------------------------------------------------------------

KvStatus KvgSurfOfRevolution::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                            KvgVector3d& point) const {
    // GetProfile may build and store the profile at this point, so even an evaluation can write to
    // the mutable handle.
    const KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvSevere;
    KvgVector3d c;
    const KvStatus status = profile->Evaluate(own.y, tolerance, extrapolate, c);
    if (status != kKvOk)
        return status;
    const KvgVector3d o = m_axis.GetOrigin();
    const KvgVector3d z = m_axis.GetZDirection();
    // a is the foot of the profile point on the axis and r the spoke from there. With the axis Z,
    // c = (3, 0, 4) and an angle of a quarter turn, a is (0, 0, 4), r is (3, 0, 0) and z x r is
    // (0, 3, 0), so the point is (0, 3, 4).
    const KvgVector3d a = o + (c - o).Dot(z) * z;
    const KvgVector3d r = c - a;
    point = a + std::cos(own.x) * r + std::sin(own.x) * z.Cross(r);
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                       const KvgLocalEvaluation& how, double tolerance,
                                                       KvgVector3d* derivatives) const {
    const bool extrapolate = how.extrapolate;
    const KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvNullPointer;
    // The entry for order i in u and k in v stands at i * row + k, so a call with orders 1 and 1
    // finds Sv at 1 and Su at 2. Entries the table does not cover keep the zero written here.
    const int row = orderV + 1;
    for (int i = 0; i < (orderU + 1) * row; ++i)
        derivatives[i] = KvgVector3d{};
    // The table holds the pure derivatives up to order 3 and the mixed ones of total order up to 3.
    const int nv = std::min(orderV, 3);
    KvgVector3d c[4];
    const KvStatus status = profile->EvaluateDerivatives(own.y, nv, tolerance, extrapolate, c, false, 0);
    if (status != kKvOk)
        return status;
    const KvgVector3d o = m_axis.GetOrigin();
    const KvgVector3d z = m_axis.GetZDirection();
    KvgVector3d axial[4];
    KvgVector3d radial[4];
    // The origin enters at order 0 alone. The higher orders are vectors, so they are split into
    // their axial and radial parts without it.
    axial[0] = o + (c[0] - o).Dot(z) * z;
    radial[0] = c[0] - axial[0];
    for (int k = 1; k <= nv; ++k) {
        axial[k] = c[k].Dot(z) * z;
        radial[k] = c[k] - axial[k];
    }
    // Each derivative by the angle turns the spoke by a further quarter turn, so order i is the
    // plain formula at own.x + i * pi / 2. The axial part does not depend on the angle and drops
    // out for every i above 0.
    const auto entry = [&](int i, int k) {
        const double angle = own.x + i * kHalfPi;
        KvgVector3d d = std::cos(angle) * radial[k] + std::sin(angle) * z.Cross(radial[k]);
        if (i == 0)
            d = d + axial[k];
        derivatives[i * row + k] = d;
    };
    entry(0, 0);
    for (int i = 1; i <= std::min(orderU, 3); ++i)
        entry(i, 0);
    for (int k = 1; k <= nv; ++k)
        entry(0, k);
    // Mixed entries are filled when both orders reach 2, and the third order ones when both reach
    // 3. With orders 1 and 1 entry 3 is zero, and the normal and border code below reads just
    // entries 0 to 2.
    if (orderU >= 2 && orderV >= 2)
        entry(1, 1);
    if (orderU >= 3 && orderV >= 3) {
        entry(2, 1);
        entry(1, 2);
    }
    return kKvOk;
}

// The regular case is the unit cross product of the two unit tangents. What follows deals with a
// tangent that vanishes, or with two that are parallel, and ends in kKvSevere if no direction can
// be settled.
KvStatus KvgSurfOfRevolution::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how,
                                                  double tolerance, KvgVector3d& normal) const {
    KvgVector3d d[4];
    KvStatus status = EvaluateLocalDerivatives(own, 1, 1, how.SkippingMixed(false), tolerance, d);
    if (status != kKvOk)
        return status;
    KvgVector3d su;
    KvgVector3d sv;
    const bool uOk = NormalizeVector3d(d[2], su, nullptr, 1e-24);
    const bool vOk = NormalizeVector3d(d[1], sv, nullptr, 1e-24);
    if (uOk && vOk && NormalizeVector3d(su.Cross(sv), normal, nullptr, 1e-24))
        return kKvOk;

    // A degenerate direction (a profile point on the axis): the normal of the plane through the axis and the
    // surviving tangent, oriented like the normal a little way off.
    const KvgVector3d z = m_axis.GetZDirection();
    KvgVector3d t;
    // Su is taken when Sv alone vanished, and Sv otherwise. If both vanished this fails, for no
    // tangent is left to build on.
    if (!NormalizeVector3d(!vOk && uOk ? d[2] : d[1], t, nullptr, 1e-24))
        return kKvSevere;
    // The double product is the part of the axis direction that is perpendicular to t. For t = (1,
    // 0, 0) and the axis Z it gives (0, 0, 1), the normal of a flat cap at its centre. A tangent
    // along the axis gives zero and fails.
    if (!NormalizeVector3d(t.Cross(z).Cross(t), normal, nullptr, 1e-24))
        return kKvSevere;
    // The step goes along the parameter that leaves the degenerate place: u when Sv vanished, and
    // otherwise v, which moves away from the axis.
    const bool stepU = !vOk;
    const KvgParam1d* mapping = stepU ? GetParam2d().GetUParam(true) : GetParam2d().GetVParam(true);
    if (!mapping)
        return kKvSevere;
    const KvgInterval user = mapping->GetInterval();
    // The user interval is turned into own parameters, and since A may be negative the ends are
    // sorted. With A = -1, B = 2 and an interval of 0 to 5 they are 2 and -3, so lo is -3 and hi
    // is 2.
    const double e0 = mapping->GetA() * user.min + mapping->GetB();
    const double e1 = mapping->GetA() * user.max + mapping->GetB();
    const double lo = std::min(e0, e1);
    const double hi = std::max(e0, e1);
    const double p = stepU ? own.x : own.y;
    // The step points away from the nearer end of the range and so stays inside. At p = 0 in a
    // range of 0 to 10 the two tries are at 0.01 and 0.1.
    const double sign = std::fabs(lo - p) <= std::fabs(hi - p) ? 1.0 : -1.0;
    for (const double s : {0.001, 0.01}) {
        KvgVector2d moved = own;
        (stepU ? moved.x : moved.y) += sign * s * (hi - lo);
        KvgVector3d near;
        // The qualified call goes to the base class, so this fallback does not call itself. Its
        // result settles the sign alone; the direction is still the one computed at the point.
        if (KvgSurface::EvaluateLocalNormal(moved, how.SkippingMixed(false), tolerance, near) == kKvOk) {
            if (normal.Dot(near) < 0.0)
                normal = -normal;
            return kKvOk;
        }
    }
    return kKvSevere;
}

// ---- Inversion -----------------------------------------------------------------------------------------------------

KvStatus KvgSurfOfRevolution::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                                 double halfTolerance, double tolerance, bool noClamp,
                                                 KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                 const double*) const {
    if (!m_profileInMeridianPlane)
        return GetApproximatedParameters(box, nearestOnly, local, halfTolerance, tolerance, noClamp, candidates,
                                         wantedDistance);
    // The array is not reset, so entries the caller already has are kept. The count marks where
    // the candidates of this call begin.
    const std::uint32_t first = candidates.GetCount();
    const KvStatus status =
        GetMeridianParameters(local, nearestOnly, halfTolerance, tolerance, noClamp, candidates, wantedDistance);
    // A full turn has no u borders, and without clamping the borders do not matter, so in both
    // cases the meridian feet are the whole answer.
    if (status != kKvOk || noClamp || box.uMax - box.uMin >= kTwoPi - 1e-12)
        return status;
    // On a partial turn a meridian foot may lie outside the box's u range: the feet on the bounds are added.
    for (std::uint32_t i = first; i < candidates.GetCount(); ++i) {
        // This is a copy because AppendBoundFeet appends to the array the entry comes from.
        const KvgVector2d c = candidates[int(i)];
        // The angle is first brought into the turn that starts at uMin. For a box from 0 to 1.57
        // an angle of -1 becomes 5.283 and lies outside. The first such foot is enough, since one
        // call looks at both u borders.
        if (c.x - kTwoPi * std::floor((c.x - box.uMin) / kTwoPi) > box.uMax + 1e-12)
            return AppendBoundFeet(box, local, c, tolerance, candidates);
    }
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetMeridianParameters(const KvgVector3d& local, bool nearestOnly, double halfTolerance,
                                                    double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                                    const double* wantedDistance) const {
    const KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvNullPointer;
    const KvgVector3d o = m_axis.GetOrigin();
    const KvgVector3d z = m_axis.GetZDirection();
    const KvgVector3d x = m_axis.GetXDirection();
    const KvgVector3d w = local - o;
    KvgInterval range;
    KvStatus status = profile->GetRange(range);
    if (status != kKvOk)
        return status;
    // The returned flag is not needed: without a periodic mapping the window is set to start at 0
    // with a length of 2 pi.
    double s0 = 0.0;
    double period = kTwoPi;
    GetOwnPeriodWindow(true, s0, period);
    // Both halves of the meridian plane are searched whatever the profile's samples showed, so that a profile
    // lying on the negative-X side is found as well.
    for (int pass = 0; pass < 2; ++pass) {
        // (z x w) x z is w without its part along the axis, so r points from the axis to the point
        // and xr is the direction of angle 0.
        const KvgVector3d r = z.Cross(w).Cross(z);
        const KvgVector3d xr = z.Cross(x).Cross(z);
        double u = 0.0;
        // On the axis no angle is defined, and u stays 0.
        if (r.Length() >= 1e-12) {
            status = KvgVector3d::Angle(xr, r, u);
            if (status != kKvOk)
                return status;
            // The sign comes from the side of X the point is on. For w = (0, -2, 1) about Z the
            // cross product points down, so a quarter turn becomes minus a quarter turn.
            if (xr.Cross(r).Dot(z) < 0.0)
                u = -u;
        }
        // In the second pass the profile is taken to lie on the other side of the axis: the angle
        // grows by a half turn and rho below turns negative, which together describe the same
        // point.
        if (pass == 1)
            u += kPi;
        u = WrapOwnParameter(true, u, false);
        const double height = w.Dot(z);
        KvgVector3d radial = w;
        status = RemoveComponentAlong(radial, z);
        if (status != kKvOk)
            return status;
        const double rho = pass == 0 ? radial.Length() : -radial.Length();
        // q is the point turned back into the plane of the profile. For w = (0, -2, 1) the passes
        // give x = 2 with -pi / 2 and x = -2 with pi / 2 before wrapping, both at height 1.
        const KvgVector3d q = o + height * z + rho * x;

        KvgArrayOfCurveProjection feet;
        status = profile->ProjectPointAll(&range, q, true, wantedDistance, halfTolerance, noClamp, feet, &tolerance);
        if (status != kKvOk)
            return status;
        // d is the distance of the point from the axis, which turns a difference in angle into a
        // length that can be compared with the tolerance.
        double d = 0.0;
        status = ComputePointLineDistance(o, z, q, d);
        if (status != kKvOk)
            return status;
        const int first = int(candidates.GetCount());
        for (const KvgCurveProjection& foot : feet) {
            // Nearest first: only the nearest feet of the profile when no more are asked for.
            if (nearestOnly && foot.distance > feet[0].distance + tolerance)
                break;
            const double t = foot.parameter;
            const int at = candidates.Append(KvgVector2d{u, t});
            // The start and the end of the period are the same place on the surface, so a foot
            // near either is snapped to it and entered at both. With s0 = 0, d = 10 and a
            // tolerance of 0.001, u = 0.00005 is 0.0005 away and gives the angles 0 and 2 pi. A
            // point on the axis has d = 0 and always takes this branch.
            if (std::fabs(u - s0) * d < tolerance) {
                candidates[at].x = s0;
                candidates.Append(KvgVector2d{s0 + period, t});
            } else if (std::fabs((u - s0) - period) * d < tolerance) {
                candidates[at].x = s0 + period;
                candidates.Append(KvgVector2d{s0, t});
            }
        }
        // Just the first candidate of the pass is refined, and just when the caller does not want
        // clamping.
        if (noClamp && int(candidates.GetCount()) > first) {
            // A foot whose surface point is off sideways from the point is refined by Newton inversion.
            const KvgVector2d c = candidates[first];
            KvgVector3d der[4];
            status = EvaluateLocalDerivatives(c, 1, 1, KvgLocalEvaluation::Extrapolating(true), kDefaultTolerance, der);
            if (status != kKvOk)
                return status;
            KvgVector3d n;
            if (!NormalizeVector3d(der[2].Cross(der[1]), n, nullptr, 1e-24)) {
                status = EvaluateLocalNormal(c, KvgLocalEvaluation::Extrapolating(true), kDefaultTolerance, n);
                if (status != kKvOk)
                    return status;
            }
            // At a true foot the offset to the point runs along the normal. What remains after
            // removing that part shows how far the foot is off.
            const KvgVector3d offset = local - der[0];
            const KvgVector3d sideways = offset - offset.Dot(n) * n;
            if (sideways.Length() >= halfTolerance) {
                // The inversion works on the placed surface and with user parameters, so the point
                // is transformed and the parameters unmapped before the call, then mapped back
                // after it.
                KvgVector3d placed = local;
                if (HasTransform())
                    GetTransform().TransformPoint(local, placed);
                bool found = false;
                KvgVector2d user;
                KvgVector3d footPoint;
                status = InvertPointOnSurface(*this, placed, UnmapUV(c, true), tolerance, found, user, footPoint);
                // The status is used here and not returned: if the refinement fails, the meridian
                // foot stays as the candidate.
                if (status == kKvOk && found)
                    candidates[first] = MapUV(user, true);
            }
        }
    }
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetApproximatedParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                                        double halfTolerance, double tolerance, bool noClamp,
                                                        KvgArrayOfVector2d& candidates,
                                                        const double* wantedDistance) const {
    // BuildApproximation of this class takes a local tolerance, so the conversion is done here,
    // once for both uses.
    const double localTolerance = ToLocalTolerance(m_tolerance);
    if (!m_cachedBSplineSurface) {
        const KvStatus status = BuildApproximation(localTolerance);
        if (status != kKvOk)
            return status;
    }
    if (!m_cachedBSplineSurface || !m_cachedBSplineProfile)
        return kKvNullPointer;
    KvgArrayOfSurfaceProjection seeds;
    // The approximation may itself be off by about localTolerance, so the search slack adds that
    // to the caller's own. The projection runs without clamping so that points beyond the surface
    // still yield a seed.
    KvStatus status = m_cachedBSplineSurface->ProjectPointAll(local, nearestOnly, wantedDistance,
                                                              localTolerance + halfTolerance, true, seeds);
    if (status != kKvOk)
        return status;
    for (const KvgSurfaceProjection& seed : seeds) {
        bool found = false;
        KvgVector2d refined;
        status = GetLocalParameter(local, KvgVector2d{seed.u, seed.v}, box, halfTolerance, tolerance, noClamp, found,
                                   refined, false);
        // A Newton that fails (a flipped or degenerate normal) finds nothing; the bounds may still hold the foot.
        if (status != kKvOk)
            found = false;
        if (found) {
            if (!noClamp) {
                // Newton may end slightly outside, or in the extension of the surface, so a
                // bounded search brings both parameters back into the box.
                refined.x = std::min(std::max(refined.x, box.uMin), box.uMax);
                refined.y = std::min(std::max(refined.y, box.vMin), box.vMax);
            }
            candidates.Append(refined);
        }
        // The approximation covers the whole turn and extrapolates: a seed outside the box, or one whose Newton is
        // held on a bound without meeting the interior condition, has its foot on the bounded surface on a bound.
        if (!noClamp && (!found || !box.ContainsPoint(KvgVector2d{seed.u, seed.v}, false))) {
            status = AppendBoundFeet(box, local, KvgVector2d{seed.u, seed.v}, tolerance, candidates);
            if (status != kKvOk)
                return status;
        }
    }
    return kKvOk;
}

// Candidates come from at most one end of the profile, chosen by the seed, and on a partial turn
// from both end positions of the profile. The seed's angle is not used, since the best angle is
// computed afresh from the point.
KvStatus KvgSurfOfRevolution::AppendBoundFeet(const KvgBox2d& box, const KvgVector3d& local, const KvgVector2d& seed,
                                              double tolerance, KvgArrayOfVector2d& candidates) const {
    const KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvNullPointer;
    const KvgVector3d o = m_axis.GetOrigin();
    const KvgVector3d z = m_axis.GetZDirection();
    // A foot on a bound only where the point lies beyond that bound along the surface's direction there.
    auto appendBeyond = [&](const KvgVector2d& uv, bool uBound, bool atMax) -> KvStatus {
        KvgVector3d d[4];
        const KvStatus evaluated = EvaluateLocalDerivatives(uv, 1, 1, KvgLocalEvaluation(), kDefaultTolerance, d);
        if (evaluated != kKvOk)
            return evaluated;
        // across is the derivative that leads over the border: Su at a u bound and Sv at a v
        // bound.
        const KvgVector3d& across = uBound ? d[2] : d[1];
        const double along = (local - d[0]).Dot(across);
        // The slack is scaled by the length of across because along is too, so the test is a
        // distance test. With across = (0, 0, 2) at the upper bound, a point 0.5 beyond gives 1
        // and is accepted, and one 0.5 short gives -1 and is refused. A vanishing derivative
        // accepts the point.
        const double slack = tolerance * across.Length();
        if (atMax ? along >= -slack : along <= slack)
            candidates.Append(uv);
        return kKvOk;
    };

    // The end of the profile the seed lies at or beyond: the nearest point of its circle within the box's turn,
    // the nearer end of the arc on a partial turn.
    const double vSlack = 1e-9 * (1.0 + box.vMax - box.vMin);
    if (seed.y >= box.vMax - vSlack || seed.y <= box.vMin + vSlack) {
        const bool atMax = seed.y >= box.vMax - vSlack;
        const double v = atMax ? box.vMax : box.vMin;
        KvgVector3d end;
        // At angle 0 the surface point is the end of the profile itself, so the angle from there
        // towards the point is already an own u.
        KvStatus status = EvaluateLocal(KvgVector2d{0.0, v}, kDefaultTolerance, false, end);
        if (status != kKvOk)
            return status;
        double u = AngleTowards(o, z, end, local);
        // This shifts the angle by whole turns into the turn that begins at uMin. With uMin = 1 an
        // angle of -0.5 becomes about 5.78.
        u -= kTwoPi * std::floor((u - box.uMin) / kTwoPi);
        double best = -1.0;
        KvgVector2d nearest;
        // The ideal angle takes part if it lies within the arc. The two arc ends always do, so
        // nearest is set when the loop is done.
        for (const double candidate : {u, box.uMin, box.uMax}) {
            if (candidate > box.uMax)
                continue;
            KvgVector3d p;
            status = EvaluateLocal(KvgVector2d{candidate, v}, kDefaultTolerance, false, p);
            if (status != kKvOk)
                return status;
            const double d = (p - local).Length();
            if (best < 0.0 || d < best) {
                best = d;
                nearest = KvgVector2d{candidate, v};
            }
        }
        status = appendBeyond(nearest, false, atMax);
        if (status != kKvOk)
            return status;
    }

    // On a partial turn, the profile turned to either end of the box's u range: its nearest point within the v
    // range, found on the profile itself for the point turned back.
    if (box.uMax - box.uMin >= kTwoPi - 1e-12)
        return kKvOk;
    for (const bool atMax : {false, true}) {
        const double u = atMax ? box.uMax : box.uMin;
        KvgTransform back;
        // Turning the point by -u instead of the profile by u keeps all distances and lets the
        // stored profile be used unchanged.
        KvStatus status = TurnAbout(o, z, -u, back);
        if (status != kKvOk)
            return status;
        KvgVector3d q;
        back.TransformPoint(local, q);
        double t = 0.0;
        status = NearestOnCurve(*profile, q, box.vMin, box.vMax, t);
        if (status != kKvOk)
            return status;
        // Both ends are tried in turn, and the test drops the one the point is not beyond.
        status = appendBeyond(KvgVector2d{u, t}, true, atMax);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

// The tolerance is used as given, already in local units. The old caches go first, so a failure
// does not leave an approximation of an earlier profile behind.
KvStatus KvgSurfOfRevolution::BuildApproximation(double tolerance) const {
    ReleaseCaches();
    KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvNullPointer;
    KvgCurve* curve = nullptr;
    KvStatus status = kKvOk;
    if (profile->IsKindOf(KvgBSplineCurve::kClassId)) {
        // A profile that is already a B-spline is cloned, so the cache owns a curve that later
        // edits of the profile do not reach.
        status = profile->Clone(&curve);
        if (status == kKvOk && curve && !curve->IsKindOf(KvgBSplineCurve::kClassId)) {
            delete curve;
            curve = nullptr;
        }
    } else {
        const KvgBSplineOptions options = ApproximationOptions(tolerance);
        double deviation = 0.0;
        status = profile->ConvertToBSpline(nullptr, options, nullptr, &curve, &deviation);
        // Recorded for ConvertLocalToBSpline, which reuses the cached profile just when the asked
        // tolerance is no tighter than this.
        if (status == kKvOk)
            m_profileBSplineDeviation = deviation;
        if (status == kKvOk && curve && !curve->IsKindOf(KvgBSplineCurve::kClassId)) {
            delete curve;
            curve = nullptr;
        }
    }
    if (status != kKvOk)
        return status;
    if (!curve)
        return kKvNullPointer;
    // The profile is cached before the surface is made because the conversion below looks for it
    // there: the v bounds are its own range, so it can be taken without a second conversion. If a
    // later step fails, the surface cache stays null and the next inversion starts over.
    m_cachedBSplineProfile = static_cast<KvgBSplineCurve*>(curve);
    KvgInterval range;
    status = curve->GetRange(range);
    if (status != kKvOk)
        return status;
    const KvgBSplineOptions options = ApproximationOptions(tolerance);
    KvgBSplineSurface* surface = nullptr;
    double deviation = 0.0;
    // The box gives the lower corner first, so this is a full turn in u over the whole range of
    // the profile.
    status = ConvertLocalToBSpline(KvgBox2d(0.0, range.min, kTwoPi, range.max), options, &surface, deviation);
    if (status != kKvOk)
        return status;
    m_cachedBSplineSurface = surface;
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                                double halfTolerance, double tolerance, bool noClamp, bool& found,
                                                KvgVector2d& out, bool noRefine) const {
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

// ---- Singularity, boxes and curves ---------------------------------------------------------------------------------

KvStatus KvgSurfOfRevolution::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection,
                                              bool& found) const {
    // The one singular case looked for is a profile point on the axis, where the whole circle in u
    // shrinks to a point. The angle plays no part, as the distance to the axis is the same at
    // every u. The comparison is strict, so a tolerance of 0 finds nothing.
    uDirection = true;
    found = false;
    KvgVector3d p;
    const KvgCurve* profile = GetProfile();
    KvStatus status = profile ? profile->Evaluate(own.y, kDefaultTolerance, false, p)
                              : EvaluateLocal(own, kDefaultTolerance, false, p);
    if (status != kKvOk)
        return status;
    double d = 0.0;
    status = ComputePointLineDistance(m_axis.GetOrigin(), m_axis.GetZDirection(), p, d);
    if (status != kKvOk)
        return status;
    found = d < tolerance;
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    const KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvNullPointer;
    KvgOrientedBox profileBox;
    const KvgInterval span(box.vMin, box.vMax);
    KvStatus status = profile->GetOrientedBox(&span, profileBox);
    if (status != kKvOk)
        return status;
    KvgVector3d corners[8];
    status = profileBox.GetCorners(corners);
    if (status != kKvOk)
        return status;
    KvgOrientedBox result;
    // The intervals start out empty, so the result holds just what the corners add and no default
    // extent.
    for (KvgInterval& i : result.intervals)
        i.SetEmpty();
    status = result.SetAxes(m_axis.GetXDirection(), m_axis.GetYDirection(), m_axis.GetZDirection());
    if (status != kKvOk)
        return status;
    double angles[20] = {box.uMin, box.uMax};
    // The array has 20 places, 2 for the bounds and 18 for quarter turns, which must match the
    // capacity passed. For u from 0.5 to 4 the angles pi / 2 and pi are added, making 4 positions
    // and 32 points.
    const int n = 2 + QuarterTurnsInside(box.uMin, box.uMax, angles + 2, 18);
    for (int i = 0; i < n; ++i) {
        KvgTransform turn;
        status = TurnAbout(m_axis.GetOrigin(), m_axis.GetZDirection(), angles[i], turn);
        if (status != kKvOk)
            return status;
        for (const KvgVector3d& c : corners)
            (void)result.AddPoint(Place(turn, c)); // adding a point cannot fail
    }
    out = result;
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    // Lines of constant v are circles and never straight, so the answer for v alone depends on the
    // profile. Without a profile both stay false and the status is still OK.
    uStraight = false;
    vStraight = false;
    const KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvOk;
    vStraight = profile->IsKindOf(kLineClassId) ||
                (!profile->IsKindOf(KvgBSplineCurve::kClassId) && profile->ScalesParameterWithSize());
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    // Without a stored profile there is nothing to turn (the analytic classes answer this slot themselves).
    const KvgCurve* profile = m_profile.object ? static_cast<const KvgCurve*>(m_profile.object.Get()) : nullptr;
    // The handle is read directly because GetProfile calls this method to derive a missing
    // profile; going through GetProfile here would recurse without end.
    if (!profile)
        return kKvSevere;
    const KvgVector3d o = m_axis.GetOrigin();
    const KvgVector3d z = m_axis.GetZDirection();
    // With uDirection set, value is an angle and the result is the profile turned by it. Otherwise
    // value is a profile parameter and the result is the circle which that profile point sweeps.
    if (uDirection) {
        KvgCurve* turned = nullptr;
        KvStatus status = profile->Clone(&turned);
        if (status != kKvOk)
            return status;
        if (!turned)
            return kKvNullPointer;
        KvgTransform turn;
        status = TurnAbout(o, z, value, turn);
        if (status == kKvOk)
            status = turned->Transform(turn, nullptr);
        if (status != kKvOk) {
            // The clone is still owned here, so it is deleted when the turn or the transformation
            // fails.
            delete turned;
            return status;
        }
        *curve = turned;
        return kKvOk;
    }
    KvgVector3d c;
    KvStatus status = profile->Evaluate(value, kDefaultTolerance, false, c);
    if (status != kKvOk)
        return status;
    double t = 0.0;
    status = ComputeLineParameter(o, z, c, t);
    if (status != kKvOk)
        return status;
    // The centre is the foot of the profile point on the axis and the radius is their distance.
    // For c = (3, 0, 4) about Z the centre is (0, 0, 4) and the radius 3.
    const KvgVector3d a = o + t * z;
    KvgVector3d n;
    if (!NormalizeVector3d(c - a, n, nullptr, 1e-24))
        return kKvSevere; // a profile point on the axis turns into no circle
    KvgAxis2Placement frame;
    status = frame.SetFromAxes(a, n, z, true);
    if (status != kKvOk)
        return status;
    return MakeCircle(frame, (c - a).Length(), curve);
}

KvStatus KvgSurfOfRevolution::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                    KvgBSplineSurface** out, double& deviation) const {
    *out = nullptr;
    KvgCurve* profile = GetProfile();
    if (!profile)
        return kKvNullPointer;
    // The sweep is made only in the form the first option flag asks for; with the flag clear there is no swept
    // surface, and the caller falls back to the generic approximation.
    if (!options.failInsteadOfApproximating)
        return kKvUndefinedFct;
    // The profile in B-spline form: the cached one when it fits the range and the tolerance.
    KvHandleT<KvgCurve> converted;
    const KvgBSplineCurve* bspline = nullptr;
    double e1 = 0.0;
    KvgInterval cachedRange;
    // The deviation is compared first, since a profile cached for a looser tolerance would break
    // the one asked for. The range has to match as well, because the sweep takes the whole curve
    // and not a part of it.
    if (m_cachedBSplineProfile && options.tolerance >= m_profileBSplineDeviation &&
        m_cachedBSplineProfile->GetRange(cachedRange) == kKvOk && IsNearlyEqual(cachedRange.min, box.vMin) &&
        IsNearlyEqual(cachedRange.max, box.vMax)) {
        bspline = m_cachedBSplineProfile.Get();
        // The error of the cached conversion still counts, so it enters the sum reported at the
        // end.
        e1 = m_profileBSplineDeviation;
    } else {
        const KvgInterval span(box.vMin, box.vMax);
        KvgCurve* curve = nullptr;
        const KvStatus status = profile->ConvertToBSpline(&span, options, nullptr, &curve, &e1);
        // The handle keeps a new curve alive while bspline points into it, and lets it go on every
        // return below.
        converted = curve;
        if (status != kKvOk)
            return status;
        if (!curve || !curve->IsKindOf(KvgBSplineCurve::kClassId))
            return kKvNullPointer;
        bspline = static_cast<const KvgBSplineCurve*>(curve);
    }
    // The start angle is reduced to one turn from 0. For uMin = -pi / 2 it becomes 3 pi / 2, and
    // values within 1e-12 of 0 count as no turn at all.
    double a = box.uMin - std::floor(box.uMin / kTwoPi) * kTwoPi;
    if (std::fabs(a) < 1e-12)
        a = 0.0;
    if (options.maxDegree < 9)
        return kKvSevere;
    KvgBSplineSurface* surface = nullptr;
    double e2 = 0.0;
    // The sweep gets just its width, in degrees, and starts at the profile. A box from -pi / 2 to
    // pi / 2 passes 180 here and is turned by 3 pi / 2 afterwards.
    KvStatus status = ConvertRevolutionToBSpline(*bspline, m_axis.GetOrigin(), m_axis.GetZDirection(),
                                                 (box.uMax - box.uMin) * 180.0 / kPi, options, &surface, &e2);
    if (status != kKvOk)
        return status;
    KvHandleT<KvgBSplineSurface> held(surface);
    if (std::fabs(a) > 1e-12) {
        KvgTransform turn;
        status = TurnAbout(m_axis.GetOrigin(), m_axis.GetZDirection(), a, turn);
        if (status == kKvOk)
            status = surface->Transform(turn, nullptr);
        if (status != kKvOk)
            return status;
    }
    // The sweep knows neither where the box starts nor its units, so the parameters are set to run
    // over the box. Seeds taken from this surface are used as own parameters and rely on that.
    status = surface->Reparameterize(box);
    if (status != kKvOk)
        return status;
    // The errors of the profile and of the sweep are added, which bounds the two together. It is
    // written on success alone.
    deviation = e2 + e1;
    *out = DetachForCaller(held);
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::MakeOffset(double distance, KvgSurface** out) const {
    *out = nullptr;
    // The offset is made by offsetting the profile within its plane, which gives the offset of the
    // surface just when that plane contains the axis.
    if (!m_profileInMeridianPlane)
        return kKvSevere;
    const KvgCurve* profile = m_profile.object ? static_cast<const KvgCurve*>(m_profile.object.Get()) : nullptr;
    if (!profile)
        return kKvUndefinedFct;
    // The distance arrives in the units of the placed surface, while the profile lives in local
    // ones.
    const double dl = ToLocalTolerance(distance);
    KvgSurfOfRevolution* copy = nullptr;
    try {
        copy = new KvgSurfOfRevolution(*this);
    } catch (...) {
        return kKvException;
    }
    if (!copy)
        return kKvNullPointer;
    KvHandleT<KvgSurface> held(copy);
    copy->ReleaseCaches();
    // The side of the offset: -Y, turned over by each of the swap and the two reversals.
    KvgVector3d side = -m_axis.GetYDirection();
    // Each of the three turns the normal over once, so just an odd count changes the side. Swapped
    // and reversed in u gives 2 and keeps -Y; swapped alone gives 1 and takes +Y.
    const int flips = int(IsUVSwapped()) + int(IsReversed(true)) + int(IsReversed(false));
    if (flips % 2 == 1)
        side = -side;
    KvBoundingBox box;
    KvStatus status = profile->GetBoundingBox(nullptr, box);
    if (status != kKvOk)
        return status;
    // The offset curve is held to a thousandth of the size involved: a box diagonal of 10 with an
    // offset of 1 allows 0.011.
    const double tolerance = ((box.max - box.min).Length() + dl) * 0.001;
    KvgSatOffIntCur* offset = nullptr;
    const double direction[3] = {side.x, side.y, side.z};
    status = KvgSatOffIntCur::Create(m_profile, &dl, direction, &offset, &tolerance);
    KvHandleT<KvgCurve> made(offset);
    if (status != kKvOk)
        return status;
    if (!offset)
        return kKvNullPointer;
    // This replaces the profile of the copy alone; this surface keeps its own.
    copy->SetProfile(offset);
    *out = static_cast<KvgSurface*>(DetachForCaller(held));
    return kKvOk;
}

// ---- Changes of size, range and form -------------------------------------------------------------------------------

KvStatus KvgSurfOfRevolution::ScaleSize(double factor) {
    if (factor == 1.0)
        return kKvOk;
    KvStatus status =
        m_axis.SetFromAxes(factor * m_axis.GetOrigin(), m_axis.GetXDirection(), m_axis.GetYDirection(), false);
    if (status != kKvOk)
        return status;
    if (m_profile.object) {
        // The profile may be shared with other surfaces, which must not be scaled along with this
        // one.
        auto* profile = static_cast<KvgCurve*>(m_profile.MakeUnique());
        if (!profile)
            return kKvNullPointer;
        const KvgVector3d scale{factor, factor, factor};
        status = profile->Transform(KvgTransform(), &scale);
        if (status != kKvOk)
            return status;
        if (!profile->IsKindOf(KvgBSplineCurve::kClassId)) {
            KvgCurve* unit = nullptr;
            bool scaled = false;
            double f = 1.0;
            status = profile->CloneWithUnitScale(&unit, scaled, f);
            if (status != kKvOk)
                return status;
            // profile may point to a released curve after this, so the code below goes through the
            // handle again.
            if (unit)
                SetProfile(unit);
        }
    }
    ReleaseCaches();
    // The plane test compares distances with m_tolerance, so its answer can change with the size
    // and is worked out again. Surfaces without a profile have nothing to analyze.
    return m_profile.object ? AnalyzeProfile() : kKvOk;
}

KvStatus KvgSurfOfRevolution::OnRangeChanged(const KvgArrayOfBox2d& boxes) {
    if (!m_profile.object || boxes.IsEmpty())
        return kKvOk;
    const auto* profile = static_cast<const KvgCurve*>(m_profile.object.Get());
    const KvgBox2d& b0 = boxes[0];
    bool same = true;
    for (const KvgBox2d& b : boxes)
        same = same && b.vMin == b0.vMin && b.vMax == b0.vMax;
    double a = b0.vMin;
    double b = b0.vMax;
    if (!same) {
        const auto equalV = [&](int i, int j) {
            return boxes[i].vMin == boxes[j].vMin && boxes[i].vMax == boxes[j].vMax;
        };
        const std::uint32_t n = boxes.GetCount();
        // Two different v ranges can be joined for an ellipse profile, when the range was cut at
        // the seam. Four boxes are accepted if they are two such pieces, each present twice.
        const bool joinable =
            profile->IsKindOf(kEllipseClassId) && (n == 2 || (n == 4 && equalV(0, 2) && equalV(1, 3)));
        if (!joinable)
            return kKvSevere;
        // The second piece is laid on after the first. With pieces from 5 to 6.283 and from 0 to
        // 1, the range becomes 5 to 7.283 and runs on over the seam.
        b = b0.vMax + boxes[1].vMax - boxes[1].vMin;
    }
    auto* unique = static_cast<KvgCurve*>(m_profile.MakeUnique());
    if (!unique)
        return kKvNullPointer;
    const KvStatus status = unique->RestrictRange(KvgInterval(a, b));
    if (status != kKvOk)
        return status;
    ReleaseCaches();
    // The samples are spread over the range, so the plane flags have to be worked out anew for the
    // restricted profile.
    return AnalyzeProfile();
}

KvStatus KvgSurfOfRevolution::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    // True will mean that a lengthened profile was put in place. A profile that already spans the
    // box returns with false and the status of the analysis.
    canExtend = false;
    if (!m_profile.object)
        return kKvNullPointer;
    auto* profile = static_cast<KvgCurve*>(m_profile.object.Get());
    KvgInterval range;
    KvStatus status = profile->GetRange(range);
    if (status == kKvOk && !range.IsEmpty() && range.min <= box.vMin && box.vMax <= range.max)
        return AnalyzeProfileSamples();
    // Extend a private copy and keep it only when the extension works.
    KvgCurve* copy = nullptr;
    status = profile->Clone(&copy);
    if (status != kKvOk)
        return status;
    if (!copy)
        return kKvNullPointer;
    KvHandleT<KvgCurve> held(copy);
    const std::uint16_t extendInfo = GetExtendInfo();
    status = copy->ExtendRange(KvgInterval(box.vMin, box.vMax), &extendInfo);
    if (status != kKvOk)
        return status;
    // The old profile is given up just here, after the extension has worked; an earlier failure
    // leaves the surface as it was. profile must not be used from here on.
    m_profile.object = copy;
    m_profile.shared = false;
    ReleaseCaches();
    canExtend = true;
    return AnalyzeProfileSamples();
}

KvStatus KvgSurfOfRevolution::ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) {
    if (!m_profile.object)
        return kKvOk;
    const auto* profile = static_cast<const KvgCurve*>(m_profile.object.Get());
    const std::uint32_t id = profile->GetClassId();
    // The table begins at class id 14001, so id 14303 reads entry 302. Smaller ids are ruled out
    // before the unsigned subtraction can wrap.
    if (options.acceptedCurveClasses && id >= 14001 && id - 14001 < options.acceptedCurveClasses->GetCount() &&
        (*options.acceptedCurveClasses)[int(id - 14001)] != 0) {
        deviation = 0.0;
        return kKvOk;
    }
    KvgCurve* replacement = nullptr;
    KvStatus status = profile->ConvertToBSpline(nullptr, options, nullptr, &replacement, &deviation);
    if (status != kKvOk)
        return status;
    if (!replacement)
        return kKvNullPointer;
    // The old profile may be released here, so its class id and its conversion have to be dealt
    // with before this line.
    SetProfile(replacement);
    const KvgParam1d* u = GetParam2d().GetUParam(true);
    const KvgParam1d* v = GetParam2d().GetVParam(true);
    if (u && v && u->IsKindOf(KvgAngleParam1d::kClassId)) {
        const KvgAngleParam1d plain(*static_cast<const KvgAngleParam1d*>(u));
        // SetParams wants the mappings in user order, so with U and V swapped the angle mapping
        // goes second.
        status = IsUVSwapped() ? GetParam2d().SetParams(*v, plain) : GetParam2d().SetParams(plain, *v);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetParametersOfPoint(const KvgVector3d&, KvgVector2d&) const {
    return kKvSevere;
}

bool KvgSurfOfRevolution::IsProfileInMeridianPlane() const {
    return m_profileInMeridianPlane;
}

KvgCurve* KvgSurfOfRevolution::GetProfile() const {
    if (!m_profile.object) {
        KvgCurve* made = nullptr;
        // The call is virtual, so a class that knows its shape supplies the profile at angle 0.
        // This class answers it with kKvSevere when nothing is stored, and the caller then gets
        // null.
        if (GetLocalIsoCurve(true, 0.0, kDefaultTolerance, &made) != kKvOk || !made)
            return nullptr;
        m_profile.object = made;
        // The derived curve was made for this surface alone, so it is marked as not shared.
        m_profile.shared = false;
    }
    return static_cast<KvgCurve*>(m_profile.object.Get());
}

KvStatus KvgSurfOfRevolution::AnalyzeProfile() {
    return AnalyzeProfileSamples();
}

// Const because CanExtendDomain is const and needs the flags renewed; AnalyzeProfile is the same
// step for methods that may change the object.
KvStatus KvgSurfOfRevolution::AnalyzeProfileSamples() const {
    if (!m_profile.object)
        return kKvNullPointer;
    const auto* profile = static_cast<const KvgCurve*>(m_profile.object.Get());
    KvgInterval range;
    KvStatus status = profile->GetRange(range);
    if (status != kKvOk)
        return status;
    // Ten steps make eleven samples, ends included: a range of 0 to 5 is looked at every 0.5. An
    // inverted range gets a step of 0, so that every sample falls on its start.
    const double step = range.max < range.min ? 0.0 : (range.max - range.min) / 10.0;
    m_invertBothHalves = false;
    m_profileInMeridianPlane = true;
    const KvgVector3d o = m_axis.GetOrigin();
    const KvgVector3d x = m_axis.GetXDirection();
    const KvgVector3d y = m_axis.GetYDirection();
    for (int i = 0; i <= 10; ++i) {
        KvgVector3d p;
        status = profile->Evaluate(range.min + i * step, kDefaultTolerance, false, p);
        if (status != kKvOk)
            return status;
        // Y is normal to the plane of the axis and X, so this is the distance from that plane. One
        // sample off by more than the tolerance settles it, and the inversion then goes through
        // the approximation.
        if (std::fabs((p - o).Dot(y)) > m_tolerance) {
            m_profileInMeridianPlane = false;
            break;
        }
        // The flag is raised by a sample on the X side of the axis, or on the axis to within
        // 1e-12.
        if (!m_invertBothHalves && (o - p).Dot(x) <= 1e-12)
            m_invertBothHalves = true;
    }
    return kKvOk;
}

// The caches belong to the old profile and go with it. The plane flags are not renewed here;
// ScaleSize calls AnalyzeProfile after it for that.
void KvgSurfOfRevolution::SetProfile(KvgCurve* profile) {
    m_profile.object = profile;
    m_profile.shared = true;
    ReleaseCaches();
}

// The next GetProfile then derives the profile again, which suits surfaces whose own parameters
// have changed. A profile that was set from outside would be lost.
void KvgSurfOfRevolution::ForgetDerivedProfile() const {
    m_profile.object = nullptr;
    m_profile.shared = true;
    ReleaseCaches();
}

void KvgSurfOfRevolution::ReleaseCaches() const {
    m_cachedBSplineSurface = nullptr;
    m_cachedBSplineProfile = nullptr;
}

// The outputs are filled in either case: without a periodic mapping they are 0 and 2 pi and the
// answer is false, so a caller may use them without looking at the result.
bool KvgSurfOfRevolution::GetOwnPeriodWindow(bool ownU, double& periodStart, double& period) const {
    const KvgParam1d* m = ownU ? GetParam2d().GetUParam(true) : GetParam2d().GetVParam(true);
    if (!m || !m->IsPeriodic()) {
        periodStart = 0.0;
        period = 6.283185307179586;
        return false;
    }
    const auto* periodic = static_cast<const KvgPeriodicParam1d*>(m);
    periodStart = periodic->WrapParameter(periodic->GetReferenceStart(), true);
    period = periodic->GetOwnPeriod();
    return true;
}

// Without a periodic mapping the parameter comes back unchanged, so callers need not ask first.
double KvgSurfOfRevolution::WrapOwnParameter(bool ownU, double t, bool fromPeriodStart) const {
    const KvgParam1d* m = ownU ? GetParam2d().GetUParam(true) : GetParam2d().GetVParam(true);
    if (!m || !m->IsPeriodic())
        return t;
    return static_cast<const KvgPeriodicParam1d*>(m)->WrapParameter(t, fromPeriodStart);
}

int KvgSurfOfRevolution::QuarterTurnsInside(double lo, double hi, double angles[], int capacity) {
    constexpr double kQuarter = 1.5707963267948966;
    int n = 0;
    // The negated comparison also turns away bounds that are not numbers, and infinite ones would
    // give the loop no usable start.
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi))
        return 0;
    // Beyond 2^53 a step of 1 no longer moves k: the steps are counted, one more than the angles it can keep.
    int steps = 0;
    // The search starts at the first multiple above lo. From 0 to 2 pi it yields pi / 2, pi and 3
    // pi / 2; the bounds are left out, because the caller enters them itself.
    for (double k = std::floor(lo / kQuarter) + 1.0; n < capacity && steps <= capacity; k += 1.0, ++steps) {
        const double a = k * kQuarter;
        if (!(a < hi))
            break;
        // Rounding in the division can put the first multiple on lo itself, and this keeps the
        // result strictly inside.
        if (a > lo)
            angles[n++] = a;
    }
    return n;
}

KvStatus KvgSurfOfRevolution::MakeCircle(const KvgAxis2Placement& frame, double radius, KvgCurve** out) {
    *out = nullptr;
    KvgCircle* circle = nullptr;
    const KvStatus status = KvgCircle::CreateInRadians(frame, &radius, &circle);
    if (status != kKvOk) {
        // A failed creation may still have set the pointer, so it is deleted, and *out stays null.
        delete circle;
        return status;
    }
    *out = circle;
    return circle ? kKvOk : kKvNullPointer;
}
