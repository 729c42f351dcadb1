/*
 * Builds circles on top of the ellipse, finds the parameters of a point's feet and converts arcs
 * to B-splines. Both factories make the same full turn in radians, and Create then switches the
 * user parameter to degrees. The code reads the radius from m_b and allows it to be zero or
 * negative.
 */
#include "KvKernel/KvKGeom/KvgCircle.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgTransform.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <algorithm>
#include <cmath>

KvgCircle::KvgCircle() = default;

KvgCircle::KvgCircle(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                     const KvgInterval& interval, double radius, std::uint32_t dimension)
    : KvgEllipse(origin, xDirection, yDirection, interval, &radius, &radius, dimension) {}

KvgCircle::KvgCircle(const KvgCircle& other) = default;

KvgCircle::~KvgCircle() = default;

KvStatus KvgCircle::Create(const KvgAxis2Placement& frame, const double* radius, KvgCircle** out) {
    return MakeCurveObject(out, [&] {
        KvgCircle* circle = new KvgCircle(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(),
                                          KvgInterval(0.0, 2.0 * M_PI), *radius, 3);
        (void)circle->SetAngleUnitDegrees(nullptr); // a new circle's angle mapping takes any unit
        return circle;
    });
}

KvStatus KvgCircle::CreateInRadians(const KvgAxis2Placement& frame, const double* radius, KvgCircle** out) {
    return MakeCurveObject(out, [&] {
        return new KvgCircle(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(),
                             KvgInterval(0.0, 2.0 * M_PI), *radius, 3);
    });
}

KvStatus KvgCircle::GetDefinition(KvgAxis2Placement* frame, double* radius, double scales[3]) const {
    // The ellipse reports two radii; the first lands in a local and is dropped, as both are the
    // same.
    double a = 0.0;
    return KvgEllipse::GetDefinition(frame, &a, radius, scales);
}

std::uint32_t KvgCircle::GetClassId() const {
    return kClassId;
}

bool KvgCircle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgEllipse::IsKindOf(classId);
}

KvStatus KvgCircle::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgCircle(*this)); });
}

KvStatus KvgCircle::GetLocalParameter(bool clamp, const KvgVector3d& local, double, bool, KvgArrayOfDouble& own,
                                      const double*, const double*) const {
    own.Clear();
    if (m_param == nullptr)
        return kKvNullPointer;
    // With a zero radius every parameter gives the centre, so 0 stands for them all and the
    // divisions below are avoided.
    if (m_b == 0.0) {
        own.Append(0.0);
        return kKvOk;
    }
    // Dividing by the signed radius keeps a negative one consistent: for radius -2 the local point
    // (2, 0) gives half a turn, where -2 cos t is 2 again. The local z plays no part.
    const double t = std::atan2(local.y / m_b, local.x / m_a);
    own.Append(WrapOwn(t));
    // The far foot lies diametrically opposite, half a turn on.
    if (!clamp)
        own.Append(WrapOwn(t + M_PI));
    return kKvOk;
}

KvStatus KvgCircle::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                          KvgCurve** out) const {
    *out = nullptr;
    // When approximation is ruled out, a degree limit below 9 is refused before any curve is made,
    // with the output already null.
    if (options.failInsteadOfApproximating != 0 && options.maxDegree < 9)
        return kKvSevere;
    // A negative radius is the circle of |r| turned half a turn: the same points as r (cos t, sin t).
    const double span = std::min(std::max(own.max - own.min, 0.0), 2.0 * M_PI);
    KvgBSplineCurve* arc = nullptr;
    double error = 0.0;
    // The span passed on is never negative: a reversed interval gives 0. The error goes to a
    // local, so a failed conversion leaves deviation alone.
    const KvStatus status = ConvertArc(own, span, m_b, options, error, &arc);
    if (status != kKvOk)
        return status;
    // Deviation is a running maximum, so the caller must pass in an initialised value.
    deviation = std::max(deviation, error);
    *out = arc;
    return kKvOk;
}
