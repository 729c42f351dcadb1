/*
 * Evaluates, inverts, boxes and edits a circular cylinder in closed form, working in the local
 * frame whose Z is the axis. The state is a signed radius next to the placement and the parameter
 * mappings held by the base class; own u is an angle in radians and own v is the height itself.
 * Methods that take a model point first bring it into the local frame, and UnmapUV turns own
 * parameters into user ones. Code that changes the radius also calls ForgetDerivedProfile, because
 * a profile line derived from the old radius no longer fits.
 */
#include "KvKernel/KvKGeom/KvgCylinder.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTransform.h"

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
} // namespace

KvgCylinder::KvgCylinder() = default;

KvgCylinder::KvgCylinder(const KvgAxis2Placement& frame, double radius)
    : KvgSurfOfRevolution(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection()), m_radius(radius) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    const KvgParam1d v(KvgInterval(-kUnbounded, kUnbounded), 1.0, 0.0);
    // A constructor has no status to return, so a failed set-up of the mappings leaves as an
    // exception, which Create reports as a status.
    if (GetParam2d().SetParams(u, v) != kKvOk)
        throw std::bad_alloc();
}

KvgCylinder::KvgCylinder(const KvgCylinder& other) = default;

KvgCylinder::~KvgCylinder() = default;

KvStatus KvgCylinder::Create(const KvgAxis2Placement& frame, double radius, KvgCylinder** out) {
    return MakeInDegrees(out, frame, radius);
}

std::uint32_t KvgCylinder::GetClassId() const {
    return kClassId;
}

bool KvgCylinder::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgCylinder::Clone(KvgSurface** out) const {
    return MakeNew<KvgCylinder>(out, *this);
}

bool KvgCylinder::UsesNumericProjection() const {
    return false;
}

// Tolerance and extrapolation are ignored: the formula holds for every u and v, so nothing is
// range checked here.
KvStatus KvgCylinder::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    point = KvgVector3d{m_radius * std::cos(own.x), m_radius * std::sin(own.x), own.y};
    return kKvOk;
}

// The derivative of order i in u and j in v belongs at index i * row + j. With orderU = 2 and
// orderV = 1, row is 2: slot 0 is the point, 1 the v derivative, 2 the first and 4 the second u
// derivative. Slots of mixed orders and of second or higher order in v are not written and keep
// what the caller put there.
KvStatus KvgCylinder::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                               const KvgLocalEvaluation&, double, KvgVector3d* derivatives) const {
    const double c = m_radius * std::cos(own.x);
    const double s = m_radius * std::sin(own.x);
    const int row = orderV + 1;
    derivatives[0] = KvgVector3d{c, s, own.y};
    if (orderU >= 1)
        derivatives[row] = KvgVector3d{-s, c, 0.0};
    if (orderV >= 1)
        derivatives[1] = KvgVector3d{0.0, 0.0, 1.0};
    if (orderU >= 2)
        derivatives[2 * row] = KvgVector3d{-c, -s, 0.0};
    if (orderU >= 3)
        derivatives[3 * row] = KvgVector3d{s, -c, 0.0};
    return kKvOk;
}

KvStatus KvgCylinder::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation&, double,
                                          KvgVector3d& normal) const {
    // The radius is left out, so the normal has unit length at radius 0 too.
    normal = KvgVector3d{std::cos(own.x), std::sin(own.x), 0.0};
    return kKvOk;
}

// Lists the foot at the point's own angle first, then its twin across the seam if the foot lies on
// the seam, then the opposite foot unless only the nearest is wanted.
KvStatus KvgCylinder::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local, double,
                                         double tolerance, bool, KvgArrayOfVector2d& candidates, const double*,
                                         const double*) const {
    candidates.Reset();
    double u = 0.0;
    if (m_radius != 0.0) {
        // Dividing by the signed radius also turns the point by half a turn when the radius is
        // negative. Radius -2 and point (2, 0) give x = -1 and an angle of pi, and -2 cos(pi) is 2
        // again.
        const double x = local.x / m_radius;
        const double y = local.y / m_radius;
        // On the axis every angle is equally near, so u stays 0.
        if (x != 0.0 || y != 0.0)
            u = std::atan2(y, x);
    } else if (local.x != 0.0 || local.y != 0.0) {
        // A zero radius has no circle to divide by: the angle of the point itself.
        u = std::atan2(local.y, local.x);
    }
    const double v = local.z;
    u = WrapOwnParameter(true, u, true);
    candidates.Append(KvgVector2d{u, v});
    double s0 = 0.0;
    double period = kTwoPi;
    GetOwnPeriodWindow(true, s0, period);
    const double r = std::fabs(m_radius);
    // The twin is set this far inside the period so that it does not fall back onto the other end.
    // The step is half the tolerance as an angle, at most 1e-12: tolerance 1e-6 gives 1e-12 at
    // radius 2 and 5e-14 at radius 1e7.
    const double e = r > 0.0 ? std::min(0.5 * tolerance / r, 1e-12) : 1e-12;
    // The angle gap is multiplied by the radius to compare arc length with the tolerance. At
    // radius 2 and tolerance 0.001, u = 0.0004 past the start is 0.0008 away, so the far end of
    // the period is added too.
    if (std::fabs((u - s0) * m_radius) < tolerance)
        candidates.Append(KvgVector2d{s0 + period - e, v});
    else if (std::fabs((u - s0 - period) * m_radius) < tolerance)
        candidates.Append(KvgVector2d{s0 + e, v});
    // Half a turn further the normal line through the point meets the circle again; that foot is
    // the farthest point at this height.
    if (!nearestOnly)
        candidates.Append(KvgVector2d{WrapOwnParameter(true, u + kPi, true), v});
    return kKvOk;
}

KvStatus KvgCylinder::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                        double halfTolerance, double tolerance, bool noClamp, bool& found,
                                        KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

// No singular point is reported for any radius, and the direction output is left untouched.
KvStatus KvgCylinder::IsLocalSingular(const KvgVector2d&, double, bool&, bool& found) const {
    found = false;
    return kKvOk;
}

// The extremes of an arc in x and y lie at its ends or at quarter turns inside it. For radius 2
// and u from 0 to pi the ends give (2, 0) and (-2, 0) and the quarter turn (0, 2), hence x in [-2,
// 2] and y in [0, 2].
KvStatus KvgCylinder::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    double angles[16];
    const int n = QuarterTurnsInside(box.uMin, box.uMax, angles, 16);
    KvgOrientedBox planar;
    const auto add = [&](double u) {
        const KvgVector3d p{m_radius * std::cos(u), m_radius * std::sin(u), 0.0};
        return planar.AddPoint(p);
    };
    KvStatus status = add(box.uMin);
    if (status == kKvOk)
        status = add(box.uMax);
    for (int i = 0; i < n && status == kKvOk; ++i)
        status = add(angles[i]);
    if (status != kKvOk)
        return status;
    out.intervals[0] = planar.intervals[0];
    out.intervals[1] = planar.intervals[1];
    // Height equals v, so the v range is taken as it stands instead of being built from points.
    out.intervals[2] = KvgInterval(box.vMin, box.vMax);
    return kKvOk;
}

KvStatus KvgCylinder::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    uStraight = false;
    vStraight = true;
    return kKvOk;
}

// The flag names the parameter that is held at the value: a fixed v gives a circle at that height,
// a fixed u a line along the axis. The output stays null on failure.
KvStatus KvgCylinder::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    if (!uDirection) {
        KvgAxis2Placement frame;
        KvStatus status = frame.Translate(KvgVector3d{0.0, 0.0, value});
        if (status != kKvOk)
            return status;
        return MakeCircle(frame, m_radius, curve);
    }
    KvgLine* line = nullptr;
    KvStatus status = KvgLine::Create(KvgVector3d{m_radius * std::cos(value), m_radius * std::sin(value), 0.0},
                                      KvgVector3d{0.0, 0.0, 1.0}, &line);
    if (status != kKvOk)
        return status;
    KvgBox2d domain;
    status = GetLocalDomain(domain);
    KvgInterval range;
    if (status == kKvOk)
        status = line->GetRange(range);
    // The line starts at height 0 with a unit direction, so its parameter follows v. Its interval
    // is replaced only if it is empty or does not cover the v domain.
    if (status == kKvOk && (range.IsEmpty() || range.min > domain.vMin || range.max < domain.vMax))
        status = line->SetParamInterval(KvgInterval(domain.vMin, domain.vMax));
    if (status != kKvOk) {
        delete line;
        return status;
    }
    *curve = line;
    return kKvOk;
}

KvStatus KvgCylinder::MakeOffset(double distance, KvgSurface** out) const {
    *out = nullptr;
    KvgSurface* made = nullptr;
    KvStatus status = Clone(&made);
    if (status != kKvOk)
        return status;
    // Clone makes a KvgCylinder, so the downcast holds.
    auto* copy = static_cast<KvgCylinder*>(made);
    copy->ForgetDerivedProfile();
    const double dl = ToLocalTolerance(distance);
    copy->m_radius = m_radius + dl;
    if (copy->m_radius < 0.0) {
        // Past the axis: the positive radius of the same circle with the frame turned by half a turn.
        copy->m_radius = -copy->m_radius;
        const KvgTransform& placement = GetTransform();
        // Negating X and Y together keeps their cross product, so the axis and the direction of v
        // stay. Radius 2 offset by -3 in local units gives -1, stored as 1 in the turned frame,
        // and each u keeps its point.
        const KvgTransform turned(placement.GetOrigin(), -placement.GetXDirection(), -placement.GetYDirection());
        status = copy->SetTransform(turned);
        if (status != kKvOk) {
            delete copy;
            return status;
        }
    }
    *out = copy;
    return kKvOk;
}

KvStatus KvgCylinder::ScaleSize(double factor) {
    ForgetDerivedProfile();
    m_radius *= factor;
    // Height grows with the size, so the offset of the v mapping grows as well: coefficients 1 and
    // 3 with factor 2 become 1 and 6. The u mapping is an angle and is not touched.
    if (KvgParam1d* v = GetParam2d().GetVParam(true))
        v->SetCoefficients(v->GetA(), v->GetB() * factor);
    return kKvOk;
}

KvStatus KvgCylinder::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = true;
    return kKvOk;
}

// The result is null or points at the caller's own steps, so it lives as long as they do. Length
// 0.1 at radius 2 gives a u step of 0.05 and a v step of 0.1.
const KvgVector2d* KvgCylinder::GetParameterSteps(double length, KvgVector2d& steps, const KvgVector2d&) const {
    // A zero radius has no angle step for a length.
    if (m_radius == 0.0)
        return nullptr;
    steps = KvgVector2d{length / std::fabs(m_radius), length};
    return &steps;
}

KvStatus KvgCylinder::ReachesUnboundedLimit(const KvgVector3d& point, bool& reached, const double* radius) const {
    reached = false;
    KvgVector3d local = point;
    const double rho = radius ? *radius : 0.0;
    double rhoLocal = rho;
    if (HasTransform()) {
        GetTransform().InverseTransformPoint(point, local);
        rhoLocal = rho / GetTransform().GetScale().Length();
    }
    const double v = UnmapUV(KvgVector2d{0.0, local.z}, true).y;
    // Only the height can run off, so it is tested with the radius as margin, both as a local and
    // as a user value. A NaN fails these comparisons and counts as reached.
    const bool inside = -kUnbounded < local.z - rhoLocal && local.z + rhoLocal < kUnbounded && -kUnbounded < v - rho &&
                        v + rho < kUnbounded;
    reached = !inside;
    return kKvOk;
}

// Slides the cylinder along its axis so that its origin comes level with the point, but only once
// the point's height has reached the unbounded limit; below that nothing moves. A caller asking
// for factors or offsets is refused before any change.
KvStatus KvgCylinder::RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors, KvgVector2d* offsets) {
    if (factors || offsets)
        return kKvUndefinedFct;
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    const double z = local.z;
    const double v = UnmapUV(KvgVector2d{0.0, z}, true).y;
    if (!(z <= -kUnbounded || z >= kUnbounded || v <= -kUnbounded || v >= kUnbounded))
        return kKvOk;
    const KvgTransform& placement = GetTransform();
    KvgVector3d origin;
    KvgVector3d foot;
    placement.TransformPoint(KvgVector3d{}, origin);
    // Origin and foot both go through the placement, so their difference is the shift in model
    // space with rotation and scale included.
    placement.TransformPoint(KvgVector3d{0.0, 0.0, z}, foot);
    KvgTransform shift;
    KvStatus status = shift.Translate(foot - origin);
    if (status != kKvOk)
        return status;
    return Transform(shift, nullptr);
}

// No distance to the surface is checked, so a point off the cylinder also gets parameters; on the
// axis u starts from 0.
KvStatus KvgCylinder::GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const {
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    double u = (local.x == 0.0 && local.y == 0.0) ? 0.0 : std::atan2(local.y, local.x);
    u = WrapOwnParameter(true, u, true);
    user = UnmapUV(KvgVector2d{u, local.z}, true);
    return kKvOk;
}
