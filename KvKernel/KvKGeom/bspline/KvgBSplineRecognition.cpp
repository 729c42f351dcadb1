/*
 * Recognises a B-spline curve that is really a straight line or a circular arc and builds the
 * simpler curve in its place. ConvertToLineOrCircle tries the line first and the circle second,
 * both on one sample array that the first test normally fills and the second reuses. The tests
 * compare the deviation of a fit with the tolerance, then use the order of the samples to judge
 * the speed and, for the circle, the turning sense, which a fit to a bare point set cannot show. A
 * curve that is neither gives success with a null result, so callers must look at the pointer as
 * well as the status.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineRecognition.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPointFit.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Both tests must ask for the same count: Sample takes an array that holds this many points as
// filled already.
constexpr unsigned int kSampleCount = 20;
constexpr double kDegreesPerRadian = 180.0 / 3.141592653589793;
// Above this radius an arc that seems to end where it starts is taken as nearly straight, not as a full circle.
constexpr double kLargestClosedRadius = 12345.0;

// n samples over the curve's range, the last exactly at its end; reused when the array holds n points already.
bool Sample(const KvgBSplineCurve& curve, unsigned int n, KvgArrayOfVector3d& samples) {
    // The count is the sole test, so points taken from another curve would be accepted too. Pass
    // an empty array when the curve or its range changes.
    if (samples.GetCount() == n)
        return true;
    KvgInterval range;
    if (n < 2 || curve.GetRange(range) != kKvOk)
        return false;
    samples.Resize(n);
    for (unsigned int i = 0; i < n; ++i) {
        const double f = double(i) / double(n - 1);
        const double t = i + 1 == n ? range.max : (1.0 - f) * range.min + f * range.max;
        if (curve.EvaluateDerivatives(t, 0, 1e-12, true, &samples[static_cast<int>(i)], true, 0) != kKvOk) {
            // Emptied because the array already has n entries, and the next call would take the
            // half-filled one as complete.
            samples.Resize(0);
            return false;
        }
    }
    return true;
}

// The squared chords' running sums stay within tol^2 of those of equal chords.
bool HasUniformSpeed(const KvgArrayOfVector3d& samples, double tolerance) {
    const int n = static_cast<int>(samples.GetCount());
    if (n < 3)
        return true;
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        sum += (samples[i] - samples[i + 1]).SquaredLength();
    const double mean = sum / (n - 1);
    double running = (samples[0] - samples[1]).SquaredLength();
    // After step j the sum covers j + 1 chords. Chords of 1, 1 and 2 have the squares 1, 1 and 4
    // with mean 2: after two of them the sum is 2 against an even 4, and that difference of 2
    // passes only if the squared tolerance is at least 2.
    for (int j = 1; j <= n - 2; ++j) {
        running += (samples[j] - samples[j + 1]).SquaredLength();
        if (std::fabs(running - (j + 1) * mean) > tolerance * tolerance)
            return false;
    }
    return true;
}

// The result is in radians. A failure looks the same as no turn, and the run count in
// FitCircleToCurve passes over both.
double SignedAngle(const KvgVector3d& axis, const KvgVector3d& u, const KvgVector3d& w) {
    double angle = 0.0;
    (void)ComputeSignedAngleAroundAxis(axis, u, w, angle); // a failure leaves the angle 0
    return angle;
}

} // namespace

// point and direction are written only on success. The degree-1 branch leaves samples untouched,
// so a circle test that follows takes its own.
bool FitLineToCurve(const KvgBSplineCurve& curve, unsigned int n, KvgArrayOfVector3d* samples, double tolerance,
                    KvgVector3d& point, KvgVector3d& direction, bool uniform) {
    KvgVector3d fitted;
    KvgVector3d along;
    double deviation = 0.0;
    // A degree-1 curve is the polyline through its poles, so fitting the poles tests the whole
    // curve, where samples could step over a corner.
    if (curve.GetDegree() == 1) {
        KvgArrayOfVector3d poles;
        if (curve.GetPoles(poles) != kKvOk || FitLineToPoints(poles, fitted, along, &deviation) != kKvOk ||
            deviation > tolerance)
            return false;
        if (uniform && poles.GetCount() > 2) {
            // Pole i of a degree-1 curve sits at flat knot i + 1.
            const TColStd_Array1OfReal& flat = curve.GetLibraryCurve()->KnotSequence();
            const int base = flat.Lower() + 1;
            const double k0 = flat(base);
            // The first span sets the speed. Poles at distances 0, 2 and 6 with the flat knots 0,
            // 0, 1, 3, 3 give k0 = 0 and a speed of 2, and for the third pole 6 - 3 * 2 = 0.
            const double speed = (poles[1] - poles[0]).Length() / (flat(base + 1) - k0);
            for (int i = 2; i < static_cast<int>(poles.GetCount()); ++i) {
                if ((poles[i] - poles[0]).Length() - (flat(base + i) - k0) * speed > tolerance)
                    return false;
            }
        }
        point = fitted;
        direction = along;
        return true;
    }
    KvgArrayOfVector3d own;
    KvgArrayOfVector3d& s = samples ? *samples : own;
    if (!Sample(curve, n, s) || FitLineToPoints(s, fitted, along, &deviation) != kKvOk || deviation > tolerance)
        return false;
    if (uniform && !HasUniformSpeed(s, tolerance))
        return false;
    double first = 0.0;
    double last = 0.0;
    if (ComputeLineParameter(fitted, along, s[0], first) != kKvOk ||
        ComputeLineParameter(fitted, along, s[static_cast<int>(s.GetCount()) - 1], last) != kKvOk)
        return false;
    // The first and last sample are projected on the fitted line, so direction carries the extent
    // and sense of the run. It is not made a unit vector, and it is zero for a curve that ends
    // where it started.
    point = fitted + first * along;
    direction = (last - first) * along;
    return true;
}

// radius goes straight to the plane fit, so it can change even when the test fails.
bool FitCircleToCurve(const KvgBSplineCurve& curve, unsigned int n, KvgArrayOfVector3d* samples, double tolerance,
                      KvgAxis2Placement& frame, double& radius, double& startAngle, double& endAngle, bool uniform) {
    if (curve.IsDegenerate())
        return false;
    KvgArrayOfVector3d own;
    KvgArrayOfVector3d& s = samples ? *samples : own;
    if (!Sample(curve, n, s))
        return false;
    KvgVector3d centre;
    KvgVector3d normal;
    double deviation = 0.0;
    if (!FitPlaneToPoints(s, centre, normal, radius, &deviation) || deviation > tolerance)
        return false;
    if (uniform && !HasUniformSpeed(s, tolerance))
        return false;
    // x becomes the unit direction in the plane from the centre to the first sample, from which
    // the angles are counted. A first sample that projects onto the centre gives no direction.
    KvgVector3d x;
    (void)ProjectPointOnPlane(centre, normal, s[0], x); // a projection cannot fail
    x = x - centre;
    if (x.SquaredLength() <= 1e-24)
        return false;
    x = (1.0 / x.Length()) * x;
    const int count = static_cast<int>(s.GetCount());

    // The fitted normal may point to either side. The first sample before the middle that lies off
    // the X direction fixes the sense so that the curve starts with a positive turn; on an evenly
    // run full circle of 20 samples that is sample 1, at 360 / 19 or about 18.9 degrees.
    bool decided = false;
    for (int i = 1; i < count / 2; ++i) {
        const double angle = SignedAngle(normal, x, s[i] - centre);
        if (std::fabs(angle) >= 1e-12) {
            decided = true;
            if (angle < 0.0)
                normal = -1.0 * normal;
            break;
        }
    }

    // Runs of turning in one sense; a curve that turns both ways by more than the tolerance doubles back.
    double low = 0.0;
    // low and high keep the largest negative and the largest positive run, in radians.
    double high = 0.0;
    double run = 0.0;
    bool runPositive = true;
    double forward = 0.0;
    double backward = 0.0;
    const auto closeRun = [&]() {
        if (run < low)
            low = run;
        else
            high = std::max(high, run);
    };
    KvgVector3d previous = x;
    for (int i = 1; i < count; ++i) {
        const KvgVector3d v = s[i] - centre;
        const double b = SignedAngle(normal, previous, v);
        // A step without any turn stays in the current run, whichever sense that has.
        if ((b < 0.0 && runPositive) || (b > 0.0 && !runPositive)) {
            closeRun();
            run = 0.0;
            runPositive = !runPositive;
        }
        run += b;
        if (b > 0.0)
            forward += b;
        else
            backward -= b;
        previous = v;
    }
    closeRun();
    // The smaller of the two extreme runs, taken as an arc length, is the amount of doubling back:
    // at radius 10 a backward run of 0.001 radians is 0.01 long.
    if (std::min(std::fabs(low), high) * radius > tolerance)
        return false;
    // The total turning overrules the first sample, because the curve may start with a small
    // backward run that is within the tolerance.
    if (forward < backward)
        normal = -1.0 * normal;

    const KvgVector3d& last = s[count - 1];
    const KvgVector3d& middle = s[count / 2];
    // Builds the frame and the end angle for the present sense of normal, which is captured by
    // reference: flip normal and call again for the other sense. An arc of 270 degrees has the
    // signed angle -90 and is lifted to 270.
    const auto attempt = [&]() -> bool {
        KvgVector3d y = normal.Cross(x);
        if (!y.Normalize() || frame.SetFromAxes(centre, x, y, false) != kKvOk)
            return false;
        startAngle = 0.0;
        endAngle = SignedAngle(normal, x, last - centre) * kDegreesPerRadian;
        if (std::fabs(endAngle) < 1e-12) {
            if (radius > kLargestClosedRadius)
                return false;
            endAngle = 360.0;
        } else if (endAngle < 0.0) {
            endAngle += 360.0;
        }
        return true;
    };
    double middleDistance[2] = {0.0, 0.0};
    // With the sense decided the first pass returns. Otherwise passes 0 and 1 try both senses and
    // measure how far the middle of the arc lies from the middle sample. Two flips restore the
    // first sense, so pass 2 has rebuilt that frame and flips once more only if the second sense
    // came closer.
    for (int k = 0; k < 3; ++k) {
        if (!attempt())
            return false;
        if (decided)
            return true;
        if (k == 2) {
            if (middleDistance[0] <= middleDistance[1])
                return true;
            normal = -1.0 * normal;
            return attempt();
        }
        const double half = (endAngle + startAngle) * 0.5 / kDegreesPerRadian;
        const KvgVector3d y = frame.GetYDirection();
        const KvgVector3d onCircle = centre + (radius * std::cos(half)) * x + (radius * std::sin(half)) * y;
        middleDistance[k] = (onCircle - middle).Length();
        if (middleDistance[k] <= 10.0 * tolerance)
            return true;
        normal = -1.0 * normal;
    }
    return true;
}

KvStatus KvgBSplineCurve::ConvertToLineOrCircle(const KvgInterval& range, bool uniform, const double* tolerance,
                                                KvgCurve** out) const {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    double tol = 0.0;
    if (tolerance) {
        tol = *tolerance;
    } else {
        // Without a given tolerance, a point slightly before the middle of the range sets it: a
        // largest coordinate of 999 gives 1000 * 1e-12 = 1e-9, and a point at the origin still
        // gives 1e-12.
        KvgVector3d p;
        const KvStatus status =
            EvaluateDerivatives(0.543211 * range.min + 0.456789 * range.max, 0, 1e-12, true, &p, true, 0);
        if (status != kKvOk)
            return status;
        // The largest coordinate by magnitude, so that the tolerance stays relative on the negative side too.
        tol = (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) + 1.0) * 1e-12;
    }
    KvgArrayOfVector3d samples;
    KvgVector3d origin;
    KvgVector3d direction;
    std::unique_ptr<KvgCurve> result;
    if (FitLineToCurve(*this, kSampleCount, &samples, tol, origin, direction, uniform)) {
        // A unit direction makes the parameters s0 and s1 lengths along the line. A zero
        // direction, from a run that returns to its start, is an error here and not a "neither"
        // result.
        if (direction.SquaredLength() <= 1e-24 || !direction.Normalize())
            return kKvSevere;
        // The fit covers the whole curve, while the ends of the line come from the range asked
        // for.
        KvgVector3d p0;
        KvgVector3d p1;
        KvStatus status = EvaluateDerivatives(range.min, 0, 1e-12, true, &p0, true, 0);
        if (status == kKvOk)
            status = EvaluateDerivatives(range.max, 0, 1e-12, true, &p1, true, 0);
        double s0 = 0.0;
        double s1 = 0.0;
        if (status == kKvOk)
            status = ComputeLineParameter(origin, direction, p0, s0);
        if (status == kKvOk)
            status = ComputeLineParameter(origin, direction, p1, s1);
        if (status != kKvOk)
            return status;
        // Sorted because s0 can exceed s1: for degree 1 the fitted direction may run against the
        // curve.
        result.reset(KvgLine::CreateWithInterval(origin, direction, KvgInterval(std::min(s0, s1), std::max(s0, s1)),
                                                 m_dimension));
        if (!result)
            return kKvNullPointer;
    } else {
        // The exact arcs of a rational quadratic do not run at uniform speed.
        const bool askUniform = uniform && !(IsRational() && GetDegree() == 2);
        KvgAxis2Placement frame;
        double radius = 0.0;
        double a0 = 0.0;
        double a1 = 0.0;
        if (!FitCircleToCurve(*this, kSampleCount, &samples, tol, frame, radius, a0, a1, askUniform))
            return kKvOk;
        KvgInterval whole;
        KvStatus status = GetRange(whole);
        if (status != kKvOk)
            return status;
        // The angles found above describe the whole curve, so they can stay only if range covers
        // all of it.
        if (!(range.min <= whole.min && whole.min <= range.max && range.min <= whole.max && whole.max <= range.max)) {
            KvgCurve* cloned = nullptr;
            status = Clone(&cloned);
            if (status != kKvOk)
                return status;
            const std::unique_ptr<KvgCurve> restricted(cloned);
            status = restricted->RestrictRange(range);
            if (status != kKvOk)
                return status;
            // samples still holds points of the unrestricted curve, and Sample would accept them,
            // hence a new array. The cast relies on Clone returning the same class. Failing is an
            // error here, since the whole curve has just passed.
            KvgArrayOfVector3d fresh;
            if (!FitCircleToCurve(static_cast<const KvgBSplineCurve&>(*restricted), kSampleCount, &fresh, tol, frame,
                                  radius, a0, a1, askUniform))
                return kKvSevere;
        }
        KvgAxis2Placement placed;
        status = placed.SetFromAxes(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(), false);
        if (status != kKvOk)
            return status;
        KvgCircle* circle = nullptr;
        status = KvgCircle::Create(placed, &radius, &circle);
        if (status != kKvOk)
            return status;
        // result owns the circle from here on, so the failing returns below free it. The arc is
        // then cut in degrees.
        result.reset(circle);
        status = result->RestrictRange(KvgInterval(a0, a1));
        if (status != kKvOk)
            return status;
    }
    if (m_dimension == 2) {
        const KvStatus status = result->SetDimension2d();
        if (status != kKvOk)
            return status;
    }
    *out = result.release();
    return kKvOk;
}
