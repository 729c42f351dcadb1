/*
 * Checks how samples along a face's boundary get their (u,v): by projecting a point, reading a
 * (u,v) curve, placing samples on a seam, fitting curve-given values to the seams, and picking the
 * side of an intersection curve. Samples builds the array from plain (u,v) lists, the function
 * under test rewrites it in place, and UVs strips it again for comparison. The seam cases use a
 * unit cylinder whose bounds u = 0 and u = 2 pi are the same line in space, so the right bound has
 * to come from the neighbouring samples or the previous co-edge's (u,v).
 */
#include "KvKernel/step30/tessellator/CoEdgeSampling.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvTessellationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The (u,v) rules of a co-edge with the given directions on a face with the given closures.
KvCoEdgeUVRules Rules(bool reversed, bool loopReversed, bool closedU, bool closedV, bool seamRules,
                      bool useUVCurve = false) {
    // Filled by position: all seven arguments are bools, so a swapped pair would still compile and
    // silently test another rule.
    return {reversed, loopReversed, closedU, closedV, seamRules, useUVCurve, /*sameSurface*/ false};
}

// Serves both as the cylinder's upper u bound and as the expected value, which lets the seam cases
// compare with exact equality.
const double kTwoPi = 6.283185307179586;

// Without parameters a sample's parameter is its index, so three samples get 0, 1, 2. A non-empty
// parameter list must be at least as long as uv, since it is indexed without a check. The 3D point
// is not set here; tests that project fill it in afterwards.
KvgArrayOfTessSample Samples(const std::vector<KvgVector2d>& uv, const std::vector<double>& parameters = {}) {
    KvgArrayOfTessSample samples;
    for (std::size_t i = 0; i < uv.size(); ++i) {
        KvTessSample s;
        s.u = uv[i].x;
        s.v = uv[i].y;
        s.parameter = parameters.empty() ? double(i) : parameters[i];
        samples.Append(s);
    }
    return samples;
}

// Drops the parameter and the point, so a comparison of the result says nothing about those two.
std::vector<KvgVector2d> UVs(const KvgArrayOfTessSample& samples) {
    std::vector<KvgVector2d> out;
    for (const KvTessSample& s : samples)
        out.push_back(KvgVector2d{s.u, s.v});
    return out;
}

// The old value is saved in the initialiser, before the body overwrites it, and put back by the
// destructor. An ASSERT that returns early from the test therefore still restores the setting for
// the tests that follow.
struct ThicknessScope {
    explicit ThicknessScope(double value) : saved(*GetTessellationThickness()) { *GetTessellationThickness() = value; }
    ~ThicknessScope() { *GetTessellationThickness() = saved; }
    double saved;
};

// A surface that finds its one foot only with a tolerance of 1e-5 or more.
class CoarseProjection : public KvgSurface {
public:
    // Ignores the point asked for: the tolerance alone decides whether the foot (0.5, 0.25) is
    // found. It reports kKvOk in both cases, so the caller has to tell failure from an empty list.
    KvStatus ProjectPointAll(const KvgVector3d&, bool, const double*, double tolerance, bool,
                             KvgArrayOfSurfaceProjection& projections, const double*) const override {
        // Recorded before the threshold test, so that fruitless attempts are counted as well.
        tolerances.push_back(tolerance);
        projections.Reset();
        if (tolerance >= 1e-5) {
            KvgSurfaceProjection p;
            p.u = 0.5;
            p.v = 0.25;
            projections.Append(p);
        }
        return kKvOk;
    }
    // Mutable because the overridden method is const and still has to log its calls.
    mutable std::vector<double> tolerances;
};

} // namespace

TEST(CoEdgeSampling, ProjectionCandidatesAndUVCurvePoints) {
    CoarseProjection surface;
    const KvgVector2d start{3, 4};
    KvgArrayOfVector2d candidates;
    // Stale entries: the call has to replace the list, not add to it, for the count of 1 below to
    // hold.
    candidates.Append({9, 9});
    candidates.Append({9, 9});
    // With a start point and the flag set, that point is the answer and the surface is never
    // asked, which the empty tolerance log confirms.
    EXPECT_EQ(ProjectPointToFaceUV(surface, {}, 2e-6, 1, &start, true, candidates), 0);
    ASSERT_EQ(candidates.GetCount(), 1u);
    EXPECT_EQ(candidates[0], start);
    EXPECT_TRUE(surface.tolerances.empty());
    // Nothing with the tolerance: retried once with ten times it.
    EXPECT_EQ(ProjectPointToFaceUV(surface, {}, 2e-6, 1, nullptr, false, candidates), 0);
    ASSERT_EQ(surface.tolerances.size(), 2u);
    EXPECT_DOUBLE_EQ(surface.tolerances[1], 2e-5);
    ASSERT_EQ(candidates.GetCount(), 1u);
    EXPECT_EQ(candidates[0], (KvgVector2d{0.5, 0.25}));
    // The retry reaches 1e-6 at most, still below 1e-5. Failure also has to clear the candidate
    // left by the previous call.
    EXPECT_EQ(ProjectPointToFaceUV(surface, {}, 1e-7, 1, nullptr, false, candidates), -1);
    EXPECT_TRUE(candidates.IsEmpty());

    KvgLine* made = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints({0, 0, 0}, {2, 4, 0}, 2, &made), kKvOk);
    const KvHandleT<KvgLine> line(made);
    const KvgInterval range(0, 1);
    // Sample 1 lies at (12 - 10) / (20 - 10) = 0.2 of the parameter span; its index would suggest
    // 0.5, so uneven parameters show which of the two is used.
    const KvgArrayOfTessSample samples = Samples({{}, {}, {}}, {10, 12, 20});
    KvgVector2d uv;
    // Forward, the fraction 0.2 maps to 0.2 on the range 0..1, and 0.2 x (2, 4) = (0.4, 0.8).
    ASSERT_EQ(EvaluateUVCurveAtSample(1, *line, true, range, KvgBox2d(), samples, uv), 0);
    EXPECT_NEAR(uv.x, 0.4, 1e-12);
    EXPECT_NEAR(uv.y, 0.8, 1e-12);
    // Against the curve's direction the fraction becomes 1 - 0.2 = 0.8, giving (1.6, 3.2).
    ASSERT_EQ(EvaluateUVCurveAtSample(1, *line, false, range, KvgBox2d(), samples, uv), 0);
    EXPECT_NEAR(uv.x, 1.6, 1e-12);
    EXPECT_NEAR(uv.y, 3.2, 1e-12);
    // Equal first and last parameters leave a span of zero, from which no fraction can be formed;
    // the call reports -1.
    EXPECT_EQ(EvaluateUVCurveAtSample(1, *line, true, range, KvgBox2d(), Samples({{}, {}}, {5, 5}), uv), -1);
}

TEST(CoEdgeSampling, SeamEdgeSamplesOnACylinder) {
    // Sets the limit for the short-travel case: its samples move 4e-4 in v, less than 0.001, while
    // the others along the seam move by 1.
    ThicknessScope thickness(0.001);
    KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
    const KvgBox2d box(0, 0, kTwoPi, 1);
    ASSERT_EQ(cylinder.SetDomain(box), kKvOk);
    const KvCoEdge coedge; // no loop: no next co-edge
    struct Case {
        const char* name;
        std::vector<KvgVector2d> in;
        bool reversed, loopReversed;
        // Null stands for no previous (u,v). With no next co-edge either, the seam side can then
        // come only from the samples themselves.
        const KvgVector2d* previous;
        bool seamFlag;
        std::vector<KvgVector2d> out;
    };
    // The halves are split at pi: 6.0 is nearer to u max and 0.5 nearer to u min.
    const KvgVector2d upperHalf{6.0, 0.0};
    const KvgVector2d lowerHalf{0.5, 0.0};
    const std::vector<KvgVector2d> onSeam{{0, 0}, {0, 0.5}, {0, 1}};
    const std::vector<KvgVector2d> onMax{{kTwoPi, 0}, {kTwoPi, 0.5}, {kTwoPi, 1}};
    // In the two jump cases the end sample takes the neighbour's v along with the seam's u: (0,
    // 0.1) before (6.2, 0.2) becomes (2 pi, 0.2), not (2 pi, 0.1). The last case steps just 0.08
    // from 6.2 to 2 pi, which is no jump, so its own v of 0.3 survives.
    const Case cases[] = {
        {"on the seam, +v, s = +1, previous in the upper half: u max", onSeam, true, true, &upperHalf, true, onMax},
        {"the same, previous in the lower half: unchanged", onSeam, true, true, &lowerHalf, true, onSeam},
        {"s = -1, previous in the lower half: u min", onMax, true, false, &lowerHalf, true, onSeam},
        {"travel below the thickness: left alone",
         {{0, 0}, {0, 2e-4}, {0, 4e-4}},
         true,
         true,
         &upperHalf,
         true,
         {{0, 0}, {0, 2e-4}, {0, 4e-4}}},
        {"no seam flag: nothing", onSeam, true, true, &upperHalf, false, onSeam},
        {"no previous and no next co-edge: nothing", onSeam, true, true, nullptr, true, onSeam},
        {"starts on the seam, then jumps: moved to the side of the first off-seam sample",
         {{0, 0.1}, {6.2, 0.2}, {6.1, 0.3}},
         true,
         true,
         nullptr,
         true,
         {{kTwoPi, 0.2}, {6.2, 0.2}, {6.1, 0.3}}},
        {"ends on the seam after a jump",
         {{6.1, 0.1}, {6.2, 0.2}, {0, 0.3}},
         true,
         true,
         nullptr,
         true,
         {{6.1, 0.1}, {6.2, 0.2}, {kTwoPi, 0.2}}},
        {"a short step onto the seam stays",
         {{6.1, 0.1}, {6.2, 0.2}, {kTwoPi, 0.3}},
         true,
         true,
         nullptr,
         true,
         {{6.1, 0.1}, {6.2, 0.2}, {kTwoPi, 0.3}}},
    };
    for (const Case& c : cases) {
        KvgArrayOfTessSample samples = Samples(c.in);
        EXPECT_EQ(PlaceSeamEdgeSamples(coedge, Rules(c.reversed, c.loopReversed, true, false, c.seamFlag), 1e-6,
                                       cylinder, box, c.previous, samples),
                  0)
            << c.name;
        // Exact comparison works because a result is either an untouched input, a copied neighbour
        // value or a bound of the box, with no arithmetic in between.
        EXPECT_EQ(UVs(samples), c.out) << c.name;
    }
}

// The general rule on an open face: projections, the (u,v) curve's own points where they lie on the samples, the
// last sample nearest to the continued step; the seam flag on a closed face hands over to the closed-face walk.
TEST(CoEdgeSampling, AssignSampleParameters) {
    const KvgPlane plane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    const KvgBox2d box(-10, -10, 10, 10);
    const KvCoEdge coedge;
    // Starts at a value the call is not expected to write, so the later check for 0 proves that it
    // was set.
    std::uint8_t skip = 9;
    {
        // Without a (u,v) curve the start stays (0, 0): the last sample still takes its own projection.
        KvgArrayOfTessSample samples = Samples({{7, 7}, {7, 7}});
        // On this plane u is x and v is y, so the expected (u,v) can be read off the point. The
        // initial (7, 7) has to disappear.
        samples[0].point = KvgVector3d{0.1, 0.1, 0};
        samples[1].point = KvgVector3d{0.5, 0.5, 0};
        ASSERT_EQ(AssignSampleParameters(coedge, Rules(true, true, false, false, false, false), 1e-6, plane, box,
                                         nullptr, nullptr, samples, skip),
                  0);
        EXPECT_EQ(skip, 0);
        // The expected values are floats widened to double, and 0.1f is not 0.1: exact equality
        // holds only if the projected (u,v) passed through single precision.
        EXPECT_EQ(UVs(samples), (std::vector<KvgVector2d>{{0.1f, 0.1f}, {0.5f, 0.5f}}));
    }
    {
        // Samples on the (u,v) curve take its points.
        KvgLine* made = nullptr;
        ASSERT_EQ(KvgLine::CreateThroughPoints({0.2, 0.3, 0}, {0.8, 0.9, 0}, 2, &made), kKvOk);
        const KvHandleT<KvgLine> uvCurve(made);
        KvgArrayOfTessSample samples = Samples({{}, {}, {}}, {0, 0.5, 1});
        samples[0].point = KvgVector3d{0.2, 0.3, 0};
        samples[1].point = KvgVector3d{0.5, 0.6, 0};
        samples[2].point = KvgVector3d{0.8, 0.9, 0};
        // The last rule flag turns the (u,v) curve on. The points were chosen on that curve at 0,
        // half and full length, so curve and projection agree on the answer.
        ASSERT_EQ(AssignSampleParameters(coedge, Rules(true, true, false, false, false, true), 1e-6, plane, box,
                                         uvCurve.Get(), nullptr, samples, skip),
                  0);
        const std::vector<KvgVector2d> expected{{0.2f, 0.3f}, {0.5f, 0.6f}, {0.8f, 0.9f}};
        const std::vector<KvgVector2d> got = UVs(samples);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 1e-6);
            EXPECT_NEAR(got[i].y, expected[i].y, 1e-6);
        }
    }
    {
        KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
        const KvgBox2d cylinderBox(0, 0, kTwoPi, 1);
        ASSERT_EQ(cylinder.SetDomain(cylinderBox), kKvOk);
        KvgArrayOfTessSample samples = Samples({{9, 9}, {9, 9}, {9, 9}});
        // The last point is the same place in space for u = 0 and u = 2 pi. Coming from 5.5 and
        // 6.0, the bound 2 pi is 0.28 away and 0 is a jump of 6.0, so 2 pi is the value expected.
        const double angles[] = {5.5, 6.0, kTwoPi};
        for (int i = 0; i < 3; ++i)
            samples[i].point = KvgVector3d{std::cos(angles[i]), std::sin(angles[i]), 0.5};
        ASSERT_EQ(AssignSampleParameters(coedge, Rules(true, true, true, false, true, false), 1e-6, cylinder,
                                         cylinderBox, nullptr, nullptr, samples, skip),
                  0);
        EXPECT_NEAR(samples[2].u, kTwoPi, 1e-6);
    }
}

// Curve-given (u,v) fitted to the seams of a cylinder face closed in u (tu = 2 pi x 1e-6 here).
TEST(CoEdgeSampling, CurveUVFittedToTheSeams) {
    SetBodyToleranceUsed(false);
    KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
    const KvgBox2d box(0, 0, kTwoPi, 1);
    ASSERT_EQ(cylinder.SetDomain(box), kKvOk);
    struct Case {
        const char* name;
        std::vector<KvgVector2d> in, out;
    } cases[] = {
        {"within tu of u max: snapped",
         {{kTwoPi - 3e-6, 0.1}, {6.0, 0.2}, {5.8, 0.3}},
         {{kTwoPi, 0.1}, {6.0, 0.2}, {5.8, 0.3}}},
        {"within tu of u min: snapped", {{1e-6, 0.1}, {0.3, 0.2}}, {{0, 0.1}, {0.3, 0.2}}},
        {"beyond a bound: one period back",
         {{1.0, 0.1}, {-0.1, 0.2}, {0.5, 0.3}},
         {{1.0, 0.1}, {kTwoPi - 0.1, 0.2}, {0.5, 0.3}}},
        {"a first sample 0.8 periods from the second on a seam: the opposite bound",
         {{0, 0.1}, {6.0, 0.2}},
         {{kTwoPi, 0.1}, {6.0, 0.2}}},
        {"a wrapped last sample goes to its neighbour's bound",
         {{0.5, 0.1}, {0.2, 0.2}, {-0.05, 0.3}},
         {{0.5, 0.1}, {0.2, 0.2}, {0, 0.3}}},
    };
    // Traced: 2 pi - 3e-6 is inside tu = 6.28e-6 and snaps. The middle value -0.1 wraps to 6.183
    // and stays there. The first sample 0 is 6.0 / 6.283 = 0.95 periods from its neighbour and
    // moves to 2 pi. The last value -0.05 would wrap to 6.233, but its neighbour at 0.2 draws it
    // to 0.
    for (const Case& c : cases) {
        KvgArrayOfTessSample samples = Samples(c.in);
        FitCurveUVToSeams(cylinder, box, true, false, 1e-6, samples);
        const std::vector<KvgVector2d> got = UVs(samples);
        ASSERT_EQ(got.size(), c.out.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.out[i].x, 1e-6) << c.name << " " << i;
            // v must come back bit for bit, since the face is closed in u alone.
            EXPECT_EQ(got[i].y, c.out[i].y) << c.name << " " << i;
        }
    }
    // On a face open in u the periodic parameterisation clamps the (u,v) into its range.
    KvgArrayOfTessSample samples = Samples({{7.0, 0.5}, {-0.5, 0.5}});
    // The face box ends at u = 3, yet the bound checked is 2 pi: the clamp follows the surface's
    // own parameter range, not the box of the face.
    FitCurveUVToSeams(cylinder, KvgBox2d(0, 0, 3, 1), false, false, 1e-6, samples);
    for (const KvTessSample& s : samples) {
        EXPECT_GE(s.u, 0.0);
        EXPECT_LE(s.u, kTwoPi);
    }
}

// The side of an intersection curve whose (u,v) belong to the face: surfaces known by their base information.
TEST(CoEdgeSampling, IntersectionCurveSide) {
    // The planes are geometrically identical and differ just in their source object, so a match
    // found below cannot come from comparing shapes.
    auto makePlane = [](bool withSource) {
        KvgPlane* plane = new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
        if (withSource)
            SetSourceForKvg(plane, new KvgLine());
        return KvHandleT<KvgSurface>(plane);
    };
    const KvHandleT<KvgSurface> first = makePlane(true), second = makePlane(true), third = makePlane(true),
                                anonymous = makePlane(false);
    KvHandleT<KvgIntersectionCurve> curve(new KvgIntersectionCurve());
    curve->surface1.object = KvHandleT<KvgGeometry>(first.Get());
    curve->surface2.object = KvHandleT<KvgGeometry>(second.Get());
    const KvHandleT<KvEdge> edge(new KvEdge(nullptr, nullptr, curve.Get(), KvgInterval(0, 1), 0.0));
    struct Case {
        const char* name;
        const KvgSurface* face;
        const KvgSurface* neighbour;
        int side; // -1: none
    } cases[] = {
        {"the first surface beside the second", first.Get(), second.Get(), 0},
        {"the second surface beside the first", second.Get(), first.Get(), 1},
        {"a neighbour without base information matches", first.Get(), anonymous.Get(), 0},
        {"another surface", third.Get(), second.Get(), -1},
        {"the first surface beside another", first.Get(), third.Get(), -1},
        {"a face surface without base information", anonymous.Get(), second.Get(), -1},
    };
    // The match is not symmetric: a neighbour without a source is accepted, but a face surface
    // without one finds no side. When both have sources, face and neighbour must be the curve's
    // two surfaces, one each.
    for (const Case& c : cases) {
        KvHandleT<KvLoop> here(new KvLoop()), there(new KvLoop());
        // The table holds const pointers while SetSurface takes a mutable one.
        here->SetSurface(const_cast<KvgSurface*>(c.face));
        there->SetSurface(const_cast<KvgSurface*>(c.neighbour));
        KvHandleT<KvCoEdge> a(new KvCoEdge()), b(new KvCoEdge());
        // Both co-edges share one edge, and each reaches its surface through its loop. Edge, loop
        // and neighbour link all have to be in place before the search.
        a->SetEdge(edge.Get());
        b->SetEdge(edge.Get());
        ASSERT_EQ(here->AddCoEdge(a.Get()), 0);
        ASSERT_EQ(there->AddCoEdge(b.Get()), 0);
        a->AddNeighbour(b.Get());
        KvgArrayOfUVPair scratch;
        // An impossible side: still finding 9 afterwards shows that a failed search leaves the
        // caller's value alone.
        std::uint8_t side = 9;
        std::uint8_t* address = nullptr;
        const KvgSurface* neighbour = nullptr;
        KvgArrayOfUVPair* list = nullptr;
        FindIntersectionCurveSide(*a, c.face, scratch, side, &address, &neighbour, &list);
        // Reported in the failing cases as well, so a neighbour alone does not mean that a side
        // was found.
        EXPECT_EQ(neighbour, c.neighbour) << c.name;
        if (c.side < 0) {
            EXPECT_EQ(side, 9) << c.name;
            EXPECT_EQ(list, nullptr) << c.name;
        } else {
            EXPECT_EQ(side, c.side) << c.name;
            // On success the outputs point at the caller's own variables, so side and scratch must
            // outlive any use of them.
            EXPECT_EQ(address, &side) << c.name;
            EXPECT_EQ(list, &scratch) << c.name;
        }
        // Unlinks the pair before both handles go out of scope, so no neighbour link outlasts the
        // iteration.
        EXPECT_EQ(a->RemoveFromNeighbours(), 0);
    }
}
