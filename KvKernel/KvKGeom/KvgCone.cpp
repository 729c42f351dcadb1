/*
 * Computes points, derivatives, boxes, iso curves and inverse parameters of a circular cone by
 * closed formulas in its local frame, with Z as the axis. The radius there is linear in own v and
 * keeps its sign, so where it is negative a point lies across the axis from the angle u; the
 * inversion and the iso circles both have to undo that. The apex parameter is derived from radius
 * and half-angle and must be recomputed wherever either changes. The local methods take own
 * parameters, while GetApexParameter and GetParametersOfPoint answer in user parameters through
 * the mappings.
 */
#include "KvKernel/KvKGeom/KvgCone.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"

#include <algorithm>

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kOneDegree = 0.017453292519943295;

// The angle of (x, y) about the axis, components below 1e-12 taken as 0, and 0 on the axis.
double AxisAngle(double x, double y) {
    // Each component is cut to 0 on its own, so that noise beside the axis cannot name an angle:
    // (-1e-13, 0) gives 0 and not pi, and (1, -1e-13) gives 0 and not a tiny negative angle.
    if (std::fabs(x) < 1e-12)
        x = 0.0;
    if (std::fabs(y) < 1e-12)
        y = 0.0;
    return x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x);
}
} // namespace

KvgCone::KvgCone() = default;

// The sine of halfAngle must not be 0, since the apex parameter divides by it; Create tests this
// before it gets here. Radius 2 with a half-angle of 45 degrees puts the apex at own v = -2.
KvgCone::KvgCone(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection, double radius,
                 double halfAngle, bool reversed)
    : KvgSurfOfRevolution(origin, xDirection, yDirection), m_radius(radius), m_halfAngle(halfAngle),
      m_apexParameter(-radius * std::cos(halfAngle) / std::sin(halfAngle)), m_reversed(reversed) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    const KvgParam1d v(KvgInterval(-kUnbounded, kUnbounded), 1.0, 0.0);
    // A constructor has no status to return, so a mapping that cannot be set is raised.
    if (GetParam2d().SetParams(u, v) != kKvOk)
        throw std::bad_alloc();
}

KvgCone::KvgCone(const KvgCone& other) = default;

KvgCone::~KvgCone() = default;

KvStatus KvgCone::Create(const KvgAxis2Placement& frame, double radius, double halfAngleDegrees, bool reversed,
                         KvgCone** out) {
    *out = nullptr;
    const double halfAngle = halfAngleDegrees * M_PI / 180.0;
    // Written as a negated comparison so that a NaN angle is refused too. Angles of 0 and 180
    // degrees fail here, the latter because its computed sine is about 1e-16 and not exactly 0.
    if (!(std::fabs(std::sin(halfAngle)) >= 1e-12))
        return kKvSevere;
    // The half-angle is handed on in radians, as the constructor expects it.
    return MakeInDegrees(out, frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), radius, halfAngle,
                         reversed);
}

KvStatus KvgCone::SetDefinition(double radius, double halfAngle) {
    if (!(std::fabs(std::sin(halfAngle)) >= 1e-12))
        return kKvSevere;
    m_radius = radius;
    m_halfAngle = halfAngle;
    // The apex parameter is a stored copy of a derived value: every inversion starts from it, so
    // it has to follow the two fields at once.
    m_apexParameter = -radius * std::cos(halfAngle) / std::sin(halfAngle);
    m_reversed = false;
    ForgetDerivedProfile();
    return kKvOk;
}

KvStatus KvgCone::GetApexParameter(bool& swapped, double& apex) const {
    swapped = IsUVSwapped();
    // The stored apex is an own parameter, so it goes backwards through the v mapping; without a v
    // mapping the own value is the answer.
    const KvgParam1d* v = GetParam2d().GetVParam(true);
    apex = v ? v->UnmapParameter(m_apexParameter) : m_apexParameter;
    return kKvOk;
}

std::uint32_t KvgCone::GetClassId() const {
    return kClassId;
}

bool KvgCone::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgCone::Clone(KvgSurface** out) const {
    return MakeNew<KvgCone>(out, *this);
}

bool KvgCone::UsesNumericProjection() const {
    return false;
}

// Tolerance and extrapolation play no part, as the formula holds for every v. The radius may be
// negative: with radius 1, 45 degrees and v = -3 it is -2, and u = 0 gives (-2, 0, -3). Reversal
// flips z alone; the radius still follows own v.
KvStatus KvgCone::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    const double rho = m_radius + own.y * std::tan(m_halfAngle);
    point = KvgVector3d{rho * std::cos(own.x), rho * std::sin(own.x), m_reversed ? -own.y : own.y};
    return kKvOk;
}

KvStatus KvgCone::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&,
                                           double, KvgVector3d* derivatives) const {
    const double t = std::tan(m_halfAngle);
    const double s = m_reversed ? -1.0 : 1.0;
    const double rho = m_radius + own.y * t;
    const double cu = std::cos(own.x);
    const double su = std::sin(own.x);
    // The derivative of order i in u and j in v sits at i * row + j. With both orders 2, row is 3,
    // the mixed derivative is at 4 and the second u derivative at 6.
    const int row = orderV + 1;
    derivatives[0] = KvgVector3d{rho * cu, rho * su, s * own.y};
    // All pure u derivatives carry the factor rho and vanish at the apex, which is why no normal
    // can be formed there.
    if (orderU >= 1)
        derivatives[row] = KvgVector3d{-rho * su, rho * cu, 0.0};
    // Own v is a height and not a length along the generator, so this vector has length 1 / |cos
    // a| and is not a unit vector.
    if (orderV >= 1)
        derivatives[1] = KvgVector3d{t * cu, t * su, s};
    if (orderU >= 2)
        derivatives[2 * row] = KvgVector3d{-rho * cu, -rho * su, 0.0};
    if (orderU >= 3)
        derivatives[3 * row] = KvgVector3d{rho * su, -rho * cu, 0.0};
    if (orderU >= 2 && orderV >= 2)
        derivatives[row + 1] = KvgVector3d{-t * su, t * cu, 0.0};
    if (orderU >= 3 && orderV >= 3)
        derivatives[2 * row + 1] = KvgVector3d{-t * cu, -t * su, 0.0};
    return kKvOk;
}

KvStatus KvgCone::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double,
                                      KvgVector3d& normal) const {
    const bool sideU = how.sideU;
    const bool sideV = how.sideV;
    // Of the caller's request only the two sides are passed on; extrapolation is turned off and
    // the tolerance replaced by 0.
    return KvgSurface::EvaluateLocalNormal(own, KvgLocalEvaluation::Sides(sideU, sideV).WithExtrapolation(false), 0.0,
                                           normal);
}

namespace {
struct ConeFoot {
    double u = 0.0; // the period-start wrap
    double v = 0.0;
};
} // namespace

// The points of the cone closest to a given point lie in the plane through the axis and that
// point, so the search reduces to two perpendicular feet on the two generators in that plane. The
// nearer foot is converted to (u, v) and appended first; the farther one follows when nearestOnly
// is false.
KvStatus KvgCone::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double,
                                     double tolerance, bool, KvgArrayOfVector2d& candidates, const double*,
                                     const double*) const {
    candidates.Reset();
    const double t = std::tan(m_halfAngle);
    const double s = m_reversed ? -1.0 : 1.0;
    KvgVector3d apex;
    KvStatus status = EvaluateLocal(KvgVector2d{0.0, m_apexParameter}, 0.0, true, apex);
    if (status != kKvOk)
        return status;
    const KvgVector3d w = local - apex;
    // The axis points towards growing own v, so on a reversed cone it is -Z.
    const KvgVector3d axis{0.0, 0.0, s};
    KvgVector3d n = axis.Cross(w);
    KvgVector3d m{1.0, 0.0, 0.0};
    // The length of n is the point's distance from the axis, so the limit means 1e-12. Crossing n
    // with the axis again gives m, the unit direction from the axis towards the point.
    if (n.SquaredLength() > 1e-24) {
        if (!n.Normalize())
            return kKvSevere;
        m = n.Cross(axis);
    }
    // On the axis every meridian plane holds the point: the one at u = 0 gives the generators, which would
    // otherwise fold onto the axis and leave the point as its own foot.

    // The feet of the point on the two generators of its meridian plane.
    const double sa = std::sin(m_halfAngle);
    const double ca = std::cos(m_halfAngle);
    // Both directions have unit length because m is perpendicular to the axis. Each line runs on
    // through the apex into the other nappe, so t1 and t2 may be negative.
    const KvgVector3d g1 = sa * m + ca * axis;
    const KvgVector3d g2 = -sa * m + ca * axis;
    double t1 = 0.0;
    double t2 = 0.0;
    status = ComputeLineParameter(apex, g1, local, t1);
    if (status == kKvOk)
        status = ComputeLineParameter(apex, g2, local, t2);
    if (status != kKvOk)
        return status;
    const KvgVector3d f1 = apex + t1 * g1;
    const KvgVector3d f2 = apex + t2 * g2;
    // The comparison is strict, so on a tie, as for a point on the axis, the second generator
    // supplies the near foot.
    const bool firstNearer = (f1 - local).SquaredLength() < (f2 - local).SquaredLength();
    const KvgVector3d& near = firstNearer ? f1 : f2;
    const KvgVector3d& far = firstNearer ? f2 : f1;

    // Within one degree of a right angle the tangent exceeds 57, and a small error in height would
    // become a large one in the radius. There v is taken from the radial distance instead, where
    // dividing by t shrinks the error.
    const bool nearlyFlat = !(std::fabs(std::fabs(m_halfAngle) - kHalfPi) >= kOneDegree);
    const auto footParameters = [&](const KvgVector3d& angleFrom, const KvgVector3d& foot, ConeFoot& out) -> KvStatus {
        const double u = AxisAngle(angleFrom.x, angleFrom.y);
        double v = 0.0;
        if (!nearlyFlat) {
            // On a reversed cone with its apex at own v = -1, the apex has z = 1; a foot at z = 3
            // then gives -1 * (3 - 1) - 1 = -3.
            v = s * (foot.z - apex.z) + m_apexParameter;
        } else {
            // The radial distance names two heights, one on each side of the apex: the one on the foot's side.
            // (With a negative half-angle the first lies below the apex.)
            v = (std::sqrt(foot.x * foot.x + foot.y * foot.y) - m_radius) / t;
            // With radius 1 and t = 60 the apex is at -1/60. A foot 7 from the axis gives v = 6/60
            // = 0.1; if it lies below the apex, reflection gives about -0.133, where the signed
            // radius is -7.
            if ((s * foot.z < s * apex.z) != (v < m_apexParameter))
                v = 2.0 * m_apexParameter - v;
        }
        // The angle of the point or the opposite one, whichever places the foot.
        const double u0 = WrapOwnParameter(true, u, false);
        const double u1 = WrapOwnParameter(true, u + kPi, false);
        KvgVector3d p0;
        KvgVector3d p1;
        KvStatus st = EvaluateLocal(KvgVector2d{u0, v}, 0.0, true, p0);
        if (st == kKvOk)
            st = EvaluateLocal(KvgVector2d{u1, v}, 0.0, true, p1);
        if (st != kKvOk)
            return st;
        // Beyond the apex the signed radius is negative and the angle half a turn on is the right
        // one. With radius 1 and 45 degrees, the foot (-2, 0, -3) has the angle pi, but u = 0
        // reproduces it.
        const double chosen = (p1 - foot).SquaredLength() < (p0 - foot).SquaredLength() ? u + kPi : u;
        out.u = WrapOwnParameter(true, chosen, true);
        out.v = v;
        return kKvOk;
    };

    double s0 = 0.0;
    double period = kTwoPi;
    GetOwnPeriodWindow(true, s0, period);
    ConeFoot first;
    // The angle comes from the point itself and not from its foot, since a foot at the apex has no
    // angle of its own.
    status = footParameters(local, near, first);
    if (status != kKvOk)
        return status;
    const double rho = t * first.v + m_radius;
    const double du0 = first.u - s0;
    const double du1 = first.u - s0 - period;
    // The angle times the radius is the arc length to the seam; close to it both ends of the
    // period are offered, the nearer first. With radius 10 and tolerance 0.001, angles less than
    // 0.0001 from the start count. The limit of one radian stops a tiny radius near the apex from
    // pulling every angle to the seam.
    if (std::fabs(du0) < 1.0 && std::fabs(du0) * std::fabs(rho) < tolerance) {
        candidates.Append(KvgVector2d{s0, first.v});
        candidates.Append(KvgVector2d{s0 + period, first.v});
    } else if (std::fabs(du1) < 1.0 && std::fabs(du1) * std::fabs(rho) < tolerance) {
        candidates.Append(KvgVector2d{s0 + period, first.v});
        candidates.Append(KvgVector2d{s0, first.v});
    } else {
        candidates.Append(KvgVector2d{first.u, first.v});
    }
    // At the apex every angle names the point: half a turn on as well, so that a seed anywhere finds one.
    if (std::fabs(rho) * kPi < tolerance)
        candidates.Append(KvgVector2d{s0 + 0.5 * period, first.v});

    if (!nearestOnly) {
        ConeFoot second;
        status = footParameters(far, far, second);
        if (status != kKvOk)
            return status;
        candidates.Append(KvgVector2d{second.u, second.v});
        const KvgParam1d* uParam = GetParam2d().GetUParam(true);
        // IsPeriodic vouches for the cast to the periodic mapping.
        const double r0 =
            uParam && uParam->IsPeriodic() ? static_cast<const KvgPeriodicParam1d*>(uParam)->GetReferenceStart() : 0.0;
        const double rho2 = t * second.v + m_radius;
        const double e0 = second.u - r0;
        const double e1 = second.u - r0 - period;
        // Here the foot's own angle stays in the list and the other end of the period is added.
        // The minimum and maximum keep the addition inside the period: with r0 = 0, an angle of
        // 1e-9 adds exactly one period and nothing beyond it.
        if (std::fabs(e0) < 1.0 && std::fabs(e0) * std::fabs(rho2) < tolerance)
            candidates.Append(KvgVector2d{std::min(second.u + period, r0 + period), second.v});
        else if (std::fabs(e1) < 1.0 && std::fabs(e1) * std::fabs(rho2) < tolerance)
            candidates.Append(KvgVector2d{std::max(second.u - period, r0), second.v});
    }

    // A nearly flat cone puts both nappes' feet near the plane: keep the ones inside the box's v range.
    if (candidates.GetCount() > 1 && std::fabs(m_halfAngle - kHalfPi) < 0.0001) {
        // Runs from the back because each removal shifts the later entries. The list can come out
        // empty when no foot lies in the v range.
        for (int i = int(candidates.GetCount()) - 1; i >= 0; --i)
            if (candidates[i].y < box.vMin || candidates[i].y > box.vMax)
                candidates.RemoveAt(i);
    }
    return kKvOk;
}

KvStatus KvgCone::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                    double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                                    bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgCone::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    uDirection = true;
    // The signed radius itself is compared with the tolerance: radius 1, t = 1 and v = -0.9995
    // leave 0.0005, which is singular for a tolerance of 0.001.
    found = std::fabs(std::tan(m_halfAngle) * own.y + m_radius) < tolerance;
    return kKvOk;
}

// The radius is linear in v, so the extremes in X and Y occur on the circles at vMin and vMax,
// either at the ends of the u interval or at a quarter turn. These points are gathered with z = 0,
// and the Z interval is taken from v directly.
KvStatus KvgCone::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    KvgOrientedBox planar;
    const auto add = [&](double u, double v) -> KvStatus {
        KvgVector3d p;
        const KvStatus status = EvaluateLocal(KvgVector2d{u, v}, 0.0, true, p);
        return status != kKvOk ? status : planar.AddPoint(KvgVector3d{p.x, p.y, 0.0});
    };
    KvStatus status = kKvOk;
    for (const KvgVector2d corner : {KvgVector2d{box.uMin, box.vMin}, KvgVector2d{box.uMin, box.vMax},
                                     KvgVector2d{box.uMax, box.vMax}, KvgVector2d{box.uMax, box.vMin}})
        if (status == kKvOk)
            status = add(corner.x, corner.y);
    // Every quarter turn strictly inside the interval, also below 0.
    double angles[16];
    // For u from -1 to 2 these are 0 and pi / 2.
    const int n = QuarterTurnsInside(box.uMin, box.uMax, angles, 16);
    for (int i = 0; i < n && status == kKvOk; ++i) {
        status = add(angles[i], box.vMin);
        if (status == kKvOk)
            status = add(angles[i], box.vMax);
    }
    if (status != kKvOk)
        return status;
    const double s = m_reversed ? -1.0 : 1.0;
    out.intervals[0] = planar.intervals[0];
    out.intervals[1] = planar.intervals[1];
    // Reversal swaps the ends: v from 1 to 3 becomes z from -3 to -1.
    out.intervals[2] = KvgInterval(std::min(s * box.vMin, s * box.vMax), std::max(s * box.vMin, s * box.vMax));
    return kKvOk;
}

KvStatus KvgCone::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    uStraight = false;
    vStraight = true;
    return kKvOk;
}

// The flag names the parameter that is held at value: a fixed v gives a circle, or a point at the
// apex, and a fixed u gives a generator line whose parameter is v.
KvStatus KvgCone::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    const double t = std::tan(m_halfAngle);
    const double s = m_reversed ? -1.0 : 1.0;
    if (!uDirection) {
        const double rho = t * value + m_radius;
        if (std::fabs(rho) <= 1e-12) {
            KvgBSplineCurve* point = nullptr;
            const KvStatus status = CreateBSplinePoint(KvgVector3d{0.0, 0.0, s * value}, 3, &point);
            *curve = point;
            return status;
        }
        KvgAxis2Placement frame;
        // The circle is made with the magnitude of the radius; a negative sign is put back through
        // its mapping below.
        KvStatus status = frame.Translate(KvgVector3d{0.0, 0.0, s * value});
        if (status == kKvOk)
            status = MakeCircle(frame, std::fabs(rho), curve);
        if (status != kKvOk || rho > 0.0)
            return status;
        // A negative radius runs the circle from the opposite point, so that its parameter still names u.
        if (KvgParam1d* mapping = (*curve)->GetParam1d())
            mapping->SetCoefficients(mapping->GetA(), mapping->GetB() + kPi);
        return kKvOk;
    }
    // A cone without an apex (a half-angle of no sine, left by a default object) has no generator slope.
    if (!(std::fabs(std::sin(m_halfAngle)) >= 1e-12))
        return kKvSevere;
    const double cu = std::cos(value);
    const double su = std::sin(value);
    // This is the step along the generator for one unit of radius, so its z is s / t and its
    // length 1 / |sin a|.
    const KvgVector3d direction{cu, su, s / t};
    const double length = direction.Length();
    KvgVector3d unit;
    if (!NormalizeVector3d(direction, unit, nullptr, 1e-24))
        return kKvSevere;
    KvgLine* line = nullptr;
    KvStatus status = KvgLine::Create(KvgVector3d{m_radius * cu, m_radius * su, 0.0}, unit, &line);
    if (status != kKvOk)
        return status;
    // With a negative slope the radius shrinks as v grows, so a line towards growing radius runs
    // against v and has to be turned round.
    if (t < 0.0)
        status = line->Reverse();
    // The line's parameter is the arc length k v along the generator: make it v.
    KvgInterval range;
    if (status == kKvOk)
        status = line->GetRange(range);
    // k is the arc length for one unit of v, or 1 / |cos a|: at 60 degrees it is 2. For a line
    // over the unbounded range, stretching the interval by k and then renaming it back leaves the
    // factor k in the mapping, so v = 3 falls on arc length 6.
    const double k = std::fabs(t) * length;
    if (status == kKvOk)
        status = line->SetParamInterval(KvgInterval(k * range.min, k * range.max));
    if (status == kKvOk)
        status = line->Reparameterize(KvgInterval(-kUnbounded, kUnbounded));
    if (status != kKvOk) {
        delete line;
        return status;
    }
    *curve = line;
    return kKvOk;
}

KvStatus KvgCone::MakeOffset(double distance, KvgSurface** out) const {
    return KvgSurface::MakeOffset(distance, out);
}

KvStatus KvgCone::ScaleSize(double factor) {
    ForgetDerivedProfile();
    m_radius *= factor;
    m_apexParameter = -m_radius * std::cos(m_halfAngle) / std::sin(m_halfAngle);
    // Own v is a length, so the offset grows with the size while the slope stays, and user v
    // values grow by the factor. With slope 1, offset 2 and factor 3, v = 4 was own 6 and v = 12
    // is now own 18.
    if (KvgParam1d* v = GetParam2d().GetVParam(true))
        v->SetCoefficients(v->GetA(), v->GetB() * factor);
    return kKvOk;
}

KvStatus KvgCone::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = true;
    return kKvOk;
}

// Reads off angle and height alone and ignores the distance from the axis, so the point is taken
// to lie on the cone; nothing is projected.
KvStatus KvgCone::GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const {
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    double u = (local.x == 0.0 && local.y == 0.0) ? 0.0 : std::atan2(local.y, local.x);
    u = WrapOwnParameter(true, u, true);
    user = UnmapUV(KvgVector2d{u, m_reversed ? -local.z : local.z}, true);
    return kKvOk;
}
