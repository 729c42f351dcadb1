// Deep copies of faces, single-wire bodies and curve items.
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <gtest/gtest.h>

namespace {

// A line that counts its live copies, and one whose clone fails.
int g_liveCopies = 0;
class CountingLine : public KvgLine {
public:
    CountingLine() : KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3) {}
    // Counts every copy up, while the destructor counts down only those marked by Clone. Copies
    // have to be made through Clone for the counter to return to zero; the line a test builds
    // itself is never counted.
    CountingLine(const CountingLine& other) : KvgLine(other) { ++g_liveCopies; }
    ~CountingLine() override {
        if (copy)
            --g_liveCopies;
    }
    KvStatus Clone(KvgCurve** out) const override {
        auto* made = new CountingLine(*this);
        made->copy = true;
        *out = made;
        return 0;
    }
    bool copy = false;
};

class UnclonableLine : public KvgLine {
public:
    UnclonableLine() : KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 2) {}
    KvStatus Clone(KvgCurve** out) const override {
        *out = nullptr;
        return kKvException;
    }
};

KvgCurve* BSplineSegment(double u0, double v0, double u1, double v1) {
    KvgBSplineCurve* segment = nullptr;
    EXPECT_EQ(CreateBSplineSegment(KvgVector3d{u0, v0, 0}, KvgVector3d{u1, v1, 0}, 2, &segment), 0);
    return segment;
}

// Adds a coedge whose edge is set through the propagation call; a null edge leaves it to be taken
// from a neighbour later. The raw pointer returned stays valid only as long as the loop holds the
// coedge.
KvCoEdge* AddCoEdge(KvLoop& loop, KvEdge* edge, KvgCurve* uvCurve) {
    KvHandleT<KvCoEdge> coedge(new KvCoEdge());
    KvHandleT<KvgCurve> uv(uvCurve);
    coedge->SetUVCurve(uv.Get());
    coedge->SetOrientationWithLoop(1);
    coedge->SetUVOrientation(1);
    loop.AddCoEdge(coedge.Get());
    coedge->PropagateEdgeToNeighbours(edge);
    return coedge.Get();
}

} // namespace

TEST(TopologyCloneTest, ASeamFaceClonesToOneSharedEdgeInOneRing) {
    KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(plane.Get());
    face->SetTolerance(0.25);
    face->SetName(u"seam face");
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetOrientationWithSurface(1);
    face->AddLoop(loop.Get());
    KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex(KvgVector3d{0, 0, 0}, 1e-6));
    KvHandleT<CountingLine> line(new CountingLine());
    // Both ends are the same vertex object, so the copy has to keep that identity and not make two
    // equal vertices.
    KvHandleT<KvEdge> seam(new KvEdge(vertex.Get(), vertex.Get(), line.Get(), KvgInterval(), 1e-5));
    KvHandleT<KvEdge> other(new KvEdge());
    // The seam's two uses: one with a B-spline (u,v) curve, one with a line; a third coedge on its own edge.
    KvCoEdge* first = AddCoEdge(*loop, seam.Get(), BSplineSegment(0, 0, 1, 0));
    KvCoEdge* second =
        AddCoEdge(*loop, nullptr, new KvgLine(KvgVector3d{1, 1, 0}, KvgVector3d{-1, 0, 0}, KvgInterval(0, 1), 2));
    // The second use was added without an edge; joining the ring gives it the seam's. The clone
    // must rebuild both this link and the shared edge.
    first->AddNeighbour(second);
    AddCoEdge(*loop, other.Get(), BSplineSegment(1, 0, 1, 1));

    KvFace* made = nullptr;
    ASSERT_EQ(face->Clone(&made), 0);
    KvHandleT<KvFace> copy(made);
    ASSERT_EQ(copy->GetLoopCount(), 1u);
    EXPECT_NE(copy->GetSurface(), face->GetSurface());
    EXPECT_EQ(copy->GetTolerance(), 0.25);
    EXPECT_EQ(std::u16string(copy->GetName()), u"seam face");
    const KvLoop& copied = *copy->GetLoop(0);
    ASSERT_EQ(copied.GetCoEdgeCount(), 3u);
    EXPECT_EQ(copied.GetOrientationWithSurface(), 1);
    const KvCoEdge* a = copied.GetCoEdge(0);
    const KvCoEdge* b = copied.GetCoEdge(1);
    ASSERT_NE(a->GetEdge(), nullptr);
    EXPECT_NE(a->GetEdge(), seam.Get());
    EXPECT_EQ(a->GetEdge(), b->GetEdge()) << "one edge object for both uses";
    EXPECT_EQ(a->GetNextNeighbour(), b);
    EXPECT_EQ(b->GetNextNeighbour(), a);
    EXPECT_EQ(copied.GetCoEdge(2)->GetNextNeighbour(), nullptr);
    // The edge's vertices are one copied vertex; its curve is a copy.
    EXPECT_EQ(a->GetEdge()->GetStartVertex(), a->GetEdge()->GetEndVertex());
    EXPECT_NE(a->GetEdge()->GetStartVertex(), vertex.Get());
    EXPECT_NE(a->GetEdge()->GetCurve(), line.Get());
    EXPECT_EQ(a->GetEdge()->GetTolerance(), 1e-5);
    // One and not two: the edge is used by two coedges, but its curve may be copied once only.
    EXPECT_EQ(g_liveCopies, 1);
    // Only B-spline (u,v) curves come along.
    ASSERT_NE(a->GetUVCurve(), nullptr);
    EXPECT_NE(a->GetUVCurve(), first->GetUVCurve());
    EXPECT_TRUE(a->GetUVCurve()->IsKindOf(KvgBSplineCurve::kClassId));
    EXPECT_EQ(b->GetUVCurve(), nullptr);
    copy = KvHandleT<KvFace>();
    EXPECT_EQ(g_liveCopies, 0);
}

TEST(TopologyCloneTest, AFailingGeometryCloneReleasesWhatWasBuilt) {
    KvHandleT<KvFace> face(new KvFace());
    KvHandleT<KvLoop> loop(new KvLoop());
    face->AddLoop(loop.Get());
    KvHandleT<CountingLine> line(new CountingLine());
    KvHandleT<KvEdge> edge(new KvEdge(nullptr, nullptr, line.Get(), KvgInterval(), 0.0));
    AddCoEdge(*loop, edge.Get(), nullptr);
    // The first coedge's edge curve can be copied; the failure comes from this second coedge's
    // (u,v) curve. The seam test shows that a line is not kept in the copy, yet its failed Clone
    // still fails the whole face.
    AddCoEdge(*loop, nullptr, new UnclonableLine());
    // Starts as a pointer that is not null, so the check below proves that a failed Clone writes
    // null. It must never be dereferenced.
    KvFace* made = reinterpret_cast<KvFace*>(&made);
    EXPECT_EQ(face->Clone(&made), std::int32_t(kKvException));
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(g_liveCopies, 0) << "the copied edge curve went with the partial copy";
}

TEST(TopologyCloneTest, WireBodiesAndCurveItemsCopyDeeply) {
    KvHandleT<KvTopoContext> context(new KvTopoContext(0x5));
    // In order: granularity, tolerance, smallest face thickness and scale, as the getters on the
    // copy read them back.
    const double values[4] = {0.25, 0.5, 0.75, 2.0};
    context->SetValues(values);
    KvSingleWireBody* made = nullptr;
    ASSERT_EQ(KvSingleWireBody::Make(context.Get(), 0x5, &made), 0);
    KvHandleT<KvSingleWireBody> body(made);
    KvHandleT<CountingLine> line(new CountingLine());
    KvHandleT<KvWireEdge> edge(new KvWireEdge(line.Get(), KvgInterval(0.25, 0.5)));
    body->SetWireEdge(edge.Get());

    // Reusing made loses nothing, as body already holds the first object.
    ASSERT_EQ(body->Clone(&made), 0);
    KvHandleT<KvSingleWireBody> copy(made);
    const KvTopoContext* copied = copy->GetTopoContext();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, context.Get());
    EXPECT_EQ(copied->GetGranularity(), 0.25);
    EXPECT_EQ(copied->GetTolerance(), 0.5);
    EXPECT_EQ(copied->GetSmallestFaceThickness(), 0.75);
    EXPECT_EQ(copied->GetScale(), 2.0);
    EXPECT_EQ(copied->GetBehaviour(), 0x5);
    ASSERT_NE(copy->GetWireEdge(), nullptr);
    EXPECT_NE(copy->GetWireEdge(), edge.Get());
    EXPECT_NE(copy->GetWireEdge()->GetCurve(), line.Get());
    EXPECT_EQ(copy->GetWireEdge()->GetTrimInterval().min, 0.25);
    // Relies on the earlier tests leaving the global counter at zero; the one copy is the wire
    // edge's curve.
    EXPECT_EQ(g_liveCopies, 1);

    // A copied curve item holds a wire body of its own, owned by the copy.
    KvHandleT<KvCurve> item(new KvCurve());
    // The body points back to the item that carries it. The item's clone must get a new body with
    // a new owner, without moving the original's owner pointer.
    item->SetWireBody(body.Get());
    EXPECT_EQ(body->GetOwner(), item.Get());
    KvHandleT<KvRepresentationItem> itemCopy(item->Clone());
    auto* curveCopy = static_cast<KvCurve*>(itemCopy.Get());
    ASSERT_NE(curveCopy->GetWireBody(), nullptr);
    EXPECT_NE(curveCopy->GetWireBody(), body.Get());
    EXPECT_EQ(curveCopy->GetWireBody()->GetOwner(), curveCopy);
    EXPECT_EQ(body->GetOwner(), item.Get());
    EXPECT_NE(curveCopy->GetCurve(), item->GetCurve());
    EXPECT_EQ(curveCopy->GetScale(), 2.0);
    EXPECT_EQ(curveCopy->GetTessellation(), nullptr);
    // An item that goes, or lets its body go, leaves no owner behind.
    item = KvHandleT<KvCurve>();
    // The body outlives its item through the handle above, so a stale owner pointer would be left
    // here if the item did not clear it.
    EXPECT_EQ(body->GetOwner(), nullptr);
    // Holds the copied body past SetCurve(nullptr), which lets go of the item's reference; without
    // it the last check could read a destroyed object.
    KvHandleT<KvSingleWireBody> kept(curveCopy->GetWireBody());
    EXPECT_EQ(curveCopy->SetCurve(nullptr), 0);
    EXPECT_EQ(kept->GetOwner(), nullptr);
}
