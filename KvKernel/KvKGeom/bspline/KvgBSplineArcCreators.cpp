// The B-spline curve's factories of circular arcs and conic arcs as rational quadratics.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

// Builds the arc segment by segment, each adding a middle pole and an end pole to the point that
// closed the previous one. A status returned before the final call leaves *out null.
KvStatus KvgBSplineCurve::CreateArc(const KvgAxis2Placement& frame, double radius, double startAngle, double endAngle,
                                    unsigned int dimension, KvgBSplineCurve** out) {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    const double sweep = endAngle - startAngle;
    // Quarter-turn segments at most; a negative sweep is one segment (its weight refuses it when below -pi).
    const int n = sweep <= kPi / 2 ? 1 : sweep <= kPi ? 2 : sweep <= 3 * kPi / 2 ? 3 : 4;
    const double h = sweep / n;
    // The middle weight that makes a rational quadratic follow a circle exactly; a half turn has
    // two segments with h = pi / 2 and a weight of about 0.7071.
    const double w = std::cos(h / 2);
    const KvgVector3d o = frame.GetOrigin();
    const KvgVector3d x = frame.GetXDirection();
    const KvgVector3d y = frame.GetYDirection();
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights;
    KvgVector3d previous;
    KvgVector3d previousTangent;
    for (int k = 0; k <= n; ++k) {
        const double angle = startAngle + k * h;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const KvgVector3d q = o + (radius * c) * x + (radius * s) * y;
        const KvgVector3d t = (-s) * x + c * y;
        if (k > 0) {
            KvgVector3d middle;
            // The middle pole is where the tangents at the two segment ends cross. A zero sweep
            // makes them parallel, and that status is returned.
            const KvStatus status = ComputeLinesMidpoint(previous, previousTangent, q, t, middle);
            if (status != kKvOk)
                return status;
            poles.Append(middle);
            weights.Append(w);
        }
        poles.Append(q);
        weights.Append(1.0);
        previous = q;
        previousTangent = t;
    }
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    static const double kSteps[4][5] = {
        {0.0, 1.0}, {0.0, 0.5, 1.0}, {0.0, 0.3333333333333333, 0.6666666666666666, 1.0}, {0.0, 0.25, 0.5, 0.75, 1.0}};
    for (int k = 0; k <= n; ++k) {
        knots.Append(kSteps[n - 1][k]);
        // Triple end knots make the curve start and stop on its outer poles. A full turn has 9
        // poles and multiplicities 3, 2, 2, 2, 3, whose sum is 12, the pole count plus degree plus
        // one.
        mults.Append(k == 0 || k == n ? 3u : 2u);
    }
    // An exact comparison: 0 to 2 * kPi qualifies, a sweep differing in the last bit does not.
    const bool periodic = sweep == 2 * kPi;
    return CreateBSplineCurve(poles, &weights, knots, mults, 2, dimension, &periodic, out);
}

KvStatus KvgBSplineCurve::CreateConic(const KvgVector3d& start, const KvgVector3d& startTangent, const KvgVector3d& end,
                                      const KvgVector3d& endTangent, const KvgVector3d& shoulder,
                                      KvgBSplineCurve** out) {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    KvgVector3d apex;
    double w = 0.0;
    KvStatus status = ComputeLinesMidpoint(start, startTangent, end, endTangent, apex);
    if (status == kKvOk) {
        double s = 0.0;
        double t = 0.0;
        // t is where the line from the apex through the shoulder cuts the chord, as a fraction
        // from start to end. A shoulder on the apex gives a null direction and is refused here.
        status = ComputeClosestLineParameters(apex, shoulder - apex, start, end - start, s, t);
        if (status != kKvOk)
            return status;
        // Needs t strictly between 0 and 1. u is the curve parameter at which the shoulder is
        // reached; a cut at mid-chord, t = 0.5, gives q = 1 and u = 0.5.
        const double q = std::sqrt(t / (1.0 - t));
        const double u = q / (q + 1.0);
        const KvgVector3d as = apex - shoulder;
        // Solves the rational quadratic for the middle weight at that u. For the quarter circle
        // from (1, 0) to (0, 1) with apex (1, 1) and its midpoint as shoulder, w is about 0.7071.
        // Below 1 the arc is elliptic, at 1 parabolic, above 1 hyperbolic.
        w = (u * u * (shoulder - end).Dot(as) + (1.0 - u) * (1.0 - u) * as.Dot(shoulder - start)) /
            (2.0 * u * (1.0 - u) * as.SquaredLength());
    } else if (status == kKvNoSolution) {
        // Parallel end tangents: the middle pole is a point at infinity along the start tangent, of weight 0, and
        // the weights are dropped with it (the callers never ask for such an arc).
        double lambda = 0.0;
        double t = 0.0;
        status = ComputeClosestLineParameters(shoulder, startTangent, start, end - start, lambda, t);
        if (status != kKvOk)
            return status;
        const double q = std::sqrt(t / (1.0 - t));
        const double u = q / (q + 1.0);
        const double v = 2.0 * u * (1.0 - u);
        apex = ((1.0 - v) * (-lambda) / v) * startTangent;
    } else {
        return status;
    }
    KvgArrayOfVector3d poles;
    poles.Append(start);
    poles.Append(apex);
    poles.Append(end);
    KvgArrayOfDouble weights;
    // The list is filled only for a positive w; while it is empty, a null pointer is passed on
    // instead.
    if (w > 0.0) {
        weights.Append(1.0);
        weights.Append(w);
        weights.Append(1.0);
    }
    KvgArrayOfDouble knots;
    knots.Append(0.0);
    knots.Append(1.0);
    KvgArrayOfUInt mults;
    // Two triple knots and three poles make a single quadratic segment that begins at start and
    // finishes at end.
    mults.Append(3);
    mults.Append(3);
    const bool periodic = false;
    return CreateBSplineCurve(poles, weights.IsEmpty() ? nullptr : &weights, knots, mults, 2, 3, &periodic, out);
}
