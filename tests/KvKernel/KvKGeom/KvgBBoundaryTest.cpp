// Boundary curves along the two edges of rolling-ball blends.
#include "KvKernel/KvKGeom/KvgBBoundary.h"

#include "support/RollingBallFixtures.h"
#include "support/VectorExpectations.h"

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Exercises curves that run along the two edges of a rolling-ball blend. Fixtures build a
// plane-plane blend and a closed plane-cylinder blend; a curve is then asked of the blend by side,
// and its points, derivatives, projections and boxes are compared with the blend itself or with
// known coordinates. A curve depends on its blend for evaluation, so reference counts and the
// behaviour without a blend are covered too. Where the choice between several projections matters,
// a spine with prescribed answers replaces the real one.
constexpr double kTol = 1e-9;

// The cast is unchecked, so use this only for a side that rests on a support surface; a side with
// a stored curve hands back that curve, which may be of another type. The null check does not stop
// the test.
KvHandleT<KvgBBoundary> BoundaryOf(const KvgBlendXt& blend, int side) {
    KvgCurve* curve = blend.GetBoundaryCurve(side);
    EXPECT_NE(curve, nullptr);
    return KvHandleT<KvgBBoundary>(static_cast<KvgBBoundary*>(curve));
}

// A failed evaluation is recorded but does not end the test, since a fatal assertion cannot be
// used in a function that returns a value.
KvgVector3d CurvePoint(const KvgCurve& curve, double t) {
    KvgVector3d p;
    EXPECT_EQ(curve.Evaluate(t, kTol, false, p), 0u);
    return p;
}

KvgVector3d BlendPoint(const KvgSurface& blend, const KvgVector2d& uv) {
    KvgVector3d p;
    EXPECT_EQ(blend.Evaluate(uv, p), 0u);
    return p;
}

// A spine whose projections are given: the selection of the boundary curve sees exactly these feet.
class CannedSpine : public KvgLine {
public:
    explicit CannedSpine(const KvgLine& line) : KvgLine(line) {}
    // Ignores the point, range and tolerances, and returns the prescribed feet in their given
    // order. The reset keeps feet of an earlier call from piling up in a reused list.
    KvStatus ProjectPointAll(const KvgInterval*, const KvgVector3d&, bool, const double*, double, bool,
                             KvgArrayOfCurveProjection& list, const double*) const override {
        list.Reset();
        for (const KvgCurveProjection& foot : feet)
            list.Append(foot);
        return kKvOk;
    }
    // Succeeds without a foot, so a result can only come from the list version above.
    KvStatus ProjectPoint(const KvgInterval*, const KvgVector3d&, double, int, double, bool, bool& found,
                          KvgCurveProjection&, bool) const override {
        found = false;
        return kKvOk;
    }
    // Refilled by the test between calls, through a raw pointer to the spine.
    std::vector<KvgCurveProjection> feet;
};

KvgCurveProjection Foot(double t, double distance) {
    KvgCurveProjection foot;
    foot.parameter = t;
    foot.distance = distance;
    return foot;
}

} // namespace

TEST(BlendBoundaryCurve, FollowsTheEdgesOfThePlaneBlend) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    ASSERT_EQ(f1.status, 0u);
    const KvgBlendXt& blend = *f1.blend;
    KvHandleT<KvgBBoundary> edge[2] = {BoundaryOf(blend, 0), BoundaryOf(blend, 1)};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_EQ(edge[side]->side, static_cast<std::uint32_t>(side));
        EXPECT_EQ(edge[side]->blendSerial, blend.serial);
        EXPECT_EQ(edge[side]->blend.object.Get(), &blend);
        KvgInterval range;
        ASSERT_EQ(edge[side]->GetRange(range), 0u);
        EXPECT_EQ(range.min, -4.0);
        EXPECT_EQ(range.max, 4.0);
        EXPECT_FALSE(edge[side]->IsClosed());
        for (double y : {-3.5, 0.0, 1.25}) {
            // The ball of radius 1 rolls along the line x = 1, z = 1, so it touches the floor at
            // (1, y, 0) and the wall at (0, y, 1).
            ExpectNearVector(CurvePoint(*edge[side], y), side == 0 ? KvgVector3d{1, y, 0} : KvgVector3d{0, y, 1}, 1e-9);
            // Derivatives to order 2 are the blend's along the spine.
            KvgVector3d d[3], b[9];
            ASSERT_EQ(edge[side]->EvaluateDerivatives(y, 2, kTol, false, d, false, 0), 0u);
            // The side number serves as the blend's v, 0 on one edge and 1 on the other. Order 2
            // fills a 3 by 3 array with v fastest, so entries 0, 3 and 6 are the point and the
            // pure derivatives along the spine.
            ASSERT_EQ(blend.EvaluateDerivatives({y, double(side)}, 2, kTol, true, b, false, false), 0u);
            for (int k = 0; k < 3; ++k)
                ExpectNearVector(d[k], b[3 * k], 1e-9);
        }
        // The direct route through the plane support: one projection, at the point's spine parameter.
        const KvgVector3d X = side == 0 ? KvgVector3d{1, 0.75, 0} : KvgVector3d{0, 0.75, 1};
        KvgArrayOfCurveProjection list;
        ASSERT_EQ(edge[side]->ProjectPointAllRefined(nullptr, X, kTol, 1.0, nullptr, false, list), 0u);
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_NEAR(list[0].parameter, 0.75, 1e-9);
        EXPECT_NEAR(list[0].distance, 0.0, 1e-9);
    }
    // A new curve per call on a support side.
    KvHandleT<KvgBBoundary> again = BoundaryOf(blend, 0);
    EXPECT_NE(again.Get(), edge[0].Get());
    EXPECT_EQ(blend.GetBoundaryCurve(2), nullptr);
    // The stored curve itself on a side resting on a curve.
    KvgBlendXt bare;
    KvgGeometryHandle curve;
    KvgLine* line = nullptr;
    ASSERT_EQ(KvgLine::Create({0, 0, 0}, {1, 0, 0}, &line), 0u);
    curve.object = KvHandleT<KvgGeometry>(line);
    ASSERT_EQ(bare.SetBoundaryCurve(0, curve), 0u);
    // The raw pointer is only compared, not put into a handle of its own: the blend holds this
    // curve, and both calls must give the same object.
    EXPECT_EQ(bare.GetBoundaryCurve(0), line);
    EXPECT_EQ(bare.GetBoundaryCurve(0), line);
}

TEST(BlendBoundaryCurve, ABlendNoHandleHoldsOutlivesItsCurves) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    // A blend owned outside handles: the curve's handle on it must never free it.
    auto* owned = new KvgBlendXt(*f1.blend);
    ASSERT_EQ(owned->GetReferenceCount(), 0u);
    {
        KvHandleT<KvgCurve> first(owned->GetBoundaryCurve(0));
        KvHandleT<KvgCurve> second(owned->GetBoundaryCurve(1));
        // Two curves raise the count from 0 to 4, and their release brings it down to 2. One count
        // per curve thus stays behind, so that no handle can bring the count to zero and free the
        // blend.
        EXPECT_EQ(owned->GetReferenceCount(), 4u);
        ExpectNearVector(CurvePoint(*second, 0.5), {0, 0.5, 1}, 1e-9);
    }
    EXPECT_EQ(owned->GetReferenceCount(), 2u);
    // The explicit delete must follow the inner scope, because the curves refer to the blend until
    // they are released.
    delete owned;
}

TEST(BlendBoundaryCurve, DirectRouteProjectsOnTheSupport) {
    RollingBallFixture counted = MakePlanePlaneBlend(1.0, true);
    KvHandleT<KvgBBoundary> edge = BoundaryOf(*counted.blend, 0);
    // The downcast relies on the fixture having been asked for a counting plane on side 0.
    const auto& floor = static_cast<const ProjectionCountingPlane&>(*counted.blend->GetSupportSurface(0));
    // Read beforehand because building the blend may already have projected on the floor; only an
    // increase is checked.
    const int before = floor.projections;
    KvgArrayOfCurveProjection list;
    ASSERT_EQ(edge->ProjectPointAllRefined(nullptr, {1, -2.5, 0}, kTol, 1.0, nullptr, false, list), 0u);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_NEAR(list[0].parameter, -2.5, 1e-9);
    EXPECT_GT(floor.projections, before);

    // On the cylinder side of the closed blend, through the circle spine.
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    KvHandleT<KvgBBoundary> wall = BoundaryOf(*f2.blend, 1);
    for (double t : {0.3, 2.0, 5.5}) {
        SCOPED_TRACE(t);
        // The point is taken from the curve itself, so projecting it must give back t at distance
        // zero. All three values lie within one turn, below 6.283, which leaves no doubt about the
        // period.
        const KvgVector3d X = CurvePoint(*wall, t);
        ASSERT_EQ(wall->ProjectPointAllRefined(nullptr, X, kTol, 1.0, nullptr, false, list), 0u);
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_NEAR(list[0].parameter, t, 1e-8);
        EXPECT_NEAR(list[0].distance, 0.0, 1e-8);
    }
}

TEST(BlendBoundaryCurve, StartOnTheSupportFromTheSpineChart) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBBoundary> edge = BoundaryOf(*f1.blend, 0);
    const auto& chart = static_cast<const KvgIntersectionCurve&>(*f1.blend->GetSpine());
    struct Row {
        KvgVector3d point;
        bool found;
        KvgVector2d uv; // on the raised plane z = 1, the spine surface paired with the floor
    };
    // In the first row the point is exactly one radius below the spine. In the second it is off
    // the edge, with distance sqrt(0.2² + 0.9²), about 0.92, from the spine; the start still lands
    // on the spine at x = 1 and keeps y = -3.1.
    const Row rows[] = {{{1, 0.75, 0}, true, {1, 0.75}},
                        {{1.2, -3.1, 0.1}, true, {1, -3.1}},
                        {{1, 0.75, -5}, false, {}}, // beyond the radius from every chord
                        {{1, 9.0, 0}, false, {}}};  // past the end of the chart
    for (const Row& row : rows) {
        KvgVector2d uv{-1.0, -1.0};
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails the check.
        bool found = !row.found;
        ASSERT_EQ(edge->FindBoundaryStart(chart, row.point, 1e-9, 1.0, false, uv, found), 0u);
        EXPECT_EQ(found, row.found);
        if (row.found) {
            EXPECT_NEAR(uv.x, row.uv.x, 1e-9);
            EXPECT_NEAR(uv.y, row.uv.y, 1e-9);
        }
    }
}

TEST(BlendBoundaryCurve, EdgesOfSwappedAndReversedBlends) {
    struct Row {
        const char* name;
        bool swap, reverseV;
    };
    const Row rows[] = {{"swapped", true, false}, {"v reversed", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RollingBallFixture f1 = MakePlanePlaneBlend();
        KvgBlendXt& blend = *f1.blend;
        if (row.swap) {
            ASSERT_EQ(blend.SwapUV(), 0u);
        }
        if (row.reverseV) {
            ASSERT_EQ(blend.ReverseDirection(false), 0u);
        }
        for (int side = 0; side < 2; ++side) {
            KvHandleT<KvgBBoundary> edge = BoundaryOf(blend, side);
            const double y = 1.5;
            // The blend's own v of the side, as a user pair.
            const KvgVector2d user = blend.GetParam2d().UnmapUV(KvgVector2d{y, double(side)}, true);
            ExpectNearVector(CurvePoint(*edge, y), BlendPoint(blend, user), 1e-9);
            // Fixed coordinates back up the comparison with the blend, which would miss an error
            // shared by both. Side 0 stays on the floor and side 1 on the wall, whatever was done
            // to the parameters.
            ExpectNearVector(CurvePoint(*edge, y), side == 0 ? KvgVector3d{1, y, 0} : KvgVector3d{0, y, 1}, 1e-9);
        }
    }
}

TEST(BlendBoundaryCurve, BoundedOrdersAndMissingBlendGiveStatuses) {
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBBoundary> edge = BoundaryOf(*f1.blend, 1);
    // Room for a point and four derivatives. Order 1000 would run far past it, so the refusal has
    // to come before anything is written.
    KvgVector3d d[5];
    // The blend has no third derivatives; a fourth order would overrun the blend's array and is refused first.
    EXPECT_EQ(edge->EvaluateLocalDerivatives(0.5, 3, false, kTol, false, d), 0xFFFFFFFFu);
    EXPECT_EQ(edge->EvaluateLocalDerivatives(0.5, 4, false, kTol, false, d), 20u);
    EXPECT_EQ(edge->EvaluateLocalDerivatives(0.5, 1000, false, kTol, false, d), 20u);
    EXPECT_EQ(edge->EvaluateLocalDerivatives(0.5, -1, false, kTol, false, d), 20u);

    // A curve read without its blend answers statuses, not an unwinding of the import.
    KvgBBoundary orphan;
    // The curve gets a parameter range but no blend, so the statuses below arise although the
    // parameter 0.5 is within range.
    ASSERT_EQ(orphan.SetParam1d(KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0)), 0u);
    KvgVector3d p;
    EXPECT_EQ(orphan.Evaluate(0.5, kTol, false, p), 200u);
    EXPECT_EQ(orphan.EvaluateLocalDerivatives(0.5, 1, false, kTol, false, d), 200u);
    KvgArrayOfCurveProjection list;
    EXPECT_NE(orphan.ProjectPointAllRefined(nullptr, {0, 0, 0}, kTol, 1.0, nullptr, false, list), 0u);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(orphan.IsClosed());
    KvgOrientedBox box;
    // The box request still succeeds here, with neither a blend nor stored points to draw on.
    EXPECT_EQ(orphan.GetLocalOrientedBox(KvgInterval(0.0, 1.0), box), 0u);
}

TEST(BlendBoundaryCurve, ClosedSpineAndStoredPointBoxes) {
    RollingBallFixture f2 = MakePlaneCylinderBlend();
    ASSERT_EQ(f2.status, 0u);
    KvHandleT<KvgBBoundary> edge = BoundaryOf(*f2.blend, 1);
    const KvgParam1d* mapping = edge->GetParam1d();
    ASSERT_NE(mapping, nullptr);
    ASSERT_TRUE(mapping->IsKindOf(KvgPeriodicParam1d::kClassId));
    double period = 0.0;
    ASSERT_EQ(mapping->GetPeriod(period), 0u);
    EXPECT_NEAR(period, 2.0 * M_PI, 1e-12);
    EXPECT_TRUE(edge->IsClosed());
    EXPECT_TRUE(edge->IsSpineClosed());
    // The wall contact circle r 3 at z = 1, below the spine point; also one turn on.
    for (double t : {1.0, 1.0 + 2.0 * M_PI}) {
        KvgVector3d C;
        // The spine is evaluated at 1.0 for both values of t, as one full turn must lead back to
        // the same contact point. Only the direction of the spine point is used; the wall radius 3
        // and the height 1 are fixed.
        ASSERT_EQ(f2.blend->GetSpine()->Evaluate(1.0, kTol, false, C), 0u);
        const double phi = std::atan2(C.y, C.x);
        ExpectNearVector(CurvePoint(*edge, t), {3 * std::cos(phi), 3 * std::sin(phi), 1}, 1e-7);
    }

    KvgInterval range;
    ASSERT_EQ(edge->GetRange(range), 0u);
    edge->points.Append({0, 0, 5});
    edge->points.Append({1, 2, 6});
    edge->pointsTolerance = 0.5;
    KvgOrientedBox box;
    ASSERT_EQ(edge->GetLocalOrientedBox(range, box), 0u);
    // The stored x values 0 and 1 grow by 0.01 at each end, not by the tolerance 0.5. The circle
    // is left out: its height z = 1 would pull the lower z limit below 4.99.
    EXPECT_DOUBLE_EQ(box.intervals[0].min, -0.01);
    EXPECT_DOUBLE_EQ(box.intervals[0].max, 1.01);
    EXPECT_DOUBLE_EQ(box.intervals[2].min, 4.99);
    EXPECT_DOUBLE_EQ(box.intervals[2].max, 6.01);
    // Without a positive tolerance the six samples of the circle go in too.
    edge->pointsTolerance = -1.0;
    KvgOrientedBox sampled;
    ASSERT_EQ(edge->GetLocalOrientedBox(range, sampled), 0u);
    // Six samples over a full turn, both ends included, are 0.4 pi apart. The lowest x is at 0.8
    // pi, 3 cos(0.8 pi), about -2.43. The upper z limit remains 6 from the stored points, now
    // without the margin.
    EXPECT_NEAR(sampled.intervals[0].min, 3 * std::cos(0.8 * M_PI), 1e-5);
    EXPECT_NEAR(sampled.intervals[2].min, 1.0, 1e-7);
    EXPECT_DOUBLE_EQ(sampled.intervals[2].max, 6.0);
    // A piece of the range: samples only.
    KvgOrientedBox piece;
    ASSERT_EQ(edge->GetLocalOrientedBox(KvgInterval(0.0, 1.0), piece), 0u);
    // Stored points at z = 5 and 6 would show up here if they were used for part of the range.
    EXPECT_NEAR(piece.intervals[2].max, 1.0, 1e-7);
}

TEST(BlendBoundaryCurve, SpineSolutionsSelectedByDistanceFromTheRadius) {
    KvgLine* line = nullptr;
    ASSERT_EQ(KvgLine::Create({1, 0, 1}, {0, 1, 0}, &line), 0u);
    // Holds the plain line while it is copied into the prescribed spine, and releases it at the
    // end of the test.
    KvHandleT<KvgGeometry> plain(line);
    auto* canned = new CannedSpine(*line);
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    // The blend now owns the spine. The raw pointer stays valid as long as the blend lives and is
    // used to change the feet for each row.
    blend->spine.object = KvHandleT<KvgGeometry>(canned);
    ASSERT_EQ(canned->SetParamInterval(KvgInterval(0.0, 10.0)), 0u);
    blend->radius[0] = blend->radius[1] = 1.0;
    KvgGeometryHandle held;
    held.object = KvHandleT<KvgGeometry>(blend.Get());
    KvgBBoundary edge(held, 0);
    struct Row {
        const char* name;
        bool select;
        std::vector<KvgCurveProjection> feet;
        std::vector<double> wanted;
    };
    // Feet are ranked by how far their distance is from the radius 1. In the first row the misses
    // are 0.5 and 0.5 - 5e-9, equal within tolerance, so both feet stay; in the second they are
    // equal too, but the parameters differ by only 0.005 and one foot remains. In the third the
    // misses are 0.2, 0.1 and 0.3, so parameter 5 wins. A single foot is kept even with a miss of
    // 2, and without selection all feet pass in order.
    const Row rows[] = {
        {"equal and apart", true, {Foot(0.0, 1.5), Foot(5.0, 0.5 + 5e-9)}, {0.0, 5.0}},
        {"equal but close", true, {Foot(0.0, 1.5), Foot(0.005, 0.5)}, {0.0}},
        {"a nearer radius", true, {Foot(0.0, 1.2), Foot(5.0, 1.1), Foot(6.0, 1.3)}, {5.0}},
        {"a single foot", true, {Foot(7.0, 3.0)}, {7.0}},
        {"no selection", false, {Foot(0.0, 1.2), Foot(5.0, 1.1), Foot(6.0, 1.3)}, {0.0, 5.0, 6.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        canned->feet = row.feet;
        KvgArrayOfDouble own;
        ASSERT_EQ(edge.GetLocalParameter(row.select, {0, 0, 0}, 1e-6, false, own, nullptr, nullptr), 0u);
        ASSERT_EQ(own.GetCount(), row.wanted.size());
        for (std::size_t i = 0; i < row.wanted.size(); ++i)
            EXPECT_EQ(own[static_cast<int>(i)], row.wanted[i]);
    }
}

TEST(BlendBoundaryCurve, ProjectPointAllReturnsTheFeet) {
    // The public projection hands its flag clear: the edge's feet come back rather than nothing.
    RollingBallFixture f1 = MakePlanePlaneBlend();
    KvHandleT<KvgBBoundary> edge = BoundaryOf(*f1.blend, 0);
    KvgArrayOfCurveProjection list;
    // The point lies off the edge by 0.2 in x and 0.1 in z; neither offset may shift the
    // parameter, which is the point's y.
    ASSERT_EQ(edge->ProjectPointAll(nullptr, {1.2, 2.0, 0.1}, false, nullptr, kTol, false, list), 0u);
    ASSERT_FALSE(list.IsEmpty());
    EXPECT_NEAR(list[0].parameter, 2.0, 1e-9);
    bool found = false;
    KvgCurveProjection one;
    ASSERT_EQ(edge->ProjectPoint(nullptr, {1.2, -1.0, 0.1}, -0.5, 0, kTol, false, found, one, false), 0u);
    ASSERT_TRUE(found);
    EXPECT_NEAR(one.parameter, -1.0, 1e-9);
    // The reported point is the foot on the edge, not the point that was projected.
    ExpectNearVector(one.point, {1, -1, 0}, 1e-9);
}
