/*
 * Turns circular arcs and swept profiles into degree-9 polynomial B-splines by scaling a fixed
 * table of half-circle poles. BuildArcBSplineDegree9 lays as many half turns as the sweep needs,
 * rotates them to the start angle and cuts them to the range. ConvertRevolutionToBSpline gives
 * each profile pole such an arc, places it about the axis, brings the arcs to one knot vector
 * where needed and stacks their poles into a surface net. Curves under construction sit in owning
 * pointers, so an early return frees them.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineConversions.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;
// Largest deviation of the unit half-circle table from the unit circle.
constexpr double kArcDeviation = 1e-7;
// The table's nine steps per half turn and the knot multiplicities 10 and 9 in the builder depend
// on this degree.
constexpr unsigned int kArcDegree = 9;
// The most half turns one arc may make (an arc of a thousand turns).
constexpr int kMaxArcHalfTurns = 2000;

// The degree-9 Bezier pieces of the upper (points 0 to 9) and lower (9 to 18) unit half-circles; the parameter
// follows the angle within 1e-5 degree over a 180-degree piece.
constexpr double kHalfCircle[19][2] = {
    {1.0, 0.0},
    {1.0, 0.3490648159730197},
    {0.8629228745051385, 0.6981381038932388},
    {0.5887629551178142, 0.9856532687536325},
    {0.20975772365424344, 1.1502424279868155},
    {-0.2097577236542431, 1.1502424279868155},
    {-0.5887629551178138, 0.9856532687536326},
    {-0.862922874505138, 0.6981381038932389},
    {-1.0, 0.3490648159730198},
    {-1.0, 0.0},
    {-1.0, -0.3490648159730196},
    {-0.8629228745051385, -0.6981381038932387},
    {-0.5887629551178143, -0.9856532687536324},
    {-0.2097577236542436, -1.1502424279868155},
    {0.20975772365424294, -1.1502424279868158},
    {0.5887629551178137, -0.9856532687536328},
    {0.8629228745051382, -0.6981381038932393},
    {1.0, -0.34906481597302025},
    {1.0, 0.0},
};

using OwnedCurve = std::unique_ptr<KvgBSplineCurve>;

} // namespace

// The order of the tests decides the status: with the first flag clear, degree 3 and maxDegree 5
// give kKvSevere, not kKvInvalidInput. With the flag set, a degree below 9 passes, since 9 then
// satisfies it.
KvStatus CheckPolynomialArcOptions(const KvgBSplineOptions& options) {
    if (options.failInsteadOfApproximating == 0) {
        if (options.bezierSegments == 0 || options.degree != kArcDegree)
            return kKvSevere;
    } else if (options.degree > kArcDegree) {
        return kKvInvalidInput;
    }
    if (options.maxDegree < kArcDegree)
        return kKvInvalidInput;
    return kKvOk;
}

KvStatus BuildArcBSplineDegree9(double radius, double startAngle, double endAngle, double tolerance, double* error,
                                KvgBSplineCurve** out) {
    *out = nullptr;
    const double r = radius;
    double a0 = startAngle;
    double a1 = endAngle;
    if (a0 == a1) {
        // The point of the arc over [a0, a0 + 1e-12], made directly: reparameterising a point curve to so short
        // an interval would widen it to length 1.
        const KvgVector3d p{r * std::cos(a0 * kDegreesToRadians), r * std::sin(a0 * kDegreesToRadians), 0.0};
        KvgArrayOfVector3d poles;
        poles.Append(p);
        poles.Append(p);
        KvgArrayOfDouble knots;
        knots.Append(a0);
        knots.Append(a0 + 1e-12);
        KvgArrayOfUInt mults;
        mults.Append(2);
        mults.Append(2);
        const bool periodic = false;
        return CreateBSplineCurve(poles, nullptr, knots, mults, 1, 3, &periodic, out);
    }
    // Turns the length tolerance into degrees, as twice the angle it covers on the circle: radius
    // 10 and tolerance 0.001 give about 0.0115. A radius of zero or less takes the fixed 1e-7,
    // which also avoids the division by zero.
    const double snap = r > 1e-12 ? tolerance * 360.0 / (r * 3.141592653589793) : 1e-7;
    *error = 0.0;
    // With the radius and tolerance above, an arc from 0 to 180.005 ends at 180 and needs one half
    // turn instead of two with a sliver in the second. The curve's parameter range then ends at
    // 180 as well.
    if (std::fabs(a1 - a0) > 180.0) {
        if (std::fabs(a1 - 180.0) < snap)
            a1 = 180.0;
        else if (std::fabs(a0 - 180.0) < snap)
            a0 = 180.0;
    }
    // Half turns of the table, as many as the arc needs: past a full turn the table goes round again.
    const double sweep = std::fabs(a1 - a0);
    // Sweeps of 270 and 540 give 2 and 3. The 1e-12 keeps a quotient that rounding left just above
    // a whole number from adding a half turn.
    const int halves = sweep <= 180.0 ? 1 : sweep <= 360.0 ? 2 : static_cast<int>(std::ceil(sweep / 180.0 - 1e-12));
    if (!std::isfinite(sweep) || halves > kMaxArcHalfTurns)
        return kKvInvalidInput;
    KvgArrayOfVector3d poles;
    for (int i = 0; i <= 9 * halves; ++i) {
        // Row 18 repeats the point of row 0, so later turns restart at row 1: i = 19 gives row 1,
        // i = 36 row 18. Neighbouring halves thus share one pole.
        const int row = i <= 18 ? i : (i - 1) % 18 + 1;
        poles.Append(KvgVector3d{r * kHalfCircle[row][0], r * kHalfCircle[row][1], 0.0});
    }
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    // The flat knots number 9 * halves + 11, which is the 9 * halves + 1 poles plus degree + 1;
    // two halves give 29 for 19 poles.
    for (int h = 0; h <= halves; ++h) {
        knots.Append(a0 + 180.0 * h);
        mults.Append(h == 0 || h == halves ? 10u : 9u);
    }
    // An explicit false stops SetUpRange from testing closure, so a full circle is not made
    // periodic here.
    const bool periodic = false;
    KvgBSplineCurve* made = nullptr;
    KvStatus status = CreateBSplineCurve(poles, nullptr, knots, mults, kArcDegree, 3, &periodic, &made);
    if (status != kKvOk)
        return status;
    OwnedCurve arc(made);
    // The table starts at angle 0 while the knots start at a0, so the poles are turned by a0 to
    // make parameter and angle agree. For a start of 90 the pole (r, 0) moves to (0, r).
    if (startAngle != 0.0) {
        KvgTransform turn;
        const double c = std::cos(a0 * kDegreesToRadians);
        const double s = std::sin(a0 * kDegreesToRadians);
        status = turn.SetFromAxes(KvgVector3d{}, KvgVector3d{c, s, 0.0}, KvgVector3d{-s, c, 0.0}, false);
        if (status == kKvOk)
            status = arc->Transform(turn, nullptr);
        if (status != kKvOk)
            return status;
    }
    // Whole half turns were laid: a sweep from 0 to 270 exists up to 360 until this cut.
    status = arc->RestrictRange(KvgInterval(std::min(a0, a1), std::max(a0, a1)));
    if (status != kKvOk)
        return status;
    // The bound is a length: a circle of negative radius (its frame turned half a turn) deviates as much.
    *error = std::max(*error, std::fabs(r) * kArcDeviation);
    *out = arc.release();
    return kKvOk;
}

// Refused options return before *error is touched.
KvStatus CreateArcBSplinePolynomial(double radius, double startAngle, double endAngle, const KvgBSplineOptions& options,
                                    double* error, KvgBSplineCurve** out) {
    *out = nullptr;
    const KvStatus status = CheckPolynomialArcOptions(options);
    if (status != kKvOk)
        return status;
    return BuildArcBSplineDegree9(radius, startAngle, endAngle, options.tolerance, error, out);
}

// A rotation maps a B-spline by mapping its poles, so turning each profile pole and keeping the
// profile's knots, degree and weights sweeps the whole profile. *error is raised while the arcs
// are made, so it may have changed even when a later step fails.
KvStatus ConvertRevolutionToBSpline(const KvgBSplineCurve& profile, const KvgVector3d& axisOrigin,
                                    const KvgVector3d& axisDirection, double sweepDegrees,
                                    const KvgBSplineOptions& options, KvgBSplineSurface** out, double* error) {
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, knots;
    KvgArrayOfUInt mults;
    unsigned int degree = 0, dimension = 0;
    bool profilePeriodic = false;
    KvStatus status = profile.GetDefinition(poles, weights, knots, mults, degree, dimension, profilePeriodic);
    if (status != kKvOk)
        return status;
    const std::uint32_t n = poles.GetCount();
    if (n == 0)
        return kKvInvalidInput;
    std::vector<OwnedCurve> arcs(n);
    // Arcs of one sweep can differ in poles: at 180.005 degrees and tolerance 0.001, radius 10
    // snaps to 180 and takes one half turn, while radius 100, with a limit near 0.00115, takes
    // two.
    bool samePoleCounts = true;
    std::uint32_t firstCount = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvgVector3d& p = poles[int(i)];
        double t = 0.0;
        status = ComputeLineParameter(axisOrigin, axisDirection, p, t);
        if (status != kKvOk)
            return status;
        const KvgVector3d foot = axisOrigin + axisDirection * t;
        double r = (p - foot).Length();
        // A pole on the axis still gets an arc, with its poles in one point, so the net keeps a
        // row for each profile pole.
        if (r < 1e-12)
            r = 0.0;
        status = CheckPolynomialArcOptions(options);
        if (status != kKvOk)
            return status;
        KvgBSplineCurve* made = nullptr;
        // The builder resets the error it is given, so each arc reports into its own variable and
        // the largest is kept.
        double e = 0.0;
        status = BuildArcBSplineDegree9(r, 0.0, sweepDegrees, options.tolerance, &e, &made);
        if (status != kKvOk)
            return status;
        arcs[i].reset(made);
        if (error)
            *error = std::max(*error, e);
        KvgTransform frame;
        // The x axis points from the foot to the pole, so parameter 0 of the arc falls on the
        // profile pole itself.
        if (r >= 1e-12) {
            KvgVector3d x = p - foot;
            const double length = x.Length();
            if (!(length * length > 1e-24))
                return kKvSevere;
            x = x * (1.0 / length);
            status = frame.SetFromAxes(foot, x, axisDirection, true);
        } else {
            // The arc's poles coincide at the origin, so the choice of axes does not matter; the
            // frame just moves them to the foot.
            status = frame.SetFromAxes(foot, KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, false);
        }
        if (status == kKvOk)
            status = arcs[i]->Transform(frame, nullptr);
        if (status != kKvOk)
            return status;
        KvgArrayOfVector3d arcPoles;
        status = arcs[i]->GetPoles(arcPoles);
        if (status != kKvOk)
            return status;
        const std::uint32_t count = arcPoles.GetCount();
        if (i == 0)
            firstCount = count;
        else if (count != firstCount)
            samePoleCounts = false;
    }
    // Arcs of different radii may have snapped differently: bring them to one knot vector (twice, so that the
    // first arc's final knots reach every other one).
    if (!(options.failInsteadOfApproximating != 0 && samePoleCounts) && n >= 2) {
        for (int pass = 0; pass < 2; ++pass) {
            for (std::uint32_t i = 1; i < n; ++i) {
                status = arcs[0]->MakeCompatible(*arcs[i]);
                if (status != kKvOk)
                    return status;
            }
        }
    }
    const bool rational = !weights.IsEmpty();
    KvgArrayOfVector3d net;
    KvgArrayOfDouble netWeights;
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgArrayOfVector3d arcPoles;
        status = arcs[i]->GetPoles(arcPoles);
        if (status != kKvOk)
            return status;
        // Each profile pole adds one run of arc poles, so the arc index moves fastest. Create
        // below takes the profile's knots first to match.
        net.AppendAll(arcPoles);
        if (rational) {
            KvgArrayOfDouble w;
            status = arcs[i]->GetWeights(w);
            if (status != kKvOk)
                return status;
            // The arcs are polynomial and count as weight 1, so a profile weight of 0.5 is
            // repeated along its whole arc.
            for (std::uint32_t j = 0; j < arcPoles.GetCount(); ++j)
                netWeights.Append((w.IsEmpty() ? 1.0 : w[int(j)]) * weights[int(i)]);
        }
    }
    KvgArrayOfDouble arcKnots;
    KvgArrayOfUInt arcMults;
    status = arcs[0]->GetKnots(arcKnots);
    if (status == kKvOk)
        status = arcs[0]->GetMultiplicities(arcMults);
    if (status != kKvOk)
        return status;
    const bool alongProfile = profile.IsClosed(nullptr);
    const bool alongArcs = IsNearlyEqual(sweepDegrees, 360.0);
    KvgBSplineSurface* surface = nullptr;
    // The degree is asked of the arc because a sweep of 0 gives degree-1 point curves, not degree
    // 9.
    status = KvgBSplineSurface::Create(net, rational ? &netWeights : nullptr, knots, arcKnots, mults, arcMults, degree,
                                       arcs[0]->GetDegree(), &alongProfile, &alongArcs, &surface);
    if (status != kKvOk)
        return status;
    if (!surface)
        return kKvNullPointer;
    std::unique_ptr<KvgBSplineSurface> held(surface);
    // The net was built with the profile first; the swap puts the arcs along u. *out is written
    // after it, so a failed swap leaves the caller's pointer as it was.
    status = held->SwapUV();
    if (status != kKvOk)
        return status;
    *out = held.release();
    return kKvOk;
}
