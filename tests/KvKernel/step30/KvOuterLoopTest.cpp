// Outer loops built along the (u,v) domain of loop-less faces, on a plane and on closed, pole and apex surfaces.
#include "KvKernel/step30/KvOuterLoop.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "support/TestAnalyticSurface.h"

#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

using Kind = TestAnalyticSurface::Kind;

// Compares the test surfaces with the Open CASCADE ones of the same shape, so that the loop tests
// below can rely on their domains, poles and seams.
TEST(KvOuterLoop, TheTestSurfacesAgreeWithOpenCascade) {
    const gp_Ax3 frame;
    struct Case {
        Kind kind;
        Handle(Geom_Surface) oracle;
    };
    const Case cases[] = {
        {Kind::Cylinder, new Geom_CylindricalSurface(frame, 1.0)},
        {Kind::Cone, new Geom_ConicalSurface(frame, M_PI / 4, 0.0)},
        {Kind::Sphere, new Geom_SphericalSurface(frame, 1.0)},
        {Kind::Torus, new Geom_ToroidalSurface(frame, 1.0, 0.25)},
    };
    // The fixed seed gives the same sample points in each run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (const Case& c : cases) {
        TestAnalyticSurface surface(c.kind);
        KvgBox2d domain;
        ASSERT_EQ(surface.GetDomain(domain), 0u);
        std::uniform_real_distribution<double> s(0.0, 1.0);
        for (int k = 0; k < 8; ++k) {
            // The two random numbers are fractions of the domain, which keeps each sample inside
            // it for every kind of surface.
            const KvgVector2d uv = domain.Interpolate(s(rng), s(rng));
            KvgVector3d p;
            ASSERT_EQ(surface.Evaluate(uv, p), 0u);
            const gp_Pnt q = c.oracle->Value(uv.x, uv.y);
            EXPECT_NEAR((p - KvgVector3d{q.X(), q.Y(), q.Z()}).Length(), 0.0, 1e-12);
        }
        // Closed directions as the oracle sees them (the sphere and the cone are closed in u only).
        EXPECT_EQ(surface.IsClosed(true), c.oracle->IsUClosed());
        EXPECT_EQ(surface.IsClosed(false), c.oracle->IsVClosed());
    }
}

// The distinct edges of the loop's coedges.
std::size_t EdgeCount(const KvLoop& loop) {
    // Coedges on a seam point to the same edge, and the set counts that edge once. A torus loop
    // has four coedges but yields 2.
    std::set<const KvEdge*> edges;
    for (std::uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i)
        edges.insert(loop.GetCoEdge(i)->GetEdge());
    return edges.size();
}

TEST(KvOuterLoop, SidesFollowTheDomainSharingSeamsAndDroppingCollapsedOnes) {
    // Start from four sides. A closed direction makes two opposite sides share one edge, and a
    // side that shrinks to a point is dropped. The cylinder has one seam: 4 coedges, 3 edges. The
    // cone also loses its apex side: 3 and 2. The sphere loses both pole sides: 2 and 1.
    struct Case {
        const char* what;
        KvgSurface* surface;
        std::uint32_t coedges;
        std::size_t edges;
    };
    const Case cases[] = {
        {"plane", new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}), 4, 4},
        {"cylinder", new TestAnalyticSurface(Kind::Cylinder), 4, 3},
        {"torus", new TestAnalyticSurface(Kind::Torus), 4, 2},
        {"cone, apex at v min", new TestAnalyticSurface(Kind::Cone), 3, 2},
        {"sphere, poles at both v ends", new TestAnalyticSurface(Kind::Sphere), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes hold of the surface from the table, so it is released at the end of the pass, once
        // the face has let go of it too.
        KvHandleT<KvgSurface> surface(c.surface);
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(surface.Get());
        EXPECT_EQ(face->BuildOuterLoop(), 0);
        ASSERT_EQ(face->GetLoopCount(), 1u);
        EXPECT_EQ(face->GetOuterLoopIndex(), 0);
        const KvLoop& loop = *face->GetLoop(0);
        EXPECT_TRUE(loop.IsKindOf(KvOuterLoop::kClassId));
        EXPECT_EQ(loop.GetOrientationWithSurface(), 1);
        EXPECT_EQ(loop.GetSurface(), surface.Get());
        EXPECT_EQ(loop.GetCoEdgeCount(), c.coedges);
        EXPECT_EQ(EdgeCount(loop), c.edges);
        // The four sides run corner to corner; a dropped side leaves its gap in (u,v).
        std::uint8_t closed = 0;
        // The null arguments leave out the further results; the test needs just the closed flag.
        EXPECT_EQ(loop.IsClosedInUV(closed, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        // With four sides the loop closes in the parameter plane. On the cone and the sphere the
        // dropped sides leave a gap there, although the ends meet in space.
        EXPECT_EQ(closed, c.coedges == 4 ? 1 : 0);
        // A side on a seam shares the earlier side's edge, reversed, in one ring.
        for (std::uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
            const KvCoEdge& coedge = *loop.GetCoEdge(i);
            // Each coedge runs along its own parameter curve, also on a seam; the reversal is seen
            // in the orientation with the loop.
            EXPECT_EQ(coedge.GetUVOrientation(), 1);
            // A side that is not on a seam has no neighbour and is skipped.
            if (const KvCoEdge* partner = coedge.GetNextNeighbour()) {
                // The ring has two members, so the neighbour of the neighbour is the coedge
                // itself.
                EXPECT_EQ(partner->GetNextNeighbour(), &coedge);
                EXPECT_EQ(partner->GetEdge(), coedge.GetEdge());
                EXPECT_NE(partner->GetOrientationWithLoop(), coedge.GetOrientationWithLoop());
            }
        }
    }
}

TEST(KvOuterLoop, AFailureWhileTheSidesAreMadeLeavesTheLoopsAsTheyWere) {
    // Every allocation of the build fails in turn, the segment maker's among them: the face keeps no partial loop.
    KvHandleT<KvgSurface> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    int failures = 0;
    // Each pass lets the failure strike one allocation later, and the loop ends with the first
    // build that completes.
    for (std::int64_t after = 0;; ++after) {
        SCOPED_TRACE(after);
        // The face is made new for each pass and before the failure is armed, so the allocations
        // counted are those of the build.
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(plane.Get());
        const auto outerBefore = face->GetOuterLoopIndex();
        bool failed = false;
        {
            // The inner block limits the failure to the build; the checks after it allocate
            // normally again.
            KvgScopedAllocationFailure failure(after);
            try {
                EXPECT_EQ(face->BuildOuterLoop(), 0);
            } catch (const KvgMallocException&) {
                failed = true;
            }
        }
        // The absence of an exception is not enough to count as success: the face must also have
        // its loop. A pass that ends quietly without one is treated as a failure and has to leave
        // the face unchanged.
        if (!failed && face->GetLoopCount() == 1) {
            EXPECT_EQ(face->GetLoop(0)->GetCoEdgeCount(), 4u);
            break;
        }
        ++failures;
        EXPECT_EQ(face->GetLoopCount(), 0u);
        EXPECT_EQ(face->GetOuterLoopIndex(), outerBefore);
        // Ends the otherwise unbounded loop if the build never succeeds.
        ASSERT_LT(after, 1000);
    }
    // Guards against an empty test: more than four passes must have failed before the build went
    // through.
    EXPECT_GT(failures, 4);
}

TEST(KvOuterLoop, TheLoopGoesAfterTheHoles) {
    KvHandleT<TestAnalyticSurface> cylinder(new TestAnalyticSurface(Kind::Cylinder));
    KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(cylinder.Get());
    KvHandleT<KvLoop> holes[2] = {KvHandleT<KvLoop>(new KvLoop()), KvHandleT<KvLoop>(new KvLoop())};
    face->AddLoop(holes[0].Get());
    face->AddLoop(holes[1].Get());
    // The two holes occupy positions 0 and 1, so the outer loop is announced at position 2, where
    // the build then puts it.
    face->SetOuterLoopIndex(2);
    EXPECT_EQ(face->BuildOuterLoop(), 0);
    ASSERT_EQ(face->GetLoopCount(), 3u);
    EXPECT_EQ(face->GetOuterLoopIndex(), 2);
    EXPECT_TRUE(face->GetLoop(2)->IsKindOf(KvOuterLoop::kClassId));

    KvHandleT<KvFace> bare(new KvFace());
    // A face without a surface has no domain to follow: the call returns 200, adds no loop and
    // leaves the outer index unset.
    EXPECT_EQ(bare->BuildOuterLoop(), 200);
    EXPECT_EQ(bare->GetLoopCount(), 0u);
    EXPECT_EQ(bare->GetOuterLoopIndex(), KvFace::kNoOuterLoop);
}

} // namespace
