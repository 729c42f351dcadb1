// Who frees what in the B-rep: counted links down, raw links up that their owners clear (run under the sanitizers
// these also catch any raw link read after its target died).
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A body of one face whose loop holds the given coedges, in a context of its own.
KvHandleT<KvBrepData> BodyOf(const std::vector<KvCoEdge*>& coedges, KvgSurface* surface) {
    KvHandleT<KvBrepData> body(new KvBrepData());
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
    KvHandleT<KvConnex> connex(new KvConnex());
    KvHandleT<KvShell> shell(new KvShell());
    KvHandleT<KvFace> face(new KvFace());
    KvHandleT<KvLoop> loop(new KvLoop());
    for (KvCoEdge* coedge : coedges)
        loop->AddCoEdge(coedge);
    face->AddLoop(loop.Get());
    face->SetSurface(surface);
    shell->AddFace(face.Get(), 1);
    connex->AddShell(shell.Get());
    body->AddConnex(connex.Get());
    return body;
}

TEST(KvTopologyOwnership, ABodyFreesItsTopologyDownToItsVertices) {
    KvHandleT<KvUniqueVertex> start(new KvUniqueVertex()), end(new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0));
    KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3));
    KvHandleT<KvEdge> edge(new KvEdge(start.Get(), end.Get(), line.Get(), KvgInterval(0, 1), 0.0));
    KvHandleT<KvCoEdge> coedge(new KvCoEdge());
    coedge->SetEdge(edge.Get());
    KvHandleT<KvBrepData> body = BodyOf({coedge.Get()}, nullptr);
    KvTopoContext* context = body->GetTopoContext();
    EXPECT_EQ(context->GetBodyCount(), 1u);
    edge = KvHandleT<KvEdge>();
    coedge = KvHandleT<KvCoEdge>();
    EXPECT_EQ(start->GetReferenceCount(), 2u);
    body = KvHandleT<KvBrepData>(); // the context goes with its last body
    EXPECT_EQ(start->GetReferenceCount(), 1u);
    EXPECT_EQ(end->GetReferenceCount(), 1u);
    EXPECT_EQ(line->GetReferenceCount(), 1u);
}

TEST(KvTopologyOwnership, SharedEdgesLiveAsLongAsTheirLastBody) {
    KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex());
    KvHandleT<KvEdge> edge(new KvEdge(vertex.Get(), vertex.Get(), nullptr, KvgInterval(), 0.0));
    KvHandleT<KvCoEdge> mine(new KvCoEdge()), theirs(new KvCoEdge());
    mine->SetEdge(edge.Get());
    mine->AddNeighbour(theirs.Get());
    KvHandleT<KvBrepData> first = BodyOf({mine.Get()}, nullptr);
    KvHandleT<KvBrepData> second = BodyOf({theirs.Get()}, nullptr);
    KvCoEdge* kept = theirs.Get();
    edge = KvHandleT<KvEdge>();
    mine = KvHandleT<KvCoEdge>();
    theirs = KvHandleT<KvCoEdge>();
    vertex = KvHandleT<KvUniqueVertex>();

    first = KvHandleT<KvBrepData>();
    // The second body's coedge is alone in its ring now, and still holds the edge and its vertex.
    EXPECT_EQ(kept->GetNextNeighbour(), nullptr);
    ASSERT_NE(kept->GetEdge(), nullptr);
    KvgVector3d p{9, 9, 9};
    kept->GetEdge()->GetStartVertex()->GetPoint(p);
    EXPECT_EQ(p, (KvgVector3d{0, 0, 0}));
    KvgArrayOfHandle vertices;
    EXPECT_EQ(second->CollectVertices(vertices, nullptr), 0);
    EXPECT_EQ(vertices.GetCount(), 1u);
}

TEST(KvTopologyOwnership, BackLinksAreClearedWhenTheirOwnersGo) {
    KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    KvHandleT<KvCoEdge> a(new KvCoEdge()), b(new KvCoEdge()), outside(new KvCoEdge());
    a->SetOrientationWithLoop(1);
    a->AddNeighbour(outside.Get());
    KvHandleT<KvBrepData> body = BodyOf({a.Get(), b.Get()}, plane.Get());
    KvHandleT<KvLoop> loop(a->GetLoop());
    KvHandleT<KvTopoContext> context(body->GetTopoContext());
    plane = KvHandleT<KvgPlane>();
    ASSERT_EQ(a->GetNextInLoop(), b.Get());

    body = KvHandleT<KvBrepData>();
    EXPECT_EQ(context->GetBodyCount(), 0u);
    // The face went: the loop no longer names the surface it kept alive.
    EXPECT_EQ(loop->GetSurface(), nullptr);
    loop = KvHandleT<KvLoop>();
    // The loop went: its coedges no longer name it.
    EXPECT_EQ(a->GetLoop(), nullptr);
    EXPECT_EQ(a->GetNextInLoop(), nullptr);
    EXPECT_EQ(a->GetPreviousInLoop(), nullptr);
    // A coedge that goes leaves the rings of the others.
    a = KvHandleT<KvCoEdge>();
    EXPECT_EQ(outside->GetNextNeighbour(), nullptr);
}

} // namespace
