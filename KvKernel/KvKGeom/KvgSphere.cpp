/*
 * Evaluates, inverts and bounds a sphere with closed formulas in its local frame, from a longitude
 * u and a latitude v in radians. The constructor installs the two parameter mappings, after which
 * the evaluators need nothing but own parameters and m_radius. Point inversion runs the formula
 * backwards and adds the repeated candidates that the seam and the poles call for. Derivatives,
 * normal, inversion, box and iso curves all rest on the one parametrisation in EvaluateLocal, so a
 * change there has to be carried through all of them. Code that changes m_radius must also drop
 * the derived profile.
 */
#include "KvKernel/KvKGeom/KvgSphere.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"

#include <algorithm>

#include <cmath>
#include <new>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
} // namespace

KvgSphere::KvgSphere() = default;

KvgSphere::KvgSphere(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                     double radius)
    : KvgSurfOfRevolution(origin, xDirection, yDirection), m_radius(radius) {
    const KvgAngleRadParam1d u(KvgInterval(0.0, kTwoPi));
    const KvgAngleRadParam1d v(KvgInterval(-kHalfPi, kHalfPi));
    // A refused mapping is thrown, since a constructor has no status to return; the creators
    // report it as 301.
    if (GetParam2d().SetParams(u, v) != kKvOk)
        throw std::bad_alloc();
}

KvgSphere::KvgSphere(const KvgSphere& other) = default;

KvgSphere::~KvgSphere() = default;

KvStatus KvgSphere::CreateInRadians(const KvgAxis2Placement& frame, double radius, KvgSphere** out) {
    return MakeNew<KvgSphere>(out, frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), radius);
}

KvStatus KvgSphere::Create(const KvgAxis2Placement& frame, double radius, KvgSphere** out) {
    return MakeInDegrees(out, frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), radius);
}

std::uint32_t KvgSphere::GetClassId() const {
    return kClassId;
}

bool KvgSphere::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurfOfRevolution::IsKindOf(classId);
}

KvStatus KvgSphere::Clone(KvgSurface** out) const {
    return MakeNew<KvgSphere>(out, *this);
}

bool KvgSphere::HasExtendInfo() const {
    return true;
}

// Inversion here is a pair of arctangents, so no iterative search is needed.
bool KvgSphere::UsesNumericProjection() const {
    return false;
}

KvStatus KvgSphere::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    const double cv = std::cos(own.y);
    point = KvgVector3d{m_radius * cv * std::cos(own.x), m_radius * cv * std::sin(own.x), m_radius * std::sin(own.y)};
    return kKvOk;
}

KvStatus KvgSphere::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&,
                                             double, KvgVector3d* derivatives) const {
    const double r = m_radius;
    const double cu = std::cos(own.x);
    const double su = std::sin(own.x);
    const double cv = std::cos(own.y);
    const double sv = std::sin(own.y);
    // The array is laid out by rows of u order: the derivative of order i in u and j in v sits at
    // i * row + j. With both orders 3, row is 4, so the one taken twice in u and once in v lands
    // at 2 * 4 + 1 = 9.
    const int row = orderV + 1;
    derivatives[0] = r * KvgVector3d{cv * cu, cv * su, sv};
    if (orderU >= 1)
        derivatives[row] = r * KvgVector3d{-cv * su, cv * cu, 0.0};
    if (orderV >= 1)
        derivatives[1] = r * KvgVector3d{-sv * cu, -sv * su, cv};
    if (orderU >= 2)
        derivatives[2 * row] = r * KvgVector3d{-cv * cu, -cv * su, 0.0};
    if (orderV >= 2)
        derivatives[2] = r * KvgVector3d{-cv * cu, -cv * su, -sv};
    if (orderU >= 2 && orderV >= 2)
        derivatives[row + 1] = r * KvgVector3d{sv * su, -sv * cu, 0.0};
    if (orderU >= 3)
        derivatives[3 * row] = r * cv * KvgVector3d{su, -cu, 0.0};
    if (orderV >= 3)
        derivatives[3] = r * KvgVector3d{sv * cu, sv * su, -cv};
    // The third-order mixed terms have no z part, because z = r sin v does not depend on u.
    if (orderU >= 3 && orderV >= 3) {
        derivatives[2 * row + 1] = r * KvgVector3d{sv * cu, sv * su, 0.0};
        derivatives[row + 2] = r * KvgVector3d{cv * su, -cv * cu, 0.0};
    }
    return kKvOk;
}

KvStatus KvgSphere::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation&, double,
                                        KvgVector3d& normal) const {
    // The cross product of the u and v derivatives is r * r * cos v times this vector. Leaving
    // that factor out gives unit length without a division, keeps the direction the same for
    // either sign of the radius, and still yields a normal at the poles, where the cross product
    // vanishes.
    const double cv = std::cos(own.y);
    normal = KvgVector3d{std::cos(own.x) * cv, std::sin(own.x) * cv, std::sin(own.y)};
    return kKvOk;
}

KvStatus KvgSphere::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local, double,
                                       double tolerance, bool, KvgArrayOfVector2d& candidates, const double*,
                                       const double*) const {
    candidates.Reset();
    KvgVector3d d;
    // The centre has no direction, so a point there has no parameters and the call fails with the
    // list empty.
    if (!NormalizeVector3d(local, d, nullptr, 1e-24))
        return kKvSevere;
    // Rounding noise on the axis would otherwise pick a longitude: x = -1e-17 with y = 0 gives u =
    // pi. As d has unit length, the threshold is relative to the distance from the centre.
    const double x = std::fabs(d.x) < 1e-12 ? 0.0 : d.x;
    const double y = std::fabs(d.y) < 1e-12 ? 0.0 : d.y;
    double u = x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x);
    // The latitude from both the height and the distance from the axis: an arcsine of the height alone loses
    // half the digits near the poles.
    const double v = std::atan2(std::min(1.0, std::max(-1.0, d.z)), std::hypot(d.x, d.y));
    double s0 = 0.0;
    double period = kTwoPi;
    GetOwnPeriodWindow(true, s0, period);
    // A negative radius is the same sphere: lengths along it use |r|.
    const double r = std::fabs(m_radius);
    // Longitude has no meaning at a pole, so u takes the start of the period window. That makes u
    // - s0 zero and sends the pole through the first seam branch below. The angles are multiplied
    // by r to compare them with a length.
    if (std::fabs(v - kHalfPi) * r < tolerance || std::fabs(v + kHalfPi) * r < tolerance)
        u = s0;
    else
        u = WrapOwnParameter(true, u, true);
    candidates.Append(KvgVector2d{u, v});
    // Near the start of the window both ends describe the same meridian, so both are offered. With
    // s0 = 0, r = 10, tolerance 0.001 and u = 0.00005, the distance 0.0005 passes and the list
    // becomes 0, 0.00005, 2 pi, pi: the first entry is snapped to the seam and the computed u is
    // kept as the second.
    if (std::fabs(u - s0) * r < tolerance) {
        candidates.Append(KvgVector2d{u, v});
        candidates[0].x = s0;
        candidates.Append(KvgVector2d{s0 + kTwoPi, v});
        candidates.Append(KvgVector2d{s0 + kPi, v});
    } else if (std::fabs(u - s0 - kTwoPi) * r < tolerance) {
        candidates.Append(KvgVector2d{u, v});
        candidates[0].x = s0 + kTwoPi;
        candidates.Append(KvgVector2d{s0, v});
        candidates.Append(KvgVector2d{s0 + kPi, v});
    }
    // The antipode, where the distance from the local point is stationary too: adding pi to u and
    // negating v reverses all three coordinates.
    if (!nearestOnly)
        candidates.Append(KvgVector2d{WrapOwnParameter(true, u + kPi, true), -v});
    return kKvOk;
}

KvStatus KvgSphere::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                      double halfTolerance, double tolerance, bool noClamp, bool& found,
                                      KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSphere::IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const {
    // At a pole all longitudes meet in one point, so the collapsing direction is u; it is set even
    // when found comes out false.
    uDirection = true;
    found = tolerance > std::fabs(m_radius) * std::fabs(std::fabs(own.y * 180.0 / kPi) - 90.0);
    return kKvOk;
}

KvStatus KvgSphere::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    // The two ends plus at most 18 quarter turns fill the 20 slots. Local x and y reach their
    // extremes at quarter turns of u, so the corners of the range alone could miss them.
    double us[20] = {box.uMin, box.uMax};
    const int nu = 2 + QuarterTurnsInside(box.uMin, box.uMax, us + 2, 18);
    double vs[3] = {box.vMin, box.vMax, 0.0};
    // The parallels are widest at the equator, so v = 0 joins the samples when the range crosses
    // it. For v from -0.5 to 1 the ends alone would reach just 0.88 r along x instead of r.
    const int nv = box.vMin <= 0.0 && 0.0 <= box.vMax ? 3 : 2;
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

KvStatus KvgSphere::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    KvgAxis2Placement frame;
    if (!uDirection) {
        // A fixed v gives a parallel: a circle about the local axis, lifted to the height r sin v.
        const KvStatus status = frame.Translate(KvgVector3d{0.0, 0.0, m_radius * std::sin(value)});
        if (status != kKvOk)
            return status;
        // The cosine of the rounded pi/2 is tiny but not zero, so the pole's radius is set to
        // exactly 0.
        const double radius = std::fabs(std::fabs(value) - kHalfPi) <= 1e-12 ? 0.0 : m_radius * std::cos(value);
        return MakeCircle(frame, radius, curve);
    }
    // The meridian's frame points one axis at the longitude and the other up the sphere's axis, so
    // the angle along the circle is the latitude v.
    const KvStatus status = frame.SetFromAxes(KvgVector3d{}, KvgVector3d{std::cos(value), std::sin(value), 0.0},
                                              KvgVector3d{0.0, 0.0, 1.0}, false);
    if (status != kKvOk)
        return status;
    return MakeCircle(frame, m_radius, curve);
}

// The offset is a clone with a changed radius, which the caller owns. The sum may turn negative:
// radius 2 with -3 local units gives -1, which is why lengths elsewhere are taken with |r|.
KvStatus KvgSphere::MakeOffset(double distance, KvgSurface** out) const {
    *out = nullptr;
    KvgSurface* made = nullptr;
    const KvStatus status = Clone(&made);
    if (status != kKvOk)
        return status;
    // The model distance in local units, as the cylinder takes it.
    static_cast<KvgSphere*>(made)->m_radius = m_radius + ToLocalTolerance(distance);
    // A profile is a meridian of the old radius, so it must not outlive the change.
    static_cast<KvgSphere*>(made)->ForgetDerivedProfile();
    *out = made;
    return kKvOk;
}

KvStatus KvgSphere::ScaleSize(double factor) {
    ForgetDerivedProfile();
    m_radius *= factor;
    return kKvOk;
}

KvStatus KvgSphere::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = true;
    return kKvOk;
}

KvStatus KvgSphere::GetParametersOfPoint(const KvgVector3d&, KvgVector2d&) const {
    return kKvSevere;
}
