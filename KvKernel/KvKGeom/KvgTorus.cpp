/*
 * Evaluates and inverts a torus in closed form in its local frame, with own parameters in radians:
 * u around the axis, v around the tube. Inversion takes arctangents on the two tube circles that
 * lie in the plane through the axis and the point. A radius may be negative and |r| may exceed
 * |R|, so the sign of R + r cos v matters in the normal, the iso curves and the inversion.
 * Placement and user parameter ranges come from the base class. Code that changes a radius also
 * has to call ForgetDerivedProfile.
 */
#include "KvKernel/KvKGeom/KvgTorus.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "KvKernel/KvKGeom/KvgTransform.h"
#include <algorithm>

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The whole turns a conversion brings an angle back by before it takes the angle as no angle of a box.
constexpr int kMostWrapTurns = 64;

// An exact zero pair gives 0, because std::atan2 answers pi for (0.0, -0.0) and a point on the
// axis would get a varying angle.
double Atan2OrZero(double y, double x) {
    return x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x);
}
} // namespace

KvgTorus::KvgTorus() = default;

KvgTorus::KvgTorus(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                   double majorRadius, double minorRadius)
    : KvgSurfOfRevolution(origin, xDirection, yDirection), m_minorRadius(minorRadius), m_majorRadius(majorRadius) {
    // One radian mapping serves both directions. A constructor has no status to return, so a
    // failed set-up is thrown.
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    if (GetParam2d().SetParams(u, u) != kKvOk)
        throw std::bad_alloc();
}

KvgTorus::KvgTorus(const KvgTorus& other) = default;

KvgTorus::~KvgTorus() = default;

KvStatus KvgTorus::Create(const KvgAxis2Placement& frame, double majorRadius, double minorRadius, KvgTorus** out) {
    return MakeInDegrees(out, frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), majorRadius,
                         minorRadius);
}

KvStatus KvgTorus::GetDefinition(KvgAxis2Placement& frame, double& majorRadius, double& minorRadius, double& scaleX,
                                 double& scaleY, double& scaleZ) const {
    const KvgTransform& placement = GetTransform();
    frame = static_cast<const KvgAxis2Placement&>(placement);
    majorRadius = m_majorRadius;
    minorRadius = m_minorRadius;
    const KvgVector3d scale = placement.GetScale();
    scaleX = scale.x;
    scaleY = scale.y;
    scaleZ = scale.z;
    return kKvOk;
}

KvStatus KvgTorus::GetSpineCircle(KvgCurve** out) const {
    *out = nullptr;
    KvgCurve* circle = nullptr;
    KvStatus status = MakeCircle(KvgAxis2Placement(), m_majorRadius, &circle);
    if (status != kKvOk)
        return status;
    // The circle takes the torus's u mapping while still in the local frame; without a mapping it
    // keeps its own parameter.
    if (const KvgParam1d* u = GetParam2d().GetUParam(true))
        status = circle->SetParam1d(*u);
    if (status == kKvOk && HasTransform()) {
        const KvgVector3d scale = GetTransform().GetScale();
        status = circle->Transform(GetTransform(), &scale);
    }
    if (status != kKvOk) {
        // The circle is still owned here, so a failure after MakeCircle has to release it.
        delete circle;
        return status;
    }
    *out = circle;
    return kKvOk;
}

bool KvgTorus::IsSelfIntersecting() const {
    return std::fabs(m_minorRadius) >= std::fabs(m_majorRadius);
}

bool KvgTorus::IsInsideOppositeTube(const KvgVector2d& user) const {
    if (!IsSelfIntersecting() || m_majorRadius == 0.0 || m_majorRadius == m_minorRadius)
        return false;
    const KvgVector2d own = MapUV(user, true);
    KvgVector3d p;
    if (EvaluateLocal(own, 0.0, true, p) != kKvOk)
        return false;
    // The opposite tube centre is half a turn away. With R = 1, r = 2 and u = 0, v = pi gives (-1,
    // 0, 0), at distance 0 and so inside; v = 0 gives (3, 0, 0), at distance 4 and outside.
    const KvgVector3d opposite{m_majorRadius * std::cos(own.x + kPi), m_majorRadius * std::sin(own.x + kPi), 0.0};
    return (p - opposite).Length() < std::fabs(m_minorRadius);
}

std::uint32_t KvgTorus::GetClassId() const {
    return kClassId;
}

bool KvgTorus::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgTorus::Clone(KvgSurface** out) const {
    return MakeNew<KvgTorus>(out, *this);
}

bool KvgTorus::HasExtendInfo() const {
    return true;
}

bool KvgTorus::UsesNumericProjection() const {
    return false;
}

KvStatus KvgTorus::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    const double rho = m_majorRadius + m_minorRadius * std::cos(own.y);
    point = KvgVector3d{rho * std::cos(own.x), rho * std::sin(own.x), m_minorRadius * std::sin(own.y)};
    return kKvOk;
}

// The derivative of order i in u and j in v goes to slot i * (orderV + 1) + j. A mixed one is
// written only when both orders reach its total order: orders (2, 2) fill slots 0 to 4 and 6, with
// uv in slot 4.
KvStatus KvgTorus::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&,
                                            double, KvgVector3d* derivatives) const {
    const double r = m_minorRadius;
    const double cu = std::cos(own.x);
    const double su = std::sin(own.x);
    const double cv = std::cos(own.y);
    const double sv = std::sin(own.y);
    const double rho = m_majorRadius + r * cv;
    const int row = orderV + 1;
    derivatives[0] = KvgVector3d{rho * cu, rho * su, r * sv};
    if (orderU >= 1)
        derivatives[row] = KvgVector3d{-rho * su, rho * cu, 0.0};
    if (orderV >= 1)
        derivatives[1] = KvgVector3d{-r * sv * cu, -r * sv * su, r * cv};
    if (orderU >= 2)
        derivatives[2 * row] = KvgVector3d{-rho * cu, -rho * su, 0.0};
    if (orderV >= 2)
        derivatives[2] = KvgVector3d{-r * cv * cu, -r * cv * su, -r * sv};
    if (orderU >= 2 && orderV >= 2)
        derivatives[row + 1] = KvgVector3d{r * sv * su, -r * sv * cu, 0.0};
    if (orderU >= 3)
        derivatives[3 * row] = KvgVector3d{rho * su, -rho * cu, 0.0};
    if (orderV >= 3)
        derivatives[3] = KvgVector3d{r * sv * cu, r * sv * su, -r * cv};
    if (orderU >= 3 && orderV >= 3) {
        derivatives[2 * row + 1] = KvgVector3d{r * sv * cu, r * sv * su, 0.0};
        derivatives[row + 2] = KvgVector3d{r * cv * su, -r * cv * cu, 0.0};
    }
    return kKvOk;
}

KvStatus KvgTorus::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation&, double,
                                       KvgVector3d& normal) const {
    const double r = m_minorRadius;
    const double cu = std::cos(own.x);
    const double su = std::sin(own.x);
    const double cv = std::cos(own.y);
    const double sv = std::sin(own.y);
    if (std::fabs(m_majorRadius) < 1e-12) {
        // A sphere: the radial direction.
        NormalizeVector3d(KvgVector3d{r * cv * cu, r * cv * su, r * sv}, normal, nullptr, 1e-24);
        return kKvOk;
    }
    // The cross product of the u and v derivatives is rho * r * (cos u cos v, sin u cos v, sin v),
    // and s carries the sign of rho * r. With R = 1, r = 2, u = 0 and v = pi, rho is -1 and the
    // normal is (1, 0, 0).
    const double s = (r >= 0.0 ? 1.0 : -1.0) * (m_majorRadius + r * cv >= 0.0 ? 1.0 : -1.0);
    if (NormalizeVector3d(s * KvgVector3d{cu * cv, su * cv, sv}, normal, nullptr, 1e-24))
        return kKvOk;
    KvgVector3d p;
    if (const KvStatus status = EvaluateLocal(own, 0.0, true, p); status != kKvOk)
        return status;
    return NormalizeVector3d(p - KvgVector3d{m_majorRadius * cu, m_majorRadius * su, 0.0}, normal, nullptr, 1e-24)
               ? kKvOk
               : kKvSevere;
}

// Starts with the nearest foot on the tube circle facing the point, adds or swaps in other feet,
// brings the angles into one turn and last doubles those on a seam. The box is not read, so
// candidates may lie outside it.
KvStatus KvgTorus::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                      double tolerance, bool, KvgArrayOfVector2d& candidates, const double*,
                                      const double*) const {
    candidates.Reset();
    const double R = m_majorRadius;
    const double r = m_minorRadius;
    double u = Atan2OrZero(local.y, local.x);
    // A negative R puts the tube centre of u across the axis, and half a turn brings it back to
    // the point's side. A negative r does the same to v.
    if (R < 0.0)
        u += kPi;
    const double cu = std::cos(u);
    const double su = std::sin(u);
    const KvgVector3d centre{R * cu, R * su, 0.0};
    const KvgVector3d radial{cu, su, 0.0};
    double v = Atan2OrZero(local.z, (local - centre).Dot(radial));
    if (r < 0.0)
        v += kPi;
    candidates.Append(KvgVector2d{u, v});
    if (!nearestOnly)
        candidates.Append(KvgVector2d{u, v + kPi});
    // With |R| >= |r| each tube circle stays on its own side of the axis, so the facing one holds
    // the nearest foot and the other is skipped.
    if (std::fabs(R) < std::fabs(r) || !nearestOnly) {
        // The tube on the other side of the axis.
        const KvgVector3d opposite = -centre;
        double v2 = Atan2OrZero(local.z, -(local - opposite).Dot(radial));
        if (r < 0.0)
            v2 += kPi;
        const double u2 = u - kPi;
        if (!nearestOnly) {
            candidates.Append(KvgVector2d{u2, v2});
            candidates.Append(KvgVector2d{u2, v2 + kPi});
        } else {
            // With R = 1, r = 2 and the point (0.5, 0, 0), d1 = |2 - 0.5| = 1.5 and d2 = |2 - 1.5|
            // = 0.5, so the opposite foot replaces the first: u2 = -pi and v2 = pi evaluate to (1,
            // 0, 0). Nearly equal distances keep both feet.
            const double d1 = std::fabs(std::fabs(r) - (local - centre).Length());
            const double d2 = std::fabs(std::fabs(r) - (local - opposite).Length());
            if (std::fabs(d2 - d1) < halfTolerance)
                candidates.Append(KvgVector2d{u2, v2});
            else if (d2 < d1)
                candidates[0] = KvgVector2d{u2, v2};
        }
    }
    // One turn is enough, since the angles built above lie between -2 pi and 3 pi.
    for (KvgVector2d& c : candidates) {
        for (double* x : {&c.x, &c.y}) {
            if (*x < 0.0)
                *x += kTwoPi;
            else if (*x > kTwoPi)
                *x -= kTwoPi;
        }
    }
    // Seam duplicates, first in u over the pairs so far, then in v over all of them.
    for (const bool ownU : {true, false}) {
        double s0 = 0.0;
        double period = kTwoPi;
        GetOwnPeriodWindow(ownU, s0, period);
        // Copies appended in a pass are not visited by it, but the v pass sees those of the u
        // pass, so a foot on both seams ends as four candidates.
        const int n = int(candidates.GetCount());
        for (int i = 0; i < n; ++i) {
            const KvgVector2d c = candidates[i];
            // Turns an angle into arc length, so that the seam test compares distances. Where rho
            // is 0 every u passes and moves to the seam, which is the same point.
            const double rho = ownU ? r * std::cos(c.y) + R : r;
            // Keeps both twins just inside the period. With start 0, rho = 2 and tolerance 1e-6, t
            // = 1e-7 has arc 2e-7, so the pair becomes 1e-12 and 2 pi - 1e-12.
            const double e = std::min(0.5 * std::fabs(rho) * tolerance, 1e-12);
            const double t = ownU ? c.x : c.y;
            double moved = t;
            double copy = 0.0;
            if (std::fabs((t - s0) * rho) < tolerance) {
                moved = s0 + e;
                copy = s0 + period - e;
            } else if (std::fabs((t - s0 - period) * rho) < tolerance) {
                moved = s0 + period - e;
                copy = s0 + e;
            } else {
                continue;
            }
            (ownU ? candidates[i].x : candidates[i].y) = moved;
            candidates.Append(ownU ? KvgVector2d{copy, c.y} : KvgVector2d{c.x, copy});
        }
    }
    return kKvOk;
}

KvStatus KvgTorus::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                     double halfTolerance, double tolerance, bool noClamp, bool& found,
                                     KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgTorus::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    uDirection = true;
    found = false;
    const double R = m_majorRadius;
    const double r = m_minorRadius;
    // The circle at v = pi has radius |R - r|, so R = r = 2 shrinks it to a point. The comparisons
    // are exact: a spindle torus's poles, where cos v = -R / r, get kKvUndefinedFct.
    if (own.y == kPi)
        found = tolerance > std::fabs(R - r) || (tolerance > std::fabs(r + R) && R < 0.0);
    else if (own.y == 0.0)
        found = tolerance > std::fabs(r + R) || (tolerance > std::fabs(R - r) && R < 0.0);
    return found ? kKvOk : kKvUndefinedFct;
}

KvStatus KvgTorus::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    double us[20];
    double vs[20];
    // Each direction's ends and every quarter turn strictly between them.
    us[0] = box.uMin;
    vs[0] = box.vMin;
    // Each local coordinate has its extremes at box ends or quarter turns, so these grid points
    // bound the whole patch along the local axes. A full torus gives 5 by 5 points. The limit of
    // 18 leaves slots for both ends.
    int nu = 1 + QuarterTurnsInside(box.uMin, box.uMax, us + 1, 18);
    int nv = 1 + QuarterTurnsInside(box.vMin, box.vMax, vs + 1, 18);
    us[nu++] = box.uMax;
    vs[nv++] = box.vMax;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            KvgVector3d p;
            KvStatus status = EvaluateLocal(KvgVector2d{us[i], vs[j]}, 0.0, true, p);
            if (status == kKvOk)
                status = out.AddPoint(p);
            if (status != kKvOk)
                return status;
        }
    }
    return kKvOk;
}

KvStatus KvgTorus::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    KvgVector3d origin;
    KvgVector3d x{1.0, 0.0, 0.0};
    KvgVector3d y{0.0, 1.0, 0.0};
    double radius = 0.0;
    if (!uDirection) {
        origin = KvgVector3d{0.0, 0.0, m_minorRadius * std::sin(value)};
        radius = m_majorRadius + m_minorRadius * std::cos(value);
    } else {
        origin = KvgVector3d{m_majorRadius * std::cos(value), m_majorRadius * std::sin(value), 0.0};
        x = KvgVector3d{std::cos(value), std::sin(value), 0.0};
        y = KvgVector3d{0.0, 0.0, 1.0};
        radius = m_minorRadius;
    }
    // A negative radius: the circle of |radius| run from the opposite point, so that its parameter still names
    // the surface point.
    if (radius < 0.0) {
        // With R = 1, r = 2 and v = pi the radius is -1; the circle of radius 1 then starts at
        // (-1, 0, 0), as EvaluateLocal gives for u = 0.
        radius = -radius;
        x = -x;
        y = -y;
    }
    KvgAxis2Placement frame;
    const KvStatus status = frame.SetFromAxes(origin, x, y, false);
    if (status != kKvOk)
        return status;
    return MakeCircle(frame, radius, curve);
}

KvStatus KvgTorus::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                         double& deviation) const {
    *out = nullptr;
    const double R = m_majorRadius;
    if (std::fabs(R) > options.tolerance / 10.0)
        return KvgSurfOfRevolution::ConvertLocalToBSpline(box, options, out, deviation);

    // Within |R| of a sphere of radius r.
    const double du = box.uMax - box.uMin;
    const double dv = box.vMax - box.vMin;
    const bool partial = du < kPi || dv < kPi;
    const bool strict = options.failInsteadOfApproximating != 0;
    // A patch of at least pi both ways is replaced by a whole turned sphere, which the strict mode
    // refuses.
    if (strict && !partial)
        return kKvSevere;
    const bool vIsLatitude = dv <= kPi;
    double start = vIsLatitude ? box.vMin : box.uMin;
    const double span = vIsLatitude ? dv : du;
    // Into [-pi/2, 3pi/2] by whole turns; a start more than a few turns out is no angle of a box.
    int turns = 0;
    // Both loops share one turn count. A start of 6 becomes -0.283 after one turn, and a span of
    // 0.5 then ends at 0.217, below pi / 2. The count also ends the loops for an infinite start.
    while (start > 4.71238898038469 && ++turns <= kMostWrapTurns)
        start -= kTwoPi;
    while (start < -kHalfPi && ++turns <= kMostWrapTurns)
        start += kTwoPi;
    if (turns > kMostWrapTurns || !std::isfinite(start) || !std::isfinite(span))
        return kKvSevere;
    const bool fits = start <= kHalfPi && start + span <= kHalfPi;
    if (strict && !fits)
        return kKvSevere;

    KvgAxis2Placement frame;
    KvStatus status = kKvOk;
    if (partial) {
        status = frame.Rotate(KvgVector3d{}, KvgVector3d{0.0, 0.0, 1.0}, vIsLatitude ? box.uMin : box.vMin);
    } else {
        // Poles away from the coordinate axes.
        KvgVector3d axis{-3.887, 5.2314, 4.62};
        axis.Normalize();
        status = frame.Rotate(KvgVector3d{}, axis, 0.9658);
    }
    if (status != kKvOk)
        return status;
    KvgSphere* sphere = nullptr;
    status = KvgSphere::CreateInRadians(frame, m_minorRadius, &sphere);
    if (status != kKvOk)
        return status;
    // From here on held keeps the sphere, so the returns below need no delete.
    KvHandleT<KvgSurface> held(sphere);
    if (partial) {
        const double longitude = vIsLatitude ? du : dv;
        status = sphere->RestrictDomain(KvgBox2d(0.0, start, longitude, start + span));
        if (status == kKvOk)
            status = sphere->Reparameterize(box);
        if (status == kKvOk && !vIsLatitude)
            status = sphere->SwapUV();
        if (status != kKvOk)
            return status;
    }
    KvgBSplineOptions reduced = options;
    reduced.tolerance = options.tolerance - R;
    double achieved = 0.0;
    status = sphere->ApproximateBSpline(nullptr, reduced, out, &achieved);
    if (status != kKvOk)
        return status;
    // The sphere itself lies up to |R| from the torus, which adds to the error of approximating
    // the sphere.
    deviation = std::fabs(R) + achieved;
    return kKvOk;
}

KvStatus KvgTorus::MakeOffset(double distance, KvgSurface** out) const {
    *out = nullptr;
    KvgSurface* made = nullptr;
    const KvStatus status = Clone(&made);
    if (status != kKvOk)
        return status;
    // The model distance in local units, as the cylinder takes it.
    static_cast<KvgTorus*>(made)->m_minorRadius = m_minorRadius + ToLocalTolerance(distance);
    // The clone may carry a profile derived from the old radius. A negative distance beyond r
    // leaves a negative minor radius, which is kept.
    static_cast<KvgTorus*>(made)->ForgetDerivedProfile();
    *out = made;
    return kKvOk;
}

// Scales the two radii alone; the placement stays as it is.
KvStatus KvgTorus::ScaleSize(double factor) {
    ForgetDerivedProfile();
    m_majorRadius *= factor;
    m_minorRadius *= factor;
    return kKvOk;
}

KvStatus KvgTorus::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = true;
    return kKvOk;
}

KvStatus KvgTorus::GetLocalDomain(KvgBox2d& out) const {
    out = KvgBox2d(0.0, 0.0, kTwoPi, kTwoPi);
    return kKvOk;
}

// Leaves the parameters unwritten; the closed-form inversion is in GetLocalParameters.
KvStatus KvgTorus::GetParametersOfPoint(const KvgVector3d&, KvgVector2d&) const {
    return kKvSevere;
}
