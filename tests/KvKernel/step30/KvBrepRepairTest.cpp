// Whole-body passes on shells of planar quads built in memory the way the compressed reader builds them: loops of
// four coedges with line edge curves and degree-one (u,v) segments, rings joined by AddNeighbour, no vertices.
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvMultipleVertex.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using Corner = std::array<int, 3>;

KvgVector3d At(const Corner& c) {
    return KvgVector3d{double(c[0]), double(c[1]), double(c[2])};
}

// A quad face: its plane frame (corner 0, X and Y towards corners 1 and 3) and its true orientation in the shell
// (1 when the plane's normal X x Y points out of the solid).
struct Quad {
    Corner corners[4];
    std::uint8_t trueOrientation;
};

// One body of one connex and one shell holding the quads, each with one loop (orientation with its surface 1) of
// four coedges running corner 0, 1, 2, 3 counterclockwise in (u,v). Edges are keyed by their corner pair and run
// from the smaller corner to the larger; the second coedge on an edge joins the first one's ring.
struct QuadShell {
    KvHandleT<KvTopoContext> context{new KvTopoContext()};
    KvHandleT<KvBrepData> body{new KvBrepData()};
    KvHandleT<KvShell> shell{new KvShell()};
    std::vector<KvHandleT<KvFace>> faces;
    std::map<std::pair<Corner, Corner>, KvCoEdge*> firstOnEdge;
    std::vector<Quad> quads;

    QuadShell(const std::vector<Quad>& shellQuads, bool knownOrientations) : quads(shellQuads) {
        KvHandleT<KvConnex> connex(new KvConnex());
        body->AddConnex(connex.Get());
        connex->AddShell(shell.Get());
        EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
        for (const Quad& quad : shellQuads)
            AddQuad(quad, knownOrientations ? quad.trueOrientation : std::uint8_t(2));
    }

    void AddQuad(const Quad& quad, std::uint8_t orientation) {
        const KvgVector3d o = At(quad.corners[0]);
        KvHandleT<KvgPlane> plane(new KvgPlane(o, At(quad.corners[1]) - o, At(quad.corners[3]) - o));
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(plane.Get());
        KvHandleT<KvLoop> loop(new KvLoop());
        loop->SetOrientationWithSurface(1);
        static const double uv[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        for (int k = 0; k < 4; ++k) {
            const Corner& from = quad.corners[k];
            const Corner& to = quad.corners[(k + 1) % 4];
            KvHandleT<KvCoEdge> coedge(new KvCoEdge());
            KvgBSplineCurve* segment = nullptr;
            EXPECT_EQ(CreateBSplineSegment(KvgVector3d{uv[k][0], uv[k][1], 0},
                                           KvgVector3d{uv[k + 1][0], uv[k + 1][1], 0}, 2, &segment),
                      0u);
            coedge->SetUVCurve(segment);
            coedge->SetUVOrientation(1);
            const bool forward = from < to;
            coedge->SetOrientationWithLoop(forward ? 1 : 0);
            const auto key = forward ? std::make_pair(from, to) : std::make_pair(to, from);
            auto first = firstOnEdge.find(key);
            if (first == firstOnEdge.end()) {
                KvgLine* line = nullptr;
                EXPECT_EQ(KvgLine::CreateThroughPoints(At(key.first), At(key.second), 3, &line), 0u);
                KvHandleT<KvEdge> edge(new KvEdge(nullptr, nullptr, line, KvgInterval(0, 1), 0.0));
                coedge->PropagateEdgeToNeighbours(edge.Get());
                firstOnEdge[key] = coedge.Get();
            } else {
                first->second->AddNeighbour(coedge.Get());
            }
            EXPECT_EQ(loop->AddCoEdge(coedge.Get()), 0);
        }
        face->AddLoop(loop.Get());
        EXPECT_EQ(shell->AddFace(face.Get(), orientation), 0);
        faces.push_back(face);
    }

    KvCoEdge* OnEdge(const Corner& a, const Corner& b) const { return firstOnEdge.at(std::make_pair(a, b)); }
    std::vector<std::uint8_t> Orientations() const {
        return std::vector<std::uint8_t>(shell->GetOrientations().begin(), shell->GetOrientations().end());
    }
};

// The unit cube: face 0 (z = 0) and the other two faces through the origin have planes whose normals point inwards
// (true orientation 0), the three opposite faces outwards (1).
std::vector<Quad> UnitCube() {
    return {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0}, // z = 0, normal +z
        {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 1}, // z = 1, normal +z
        {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, 0}, // x = 0, normal +x
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 1}, // x = 1, normal +x
        {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, 0}, // y = 0, normal +y
        {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, 1}, // y = 1, normal +y
    };
}

const std::vector<std::uint8_t> kTrue = {0, 1, 0, 1, 0, 1};

TEST(KvBrepRepair, CompletingTheCubeGivesEightSharedCornersOfThreePoints) {
    QuadShell cube(UnitCube(), true);
    ASSERT_EQ(cube.body->CompleteVertices(), 0);

    KvgArrayOfHandle vertices, edges, coedges;
    KvArrayOfTopoPaths edgePaths;
    EXPECT_EQ(cube.body->CollectVertices(vertices, nullptr), 0);
    EXPECT_EQ(cube.body->CollectEdges(edges, &edgePaths), 0);
    EXPECT_EQ(cube.body->CollectCoEdges(coedges, nullptr), 0);
    ASSERT_EQ(vertices.GetCount(), 8u);
    EXPECT_EQ(edges.GetCount(), 12u);
    EXPECT_EQ(coedges.GetCount(), 24u);

    std::set<std::array<double, 3>> corners;
    for (const KvHandle& handle : vertices) {
        auto* vertex = static_cast<KvVertex*>(handle.Get());
        ASSERT_TRUE(vertex->IsKindOf(KvMultipleVertex::kClassId));
        EXPECT_EQ(vertex->GetPoints().GetCount(), 3u);
        KvgVector3d p;
        vertex->GetPoint(p);
        for (double c : {p.x, p.y, p.z})
            EXPECT_TRUE(c == 0.0 || c == 1.0) << c;
        EXPECT_EQ(vertex->GetTolerance(), 0.0);
        corners.insert({p.x, p.y, p.z});
    }
    EXPECT_EQ(corners.size(), 8u);

    // Each edge with the path of the first coedge met: face 0's four, then face 1's four, then face 2's new ones.
    ASSERT_EQ(edgePaths.GetCount(), 12u);
    for (std::uint32_t e = 0; e < 8; ++e) {
        EXPECT_EQ(edgePaths[int(e)].face, e / 4);
        EXPECT_EQ(edgePaths[int(e)].coedge, e % 4);
    }
    EXPECT_EQ(edgePaths[8].face, 2u);
    EXPECT_EQ(edgePaths[8].coedge, 1u); // face 2's first coedge runs along face 0's edge x = 0, y = 0..1
    // Complete already: nothing changes.
    EXPECT_EQ(cube.body->CompleteVertices(), 0);
    cube.body->CollectVertices(vertices, nullptr);
    EXPECT_EQ(vertices.GetCount(), 8u);
}

TEST(KvBrepRepair, ThreeCoEdgesOnOneEdgeFailTheTopologyCheck) {
    QuadShell cube(UnitCube(), true);
    KvgArrayOfHandle problems;
    EXPECT_TRUE(cube.body->CheckTopology(&problems));
    EXPECT_EQ(problems.GetCount(), 0u);

    // A seventh face whose one coedge joins the ring of the edge (0,0,0)-(1,0,0).
    KvCoEdge* first = cube.OnEdge({0, 0, 0}, {1, 0, 0});
    KvHandleT<KvFace> fin(new KvFace());
    KvHandleT<KvLoop> loop(new KvLoop());
    KvHandleT<KvCoEdge> third(new KvCoEdge());
    loop->AddCoEdge(third.Get());
    fin->AddLoop(loop.Get());
    cube.shell->AddFace(fin.Get(), 1);
    first->AddNeighbour(third.Get());
    ASSERT_EQ(third->GetEdge(), first->GetEdge());

    EXPECT_FALSE(cube.body->CheckTopology(&problems));
    std::set<KvgCountedObject*> listed;
    for (const KvHandle& item : problems)
        listed.insert(item.Get());
    EXPECT_EQ(problems.GetCount(), 3u);
    EXPECT_EQ(listed, (std::set<KvgCountedObject*>{first, first->GetNextNeighbour(),
                                                   first->GetNextNeighbour()->GetNextNeighbour()}));
    EXPECT_TRUE(listed.count(third.Get()));
    // Without a list the check stops at the first problem, the third coedge met on that edge.
    EXPECT_FALSE(cube.body->CheckTopology(nullptr));
}

TEST(KvBrepRepair, AVertexInTwoConnexesFailsTheTopologyCheck) {
    QuadShell cube(UnitCube(), true);
    ASSERT_EQ(cube.body->CompleteVertices(), 0);
    EXPECT_TRUE(cube.body->CheckTopology(nullptr));
    KvHandleT<KvVertex> corner;
    cube.faces[0]->GetLoop(0)->GetCoEdge(0)->GetEdgeStartVertex(corner);
    // A second connex whose one coedge runs on an edge from that corner.
    KvHandleT<KvEdge> spike(new KvEdge(corner.Get(), nullptr, nullptr, KvgInterval(), 0.0));
    KvHandleT<KvCoEdge> coedge(new KvCoEdge());
    coedge->SetEdge(spike.Get());
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->AddCoEdge(coedge.Get());
    KvHandleT<KvFace> face(new KvFace());
    face->AddLoop(loop.Get());
    KvHandleT<KvShell> shell(new KvShell());
    shell->AddFace(face.Get(), 1);
    KvHandleT<KvConnex> connex(new KvConnex());
    connex->AddShell(shell.Get());
    cube.body->AddConnex(connex.Get());
    KvgArrayOfHandle problems;
    EXPECT_FALSE(cube.body->CheckTopology(&problems));
    ASSERT_EQ(problems.GetCount(), 1u);
    EXPECT_EQ(problems[0].Get(), corner.Get());
}

TEST(KvBrepRepair, TheClosedFlagNeedsEveryCoEdgePartneredInTheShell) {
    QuadShell cube(UnitCube(), true);
    cube.shell->SetClosed(0);
    EXPECT_EQ(cube.shell->UpdateClosedFlag(), 0);
    EXPECT_EQ(cube.shell->IsClosed(), 1);
    EXPECT_TRUE(cube.body->IsFirstShellClosed());

    cube.shell->GetFaces().RemoveAt(5);
    cube.shell->GetOrientations().RemoveAt(5);
    EXPECT_EQ(cube.shell->UpdateClosedFlag(), 0);
    EXPECT_EQ(cube.shell->IsClosed(), 0);
}

// Reverses face 0's loop: coedge order and both orientations of each coedge, loop orientation with the surface 0.
void ReverseFirstLoop(QuadShell& cube) {
    KvLoop& loop = *cube.faces[0]->GetLoop(0);
    std::vector<KvHandleT<KvCoEdge>> coedges;
    for (std::uint32_t i = 0; i < 4; ++i)
        coedges.emplace_back(loop.GetCoEdge(i));
    for (std::uint32_t i = 0; i < 4; ++i) {
        KvCoEdge& coedge = *coedges[3 - i];
        coedge.SetOrientationWithLoop(coedge.GetOrientationWithLoop() == 1 ? 0 : 1);
        coedge.SetUVOrientation(0);
        loop.SetCoEdge(i, &coedge);
    }
    loop.SetOrientationWithSurface(0);
}

TEST(KvBrepRepair, FaceOrientationsSpreadFromTheFirstKnownFace) {
    struct Case {
        const char* what;
        bool reverseFirstLoop;
        std::uint8_t first;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<std::uint8_t> inverted = {1, 0, 1, 0, 1, 0};
    const Case cases[] = {
        {"face 0 known", false, 0, kTrue},
        {"face 0 known, its loop reversed", true, 0, kTrue},
        {"nothing known: face 0 becomes 1", false, 2, inverted},
        {"nothing known, face 0's loop reversed", true, 2, inverted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuadShell cube(UnitCube(), false);
        ASSERT_EQ(cube.body->CompleteVertices(), 0);
        if (c.reverseFirstLoop)
            ReverseFirstLoop(cube);
        cube.shell->GetOrientations()[0] = c.first;
        EXPECT_EQ(cube.body->OrientFaces(), 0);
        EXPECT_EQ(cube.Orientations(), c.expected);
    }
    // Later known orientations are found again from the first, a wrong one corrected.
    QuadShell wrong(UnitCube(), true);
    ASSERT_EQ(wrong.body->CompleteVertices(), 0);
    wrong.shell->GetOrientations()[3] = 0;
    EXPECT_EQ(wrong.body->OrientFaces(), 0);
    EXPECT_EQ(wrong.Orientations(), kTrue);
}

TEST(KvBrepRepair, AnUnknownCoEdgeOrientationBetweenKnownAndUnknownFacesStopsThePropagation) {
    QuadShell cube(UnitCube(), false);
    cube.shell->GetOrientations()[0] = 0;
    cube.faces[0]->GetLoop(0)->GetCoEdge(0)->SetOrientationWithLoop(2);
    EXPECT_EQ(cube.body->OrientFaces(), -1);

    // Two faces on one edge, the first 1, equal coedge and loop orientations: the second becomes 0.
    QuadShell pair(
        {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1}, {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 0}}, false);
    ASSERT_EQ(pair.body->CompleteVertices(), 0);
    pair.shell->GetOrientations()[0] = 1;
    EXPECT_EQ(pair.body->OrientFaces(), 0);
    EXPECT_EQ(pair.Orientations(), (std::vector<std::uint8_t>{1, 0}));
}

TEST(KvBrepRepair, VerticesWidenToTheGeometry) {
    QuadShell cube(UnitCube(), true);
    ASSERT_EQ(cube.body->CompleteVertices(), 0);
    EXPECT_EQ(cube.body->CheckAgainstTolerance(), 0);

    // The corner (1, 1, 1) becomes a unique vertex 0.01 off with tolerance 0.001.
    KvHandleT<KvUniqueVertex> moved(new KvUniqueVertex(KvgVector3d{1.01, 1, 1}, 0.001));
    KvgArrayOfHandle edges;
    cube.body->CollectEdges(edges, nullptr);
    int replaced = 0;
    for (const KvHandle& handle : edges) {
        auto* edge = static_cast<KvEdge*>(handle.Get());
        KvgVector3d p;
        for (bool atEnd : {false, true}) {
            (atEnd ? edge->GetEndVertex() : edge->GetStartVertex())->GetPoint(p);
            if (p == KvgVector3d{1, 1, 1}) {
                atEnd ? edge->SetEndVertex(moved.Get()) : edge->SetStartVertex(moved.Get());
                ++replaced;
            }
        }
    }
    ASSERT_EQ(replaced, 3);
    EXPECT_EQ(cube.body->CheckAgainstTolerance(), 7);
    EXPECT_NEAR(moved->GetTolerance(), 0.011, 1e-15);
    EXPECT_EQ(cube.body->CheckAgainstTolerance(), 0);
}

TEST(KvBrepRepair, OnlyNonBSplineGeometryNeedsTheCheckAndOnlyWhenTheContextAsks) {
    QuadShell cube(UnitCube(), true);
    EXPECT_FALSE(cube.body->HasFaceNeedingCheck());
    cube.context->SetBehaviourBit3(true);
    EXPECT_TRUE(cube.body->HasFaceNeedingCheck()); // the edge curves are lines
}

TEST(KvBrepRepair, FourFacesAroundACornerShareOneVertex) {
    // A 2 x 2 grid of squares about (1, 1, 0), all counterclockwise seen from +z.
    QuadShell grid({{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
                    {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 1},
                    {{{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}, 1},
                    {{{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 1}},
                   true);
    const Corner centre{1, 1, 0};
    const KvgVector3d points[4] = {{1, 1, 0}, {1.001, 1, 0}, {1, 1.001, 0}, {0.999, 1, 0}};
    std::set<KvVertex*> vertices;
    for (std::uint32_t f = 0; f < 4; ++f) {
        const KvLoop& loop = *grid.faces[f]->GetLoop(0);
        for (std::uint32_t k = 0; k < 4; ++k) {
            if (grid.quads[f].corners[(k + 1) % 4] != centre)
                continue;
            // The coedge that ends at the centre: the edge's end when it runs with the edge.
            KvCoEdge& coedge = *loop.GetCoEdge(k);
            const bool atEnd = coedge.GetOrientationWithLoop() == 1;
            EXPECT_EQ(atEnd ? coedge.AddPointToEndVertex(points[f]) : coedge.AddPointToStartVertex(points[f]), 0);
            KvHandleT<KvVertex> vertex;
            atEnd ? coedge.GetEdgeEndVertex(vertex) : coedge.GetEdgeStartVertex(vertex);
            vertices.insert(vertex.Get());
        }
    }
    ASSERT_EQ(vertices.size(), 1u);
    KvVertex& shared = **vertices.begin();
    ASSERT_TRUE(shared.IsKindOf(KvMultipleVertex::kClassId));
    EXPECT_EQ(shared.GetPoints().GetCount(), 4u);
    // Every edge at the centre holds it at its centre end.
    for (const Corner& other : {Corner{1, 0, 0}, Corner{2, 1, 0}, Corner{1, 2, 0}, Corner{0, 1, 0}}) {
        const KvEdge& edge = *(other < centre ? grid.OnEdge(other, centre) : grid.OnEdge(centre, other))->GetEdge();
        EXPECT_EQ(other < centre ? edge.GetEndVertex() : edge.GetStartVertex(), &shared);
    }
}

TEST(KvBrepRepair, AnInconsistentNeighbourhoodGivesTheCoEdgeAVertexOfItsOwn) {
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "the way round is known" : "a loop neighbour of unknown direction");
        QuadShell grid(
            {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1}, {{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 1}},
            true);
        // Face 1's side (2,1,0)-(1,1,0) already has the vertex at (1,1,0).
        KvCoEdge& far = *grid.faces[1]->GetLoop(0)->GetCoEdge(2);
        KvHandleT<KvUniqueVertex> there(new KvUniqueVertex(KvgVector3d{1, 1, 0}, 0.0));
        far.SetEdgeStartVertex(there.Get());
        if (!known)
            far.SetOrientationWithLoop(2);
        // Face 0's side (1,1,0)-(0,1,0) runs against its edge: the edge ends at (1,1,0). The search goes through
        // face 0's side at x = 1, its ring neighbour in face 1, then face 1's side before that one.
        KvCoEdge& top = *grid.faces[0]->GetLoop(0)->GetCoEdge(2);
        EXPECT_EQ(top.AddPointToEndVertex(KvgVector3d{1, 1, 0}), 0);
        KvVertex* found = top.GetEdge()->GetEndVertex();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found == there.Get(), known);
        EXPECT_EQ(there->GetPoints().GetCount(), 0u); // a unique vertex takes no points
    }
}

TEST(KvBrepRepair, CoEdgeChecksReportAndRepairWhatTheyMay) {
    enum Change { None, NoLoop, NoEdge, NoVertices, WrongDirection, CurveOff, UVOff };
    struct Case {
        const char* what;
        Change change;
        std::uint32_t flags;
        std::int32_t status;
        bool curveKept;
        bool uvKept;
    };
    const Case cases[] = {
        {"sound", None, 0x0C, 0, true, true},
        {"no loop", NoLoop, 0x0C, -1, true, true},
        {"no edge", NoEdge, 0x0C, 200, true, true},
        {"vertices missing", NoVertices, 0x0C, 1, true, true},
        {"vertices missing, accepted", NoVertices, 0x0E, 0, true, true},
        {"against its partner, topology only", WrongDirection, 0x09, 2, true, true},
        {"against its partner, too long to turn", WrongDirection, 0x0C, 2, true, true},
        {"against its partner, not checked: the (u,v) ends miss", WrongDirection, 0x04, 0, true, false},
        {"edge curve off, repaired", CurveOff, 0x0C, 0, false, true},
        {"edge curve off, no repairs", CurveOff, 0x08, 0, true, true},
        {"(u,v) curve off, repaired", UVOff, 0x0C, 0, true, false},
        {"(u,v) curve off, no repairs", UVOff, 0x08, 6, true, true},
    };
    for (const Case& c : cases)
        for (bool withMap : {true, false}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(withMap ? "faces from the map" : "faces from the shell search");
            QuadShell cube(UnitCube(), true);
            ASSERT_EQ(cube.body->CompleteVertices(), 0);
            KvHandleT<KvCoEdge> coedge(cube.faces[0]->GetLoop(0)->GetCoEdge(0));
            KvHandleT<KvLoop> loop(coedge->GetLoop());
            switch (c.change) {
            case None:
                break;
            case NoLoop:
                coedge->SetLoop(nullptr);
                break;
            case NoEdge:
                coedge->SetEdge(nullptr);
                break;
            case NoVertices:
                coedge->SetEdgeStartVertex(nullptr);
                break;
            case WrongDirection:
                coedge->SetOrientationWithLoop(coedge->GetOrientationWithLoop() == 1 ? 0 : 1);
                break;
            case CurveOff: {
                KvgLine* line = nullptr;
                ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{0, 0, 0.5}, KvgVector3d{1, 0, 0.5}, 3, &line), 0u);
                coedge->GetEdge()->SetCurve(line);
                break;
            }
            case UVOff: {
                KvgBSplineCurve* segment = nullptr;
                ASSERT_EQ(CreateBSplineSegment(KvgVector3d{0, 0.5, 0}, KvgVector3d{1, 0.5, 0}, 2, &segment), 0u);
                coedge->SetUVCurve(segment);
                break;
            }
            }
            KvArrayOfCoEdgeCheckRecords report;
            KvCoEdgeCheckRecord head;
            for (std::uint32_t w = 0; w < 7; ++w)
                head.words[w] = 100 + w;
            report.Append(head);
            KvMapPtrToPtr faceIndices;
            cube.shell->MapCoEdgesToFaces(faceIndices);
            EXPECT_EQ(coedge->CheckAndRepair(*cube.context, cube.shell.Get(), withMap ? &faceIndices : nullptr, c.flags,
                                             &report),
                      c.status);
            const KvEdge* edge = coedge->GetEdge();
            EXPECT_EQ(edge ? edge->GetCurve() != nullptr : true, c.curveKept);
            EXPECT_EQ(coedge->GetUVCurve() != nullptr, c.uvKept);
            // Every problem but the missing loop is reported; the missing edge as "Severe".
            const bool reported = c.status != 0 && c.change != NoLoop;
            ASSERT_EQ(report.GetCount(), reported ? 2u : 1u);
            if (reported) {
                EXPECT_EQ(report[1].words[0], std::uint32_t(c.change == NoEdge ? -1 : c.status));
                EXPECT_EQ(report[1].words[6], 106u);
            }
        }
}

TEST(KvBrepRepair, AnEdgeWithinTheToleranceTurnsToAgreeWithItsPartner) {
    QuadShell cube(UnitCube(), true);
    ASSERT_EQ(cube.body->CompleteVertices(), 0);
    cube.context->tolerance = 2.0; // the unit edges are short now
    KvCoEdge& coedge = *cube.faces[0]->GetLoop(0)->GetCoEdge(0);
    const std::uint8_t right = coedge.GetOrientationWithLoop();
    coedge.SetOrientationWithLoop(right == 1 ? 0 : 1);
    EXPECT_EQ(coedge.CheckAndRepair(*cube.context, cube.shell.Get(), nullptr, 0x0C, nullptr), 0);
    EXPECT_EQ(coedge.GetOrientationWithLoop(), right);
    EXPECT_EQ(coedge.GetEdge()->GetStartVertex()->GetPoints().GetCount(), 6u); // the end's three points joined
}

TEST(KvBrepRepair, MergingTheEndVertexIntoTheStart) {
    enum Kind { Unique, Multiple };
    struct Case {
        const char* what;
        Kind start, end;
        double startTolerance, endTolerance;
        std::uint32_t startPoints;
        double widened;
    };
    // The start at the origin, the end at (0.3, 0.4, 0) (0.5 away), the context tolerance 0.001.
    const Case cases[] = {
        {"two multiple vertices: the points join", Multiple, Multiple, 0, 0, 2, 0},
        {"a unique end: a point beyond it", Multiple, Unique, 0, 0.25, 2, 0},
        {"a unique start widens", Unique, Unique, 0.1, 0.25, 0, 0.75},
        {"a unique start wide enough", Unique, Multiple, 0.6, 0, 0, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto make = [](Kind kind, const KvgVector3d& p, double tolerance) -> KvVertex* {
            if (kind == Unique)
                return new KvUniqueVertex(p, tolerance);
            auto* vertex = new KvMultipleVertex();
            vertex->GetPoints().Append(p);
            return vertex;
        };
        KvHandleT<KvVertex> start(make(c.start, KvgVector3d{0, 0, 0}, c.startTolerance));
        KvHandleT<KvVertex> end(make(c.end, KvgVector3d{0.3, 0.4, 0}, c.endTolerance));
        KvHandleT<KvEdge> edge(new KvEdge(start.Get(), end.Get(), nullptr, KvgInterval(), 0.0));
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        coedge->SetEdge(edge.Get());
        KvHandleT<KvTopoContext> context(new KvTopoContext());
        KvHandleT<KvShell> shell(new KvShell());
        EXPECT_EQ(coedge->MergeEndVertexIntoStart(*context, *shell), 0);
        EXPECT_EQ(start->GetPoints().GetCount(), c.startPoints);
        if (c.start == Unique) {
            EXPECT_DOUBLE_EQ(start->GetTolerance(), c.widened);
        } else if (c.end == Unique) {
            const KvgVector3d beyond = start->GetPoints()[1];
            EXPECT_NEAR((beyond - KvgVector3d{0.6 * 1.25, 0.8 * 1.25, 0}).Length(), 0.0, 1e-15);
        }
        edge->SetEndVertex(nullptr);
        EXPECT_EQ(coedge->MergeEndVertexIntoStart(*context, *shell), 20);
    }
}

} // namespace
