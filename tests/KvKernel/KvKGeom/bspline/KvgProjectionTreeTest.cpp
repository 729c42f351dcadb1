// Projection trees over Bezier pieces: their shape and growth, the border and end candidates of the nearest-point
// queries, and the nearest points of random and corpus B-splines against Open CASCADE's projectors.
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/base/KvHandle.h"

#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>

namespace {

// Builds projection trees directly from Open CASCADE curves and surfaces and checks their
// structure, their memory estimates and the points that their queries return. A query is not
// read-only: it splits leaves where it has to look closer, so a tree keeps its growth from one
// query to the next and its estimate rises with it. Small hand-made shapes with distances known by
// hand cover borders, corners, seams and creases. Random and corpus shapes are compared with Open
// CASCADE's own projectors, and where those miss a minimum, dense sampling decides instead. All
// random input comes from fixed seeds, so changing the order of the draws changes the shapes and
// points that are tested.
constexpr double kDegree = 0.017453292519943295;

using CurveTree = KvHandleT<KvgProjectPointOnBCurve>;
using SurfaceTree = KvHandleT<KvgProjectPointOnBSurface>;

// Create hands out a raw pointer, which the returned handle takes over. A failure is recorded but
// does not stop the caller, which then works with an empty handle unless it checks.
CurveTree MakeCurveTree(const Handle(Geom_BSplineCurve) & curve) {
    KvgProjectPointOnBCurve* tree = nullptr;
    EXPECT_EQ(KvgProjectPointOnBCurve::Create(curve, tree), kKvOk);
    return CurveTree(tree);
}

SurfaceTree MakeSurfaceTree(const Handle(Geom_BSplineSurface) & surface) {
    KvgProjectPointOnBSurface* tree = nullptr;
    EXPECT_EQ(KvgProjectPointOnBSurface::Create(surface, tree), kKvOk);
    return SurfaceTree(tree);
}

// Visits every leaf with its depth.
template <class Node> void ForEachLeaf(const Node* node, int depth, const std::function<void(const Node&, int)>& f) {
    // Accepts an absent child or an empty tree and visits nothing.
    if (!node)
        return;
    if (node->IsLeaf()) {
        f(*node, depth);
        return;
    }
    // Left before right, so the leaves of a curve tree come in order of their parameter intervals.
    ForEachLeaf(node->left, depth + 1, f);
    ForEachLeaf(node->right, depth + 1, f);
}

template <class Node> int CountLeaves(const Node* root) {
    int n = 0;
    // Node is named explicitly because it cannot be deduced through the std::function parameter
    // from a lambda.
    ForEachLeaf<Node>(root, 0, [&](const Node&, int) { ++n; });
    return n;
}

// The rational quadratic quarter circle of radius r about the origin in the XY plane, from (r, 0) to (0, r).
BSplineCurveDefinition QuarterCircle(double r) {
    BSplineCurveDefinition d;
    d.poles = {{r, 0, 0}, {r, r, 0}, {0, r, 0}};
    // The middle weight is the cosine of 45 degrees, half the arc's angle, which makes the curve
    // an exact circle. Tests rely on this: all of its points lie at distance r from the origin.
    d.weights = {1.0, std::sqrt(0.5), 1.0};
    d.knots = {0.0, 1.0};
    d.mults = {3, 3};
    d.degree = 2;
    return d;
}

// A bilinear-free flat patch: a degree (2, 2) grid over [0, 4] x [0, 2] in the plane z = 0.
BSplineSurfaceDefinition FlatPatch() {
    BSplineSurfaceDefinition d;
    // The poles run through v fastest. They are evenly spaced, so the patch is linear in its
    // parameters in spite of its degree: x = 4u and y = 2v, which gives the expected values in the
    // tests.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d.poles.push_back(KvgVector3d{2.0 * i, 1.0 * j, 0.0});
    d.uKnots = d.vKnots = {0.0, 1.0};
    d.uMults = d.vMults = {3, 3};
    d.uDegree = d.vDegree = 2;
    return d;
}

// A tube closed in u: a smooth degree-2 square loop around the z axis (starting at the middle of a side), swept
// linearly from z = 0 to z = 2.
BSplineSurfaceDefinition ClosedTube() {
    // The first and last point coincide, and the legs next to them run in the same direction, so
    // the loop closes without a corner. The six points match the u knots: multiplicities 9 less
    // degree + 1 = 6.
    const KvgVector3d loop[] = {{1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    BSplineSurfaceDefinition d;
    for (const KvgVector3d& p : loop)
        for (double z : {0.0, 2.0})
            d.poles.push_back(KvgVector3d{p.x, p.y, z});
    d.uKnots = {0.0, 1.0, 2.0, 3.0, 4.0};
    d.uMults = {3, 1, 1, 1, 3};
    d.vKnots = {0.0, 1.0};
    d.vMults = {2, 2};
    d.uDegree = 2;
    d.vDegree = 1;
    return d;
}

TEST(ProjectionTreeShape, OnePieceOrPatchGivesOneLeafWithItsEstimate) {
    const CurveTree curve = MakeCurveTree(MakeLibraryCurve(QuarterCircle(2.0)));
    ASSERT_TRUE(curve);
    EXPECT_TRUE(curve->GetRoot()->IsLeaf());
    // The tree, one node and one piece: 104 + 104 + 320 = 528 bytes. The piece term is 16 x
    // (degree + 18) here and in the cubic case below.
    EXPECT_EQ(curve->GetMemoryEstimate(), 104u + 104u + 16u * (2u + 18u));
    const SurfaceTree surface = MakeSurfaceTree(MakeLibrarySurface(FlatPatch()));
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->GetRoot()->IsLeaf());
    EXPECT_EQ(surface->GetMemoryEstimate(), 136u + 152u + 16u * 4u * 4u + 320u);

    // Five arcs: 2 x 5 - 1 nodes, split at the middle index, intervals from the knots.
    std::mt19937 random(3);
    const BSplineCurveDefinition d = MakeRandomCurve(random, 3, false, {1, 2, 3, 1}, true, true);
    const CurveTree five = MakeCurveTree(MakeLibraryCurve(d));
    EXPECT_EQ(CountLeaves(five->GetRoot()), 5);
    // Nine nodes and five cubic pieces: 104 + 936 + 1680 = 2720 bytes.
    EXPECT_EQ(five->GetMemoryEstimate(), 104u + 9u * 104u + 5u * 16u * 21u);
    // The left child takes three of the five arcs and the right one two, so the left interval ends
    // at the knot after the third arc.
    EXPECT_EQ(five->GetRoot()->left->interval.max, d.knots[3]);
    EXPECT_EQ(five->GetRoot()->interval.min, d.knots.front());
    EXPECT_EQ(five->GetRoot()->interval.max, d.knots.back());
}

TEST(ProjectionTreeShape, TheCentreOfAnArcReachesAndSplitsEveryLeaf) {
    const double r = 3.0;
    const CurveTree tree = MakeCurveTree(MakeLibraryCurve(QuarterCircle(r)));
    KvgArrayOfCurveProjection found;
    // From the centre all points of the arc are equally far, so no leaf can be ruled out by its
    // distance. The query has to descend everywhere and split until a leaf turns by at most a
    // degree or reaches depth 30.
    ASSERT_EQ(tree->FindLocalFootPoints(KvgVector3d{}, 1e-9, nullptr, nullptr, nullptr, found), kKvOk);
    int leaves = 0;
    ForEachLeaf<KvgCurveProjectionNode>(tree->GetRoot(), 0, [&](const KvgCurveProjectionNode& leaf, int depth) {
        ++leaves;
        EXPECT_TRUE(leaf.angle <= kDegree || depth == 30) << depth;
    });
    EXPECT_GT(leaves, 32);
    // Each leaf contributes one foot point, and equal distances do not merge them, because their
    // parameters differ.
    EXPECT_EQ(found.GetCount(), static_cast<std::uint32_t>(leaves));
    for (const KvgCurveProjection& p : found) {
        EXPECT_NEAR(p.distance, r, 1e-12);
        EXPECT_EQ(p.kind, 2u);
    }
    // The estimate followed every split: each node, plus the piece allowance of each leaf.
    const std::uint32_t nodes = 2u * static_cast<std::uint32_t>(leaves) - 1u;
    EXPECT_EQ(tree->GetMemoryEstimate(), 104u + nodes * 104u + static_cast<std::uint32_t>(leaves) * 16u * 20u);
}

TEST(ProjectionTreeShape, AClosedPieceSplitsUntilItsPiecesTurnByADegree) {
    BSplineCurveDefinition loop;
    loop.poles = {{0, 0, 0}, {4, 3, 0}, {-4, 3, 0}, {0, 0, 0}};
    loop.knots = {0.0, 1.0};
    loop.mults = {4, 4};
    loop.degree = 3;
    const Handle(Geom_BSplineCurve) library = MakeLibraryCurve(loop);
    const CurveTree tree = MakeCurveTree(library);
    // The piece ends where it starts, and its root carries a zero axis. Such a piece has to be
    // split before its halves have a direction to work with.
    EXPECT_EQ(tree->GetRoot()->axis, KvgVector3d{});
    const KvgVector3d p{0.3, 5.0, 1.0};
    KvgArrayOfCurveProjection found;
    ASSERT_EQ(tree->FindLocalFootPoints(p, 1e-10, nullptr, nullptr, nullptr, found), kKvOk);
    EXPECT_FALSE(tree->GetRoot()->IsLeaf());
    int deepest = 0;
    ForEachLeaf<KvgCurveProjectionNode>(
        tree->GetRoot(), 0, [&](const KvgCurveProjectionNode&, int depth) { deepest = std::max(deepest, depth); });
    EXPECT_LE(deepest, 30);
    // Every foot point Open CASCADE finds is among them.
    GeomAPI_ProjectPointOnCurve oracle(gp_Pnt(p.x, p.y, p.z), library);
    ASSERT_GT(oracle.NbPoints(), 0);
    for (int i = 1; i <= oracle.NbPoints(); ++i) {
        const double t = oracle.Parameter(i);
        // Feet at the two ends are left out, and the comparison covers the interior of the curve
        // only.
        if (t <= 1e-9 || t >= 1.0 - 1e-9)
            continue;
        bool matched = false;
        // The check runs one way: the tree may report further foot points, but it may not lack one
        // that the library found.
        for (const KvgCurveProjection& f : found)
            matched = matched || std::fabs(f.parameter - t) < 1e-6;
        EXPECT_TRUE(matched) << "foot at " << t;
    }
}

TEST(ProjectionTreeShape, ASplitAboveSixHundredMiBFailsAndKeepsItsLeaves) {
    for (std::uint32_t start : {0x25800000u - 104u * 2u - 16u * 20u * 2u + 16u * 20u, 0x25800000u - 104u * 2u - 320u}) {
        const CurveTree tree = MakeCurveTree(MakeLibraryCurve(QuarterCircle(1.0)));
        // Sets the figure close to the limit of 0x25800000 bytes, 600 MiB, without allocating that
        // much. The splits that follow add to this figure.
        tree->SetMemoryEstimate(start);
        // One split adds two nodes with their pieces and drops the split leaf's piece: 2 x 104 + 320.
        const std::uint32_t after = start + 2u * 104u + 320u;
        KvgArrayOfCurveProjection found;
        // The centre of the arc is asked for on purpose: it makes the query split leaf after leaf,
        // so it is sure to run into the limit.
        const KvStatus status = tree->FindLocalFootPoints(KvgVector3d{}, 1e-9, nullptr, nullptr, nullptr, found);
        EXPECT_FALSE(tree->GetRoot()->IsLeaf());
        if (after > 0x25800000u) {
            EXPECT_EQ(status, kKvSevere);
            EXPECT_EQ(tree->GetMemoryEstimate(), after);
            EXPECT_EQ(CountLeaves(tree->GetRoot()), 2);
        } else {
            // Exactly at the limit the split stands and the next one fails.
            EXPECT_EQ(after, 0x25800000u);
            EXPECT_EQ(status, kKvSevere);
            // The first split gives two leaves and brings the estimate exactly to the limit. The
            // second goes 528 bytes over it and fails the query, but its two new leaves stay in
            // the tree, which makes three.
            EXPECT_EQ(CountLeaves(tree->GetRoot()), 3);
        }
    }
}

TEST(ProjectionTreeNearest, CurveEndsAnswerBeyondTheCurveAndWithAWideRange) {
    std::mt19937 random(11);
    const BSplineCurveDefinition d = MakeRandomCurve(random, 3, true, {1, 2}, true, true);
    const Handle(Geom_BSplineCurve) library = MakeLibraryCurve(d);
    const CurveTree tree = MakeCurveTree(library);
    const gp_Pnt end = library->EndPoint();
    const gp_Vec tangent = library->DN(library->LastParameter(), 1).Normalized();
    // The point lies on the end tangent, so the line from it to the curve's end runs along the
    // curve and not across it. The end is therefore no perpendicular foot and can only be answered
    // as an end candidate.
    const KvgVector3d beyond = ToVector(end) + 5.0 * ToVector(tangent);
    struct Case {
        const char* what;
        bool ranged;
        KvgInterval range;
    };
    const double first = library->FirstParameter(), last = library->LastParameter();
    // A range that reaches past the curve must not move the answer off its end: the parameter has
    // to equal the last one exactly in both cases.
    for (const Case& c : {Case{"no range", false, {}}, Case{"a range past both ends", true, {first - 1, last + 1}}}) {
        KvgArrayOfCurveProjection found;
        ASSERT_EQ(
            tree->FindNearestPoints(beyond, 1e-8, c.ranged ? &c.range : nullptr, nullptr, nullptr, found, nullptr),
            kKvOk)
            << c.what;
        ASSERT_EQ(found.GetCount(), 1u) << c.what;
        EXPECT_EQ(found[0].kind, 0u);
        EXPECT_EQ(found[0].parameter, last);
        EXPECT_NEAR(found[0].distance, 5.0, 1e-12);
    }
    // A curve smaller than the tolerance answers its two ends.
    KvgArrayOfCurveProjection ends;
    ASSERT_EQ(tree->FindNearestPoints(beyond, 1e6, nullptr, nullptr, nullptr, ends, nullptr), kKvOk);
    ASSERT_EQ(ends.GetCount(), 2u);
    // Both ends are returned in parameter order, although the last one is nearer to the point.
    // Callers can't take the first entry as the nearest here.
    EXPECT_EQ(ends[0].parameter, first);
    EXPECT_EQ(ends[1].parameter, last);
}

TEST(ProjectionTreeNearest, BordersCornersAndSeamsOfSurfaces) {
    // Beyond a corner of the flat patch: the corner arrives through two boundary curves, once.
    const SurfaceTree flat = MakeSurfaceTree(MakeLibrarySurface(FlatPatch()));
    KvgArrayOfSurfaceProjection found;
    // The nearest point is the corner (4, 2, 0), off by (1, 1, 1), hence the square root of 3. It
    // is an end of two boundary curves with the same (u, v), and these two finds have to merge
    // into one.
    ASSERT_EQ(flat->FindNearestPoints(KvgVector3d{5.0, 3.0, 1.0}, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found[0].kind, 0u);
    EXPECT_NEAR(found[0].u, 1.0, 1e-12);
    EXPECT_NEAR(found[0].v, 1.0, 1e-12);
    EXPECT_NEAR(found[0].distance, std::sqrt(3.0), 1e-12);
    // A range reaching past the domain answers as no range does.
    const KvgBox2d wide(-1.0, -1.0, 2.0, 2.0);
    KvgArrayOfSurfaceProjection ranged;
    ASSERT_EQ(flat->FindNearestPoints(KvgVector3d{5.0, 3.0, 1.0}, 1e-8, &wide, nullptr, nullptr, ranged), kKvOk);
    ASSERT_EQ(ranged.GetCount(), 1u);
    // Compared exactly, not within a tolerance: the wide box has to be cut down to the domain
    // before the search, so that both queries do the same arithmetic.
    EXPECT_EQ(ranged[0].u, found[0].u);
    EXPECT_EQ(ranged[0].v, found[0].v);
    EXPECT_EQ(ranged[0].distance, found[0].distance);
    // Its borders are the domain's: none of the surface's continuation beyond them answers.
    ranged.Reset();
    // The patch ends at x = 4, which gives the distance 6. If the plane were followed up to u = 2
    // as the box allows, x would reach 8 and the answer would wrongly be 2.
    ASSERT_EQ(flat->FindNearestPoints(KvgVector3d{10.0, 0.5, 0.0}, 1e-8, &wide, nullptr, nullptr, ranged), kKvOk);
    ASSERT_EQ(ranged.GetCount(), 1u);
    EXPECT_NEAR(ranged[0].distance, 6.0, 1e-12);
    EXPECT_EQ(ranged[0].u, 1.0);
    // Beyond one border: the border point alone.
    found.Reset();
    // The point is abreast of the border y = 0 at x = 2, so u is 2 / 4 = 0.5. No corner may be
    // reported beside it.
    ASSERT_EQ(flat->FindNearestPoints(KvgVector3d{2.0, -1.0, 1.0}, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_NEAR(found[0].u, 0.5, 1e-9);
    EXPECT_NEAR(found[0].v, 0.0, 1e-12);

    // The two sides of a seam hold the same point with parameters a whole period apart: both stay.
    const SurfaceTree tube = MakeSurfaceTree(MakeLibrarySurface(ClosedTube()));
    found.Reset();
    // The nearest point is (1, 0, 1), reached at u = 0 and at u = 4. Finds are merged when their
    // parameters agree, not when their points do, so the seam gives two results.
    ASSERT_EQ(tube->FindNearestPoints(KvgVector3d{3.0, 0.0, 1.0}, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
    ASSERT_EQ(found.GetCount(), 2u);
    EXPECT_NEAR(std::fabs(found[0].u - found[1].u), 4.0, 1e-12);
    EXPECT_NEAR(found[0].distance, 2.0, 1e-12);
    EXPECT_NEAR(found[1].distance, 2.0, 1e-12);
}

TEST(ProjectionTreeNearest, CornersAndCreasesBetweenPieces) {
    // A polyline corner and a ridge between two flat patches hold the nearest point without being a foot point of
    // either piece.
    BSplineCurveDefinition polyline;
    polyline.poles = {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}};
    polyline.knots = {0.0, 1.0, 2.0};
    polyline.mults = {2, 1, 2};
    polyline.degree = 1;
    const CurveTree corner = MakeCurveTree(MakeLibraryCurve(polyline));
    KvgArrayOfCurveProjection atCorner;
    // The perpendicular from the point meets the first leg at 1.4 times its length and the second
    // at -0.4, both outside their pieces. The corner (2, 1, 0) is nearest, off by 2 in y and 0.5
    // in z.
    ASSERT_EQ(corner->FindNearestPoints(KvgVector3d{2.0, 3.0, 0.5}, 1e-8, nullptr, nullptr, nullptr, atCorner, nullptr),
              kKvOk);
    ASSERT_EQ(atCorner.GetCount(), 1u);
    EXPECT_EQ(atCorner[0].parameter, 1.0);
    EXPECT_NEAR(atCorner[0].distance, std::sqrt(4.25), 1e-12);

    BSplineSurfaceDefinition ridge;
    for (double x : {0.0, 2.0, 4.0})
        for (double y : {0.0, 3.0})
            ridge.poles.push_back(KvgVector3d{x, y, x == 2.0 ? 1.0 : 0.0});
    ridge.uKnots = {0.0, 1.0, 2.0};
    ridge.uMults = {2, 1, 2};
    ridge.vKnots = {0.0, 1.0};
    ridge.vMults = {2, 2};
    const SurfaceTree tree = MakeSurfaceTree(MakeLibrarySurface(ridge));
    KvgArrayOfSurfaceProjection found;
    // The same holds across the ridge: the perpendicular feet fall at 1.44 on the left patch and
    // at -0.36 on the right one. The nearest point is (2, 1, 1) on the crease u = 1, with v = 1 /
    // 3 because y = 3v.
    ASSERT_EQ(tree->FindNearestPoints(KvgVector3d{2.1, 1.0, 3.0}, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found[0].u, 1.0);
    EXPECT_NEAR(found[0].v, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(found[0].distance, std::sqrt(0.01 + 4.0), 1e-12);
}

TEST(ProjectionTreeNearest, BoundaryCurvesFollowTheAskedBox) {
    const SurfaceTree tree = MakeSurfaceTree(MakeLibrarySurface(ClosedTube()));
    // The estimate less what the boundary curves and their trees add.
    auto withoutBoundary = [&] {
        // Usable only after a query has built the four boundary curves and their trees, since it
        // dereferences all of them. The result is read from the tree anew at each call and so
        // includes any growth of the nodes.
        std::uint32_t boundary = 0;
        for (int k = 0; k < 4; ++k)
            boundary += KvgProjectPointOnBSurface::BoundaryCurveBytes(*tree->GetBoundaryCurve(k)) +
                        tree->GetBoundaryTree(k)->GetMemoryEstimate();
        return tree->GetMemoryEstimate() - boundary;
    };
    // On the axis the boundary loops are searched everywhere and split to a degree; far off, hardly at all.
    const KvgVector3d p{0.0, 0.0, 0.5};
    const KvgVector3d far{0.2, 30.0, 0.7};
    KvgArrayOfSurfaceProjection found;
    ASSERT_EQ(tree->FindNearestPoints(p, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
    // The address of this curve tells whether a later query kept the boundary or built a new one.
    const Geom_BSplineCurve* side = tree->GetBoundaryCurve(0);
    ASSERT_NE(side, nullptr);
    const std::uint32_t whole = tree->GetMemoryEstimate();
    const std::uint32_t nodes = withoutBoundary();
    EXPECT_LT(nodes, whole);

    // Asking again with the same point and the same box must neither rebuild the boundary nor
    // count it twice, and the nodes are already split as far as this point needs.
    ASSERT_EQ(tree->FindNearestPoints(p, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
    EXPECT_EQ(tree->GetBoundaryCurve(0), side);
    EXPECT_EQ(tree->GetMemoryEstimate(), whole);

    // A different box cuts the surface along other lines, so the stored boundary curves no longer
    // fit and have to be replaced.
    const KvgBox2d part(0.5, 0.25, 3.0, 1.0);
    ASSERT_EQ(tree->FindNearestPoints(far, 1e-8, &part, nullptr, nullptr, found), kKvOk);
    EXPECT_NE(tree->GetBoundaryCurve(0), side);
    EXPECT_EQ(tree->GetBoundaryBox().uMin, 0.5);
    // The nodes never shrink, so if the new boundary were added without taking out the old one,
    // the estimate would end above its former value.
    EXPECT_LT(tree->GetMemoryEstimate(), whole);
    // The old boundary figures left the estimate: the nodes (grown or not) and the new boundary remain.
    EXPECT_GE(withoutBoundary(), nodes);
}

// ---- against Open CASCADE --------------------------------------------------------------------------------------

// A random surface: a jittered grid over [0, 10 nu] x [0, 10 nv] with heights in [-10, 10], clamped knots whose
// interior multiplicities lie in 1 to the degree (creases where they reach it), weights in [0.3, 3] when rational.
BSplineSurfaceDefinition RandomSurface(std::mt19937& random, unsigned int uDegree, unsigned int vDegree,
                                       bool rational) {
    std::uniform_real_distribution<double> jitter(-2.0, 2.0), height(-10.0, 10.0), weight(0.3, 3.0);
    BSplineSurfaceDefinition d;
    d.uDegree = uDegree;
    d.vDegree = vDegree;
    // Fills one direction's knots and multiplicities and returns the number of poles they call
    // for.
    auto knots = [&](unsigned int degree, std::vector<double>& k, std::vector<unsigned int>& m) {
        std::uniform_int_distribution<unsigned int> mult(1, degree), count(0, 2);
        const unsigned int interior = count(random);
        k = {0.0};
        m = {degree + 1};
        for (unsigned int i = 0; i < interior; ++i) {
            // The step lies between 0.5 and 1.5, so neighbouring knots can't coincide and change
            // the intended multiplicities.
            k.push_back(k.back() + 0.5 + std::generate_canonical<double, 53>(random));
            m.push_back(mult(random));
        }
        k.push_back(k.back() + 1.0);
        m.push_back(degree + 1);
        unsigned int sum = 0;
        for (unsigned int x : m)
            sum += x;
        // With degree 3 and one interior knot of multiplicity 2 the sum is 4 + 2 + 4 = 10, which
        // gives 10 - 3 - 1 = 6 poles.
        return sum - degree - 1;
    };
    const unsigned int nu = knots(uDegree, d.uKnots, d.uMults);
    const unsigned int nv = knots(vDegree, d.vKnots, d.vMults);
    for (unsigned int i = 0; i < nu; ++i)
        for (unsigned int j = 0; j < nv; ++j) {
            // A braced list is evaluated from left to right, so the three draws keep a fixed
            // order. The v index runs fastest, and the weights are added in the same order as the
            // poles.
            d.poles.push_back(KvgVector3d{10.0 * i + jitter(random), 10.0 * j + jitter(random), height(random)});
            if (rational)
                d.weights.push_back(weight(random));
        }
    return d;
}

// Open CASCADE's smallest distance from the point to the curve: its projector on each stretch between the corners
// of the curve (knots of multiplicity at least the degree), and the ends of the stretches, which the projector
// reports only as perpendicular feet.
double OracleCurveDistance(const Handle(Geom_Curve) & curve, const gp_Pnt& p, double* parameter = nullptr) {
    // The list keeps both ends of the curve around the interior corners, so that neighbouring
    // entries bound the stretches used below.
    std::vector<double> corners = {curve->FirstParameter()};
    const Handle(Geom_BSplineCurve) bspline = Handle(Geom_BSplineCurve)::DownCast(curve);
    if (bspline)
        for (int i = 2; i < bspline->NbKnots(); ++i)
            if (bspline->Multiplicity(i) >= bspline->Degree())
                corners.push_back(bspline->Knot(i));
    corners.push_back(curve->LastParameter());
    double best = DBL_MAX;
    double at = corners.front();
    // The corners are measured directly and set the value to beat. The function thus has a result
    // even when no stretch yields a perpendicular foot.
    for (double t : corners)
        if (p.Distance(curve->Value(t)) < best) {
            best = p.Distance(curve->Value(t));
            at = t;
        }
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        Handle(Geom_Curve) stretch = curve;
        if (bspline && corners.size() > 2) {
            // Segment cuts the curve in place, so each stretch is taken from a fresh copy. The
            // stretch keeps the original parameters, and a foot found on it is valid for the whole
            // curve.
            Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(bspline->Copy());
            copy->Segment(corners[i], corners[i + 1]);
            stretch = copy;
        }
        GeomAPI_ProjectPointOnCurve projector(p, stretch);
        // The count has to be checked first, because asking the projector for its lowest distance
        // is an error when it found nothing.
        if (projector.NbPoints() > 0 && projector.LowerDistance() < best) {
            best = projector.LowerDistance();
            at = projector.LowerDistanceParameter();
        }
    }
    if (parameter)
        *parameter = at;
    return best;
}

// The smallest distance to 20,000 evenly spread points of the curve: an upper bound of the true one.
double SampledCurveDistance(const Handle(Geom_Curve) & curve, const gp_Pnt& p) {
    double best = DBL_MAX;
    const double first = curve->FirstParameter(), last = curve->LastParameter();
    // Both ends of the curve are among the samples, so a minimum at an end is not overlooked.
    for (int k = 0; k <= 20000; ++k)
        best = std::min(best, p.Distance(curve->Value(first + (last - first) * k / 20000.0)));
    return best;
}

// The same for a surface: its projector, and the oracle distance to each of its four boundary curves.
double OracleSurfaceDistance(const Handle(Geom_BSplineSurface) & surface, const gp_Pnt& p, double& u, double& v) {
    double u1, u2, v1, v2;
    surface->Bounds(u1, u2, v1, v2);
    double best = DBL_MAX;
    GeomAPI_ProjectPointOnSurf projector(p, surface);
    // The projector may find no foot at all, and u and v are then still unset. The boundary curves
    // below always give a distance under DBL_MAX, so both are written before the function returns.
    if (projector.NbPoints() > 0) {
        best = projector.LowerDistance();
        projector.LowerDistanceParameters(u, v);
    }
    const double fixed[4] = {u1, u2, v1, v2};
    for (int k = 0; k < 4; ++k) {
        const Handle(Geom_Curve) side = k < 2 ? surface->UIso(fixed[k]) : surface->VIso(fixed[k]);
        double t = 0.0;
        const double d = OracleCurveDistance(side, p, &t);
        if (d < best) {
            best = d;
            // On the first two sides u is fixed and the curve's parameter is v; on the other two
            // it is the reverse. For k = 1 the result is (u2, t), for k = 2 it is (t, v1).
            u = k < 2 ? fixed[k] : t;
            v = k < 2 ? t : fixed[k];
        }
    }
    return best;
}

// Points near the curve, beyond its ends along the end tangents, and at the seam of closed curves.
std::vector<gp_Pnt> PointsAroundCurve(std::mt19937& random, const Handle(Geom_BSplineCurve) & curve) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-8.0, 8.0);
    const double first = curve->FirstParameter(), last = curve->LastParameter();
    std::vector<gp_Pnt> points;
    for (int i = 0; i < 12; ++i) {
        const gp_Pnt c = curve->Value(first + (last - first) * unit(random));
        points.emplace_back(c.X() + offset(random), c.Y() + offset(random), c.Z() + offset(random));
    }
    for (int e = 0; e < 2; ++e) {
        const double t = e == 0 ? first : last;
        // The derivative points forward along the curve, so it is turned round at the start to
        // lead away from the curve at either end.
        const gp_Vec out = curve->DN(t, 1).Normalized() * (e == 0 ? -1.0 : 1.0);
        const gp_Pnt c = curve->Value(t);
        // Between 2 and 12 units past the end and one unit up in z, so that the point is not
        // exactly on the tangent.
        points.emplace_back(c.XYZ() + out.XYZ() * (2.0 + 10.0 * unit(random)) + gp_XYZ(0.0, 0.0, 1.0));
    }
    return points;
}

// One curve to generate. The multiplicities are those of the interior knots, so an empty list
// gives a single piece and a value equal to the degree gives a corner. A closed case has its last
// pole replaced by the first.
struct CurveCase {
    unsigned int degree;
    bool rational;
    std::vector<unsigned int> mults;
    bool closed;
};

TEST(ProjectionOracle, CurvesAgainstOpenCascade) {
    // This test projects through KvgBSplineCurve, which keeps its tree in the curve cache and
    // fails with a null pointer when there is none. The other tests here hold their trees
    // themselves.
    CreateProjectionCaches();
    std::mt19937 random(20261228);
    const CurveCase cases[] = {
        {1, false, {1, 1}, false}, {2, false, {1, 2}, false},  {3, false, {1, 2, 3}, false}, {4, true, {2, 4}, false},
        {5, true, {1, 5}, false},  {3, true, {1, 1, 1}, true}, {2, false, {2, 1}, true},     {5, false, {3}, false},
        {4, false, {}, false},     {3, true, {3, 2}, false},
    };
    int points = 0;
    int missedByOracle = 0;
    for (const CurveCase& c : cases) {
        BSplineCurveDefinition d = MakeRandomCurve(random, c.degree, c.rational, c.mults, true, true);
        if (c.closed)
            d.poles.back() = d.poles.front();
        KvgBSplineCurve curve;
        const KvgArrayOfDouble weights = ToKernelArray(d.weights);
        ASSERT_EQ(curve.Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults),
                              d.degree, 3, nullptr),
                  kKvOk);
        // The oracle works on the very curve that the kernel object holds, so differences can't
        // come from two separate constructions.
        const Handle(Geom_BSplineCurve) library(curve.GetLibraryCurve());
        std::vector<gp_Pnt> around = PointsAroundCurve(random, library);
        if (c.closed) {
            const gp_Pnt seam = library->StartPoint();
            around.emplace_back(seam.X() + 3.0, seam.Y() - 2.0, seam.Z() + 1.0);
        }
        for (const gp_Pnt& p : around) {
            std::ostringstream what;
            what << "degree " << c.degree << (c.rational ? " rational" : "") << (c.closed ? " closed" : "") << " at ("
                 << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
            double at = 0.0;
            const double expected = OracleCurveDistance(library, p, &at);
            KvgArrayOfCurveProjection found;
            ASSERT_EQ(curve.ProjectPointAll(nullptr, ToVector(p), true, nullptr, 1e-8, false, found), kKvOk)
                << what.str();
            ASSERT_FALSE(found.IsEmpty()) << what.str() << " expected " << expected;
            // The results have to be sorted by distance, since the checks below take the first one
            // as the nearest.
            for (std::uint32_t i = 1; i < found.GetCount(); ++i)
                EXPECT_LE(found[static_cast<int>(i) - 1].distance, found[static_cast<int>(i)].distance);
            // The tolerance is relative for large distances and never drops below 1e-9. An answer
            // smaller than the oracle's by more than that is not an error yet, but it has to prove
            // itself another way.
            if (found[0].distance < expected - 1e-9 * std::max(1.0, expected)) {
                // Open CASCADE's projector missed this minimum: the answer must be a point of the curve at its
                // distance and no farther than the nearest of 20,000 samples.
                EXPECT_NEAR(p.Distance(library->Value(found[0].parameter)), found[0].distance, 1e-9) << what.str();
                EXPECT_LE(found[0].distance, SampledCurveDistance(library, p) + 1e-9) << what.str();
                ++missedByOracle;
                continue;
            }
            EXPECT_NEAR(found[0].distance, expected, 1e-9 * std::max(1.0, expected)) << what.str();
            bool holds = false;
            const double width = library->LastParameter() - library->FirstParameter();
            // All results are searched and not just the first, because several points may share
            // the smallest distance. The parameter may differ by 1e-7 of the curve's parameter
            // range.
            for (const KvgCurveProjection& f : found)
                holds = holds || std::fabs(f.parameter - at) <= 1e-7 * width;
            // A closed curve's seam is at both ends.
            if (c.closed && !holds)
                for (const KvgCurveProjection& f : found)
                    holds = holds || std::fabs(std::fabs(f.parameter - at) - width) <= 1e-7 * width;
            EXPECT_TRUE(holds) << what.str() << ": Open CASCADE's nearest parameter " << at;
            ++points;
        }
    }
    // Ten curves with 14 points each and one more for each of the two closed ones make 142. Points
    // that the oracle missed are not counted, so this line tolerates a single miss and is stricter
    // than the share checked below.
    EXPECT_GT(points, 140);
    // Open CASCADE's projector finds the smallest distance nearly everywhere.
    RecordProperty("missedByOpenCascade", missedByOracle);
    EXPECT_LT(missedByOracle, points / 20);
    DestroyProjectionCaches();
}

struct SurfaceCase {
    unsigned int uDegree, vDegree;
    bool rational;
};

// Compares the tree's answer for one point with the oracle's and adds to missed when the oracle's
// distance is the larger one. A failed ASSERT leaves only this function, so the caller goes on
// with its next point.
void ExpectNearestOnSurface(const Handle(Geom_BSplineSurface) & library, KvgProjectPointOnBSurface& tree,
                            const gp_Pnt& p, const std::string& what, int& missed) {
    double u = 0.0, v = 0.0;
    const double expected = OracleSurfaceDistance(library, p, u, v);
    KvgArrayOfSurfaceProjection found;
    ASSERT_EQ(tree.FindNearestPoints(ToVector(p), 1e-8, nullptr, nullptr, nullptr, found), kKvOk) << what;
    ASSERT_FALSE(found.IsEmpty()) << what << " expected " << expected;
    double smallest = DBL_MAX;
    const KvgSurfaceProjection* nearest = nullptr;
    // The smallest distance is searched for, so that the check does not depend on the order of the
    // surface results.
    for (const KvgSurfaceProjection& f : found)
        if (f.distance < smallest) {
            smallest = f.distance;
            nearest = &f;
        }
    if (smallest < expected - 1e-9 * std::max(1.0, expected)) {
        // Open CASCADE's projectors missed this minimum: the answer must be a point of the surface at its distance
        // and no farther than the nearest of a 300 x 300 sample grid.
        EXPECT_NEAR(p.Distance(library->Value(nearest->u, nearest->v)), smallest, 1e-9) << what;
        double u1, u2, v1, v2;
        library->Bounds(u1, u2, v1, v2);
        double sampled = DBL_MAX;
        for (int i = 0; i <= 300; ++i)
            for (int j = 0; j <= 300; ++j)
                sampled = std::min(sampled,
                                   p.Distance(library->Value(u1 + (u2 - u1) * i / 300.0, v1 + (v2 - v1) * j / 300.0)));
        EXPECT_LE(smallest, sampled + 1e-9) << what;
        ++missed;
        // The oracle's (u, v) belongs to a farther point in this case, so comparing parameters
        // would be meaningless.
        return;
    }
    EXPECT_NEAR(smallest, expected, 1e-9 * std::max(1.0, expected)) << what;
    double u1, u2, v1, v2;
    library->Bounds(u1, u2, v1, v2);
    bool holds = false;
    // Both parameters have to agree in the same result, each within 1e-7 of its own range.
    for (const KvgSurfaceProjection& f : found)
        holds = holds || (std::fabs(f.u - u) <= 1e-7 * (u2 - u1) && std::fabs(f.v - v) <= 1e-7 * (v2 - v1));
    EXPECT_TRUE(holds) << what << ": Open CASCADE's nearest (u, v) (" << u << ", " << v << ")";
}

TEST(ProjectionOracle, SurfacesAgainstOpenCascade) {
    std::mt19937 random(1228);
    std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-6.0, 6.0);
    const SurfaceCase cases[] = {{1, 1, false}, {2, 3, false}, {3, 3, true}, {4, 2, false}, {5, 5, false},
                                 {3, 1, true},  {2, 2, true},  {5, 3, true}, {1, 4, false}, {3, 5, false}};
    int missed = 0;
    int total = 0;
    int creased = 0;
    for (const SurfaceCase& c : cases) {
        const BSplineSurfaceDefinition d = RandomSurface(random, c.uDegree, c.vDegree, c.rational);
        bool crease = false;
        // The first and last knots are skipped: they have multiplicity degree + 1 and are borders,
        // not creases. In a direction of degree 1 each interior knot counts as a crease.
        for (size_t i = 1; i + 1 < d.uMults.size(); ++i)
            crease = crease || d.uMults[i] == d.uDegree;
        for (size_t i = 1; i + 1 < d.vMults.size(); ++i)
            crease = crease || d.vMults[i] == d.vDegree;
        creased += crease ? 1 : 0;
        const Handle(Geom_BSplineSurface) library = MakeLibrarySurface(d);
        const SurfaceTree tree = MakeSurfaceTree(library);
        ASSERT_TRUE(tree);
        double u1, u2, v1, v2;
        library->Bounds(u1, u2, v1, v2);
        std::vector<gp_Pnt> points;
        for (int i = 0; i < 10; ++i) {
            const gp_Pnt s = library->Value(u1 + (u2 - u1) * unit(random), v1 + (v2 - v1) * unit(random));
            points.emplace_back(s.X() + offset(random), s.Y() + offset(random), s.Z() + offset(random));
        }
        // Beyond the borders and the corners.
        for (int k = 0; k < 4; ++k) {
            // k = 0 and 1 take the borders u1 and u2 at a random v, and k = 2 and 3 the borders v1
            // and v2 at a random u.
            const double u = k == 0 ? u1 : k == 1 ? u2 : u1 + (u2 - u1) * unit(random);
            const double v = k == 2 ? v1 : k == 3 ? v2 : v1 + (v2 - v1) * unit(random);
            gp_Pnt s;
            gp_Vec du, dv;
            library->D1(u, v, s, du, dv);
            // The partial derivatives point towards growing parameters, so they are reversed at
            // the lower borders to lead out of the surface.
            const gp_Vec out = k == 0 ? -du : k == 1 ? du : k == 2 ? -dv : dv;
            points.emplace_back(s.XYZ() + out.Normalized().XYZ() * 4.0 + gp_XYZ(0.0, 0.0, 2.0));
            // k runs through the four corners: its lowest bit chooses u1 or u2, its upper half v2.
            // The offsets lead outwards because the pole grid grows along x with u and along y
            // with v.
            const gp_Pnt corner = library->Value(k % 2 ? u2 : u1, k < 2 ? v1 : v2);
            points.emplace_back(corner.X() + (k % 2 ? 3.0 : -3.0), corner.Y() + (k < 2 ? -3.0 : 3.0), corner.Z() + 1.0);
        }
        for (const gp_Pnt& p : points) {
            std::ostringstream what;
            what << "degrees " << c.uDegree << ", " << c.vDegree << (c.rational ? " rational" : "") << " at (" << p.X()
                 << ", " << p.Y() << ", " << p.Z() << ")";
            // The same tree serves all points of a surface. Later queries therefore also test
            // leaves that earlier ones have split.
            ExpectNearestOnSurface(library, *tree, p, what.str(), missed);
            ++total;
        }
    }
    RecordProperty("missedByOpenCascade", missed);
    // Each surface gets 10 points around it and 8 beyond its borders and corners, 180 in all, so
    // fewer than 18 may be missed.
    EXPECT_LT(missed, total / 10);
    // Guards the choice of seed: a change in the draws that leaves fewer than three surfaces with
    // creases would quietly take that case out of the test.
    EXPECT_GE(creased, 3);
}

TEST(ProjectionOracle, CorpusNurbsSurfaceAgainstOpenCascade) {
    // asy_nurbs_surface.prc (Asymptote, shared corpus), its B-spline table.
    const std::vector<BSplineSurfaceDefinition> surfaces = LoadCorpusSurfaces("asy_nurbs_surface.surfaces");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(surfaces.empty());
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-20.0, 20.0);
    int missed = 0;
    for (const BSplineSurfaceDefinition& d : surfaces) {
        const Handle(Geom_BSplineSurface) library = MakeLibrarySurface(d);
        const SurfaceTree tree = MakeSurfaceTree(library);
        double u1, u2, v1, v2;
        library->Bounds(u1, u2, v1, v2);
        for (int i = 0; i < 20; ++i) {
            const gp_Pnt s = library->Value(u1 + (u2 - u1) * unit(random), v1 + (v2 - v1) * unit(random));
            const gp_Pnt p(s.X() + offset(random), s.Y() + offset(random), s.Z() + offset(random));
            ExpectNearestOnSurface(library, *tree, p, "corpus point " + std::to_string(i), missed);
        }
    }
}

TEST(ProjectionOracle, PeriodicLibrarySurface) {
    // A smooth closed loop swept along z, made periodic in u by the library.
    const int n = 8;
    // A periodic direction repeats its first poles instead of listing them again. With nine simple
    // knots, the poles number the sum of the multiplicities without the last one, which is 8; the
    // period is 8 as well.
    TColgp_Array2OfPnt poles(1, n, 1, 3);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j)
            poles(i + 1, j + 1) = gp_Pnt(2.0 * std::cos(2 * M_PI * i / n), 1.5 * std::sin(2 * M_PI * i / n), 1.5 * j);
    TColStd_Array1OfReal uKnots(1, n + 1), vKnots(1, 2);
    TColStd_Array1OfInteger uMults(1, n + 1), vMults(1, 2);
    for (int i = 0; i <= n; ++i) {
        uKnots(i + 1) = i;
        uMults(i + 1) = 1;
    }
    vKnots(1) = 0.0;
    vKnots(2) = 1.0;
    vMults(1) = vMults(2) = 3;
    const Handle(Geom_BSplineSurface) library =
        new Geom_BSplineSurface(poles, uKnots, vKnots, uMults, vMults, 3, 2, true, false);
    ASSERT_TRUE(library->IsUPeriodic());
    const SurfaceTree tree = MakeSurfaceTree(library);
    ASSERT_TRUE(tree);
    std::mt19937 random(31);
    // The radii lie outside the loop, whose poles are at most 2 from the axis. The heights go past
    // both ends of the surface at z = 0 and z = 3, so its v borders are met too.
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI), radius(2.5, 6.0), height(-1.0, 4.0);
    int missed = 0;
    for (int i = 0; i < 40; ++i) {
        const double a = angle(random), r = radius(random);
        const gp_Pnt p(r * std::cos(a), r * std::sin(a), height(random));
        ExpectNearestOnSurface(library, *tree, p, "periodic point " + std::to_string(i), missed);
    }
    EXPECT_LT(missed, 4);
}

TEST(ProjectionCorpus, SpherePatchesGiveTheRadialDistance) {
    // asy_sphere_nurbs.prc (Asymptote, shared corpus): rational patches of a sphere about the origin.
    const double radius = 55.69835407042749;
    const std::vector<BSplineSurfaceDefinition> patches = LoadCorpusSurfaces("asy_sphere_nurbs.surfaces");
    ASSERT_FALSE(patches.empty());
    std::mt19937 random(17);
    // Surface points are taken away from the patch borders, so the foot of the projection lies
    // inside the patch.
    std::uniform_real_distribution<double> unit(0.05, 0.95), distance(10.0, 100.0);
    for (const BSplineSurfaceDefinition& d : patches) {
        const Handle(Geom_BSplineSurface) library = MakeLibrarySurface(d);
        const SurfaceTree tree = MakeSurfaceTree(library);
        double u1, u2, v1, v2;
        library->Bounds(u1, u2, v1, v2);
        for (int i = 0; i < 8; ++i) {
            const KvgVector3d on =
                ToVector(library->Value(u1 + (u2 - u1) * unit(random), v1 + (v2 - v1) * unit(random)));
            const double at = distance(random);
            // Moves the surface point along its ray from the origin to the distance at, inside or
            // outside the sphere. The nearest point of the sphere stays on the same ray and thus
            // on this patch, at the distance |at - radius|.
            const KvgVector3d p = (at / on.Length()) * on;
            KvgArrayOfSurfaceProjection found;
            ASSERT_EQ(tree->FindNearestPoints(p, 1e-8, nullptr, nullptr, nullptr, found), kKvOk);
            ASSERT_FALSE(found.IsEmpty());
            double smallest = DBL_MAX;
            for (const KvgSurfaceProjection& f : found)
                smallest = std::min(smallest, f.distance);
            // The tolerance is relative to the distance itself: for a point at 100 the distance is
            // about 44.3 and the tolerance about 4.4e-8.
            EXPECT_NEAR(smallest, std::fabs(at - radius), 1e-9 * std::fabs(at - radius)) << "at " << at;
        }
    }
}

} // namespace
