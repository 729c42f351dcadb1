// The query and projection slots of the B-spline curve.
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

KvStatus KvgBSplineCurve::ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options, void** extra,
                                           KvgCurve** out, double* deviation) const {
    return KvgCurve::ConvertToBSpline(interval, options, extra, out, deviation);
}

bool KvgBSplineCurve::IsDegenerate() const {
    return KvgCurve::IsDegenerate();
}

KvStatus KvgBSplineCurve::GetRange(KvgInterval& range) const {
    return KvgCurve::GetRange(range);
}

KvStatus KvgBSplineCurve::GetBoundingBox(const KvgInterval* interval, KvBoundingBox& box) const {
    return KvgCurve::GetBoundingBox(interval, box);
}

KvStatus KvgBSplineCurve::GetOrientedBox(const KvgInterval* interval, KvgOrientedBox& box) const {
    return KvgCurve::GetOrientedBox(interval, box);
}

bool KvgBSplineCurve::IsPeriodic(const double* tolerance) const {
    return KvgCurve::IsPeriodic(tolerance);
}

KvStatus KvgBSplineCurve::ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool nearestOnly,
                                          const double* targetDistance, double tolerance, bool extendEnds,
                                          KvgArrayOfCurveProjection& list, const double* targetTolerance) const {
    return KvgCurve::ProjectPointAll(range, point, nearestOnly, targetDistance, tolerance, extendEnds, list,
                                     targetTolerance);
}

bool IsPiecewiseBezier(const KvgBSplineCurve& curve) {
    KvgArrayOfUInt mults;
    if (curve.GetMultiplicities(mults) != kKvOk)
        return false;
    const std::uint32_t n = mults.GetCount();
    if (n < 2)
        return true;
    const unsigned int degree = curve.GetDegree();
    if (mults[0] != degree + 1 || mults[static_cast<int>(n - 1)] != degree + 1)
        return false;
    for (std::uint32_t i = 1; i + 1 < n; ++i)
        if (mults[static_cast<int>(i)] != degree)
            return false;
    return true;
}
