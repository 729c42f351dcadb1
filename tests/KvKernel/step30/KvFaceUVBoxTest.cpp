// The (u,v) box of faces built in memory: loops of (u,v) curves on planes and cylinders, faces without loops or
// without (u,v) curves, and a face on a thin torus boxed from its edges about the spine circle.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A (u,v) segment as a 2D line from a to b over [0, 1].
KvgCurve* Segment(KvgVector2d a, KvgVector2d b) {
    return new KvgLine(KvgVector3d{a.x, a.y, 0}, KvgVector3d{b.x - a.x, b.y - a.y, 0}, KvgInterval(0, 1), 2);
}

// Appends a loop of coedges; each gets its (u,v) curve (when given) and an edge over its 3D curve (when given).
KvLoop* AddLoop(KvFace& face, const std::vector<KvgCurve*>& uvCurves, const std::vector<KvgCurve*>& curves,
                std::uint8_t orientation = 1) {
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetOrientationWithSurface(orientation);
    face.AddLoop(loop.Get());
    const std::size_t n = std::max(uvCurves.size(), curves.size());
    for (std::size_t i = 0; i < n; ++i) {
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        coedge->SetOrientationWithLoop(1);
        coedge->SetUVOrientation(1);
        KvHandleT<KvgCurve> uv(i < uvCurves.size() ? uvCurves[i] : nullptr);
        KvHandleT<KvgCurve> curve(i < curves.size() ? curves[i] : nullptr);
        coedge->SetUVCurve(uv.Get());
        KvHandleT<KvEdge> edge(new KvEdge(nullptr, nullptr, curve.Get(), KvgInterval(), 0.0));
        coedge->SetEdge(edge.Get());
        loop->AddCoEdge(coedge.Get());
    }
    return loop.Get();
}

// A class of its own that is a torus.
class DerivedTorus : public KvgTorus {
    KVG_CLASS_ID(KvgTorus, 15990)

public:
    explicit DerivedTorus(const KvgTorus& torus) : KvgTorus(torus) {}
};

KvgPlane* XYPlane() {
    return new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
}

KvHandleT<KvFace> FaceOn(KvgSurface* surface) {
    KvHandleT<KvgSurface> held(surface);
    KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(held.Get());
    return face;
}

void ExpectBox(const KvgBox2d& box, double u0, double v0, double u1, double v1, double tolerance) {
    EXPECT_NEAR(box.uMin, u0, tolerance);
    EXPECT_NEAR(box.vMin, v0, tolerance);
    EXPECT_NEAR(box.uMax, u1, tolerance);
    EXPECT_NEAR(box.vMax, v1, tolerance);
}

// A torus about z of radii R and r, with a face bounded by full meridians at u0 and u1 and the outer arc between
// them (3D edge curves only).
KvHandleT<KvFace> TorusFace(double R, double r, double u0, double u1) {
    KvgTorus* torus = nullptr;
    EXPECT_EQ(KvgTorus::Create(KvgAxis2Placement(), R, r, &torus), 0);
    KvHandleT<KvFace> face = FaceOn(torus);
    auto meridian = [&](double u) {
        const KvgVector3d x{std::cos(u), std::sin(u), 0};
        return new KvgCircle(R * x, x, KvgVector3d{0, 0, 1}, KvgInterval(0, 2 * M_PI), r, 3);
    };
    KvgCurve* arc =
        new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(u0, u1), R + r, 3);
    AddLoop(*face, {}, {meridian(u0), arc, meridian(u1)});
    return face;
}

} // namespace

TEST(FaceUVBoxTest, LoopBoxesWithMarginsCutToTheDomain) {
    KvHandleT<KvTopoContext> periodic(new KvTopoContext(0x2));
    const double e = 1e-12;
    // The cylinder's user u runs over [0, 360].
    struct Case {
        const char* what;
        int kind; // 0 plane square, 1 cylinder band, 2 no loops, 3 offset without (u,v) curves, 4 no surface
        bool exact;
        std::int32_t status;
        KvgBox2d box;
    } cases[] = {
        {"plane square: widened by 1e-12 of each extent", 0, false, 0, {-e, -e, 1 + e, 1 + e}},
        {"plane square, exact", 0, true, 0, {0, 0, 1, 1}},
        {"cylinder band between circles at v = 0 and 5, periodic u", 1, false, 0, {0, -5 * e, 360, 5 + 5 * e}},
        {"no loops: -1, the box unchanged", 2, false, -1, {7, 7, 8, 8}},
        {"offset surface without (u,v) curves", 3, false, -1, {7, 7, 8, 8}},
        {"no surface", 4, false, 200, {7, 7, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvFace> face;
        KvTopoContext* context = nullptr;
        switch (c.kind) {
        case 0:
            face = FaceOn(XYPlane());
            AddLoop(
                *face,
                {Segment({0, 0}, {1, 0}), Segment({1, 0}, {1, 1}), Segment({1, 1}, {0, 1}), Segment({0, 1}, {0, 0})},
                {});
            break;
        case 1: {
            KvgCylinder* cylinder = nullptr;
            ASSERT_EQ(KvgCylinder::Create(KvgAxis2Placement(), 1.0, &cylinder), 0);
            face = FaceOn(cylinder);
            AddLoop(*face, {Segment({0, 0}, {360, 0})}, {});
            AddLoop(*face, {Segment({360, 5}, {0, 5})}, {});
            context = periodic.Get();
            break;
        }
        case 2:
            face = FaceOn(XYPlane());
            break;
        case 3: {
            KvgGeometryHandle base;
            base.object.Assign(XYPlane());
            face = FaceOn(new KvgOffsetSurface(1.0, base));
            AddLoop(*face, {}, {new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3)});
            break;
        }
        case 4:
            face = KvHandleT<KvFace>(new KvFace());
            break;
        }
        KvgBox2d box(7, 7, 8, 8);
        ASSERT_EQ(face->ComputeUVBox(context, c.exact, box), c.status);
        ExpectBox(box, c.box.uMin, c.box.vMin, c.box.uMax, c.box.vMax, 1e-15);
    }
}

TEST(FaceUVBoxTest, FoldingIntoThePeriod) {
    const KvgBox2d domain(0, 0, 10, 1);
    struct Case {
        const char* what;
        KvgBox2d input;
        bool wrapU;
        KvgBox2d output;
    } cases[] = {
        {"inside the period", {2, 0, 3, 1}, false, {2, 0, 3, 1}},
        {"across the period end: the whole period", {8, 0, 12, 1}, true, {0, 0, 10, 1}},
        {"a period further on", {12, 0, 13, 1}, true, {0, 0, 10, 1}},
        {"nearly the end counts as the end", {4, 0, 10 + 1e-13, 1}, false, {4, 0, 10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvBoundingBox input;
        input.min = {c.input.uMin, c.input.vMin, 0};
        input.max = {c.input.uMax, c.input.vMax, 0};
        KvBoundingBox output;
        bool wrapU = false;
        bool wrapV = true;
        EXPECT_EQ(FoldBoxIntoPeriod(true, false, domain, input, output, wrapU, wrapV), 0);
        EXPECT_EQ(wrapU, c.wrapU);
        EXPECT_FALSE(wrapV);
        ExpectBox(KvgBox2d(output.min.x, output.min.y, output.max.x, output.max.y), c.output.uMin, c.output.vMin,
                  c.output.uMax, c.output.vMax, 0.0);
    }
}

TEST(FaceUVBoxTest, ThinTorusFacesAreBoxedAboutTheSpine) {
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    KvHandleT<KvFace> thin = TorusFace(10, 0.5, 0.2, 0.4);
    KvgBox2d domain;
    ASSERT_EQ(thin->GetSurface()->GetDomain(domain), 0);
    KvgBox2d box(7, 7, 8, 8);
    ASSERT_EQ(thin->ComputeTorusUVBox(context.Get(), box), 7);
    // a = 8.2386 degrees about u = 0.3041288, widened by a tenth; the torus's user u is in degrees.
    const double degrees = 180 / M_PI;
    ExpectBox(box, 0.1459593 * degrees, domain.vMin, 0.4622982 * degrees, domain.vMax, 1e-7 * degrees);
    // The face's (u,v) box takes it, the face lacking (u,v) curves.
    KvgBox2d faceBox;
    ASSERT_EQ(thin->ComputeUVBox(context.Get(), false, faceBox), 0);
    ExpectBox(faceBox, 0.1459593 * degrees, domain.vMin, 0.4622982 * degrees, domain.vMax, 1e-7 * degrees);
    // So does a face on a class derived from the torus.
    const KvHandleT<KvgSurface> derived(new DerivedTorus(static_cast<const KvgTorus&>(*thin->GetSurface())));
    thin->SetSurface(derived.Get());
    faceBox = KvgBox2d(7, 7, 8, 8);
    ASSERT_EQ(thin->ComputeUVBox(context.Get(), false, faceBox), 0);
    ExpectBox(faceBox, 0.1459593 * degrees, domain.vMin, 0.4622982 * degrees, domain.vMax, 1e-7 * degrees);

    // Across the seam of the spine's range the corner parameters come back about the centre, [-6.45, 6.45] degrees,
    // which the domain [0, 360] does not hold: nothing is written.
    KvHandleT<KvFace> seam = TorusFace(10, 0.5, -0.1, 0.1);
    box = KvgBox2d(7, 7, 8, 8);
    EXPECT_EQ(seam->ComputeTorusUVBox(context.Get(), box), 0);
    ExpectBox(box, 7, 7, 8, 8, 0.0);

    // A fat torus is left to the general computation.
    KvHandleT<KvFace> fat = TorusFace(5, 1, 0.2, 0.4);
    box = KvgBox2d(7, 7, 8, 8);
    EXPECT_EQ(fat->ComputeTorusUVBox(context.Get(), box), 0);
    ExpectBox(box, 7, 7, 8, 8, 0.0);
    // Not a torus.
    KvHandleT<KvFace> plane = FaceOn(XYPlane());
    EXPECT_EQ(plane->ComputeTorusUVBox(context.Get(), box), 200);
}

TEST(FaceUVBoxTest, BoxCornersInOrder) {
    KvBoundingBox box;
    box.min = {0, 0, 0};
    box.max = {1, 2, 3};
    KvgVector3d corners[8];
    ASSERT_EQ(GetBoxCorners(box, corners), 0);
    const double expected[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0},
                                   {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corners[i].x, expected[i][0]);
        EXPECT_EQ(corners[i].y, expected[i][1]);
        EXPECT_EQ(corners[i].z, expected[i][2]);
    }
    KvBoundingBox empty;
    corners[0] = {9, 9, 9};
    EXPECT_EQ(GetBoxCorners(empty, corners), -1);
    EXPECT_EQ(corners[0].x, 9.0);
}

namespace {

// A cone of radius 1 and half-angle 30 degrees in the default frame, its apex parameter (a v) and its domain.
struct ApexCone {
    KvHandleT<KvgCone> cone;
    double apex = 0.0;
    KvgBox2d domain;
    bool ok = false;
    ApexCone() {
        KvgCone* made = nullptr;
        bool swapped = true;
        ok = KvgCone::Create(KvgAxis2Placement(), 1.0, 30.0, false, &made) == 0 && made;
        cone.Assign(made);
        ok = ok && cone->GetApexParameter(swapped, apex) == 0 && !swapped && cone->GetDomain(domain) == 0;
    }
};

} // namespace

TEST(FaceUVBoxTest, ConeBoxesStopAtTheApexWithinTheMargin) {
    const ApexCone made;
    ASSERT_TRUE(made.ok);
    KvgCone* cone = made.cone.Get();
    const double apex = made.apex;
    const KvgBox2d& domain = made.domain;
    bool straightU = false;
    bool straightV = false;
    ASSERT_EQ(cone->GetStraightDirections(straightU, straightV), 0);
    ASSERT_TRUE(straightV);
    // The loops' v range is 1 long and 0.05 from the apex; a loop whose coedge has no curve at all makes the face
    // one without (u,v) curves everywhere, so the margin is a tenth of the extent: 0.1.
    int sides = 0;
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        const double near = apex + side * 0.05;
        const double far = apex + side * 1.05;
        if (std::min(near, far) < domain.vMin || std::max(near, far) > domain.vMax)
            continue;
        ++sides;
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(cone);
        AddLoop(*face,
                {Segment({10, near}, {80, near}), Segment({80, near}, {80, far}), Segment({80, far}, {10, far}),
                 Segment({10, far}, {10, near})},
                {});
        KvLoop* bare = AddLoop(*face, {}, {nullptr});
        KvHandleT<KvUniqueVertex> a(new KvUniqueVertex(KvgVector3d{0, 0, 0}, 0.0));
        KvHandleT<KvUniqueVertex> b(new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0));
        bare->GetCoEdge(0)->SetEdgeStartVertex(a.Get());
        bare->GetCoEdge(0)->SetEdgeEndVertex(b.Get());
        KvgBox2d box;
        ASSERT_EQ(face->ComputeUVBox(nullptr, false, box), 0);
        if (side > 0) {
            EXPECT_DOUBLE_EQ(box.vMin, apex);
            EXPECT_DOUBLE_EQ(box.vMax, std::min(far + 0.1, domain.vMax));
        } else {
            EXPECT_DOUBLE_EQ(box.vMax, apex);
            EXPECT_DOUBLE_EQ(box.vMin, std::max(far - 0.1, domain.vMin));
        }
        if (!straightU) {
            EXPECT_EQ(box.uMin, domain.uMin) << "a direction that is not straight keeps the face's range";
            EXPECT_EQ(box.uMax, domain.uMax);
        }
    }
    EXPECT_EQ(sides, 2) << "both ends of the box meet the apex";
}

TEST(FaceUVBoxTest, AVertexLoopAtTheApexReachesTheDomainSideAwayFromTheOtherLoops) {
    const ApexCone made;
    ASSERT_TRUE(made.ok);
    KvgCone* cone = made.cone.Get();
    const double apex = made.apex;
    const KvgBox2d& domain = made.domain;
    KvgVector3d tip;
    ASSERT_EQ(cone->Evaluate(KvgVector2d{0.0, apex}, tip), 0);
    // The other loop lies on the side of increasing v from the apex.
    const double side = apex + 0.5 <= domain.vMax ? 1.0 : -1.0;
    const double near = apex + side * 0.5;
    const double far = apex + side * 1.0;
    KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(cone);
    AddLoop(*face,
            {Segment({10, near}, {80, near}), Segment({80, near}, {80, far}), Segment({80, far}, {10, far}),
             Segment({10, far}, {10, near})},
            {});
    KvLoop* point = AddLoop(*face, {}, {nullptr});
    KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex(tip, 1e-9));
    point->GetCoEdge(0)->SetEdgeStartVertex(vertex.Get());
    point->GetCoEdge(0)->SetEdgeEndVertex(vertex.Get());
    ASSERT_TRUE(point->IsVertexLoop());
    KvBoundingBox box;
    KvBoundingBox feet;
    ASSERT_EQ(face->ComputeVertexLoopUVBox(*point, 1e-9, box, feet), 0);
    ASSERT_TRUE(feet.IsValid());
    EXPECT_NEAR(feet.min.y, apex, 1e-9);
    EXPECT_NEAR(feet.max.y, apex, 1e-9);
    EXPECT_EQ(box.min.x, domain.uMin);
    EXPECT_EQ(box.max.x, domain.uMax);
    if (side > 0) {
        EXPECT_NEAR(box.min.y, apex, 1e-9);
        EXPECT_EQ(box.max.y, domain.vMax);
    } else {
        EXPECT_EQ(box.min.y, domain.vMin);
        EXPECT_NEAR(box.max.y, apex, 1e-9);
    }
    // The context's tolerance (0.001) finds the feet on the singular line.
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    KvgBox2d uv;
    ASSERT_EQ(face->ComputeUVBox(context.Get(), false, uv), 0);
    EXPECT_NEAR(side > 0 ? uv.vMin : uv.vMax, apex, 1e-9) << "the face's box ends at the apex";
}
