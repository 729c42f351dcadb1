// The adaptive curve sampler and the surface segment sampler on curves and surfaces whose exact samples are known,
// with an independent check of every chord of the result.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"
#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"
#include "support/IntersectionChartFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Converts the radians of std::acos to degrees, and gives the circle and cylinder cases their
// ranges and expected steps.
const double kPi = 3.14159265358979323846;

// The granularity is process-wide: each test sets the value it reasons with.
struct GranularityScope {
    // The initialiser reads the old value before the body overwrites it; in the other order the
    // destructor would restore the new value.
    explicit GranularityScope(double value) : saved(*GetTessellationGranularity()) {
        *GetTessellationGranularity() = value;
    }
    // Runs on an early return from a failed ASSERT as well, and scopes end in reverse order, so a
    // nested scope gives the outer one its value back.
    ~GranularityScope() { *GetTessellationGranularity() = saved; }
    double saved;
};

// The default of 40 degrees pairs with the 20 that callers pass to ExpectChordsWithin as half the
// angle. A test that changes one must change the other.
KvGraphicParameters Tolerances(double chord, double angle = 40.0) {
    KvGraphicParameters p;
    p.chordTolerance = chord;
    p.angleDegrees = angle;
    return p;
}

// Independent of the samplers' tests: the exact point at the middle of every chord longer than twice the
// granularity lies within c of the chord's line, and the chain turns there by at most half the angle.
void ExpectChordsWithin(const KvgArrayOfTessSample& samples, const std::function<KvgVector3d(int)>& middle, double c,
                        double halfAngleDegrees) {
    // Read at call time, so the check uses whichever GranularityScope is in force around the
    // caller.
    const double granularity = *GetTessellationGranularity();
    // The count is cast to int before the comparison, so an array of no samples or one gives no
    // chord to check and passes. Callers therefore assert the count themselves.
    for (int i = 0; i + 1 < int(samples.GetCount()); ++i) {
        const KvgVector3d a = samples[i].point;
        const KvgVector3d b = samples[i + 1].point;
        const KvgVector3d ab = b - a;
        const double length = std::sqrt(ab.Dot(ab));
        // Skips short chords, and with them the zero-length ones that would divide by zero below,
        // even at a granularity of 0.
        if (length <= 2 * granularity)
            continue;
        // The callback gets the chord's index, not a parameter, because each case finds the middle
        // in its own way: from the sample parameters, from u, or by evaluating the spline.
        const KvgVector3d m = middle(i);
        const KvgVector3d am = m - a;
        // Length of the projection of a-to-m on the chord; what is left of a-to-m by Pythagoras is
        // the distance from the line.
        const double along = am.Dot(ab) / length;
        // Rounding can make the difference slightly negative when m lies on the chord, and the
        // square root would then be NaN; the maximum with 0 prevents that.
        const double off = std::sqrt(std::max(0.0, am.Dot(am) - along * along));
        // The slack covers rounding only. For a unit circle in steps of pi/16 the distance is 1 -
        // cos(pi/32), about 0.0048, which passes a tolerance of 0.005 closely.
        EXPECT_LE(off, c * (1 + 1e-9) + 1e-12) << "chord " << i;
        const KvgVector3d mb = b - m;
        // Cosine of the angle between a-to-m and m-to-b. On a circle this is half the angle the
        // chord spans: a step of pi/16, 11.25 degrees, turns by 5.625.
        const double cosTurn = am.Dot(mb) / std::sqrt(am.Dot(am) * mb.Dot(mb));
        // Rounding can lift the cosine of a straight piece just above 1, where acos gives NaN,
        // hence the minimum.
        EXPECT_LE(std::acos(std::min(1.0, cosTurn)) * 180.0 / kPi, halfAngleDegrees + 1e-9) << "chord " << i;
    }
}

KvgAxis2Placement Frame() {
    return KvgAxis2Placement(KvgVector3d{0, 0, 0}, KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0});
}

// The point at parameter t is (cos t, sin t, 0); the middle-point callbacks depend on this. From 0
// to 2 pi the curve is closed, any shorter range gives an open arc.
KvHandleT<KvgCurve> UnitCircle(double from, double to) {
    return KvHandleT<KvgCurve>(
        new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(from, to), 1.0, 3));
}

// Takes distinct knots with their multiplicities, which must add up to poles + degree + 1. The
// spline case has 3 + 2 + 3 = 8 for 5 poles of degree 2.
KvHandleT<KvgCurve> Spline(const std::vector<KvgVector3d>& poles, const std::vector<double>& knots,
                           const std::vector<unsigned>& mults, unsigned degree) {
    KvgArrayOfVector3d p;
    for (const KvgVector3d& v : poles)
        p.Append(v);
    KvgArrayOfDouble k;
    for (double v : knots)
        k.Append(v);
    KvgArrayOfUInt m;
    for (unsigned v : mults)
        m.Append(v);
    KvgBSplineCurve* out = nullptr;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failure the run goes on with whatever out holds.
    EXPECT_EQ(CreateBSplineCurve(p, nullptr, k, m, degree, 3, nullptr, &out), 0u);
    return KvHandleT<KvgCurve>(out);
}

// A cylinder of radius 1 about z, u over [0, 2 pi], v over [0, 1].
KvHandleT<KvgSurface> UnitCylinder() {
    KvHandleT<KvgCylinder> cylinder(new KvgCylinder(Frame(), 1.0));
    // The box lists both lower bounds before both upper ones: u from 0 to 2 pi, v from 0 to 1. The
    // case with an end beyond the box needs v to stop at 1.
    EXPECT_EQ(cylinder->SetDomain(KvgBox2d(0, 0, 2 * kPi, 1)), 0);
    // A second handle is made from the raw pointer while the local one still holds the surface, so
    // the object outlives the local handle only because both share its reference count.
    return KvHandleT<KvgSurface>(cylinder.Get());
}

std::vector<double> Parameters(const KvgArrayOfTessSample& samples) {
    std::vector<double> out;
    for (const KvTessSample& s : samples)
        out.push_back(s.parameter);
    return out;
}

// Each expected value is computed from the start, not from the previous sample, so errors do not
// add up. A negative step describes a downward run. The count is not checked here, and an empty
// array passes.
void ExpectEvenlySpaced(const KvgArrayOfTessSample& samples, double from, double step) {
    for (int i = 0; i < int(samples.GetCount()); ++i)
        EXPECT_NEAR(samples[i].parameter, from + i * step, 1e-9) << i;
}

// The name is printed through SCOPED_TRACE when a check in run fails, so it should say what the
// case expects.
struct SamplerCase {
    std::string name;
    std::function<void()> run;
};

} // namespace

// Each case is a lambda that builds its own geometry, samples it and checks the result. A failed
// ASSERT leaves only that lambda, so the loop at the end still runs the remaining cases.
TEST(KvSamplers, CurveAndSegmentCases) {
    // Far below the chord lengths expected in these cases, so the granularity neither stops the
    // refinement early nor makes ExpectChordsWithin skip chords that matter.
    GranularityScope granularity(1e-9);
    const SamplerCase cases[] = {
        {"a line yields its two ends",
         [] {
             KvHandleT<KvgLine> line(
                 KvgLine::CreateWithInterval(KvgVector3d{0, 0, 0}, KvgVector3d{1, 2, 3}, KvgInterval(-1, 4), 3));
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleEdgeCurve(line.Get(), nullptr, false, false, Tolerances(1e-6), s, nullptr, nullptr), 0);
             ASSERT_EQ(s.GetCount(), 2u);
             EXPECT_EQ(s[0].parameter, -1.0);
             EXPECT_EQ(s[1].parameter, 4.0);
             // No surface side was asked for in the call, so the sample carries the unset marker
             // instead of a (u,v).
             EXPECT_EQ(s[0].u, kKvUnsetParameter);
             EXPECT_EQ(s[0].poolOffset, kKvNoPoolOffset);
         }},
        {"a closed circle from 4 parts refines to pi/16 steps",
         [] {
             KvHandleT<KvgCurve> circle = UnitCircle(0, 2 * kPi);
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleWireCurve(circle.Get(), nullptr, Tolerances(0.005), s), 0);
             // Doubling 4 parts gives 8, 16, 32. At 16 the chords are off by 1 - cos(pi/16), about
             // 0.019, at 32 by about 0.0048, so 0.005 is first met with 32 intervals, that is 33
             // samples.
             ASSERT_EQ(s.GetCount(), 33u);
             ExpectEvenlySpaced(s, 0, kPi / 16);
             ExpectChordsWithin(
                 s,
                 [&](int i) {
                     const double t = (s[i].parameter + s[i + 1].parameter) / 2;
                     return KvgVector3d{std::cos(t), std::sin(t), 0};
                 },
                 0.005, 20);
         }},
        {"an open arc from 2 parts, downwards",
         [] {
             KvHandleT<KvgCurve> arc = UnitCircle(0, kPi);
             KvgArrayOfTessSample s;
             // The start, pi, is greater than the end, 0, so the samples must come out in falling
             // parameter order. From 2 parts over half a turn, the same pi/16 step needs 16
             // intervals.
             ASSERT_EQ(AdaptiveCurveSampler(nullptr, nullptr, false, false, *arc, kPi, 0, false, Tolerances(0.005), s,
                                            nullptr, nullptr),
                       0);
             ASSERT_EQ(s.GetCount(), 17u);
             ExpectEvenlySpaced(s, kPi, -kPi / 16);
             // With the turn limit alone (a coarse chord), a quarter arc stays in 2 parts of 45 degrees' turn
             // each: half of 100 degrees passes them.
             KvHandleT<KvgCurve> quarter = UnitCircle(0, kPi / 2);
             // The array still holds 17 samples from the call above; the expected count of 3 also
             // shows that the sampler replaces its contents instead of appending.
             ASSERT_EQ(SampleWireCurve(quarter.Get(), nullptr, Tolerances(1.0, 100), s), 0);
             EXPECT_EQ(s.GetCount(), 3u);
         }},
        {"ends that are no numbers fail; a huge interval ends within the interval limit",
         [] {
             KvHandleT<KvgCurve> circle = UnitCircle(0, 2 * kPi);
             const double nan = std::nan("");
             KvgArrayOfTessSample s;
             // The interval passed in takes the place of the curve's own range, so a valid circle
             // must still be refused for a NaN at either end or an infinite end.
             for (const KvgInterval& wild : {KvgInterval(0, nan), KvgInterval(nan, 1), KvgInterval(0, INFINITY)})
                 EXPECT_EQ(SampleWireCurve(circle.Get(), &wild, Tolerances(0.005), s), -1);
             // The far end of a line over [0, 1e308] overflows to infinity.
             KvHandleT<KvgLine> line(
                 KvgLine::CreateWithInterval(KvgVector3d{0, 0, 0}, KvgVector3d{1, 2, 3}, KvgInterval(0, 1e308), 3));
             // The z coordinate would be 3 * 1e308, above the largest double of about 1.8e308. The
             // parameters are finite here, so the failure has to come from the evaluated point.
             EXPECT_EQ(SampleEdgeCurve(line.Get(), nullptr, false, false, Tolerances(1e-6), s, nullptr, nullptr), -1);
             const KvgInterval huge(-1e300, 1e300);
             ASSERT_EQ(SampleWireCurve(circle.Get(), &huge, Tolerances(0.005), s), 0);
             // A round can at most double the intervals, so one that starts below the limit ends
             // below twice the limit; the extra 1 is the closing sample.
             EXPECT_LE(s.GetCount(), 2 * kKvSampleIntervalLimit + 1);
         }},
        {"a double knot of a quadratic spline is a sample",
         [] {
             // A double knot leaves a quadratic spline merely continuous, so it may have a corner
             // at 0.37. A chord across it could miss the corner, so the knot itself has to be a
             // sample.
             KvHandleT<KvgCurve> spline =
                 Spline({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 3, 1}, {4, 0, 0}}, {0, 0.37, 1}, {3, 2, 3}, 2);
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleWireCurve(spline.Get(), nullptr, Tolerances(0.01), s), 0);
             const std::vector<double> t = Parameters(s);
             // Compared exactly: halving [0, 1] gives values such as 0.375 and would not land on
             // 0.37, so the value must have been taken from the knots.
             EXPECT_NE(std::find(t.begin(), t.end(), 0.37), t.end());
             const KvgBSplineCurve& curve = static_cast<const KvgBSplineCurve&>(*spline);
             ExpectChordsWithin(
                 s,
                 [&](int i) {
                     KvgVector3d p;
                     // Evaluates the spline directly at the middle parameter, so the check does
                     // not depend on points computed by the sampler.
                     EXPECT_EQ(curve.Evaluate((t[i] + t[i + 1]) / 2, 1e-9, false, p), 0u);
                     return p;
                 },
                 0.01, 20);
         }},
        {"a point curve keeps its two ends",
         [] {
             KvgBSplineCurve* point = nullptr;
             ASSERT_EQ(CreateBSplineSegment(KvgVector3d{1, 1, 1}, KvgVector3d{1, 1, 1}, 3, &point), 0u);
             KvHandleT<KvgCurve> curve(point);
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleWireCurve(curve.Get(), nullptr, Tolerances(0.01), s), 0);
             // Both ends are the same point, yet they are not merged: the result still has a first
             // and a last sample.
             EXPECT_EQ(s.GetCount(), 2u);
         }},
        {"tolerances never met stop after the round that reaches 1000 intervals",
         [] {
             // With a granularity of 0 and a chord tolerance of 0, the interval limit is what ends
             // the refinement. The outer value of 1e-9 returns when the lambda ends.
             GranularityScope none(0.0);
             KvHandleT<KvgCurve> circle = UnitCircle(0, 2 * kPi);
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleWireCurve(circle.Get(), nullptr, Tolerances(0.0), s), 0);
             // 4 parts doubled 8 times: 512 is still under 1000, so one more round runs and gives
             // 1024 intervals, or 1025 samples.
             EXPECT_EQ(s.GetCount(), 1025u);
         }},
        {"an intersection edge keeps the (u,v) of each sample on both surfaces, in parallel arrays",
         [] {
             std::unique_ptr<KvgIntersectionCurve> curve = MakeCircleChart(false, 40);
             KvgInterval range;
             ASSERT_EQ(curve->GetRange(range), 0u);
             // The side chooses the surface whose (u,v) goes into the samples; the (u,v) on the
             // other surface goes into the second array. Both choices are tried on the same curve.
             for (std::uint8_t side : {std::uint8_t(0), std::uint8_t(1)}) {
                 SCOPED_TRACE(int(side));
                 KvgArrayOfVector2d second;
                 // A marker entry put in beforehand: the sampler must append to this array and
                 // leave earlier entries alone, so sample i pairs with second[i + 1].
                 second.Append(KvgVector2d{-7, -7});
                 KvgArrayOfTessSample s;
                 ASSERT_EQ(SampleEdgeCurve(curve.get(), nullptr, false, false, Tolerances(0.01), s, &second, &side), 0);
                 ASSERT_GT(s.GetCount(), 8u);
                 ASSERT_EQ(second.GetCount(), s.GetCount() + 1);
                 EXPECT_EQ(second[0].x, -7.0);
                 const KvgSurface* first = static_cast<const KvgSurface*>(curve->surface1.object.Get());
                 const KvgSurface* other = static_cast<const KvgSurface*>(curve->surface2.object.Get());
                 // For side 1 the roles are exchanged, so that first is the surface the sample's
                 // own (u,v) belongs to.
                 if (side)
                     std::swap(first, other);
                 for (int i = 0; i < int(s.GetCount()); ++i) {
                     KvgVector3d p, q;
                     ASSERT_EQ(first->Evaluate(KvgVector2d{s[i].u, s[i].v}, p), 0u);
                     ASSERT_EQ(other->Evaluate(second[i + 1], q), 0u);
                     // Evaluating each surface at its own (u,v) must lead back to the sampled
                     // point. Exchanged or shifted arrays would show up here as a distance.
                     EXPECT_LT(std::sqrt((p - s[i].point).SquaredLength()), 1e-6) << i;
                     EXPECT_LT(std::sqrt((q - s[i].point).SquaredLength()), 1e-6) << i;
                 }
             }
         }},
        {"the ends snap to the edge's vertices, exchanged against the edge",
         [] {
             // The vertices lie 0.001 off the line's ends in z, with opposite signs, so the checks
             // can tell a snapped point from a sampled one and one vertex from the other.
             KvHandleT<KvVertex> a(new KvUniqueVertex(KvgVector3d{0, 0, 0.001}, 0.01));
             KvHandleT<KvVertex> b(new KvUniqueVertex(KvgVector3d{1, 0, -0.001}, 0.01));
             KvHandleT<KvgLine> line(
                 KvgLine::CreateWithInterval(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3));
             KvHandleT<KvCoEdge> coedge(new KvCoEdge);
             coedge->SetEdge(KvHandleT<KvEdge>(new KvEdge(a.Get(), b.Get(), line.Get(), KvgInterval(0, 1), 0.0)).Get());
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleEdgeCurve(line.Get(), nullptr, false, false, Tolerances(0.01), s, nullptr, nullptr), 0);
             // An arbitrary value set by hand, to show that snapping moves the point and keeps the
             // pool offset and the parameter.
             s[0].poolOffset = 6;
             ASSERT_EQ(SnapSamplesToVertices(*coedge, true, s), 0);
             EXPECT_EQ(s[0].point.z, 0.001);
             EXPECT_EQ(s[1].point.z, -0.001);
             EXPECT_EQ(s[0].poolOffset, 6u);
             EXPECT_EQ(s[1].parameter, 1.0);
             // With false, the first sample takes the edge's end vertex and the last its start
             // vertex, so the x values 0 and 1 change places.
             ASSERT_EQ(SnapSamplesToVertices(*coedge, false, s), 0);
             EXPECT_EQ(s[0].point.x, 1.0);
             EXPECT_EQ(s[1].point.x, 0.0);
             KvgArrayOfTessSample empty;
             EXPECT_THROW(SnapSamplesToVertices(*coedge, true, empty), KvStrongAssertFailed);
             // Changes the edge shared by the checks above, so this must stay the last step of the
             // case.
             coedge->GetEdge()->SetEndVertex(nullptr);
             EXPECT_THROW(SnapSamplesToVertices(*coedge, true, s), KvStrongAssertFailed);
         }},
        {"wrapping into the domain, and an empty interval refused",
         [] {
             // u is periodic and moves by whole periods, 7 - 2 pi being about 0.717; v is not, so
             // -0.5 is clamped to the lower bound 0.
             KvgVector2d uv{7.0, -0.5};
             EXPECT_EQ(WrapIntoDomain(uv, 0, 2 * kPi, 0, 1, true, false), 0);
             EXPECT_NEAR(uv.x, 7.0 - 2 * kPi, 1e-15);
             EXPECT_EQ(uv.y, 0.0);
             // Needs more than one period: -20 + 4 * 2 pi is about 5.13. The v value 3 is a whole
             // number of periods from both bounds, and the upper one, 1, is expected.
             uv = KvgVector2d{-20.0, 3.0};
             EXPECT_EQ(WrapIntoDomain(uv, 0, 2 * kPi, 0, 1, true, true), 0);
             EXPECT_GE(uv.x, 0.0);
             EXPECT_LE(uv.x, 2 * kPi);
             EXPECT_EQ(uv.y, 1.0);
             uv = KvgVector2d{7.0, 0.5};
             // An interval of zero length fails whether its direction is periodic or not, and the
             // pair must come back unchanged, as the last two checks confirm.
             EXPECT_EQ(WrapIntoDomain(uv, 1, 1, 0, 1, true, false), -1);
             EXPECT_EQ(WrapIntoDomain(uv, 0, 1, 2, 2, false, false), -1);
             EXPECT_EQ(uv.x, 7.0);
             EXPECT_EQ(uv.y, 0.5);
         }},
        {"a (u,v) curve past the seam of a periodic surface is wrapped before evaluation",
         [] {
             KvHandleT<KvgSurface> cylinder = UnitCylinder();
             KvgLine* line = nullptr;
             // The line runs in the (u,v) plane from u = 5 to u = 8 and so passes the seam at 2
             // pi, about 6.283; its end wraps to about 1.717.
             ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{5, 0.25, 0}, KvgVector3d{8, 0.75, 0}, 2, &line), 0u);
             KvHandleT<KvgCurve> uvCurve(line);
             KvgArrayOfTessSample s;
             const KvgBox2d domain(0, 0, 2 * kPi, 1);
             ASSERT_EQ(SampleCurveOnFace(cylinder.Get(), domain, true, false, *uvCurve, Tolerances(0.005), true, s), 0);
             ASSERT_GT(s.GetCount(), 10u);
             bool crossed = false;
             for (const KvTessSample& x : s) {
                 EXPECT_GE(x.u, 0.0);
                 // The bound is rounded to float, which lies slightly above 2 pi, so a sample on
                 // the seam that was rounded the same way passes.
                 EXPECT_LE(x.u, float(2 * kPi));
                 EXPECT_NEAR(x.point.x, std::cos(x.u), 1e-6);
                 EXPECT_NEAR(x.point.y, std::sin(x.u), 1e-6);
                 // Cosine and sine repeat every 2 pi, so the point checks alone would accept
                 // unwrapped values. Unwrapped u starts at 5, so a value below 1 proves that
                 // samples past the seam were wrapped.
                 crossed = crossed || x.u < 1.0;
             }
             EXPECT_TRUE(crossed);
             EXPECT_EQ(SampleCurveOnFace(nullptr, domain, true, false, *uvCurve, Tolerances(0.005), true, s), -1);
         }},
        {"a segment whose ends coincide yields two samples",
         [] {
             KvHandleT<KvgSurface> cylinder = UnitCylinder();
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleSurfaceSegment(cylinder.Get(), nullptr, {1, 0.5}, {1, 0.5}, Tolerances(0.005), s), 0u);
             EXPECT_EQ(s.GetCount(), 2u);
             // This sampler reports failure as an unsigned value with all bits set, where the
             // curve samplers return -1.
             EXPECT_EQ(SampleSurfaceSegment(nullptr, nullptr, {1, 0.5}, {2, 0.5}, Tolerances(0.005), s), 0xFFFFFFFFu);
         }},
        {"a plane segment and a bilinear patch are not subdivided beyond their knots",
         [] {
             KvHandleT<KvgSurface> plane(
                 new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
             KvgArrayOfTessSample s;
             // The plane is flat, so even a chord tolerance of 1e-6 gives no reason to add samples
             // between the ends.
             ASSERT_EQ(SampleSurfaceSegment(plane.Get(), nullptr, {0, 1}, {5, 1}, Tolerances(1e-6), s), 0u);
             EXPECT_EQ(s.GetCount(), 2u);
             // A twisted degree-1 patch over u knots 0, 0.5, 1: straight along u between the knots.
             KvgArrayOfVector3d poles;
             for (KvgVector3d p : {KvgVector3d{0, 0, 0}, KvgVector3d{0, 1, 0}, KvgVector3d{1, 0, 0},
                                   KvgVector3d{1, 1, 1}, KvgVector3d{2, 0, 1}, KvgVector3d{2, 1, 0}})
                 poles.Append(p);
             KvgArrayOfDouble uKnots, vKnots;
             KvgArrayOfUInt uMults, vMults;
             for (double k : {0.0, 0.5, 1.0})
                 uKnots.Append(k);
             // Multiplicities of 2 + 1 + 2 at degree 1 call for 3 poles in u, and 2 + 2 for 2
             // poles in v, which makes the six above.
             for (unsigned m : {2u, 1u, 2u})
                 uMults.Append(m);
             vKnots.Append(0.0);
             vKnots.Append(1.0);
             vMults.Append(2);
             vMults.Append(2);
             KvgBSplineSurface* patch = nullptr;
             ASSERT_EQ(KvgBSplineSurface::Create(poles, nullptr, uKnots, vKnots, uMults, vMults, 1, 1, nullptr, nullptr,
                                                 &patch),
                       0u);
             KvHandleT<KvgSurface> bilinear(patch);
             ASSERT_EQ(SampleSurfaceSegment(bilinear.Get(), nullptr, {0, 0.3f}, {1, 0.3f}, Tolerances(1e-6), s), 0u);
             const std::vector<double> t = Parameters(s);
             // Exact equality holds because the segment spans 0 to 1 in u and its one inner sample
             // is the knot 0.5. Any further halving at the tight tolerance would add entries.
             EXPECT_EQ(t, (std::vector<double>{0.0, 0.5, 1.0}));
         }},
        {"a cylinder's circumference from 4 parts, the same over a narrower box from 2",
         [] {
             KvHandleT<KvgSurface> cylinder = UnitCylinder();
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleSurfaceSegment(cylinder.Get(), nullptr, {0, 0}, {float(2 * kPi), 0}, Tolerances(0.005), s),
                       0u);
             ASSERT_EQ(s.GetCount(), 33u);
             // The step comes from the float end of the segment, not from the exact 2 pi, because
             // the samples divide the segment as it was passed in.
             ExpectEvenlySpaced(s, 0, float(2 * kPi) / 32.0);
             ExpectChordsWithin(
                 s,
                 [&](int i) {
                     const double t = (s[i].u + s[i + 1].u) / 2;
                     return KvgVector3d{std::cos(t), std::sin(t), 0};
                 },
                 0.005, 20);
             // Coarse tolerances leave the first subdivision alone: a third of a turn keeps its 4 parts on the
             // surface's own domain, its 2 over a box narrower in u.
             const KvGraphicParameters coarse = Tolerances(1.0, 179);
             // About 2.094 in u, inside the narrow box's upper bound of 3, so the box changes the
             // number of first parts without clamping the end.
             const float third = float(2 * kPi / 3);
             ASSERT_EQ(SampleSurfaceSegment(cylinder.Get(), nullptr, {0, 0.5f}, {third, 0.5f}, coarse, s), 0u);
             EXPECT_EQ(s.GetCount(), 5u);
             const KvgBox2d narrow(0, 0, 3, 1);
             ASSERT_EQ(SampleSurfaceSegment(cylinder.Get(), &narrow, {0, 0.5f}, {third, 0.5f}, coarse, s), 0u);
             // Two parts of 60 degrees each are off by 1 - cos(30 degrees), about 0.13, and turn
             // by 30 degrees in the middle, well inside the coarse limits, so no round of halving
             // follows.
             EXPECT_EQ(s.GetCount(), 3u);
         }},
        {"an end beyond the box is evaluated clamped and keeps its own (u,v)",
         [] {
             KvHandleT<KvgSurface> cylinder = UnitCylinder();
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleSurfaceSegment(cylinder.Get(), nullptr, {0.5f, 0.5f}, {0.5f, 1.5f}, Tolerances(0.005), s),
                       0u);
             const KvTessSample& end = s[int(s.GetCount()) - 1];
             // The sample keeps the requested v of 1.5 while its point is taken at the domain's
             // edge, v = 1, so evaluating the stored (u,v) need not give the stored point.
             EXPECT_EQ(end.v, double(1.5f));
             EXPECT_NEAR(end.point.z, 1.0, 1e-12);
             EXPECT_NEAR(end.point.x, std::cos(0.5f), 1e-7);
         }},
        {"a diagonal segment runs on the iso-line of its start; only its end lies on the end point",
         [] {
             KvHandleT<KvgSurface> cylinder = UnitCylinder();
             KvgArrayOfTessSample s;
             ASSERT_EQ(SampleSurfaceSegment(cylinder.Get(), nullptr, {0, 0.25f}, {3, 0.75f}, Tolerances(0.005), s), 0u);
             ASSERT_GT(s.GetCount(), 3u);
             for (int i = 0; i + 1 < int(s.GetCount()); ++i) {
                 // Inner samples keep the start's v of 0.25 and do not move towards 0.75. The last
                 // sample alone has the end's v, so the final chord makes the whole step in z.
                 EXPECT_EQ(s[i].v, double(0.25f));
                 EXPECT_NEAR(s[i].point.z, 0.25, 1e-7);
             }
             EXPECT_EQ(s[int(s.GetCount()) - 1].v, double(0.75f));
             EXPECT_NEAR(s[int(s.GetCount()) - 1].point.z, 0.75, 1e-7);
         }},
    };
    for (const SamplerCase& c : cases) {
        // Lives for one pass of the loop, so a failure message carries the name of its own case
        // only.
        SCOPED_TRACE(c.name);
        c.run();
    }
}
