// Compressed B-rep bodies written by the test encoder from the stored layout and read through the body entry
// point: shared topology through forward references, the co-edge orientation rule, the version gates, progress
// and cancel, and bad input.
#include "tests/support/BodyMesh.h"
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFace.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The base part of a body without base information and behaviour 0 (authoring 6300 and later).
void PutBasePart(PrcTestWriter& out) {
    out.WriteBoolean(false);
    out.WriteCharacter(0);
}

// A plane face record up to its loops: kind, nx, ny, sign of nz, orientation, has-loops.
void PutAnaPlane(PrcTestWriter& out, const KvgVector3d& normal, bool iso = false, bool orientation = true) {
    PutQZRecordKind(out, iso ? 1001111 : 1001121);
    out.WriteDouble(normal.x);
    out.WriteDouble(normal.y);
    out.WriteBoolean(normal.z >= 0.0);
    out.WriteBoolean(orientation);
    if (!iso)
        out.WriteBoolean(true);
}

// Faces as vertex cycles; each edge is defined by the last co-edge that uses it (earlier uses refer to it ahead
// of its definition), each vertex by the last edge definition that writes it.
struct PolyhedronPlan {
    std::vector<KvgVector3d> points;
    std::vector<std::vector<int>> faces;
    std::vector<KvgVector3d> normals;
    // Extra loops per face: single vertices forming point loops (a zero-length line from the vertex to itself).
    std::map<int, int> pointLoops;
    // Per face, when given: its orientation in the shell and its loop's orientation with the surface (1 and 1
    // otherwise).
    std::vector<std::pair<bool, bool>> orientations;
};

// The topology section and what follows for a format version: the shells and faces, the Iso flags (5298 on),
// the face base information (5073 on).
void PutPolyhedron(PrcTestWriter& out, const PolyhedronPlan& plan, std::uint32_t format, std::uint32_t width,
                   std::uint32_t isoVertexTotal, std::uint32_t isoEdgeTotal) {
    using EdgeKey = std::pair<int, int>;
    const auto key = [](int a, int b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; };
    // The co-edge uses in stream order.
    struct Use {
        int from, to;
    };
    std::vector<Use> uses;
    for (std::size_t f = 0; f < plan.faces.size(); ++f) {
        const auto& cycle = plan.faces[f];
        for (std::size_t k = 0; k < cycle.size(); ++k)
            uses.push_back({cycle[k], cycle[(k + 1) % cycle.size()]});
        if (plan.pointLoops.count(int(f)))
            uses.push_back({plan.pointLoops.at(int(f)), plan.pointLoops.at(int(f))});
    }
    std::map<EdgeKey, std::size_t> lastUse;
    for (std::size_t u = 0; u < uses.size(); ++u)
        lastUse[key(uses[u].from, uses[u].to)] = u;
    // Edge indices in definition order; vertex writes in stream order.
    std::map<EdgeKey, std::uint32_t> edgeIndex;
    std::vector<int> vertexWrites;
    for (std::size_t u = 0; u < uses.size(); ++u)
        if (lastUse[key(uses[u].from, uses[u].to)] == u && uses[u].from != uses[u].to) {
            edgeIndex[key(uses[u].from, uses[u].to)] = isoEdgeTotal + std::uint32_t(edgeIndex.size());
            vertexWrites.push_back(uses[u].from);
            vertexWrites.push_back(uses[u].to);
        }
    std::map<int, std::size_t> lastWrite;
    for (std::size_t w = 0; w < vertexWrites.size(); ++w)
        lastWrite[vertexWrites[w]] = w;
    std::map<int, std::uint32_t> vertexIndex;
    std::uint32_t counter = format >= 5298 ? isoVertexTotal : 0;
    for (std::size_t w = 0; w < vertexWrites.size(); ++w)
        if (lastWrite[vertexWrites[w]] == w)
            vertexIndex[vertexWrites[w]] = counter++;
    // A point loop's own vertex (on the last face, after every other definition) is written whole, then referred
    // to.
    for (const auto& entry : plan.pointLoops)
        vertexIndex[entry.second] = counter++;

    out.WriteBoolean(true); // one connex, one shell
    out.WriteBoolean(false);
    PutQZWidthPrefixed(out, std::uint32_t(plan.faces.size()));
    std::size_t u = 0;
    std::size_t w = 0;
    const auto putVertex = [&](int v) {
        if (lastWrite[v] == w)
            PutQZNewVertex(out, plan.points[std::size_t(v)]);
        else
            PutQZVertexIndex(out, vertexIndex[v], width);
        ++w;
    };
    const auto putUse = [&]() {
        const Use& use = uses[u];
        if (use.from == use.to) {
            PutQZNewLineEdgeStart(out);
            PutQZNewVertex(out, plan.points[std::size_t(use.from)]);
            PutQZVertexIndex(out, vertexIndex[use.from], width);
        } else if (lastUse[key(use.from, use.to)] == u) {
            PutQZNewLineEdgeStart(out);
            putVertex(use.from);
            putVertex(use.to);
        } else {
            PutQZEdgeIndex(out, edgeIndex[key(use.from, use.to)], width);
        }
        ++u;
    };
    for (std::size_t f = 0; f < plan.faces.size(); ++f) {
        const std::pair<bool, bool> orientation =
            f < plan.orientations.size() ? plan.orientations[f] : std::pair<bool, bool>{true, true};
        PutAnaPlane(out, plan.normals[f], false, orientation.first);
        out.WriteBoolean(orientation.second);
        for (std::size_t k = 0; k < plan.faces[f].size(); ++k)
            putUse();
        if (plan.pointLoops.count(int(f))) {
            PutQZEndOfLoop(out);
            out.WriteBoolean(true);
            putUse();
        }
        PutQZEndOfFace(out);
    }
    if (format >= 5298)
        for (std::size_t f = 0; f < plan.faces.size(); ++f)
            out.WriteBoolean(false);
    if (format >= 5073)
        for (std::size_t f = 0; f < plan.faces.size(); ++f)
            out.WriteBoolean(false);
}

PolyhedronPlan Cube() {
    PolyhedronPlan plan;
    for (int v = 0; v < 8; ++v)
        plan.points.push_back(KvgVector3d{1.0 + (v >> 2 & 1), 1.0 + (v >> 1 & 1), 1.0 + (v & 1)});
    plan.faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    plan.normals = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    return plan;
}

struct BodyRead {
    bool read = false;
    std::uint32_t status = 0;
    KvHandleT<KvBrepData> body{new KvBrepData};
    KvHandleT<KvTopoContext> current{new KvTopoContext(5)};
};

// Reads the body bytes at the version (authoring; below 6300 the legacy word too) with a current context.
void ReadBody(const std::vector<std::uint8_t>& bytes, std::uint32_t version, BodyRead& out,
              const std::function<void(KvDeserialization&)>& prepare = nullptr) {
    QZTestStream in(bytes, version);
    in.context.GetVersionRecord().legacy = version;
    in.reader.SetCurrentTopoContext(out.current.Get());
    if (prepare)
        prepare(in.reader);
    out.read = ReadQZBrepData(in.reader, out.body.Get());
    out.status = in.reader.GetStatus();
}

std::vector<std::uint8_t> CubeBody(std::uint32_t format, std::uint32_t isoVertexTotal = 0) {
    PrcTestWriter out;
    if (format >= 6300)
        PutBasePart(out);
    QZTestBodyHeader header;
    header.indexWidth = 5;
    header.isoVertexTotal = isoVertexTotal;
    PutQZBodyHeader(out, header, format);
    PutPolyhedron(out, Cube(), format, header.indexWidth, isoVertexTotal, 0);
    return out.Finish();
}

KvgVector3d PointOf(const KvHandleT<KvVertex>& vertex) {
    KvgVector3d p;
    if (vertex)
        vertex->GetPoint(p);
    return p;
}

KvShell* OnlyShell(const KvBrepData& body) {
    if (body.GetConnexCount() != 1 || body.GetConnex(0)->GetShellCount() != 1)
        return nullptr;
    return body.GetConnex(0)->GetShell(0);
}

// The cube with faces of both parities: a face whose orientation differs from its loop's runs its cycle the
// other way round, so that its co-edges still take the edges' directions by the orientation rule.
PolyhedronPlan MixedCube() {
    PolyhedronPlan plan = Cube();
    plan.orientations = {{true, true}, {false, true}, {false, false}, {true, false}, {true, true}, {false, false}};
    for (std::size_t f = 0; f < plan.faces.size(); ++f)
        if (plan.orientations[f].first != plan.orientations[f].second)
            std::reverse(plan.faces[f].begin() + 1, plan.faces[f].end());
    return plan;
}

TEST(QZBrepBody, ACubeOfSixPlanesSharesItsEdgesAndVerticesThroughForwardReferences) {
    struct Case {
        std::uint32_t format;
        bool mixed;
    };
    for (const Case& c : {Case{6300, false}, Case{5298, false}, Case{5072, false}, Case{6300, true}}) {
        const std::uint32_t format = c.format;
        SCOPED_TRACE(format);
        SCOPED_TRACE(c.mixed ? "faces of both parities" : "all faces and loops 1");
        const PolyhedronPlan plan = c.mixed ? MixedCube() : Cube();
        PrcTestWriter out;
        if (format >= 6300)
            PutBasePart(out);
        QZTestBodyHeader header;
        header.indexWidth = 5;
        PutQZBodyHeader(out, header, format);
        PutPolyhedron(out, plan, format, header.indexWidth, 0, 0);
        BodyRead r;
        ReadBody(out.Finish(), format, r);
        ASSERT_TRUE(r.read) << r.status;
        KvShell* shell = OnlyShell(*r.body);
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->IsClosed(), 1);
        ASSERT_EQ(shell->GetFaceCount(), 6u);
        std::set<const KvEdge*> edges;
        std::set<const KvVertex*> vertices;
        for (std::uint32_t f = 0; f < 6; ++f) {
            const KvFace* face = shell->GetFace(f);
            EXPECT_EQ(shell->GetOrientation(f), c.mixed ? plan.orientations[f].first : 1);
            ASSERT_EQ(face->GetLoopCount(), 1u);
            ASSERT_NE(face->GetSurface(), nullptr);
            EXPECT_EQ(face->GetSurface()->GetClassId(), KvgPlane::kClassId);
            // The reader's links are gone.
            EXPECT_EQ(GetQZLinkedRecord(face), nullptr);
            const KvLoop* loop = face->GetLoop(0);
            ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
            for (std::uint32_t k = 0; k < 4; ++k) {
                const KvCoEdge* coedge = loop->GetCoEdge(k);
                const KvCoEdge* next = loop->GetCoEdge((k + 1) % 4);
                KvHandleT<KvVertex> s0, e0, s1, e1;
                coedge->GetEdgeStartVertex(s0);
                coedge->GetEdgeEndVertex(e0);
                next->GetEdgeStartVertex(s1);
                next->GetEdgeEndVertex(e1);
                // Each co-edge ends where the next begins, in loop direction.
                ASSERT_LE(coedge->GetOrientationWithLoop(), 1);
                const KvVertex* end = coedge->GetOrientationWithLoop() == 1 ? e0.Get() : s0.Get();
                const KvVertex* start = next->GetOrientationWithLoop() == 1 ? s1.Get() : e1.Get();
                EXPECT_EQ(end, start);
                const KvgVector3d at = PointOf(coedge->GetOrientationWithLoop() == 1 ? s0 : e0);
                const KvgVector3d want = plan.points[std::size_t(plan.faces[f][k])];
                EXPECT_EQ(at, want);
                // The two uses of an edge: opposite flags when their faces have the same parity.
                const KvCoEdge* partner = coedge->GetNextNeighbour();
                ASSERT_NE(partner, nullptr);
                EXPECT_EQ(partner->GetNextNeighbour(), coedge);
                if (!c.mixed) {
                    EXPECT_NE(partner->GetOrientationWithLoop(), coedge->GetOrientationWithLoop());
                }
                // Every edge has its line between its vertices, built when its last vertex was known.
                const KvEdge* edge = coedge->GetEdge();
                ASSERT_NE(edge->GetCurve(), nullptr);
                EXPECT_EQ(edge->GetCurve()->GetClassId(), KvgLine::kClassId);
                KvgVector3d p, q;
                ASSERT_EQ(coedge->GetEdgeEndPoints(p, q), 0);
                EXPECT_NEAR((p - PointOf(s0)).Length(), 0.0, 1e-12);
                EXPECT_NEAR((q - PointOf(e0)).Length(), 0.0, 1e-12);
                EXPECT_EQ(edge->GetTolerance(), 0.01);
                EXPECT_EQ(GetQZLinkedRecord(edge), nullptr);
                edges.insert(edge);
                vertices.insert(s0.Get());
                vertices.insert(e0.Get());
            }
        }
        EXPECT_EQ(edges.size(), 12u);
        EXPECT_EQ(vertices.size(), 8u);
        // No vertex is left at the origin by a forward reference.
        for (const KvVertex* v : vertices) {
            KvgVector3d p;
            v->GetPoint(p);
            EXPECT_GE(p.x, 1.0);
        }
        EXPECT_EQ(QZCurveRecordList().GetCount(), 0u);
        EXPECT_EQ(QZFaceRecordList().GetCount(), 0u);
        EXPECT_EQ(GetQZCoEdgeFaceMap(), nullptr);
        EXPECT_EQ(r.body->GetTopoContext()->IsFromCompressedData(), 1);
    }
}

// The cube meshed through the face driver: its faces share every edge's samples, so each mesh edge (by pool
// offset) bounds two triangles, with faces of one parity and of both.
TEST(QZBrepBody, TheCubeMeshesWatertight) {
    for (const bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "faces of both parities" : "all faces and loops 1");
        PrcTestWriter out;
        PutBasePart(out);
        QZTestBodyHeader header;
        header.indexWidth = 5;
        PutQZBodyHeader(out, header, 6300);
        PutPolyhedron(out, mixed ? MixedCube() : Cube(), 6300, header.indexWidth, 0, 0);
        BodyRead r;
        ReadBody(out.Finish(), 6300, r);
        ASSERT_TRUE(r.read) << r.status;
        const BodyMesh m = MeshBody(*r.body, 0.1);
        EXPECT_EQ(m.dropped, 0u);
        EXPECT_EQ(m.triangulated, std::vector<std::int32_t>(6, 0));
        ASSERT_GT(m.triangles, 0u);
        std::uint32_t notTwice = 0;
        for (const auto& [edge, uses] : m.edgeUses)
            if (uses != 2)
                ++notTwice;
        EXPECT_EQ(notTwice, 0u);
        EXPECT_NEAR(m.area, 6.0, 0.001 * 6.0);
    }
}

TEST(QZBrepBody, VersionGates) {
    // 5298: with an Iso vertex total of 10 the first vertex of an Ana face takes index 10.
    {
        BodyRead r;
        ReadBody(CubeBody(5298, 10), 5298, r);
        ASSERT_TRUE(r.read);
        EXPECT_EQ(OnlyShell(*r.body)->GetFaceCount(), 6u);
    }
    // Below 3279 the body gets a context of its own with behaviour 0; from 3279 the current one, behaviour
    // cleared. 3290 stores a divisor: context tolerance 0.5 / 5, QZ tolerance 0.5.
    struct Case {
        std::uint32_t version;
        bool ownContext;
        double contextTolerance;
    };
    for (const Case& c : {Case{3278, true, 0.1}, Case{3290, false, 0.1}, Case{3295, false, 0.5}}) {
        SCOPED_TRACE(c.version);
        PrcTestWriter out;
        QZTestBodyHeader header;
        header.tolerance = 0.5;
        header.divisor = 5;
        PutQZBodyHeader(out, header, c.version);
        PutPolyhedron(out, Cube(), c.version, header.indexWidth, 0, 0);
        BodyRead r;
        ReadBody(out.Finish(), c.version, r);
        ASSERT_TRUE(r.read);
        KvTopoContext* context = r.body->GetTopoContext();
        EXPECT_EQ(context == r.current.Get(), !c.ownContext);
        EXPECT_EQ(context->GetBehaviour() & 0x3, 0);
        EXPECT_DOUBLE_EQ(context->GetTolerance(), c.contextTolerance);
        EXPECT_EQ(*GetQZTolerance(), 0.5);
    }
}

// From 3098 a loop of one zero-length line from a vertex to itself loses its curve; before, it keeps it.
TEST(QZBrepBody, PointLoopsLoseTheirCurveFrom3098) {
    for (std::uint32_t format : {3097u, 3098u}) {
        SCOPED_TRACE(format);
        PolyhedronPlan plan = Cube();
        plan.points.push_back({1.5, 1.5, 2.0});
        plan.pointLoops[5] = 8;
        PrcTestWriter out;
        QZTestBodyHeader header;
        PutQZBodyHeader(out, header, format);
        PutPolyhedron(out, plan, format, header.indexWidth, 0, 0);
        BodyRead r;
        ReadBody(out.Finish(), format, r);
        ASSERT_TRUE(r.read) << r.status;
        const KvFace* face = OnlyShell(*r.body)->GetFace(5);
        ASSERT_EQ(face->GetLoopCount(), 2u);
        const KvEdge* edge = face->GetLoop(1)->GetCoEdge(0)->GetEdge();
        EXPECT_EQ(edge->GetStartVertex(), edge->GetEndVertex());
        EXPECT_EQ(edge->GetCurve() != nullptr, format < 3098);
    }
}

// Face progress mode 1 hands the callback each twentieth once, in order; a cancel word fails the shell.
int g_lastProgress = 0;
std::vector<int> g_progress;
void RecordProgress(int value) {
    g_progress.push_back(value);
    g_lastProgress = value;
}

TEST(QZBrepBody, ProgressPerFaceAndCancel) {
    KvSessionCallbacks callbacks{};
    callbacks.setProgressPosition = RecordProgress;
    std::uint32_t abort = 0;
    callbacks.abortFlag = &abort;
    g_progress.clear();
    BodyRead r;
    ReadBody(CubeBody(6300), 6300, r, [&callbacks](KvDeserialization& reader) {
        reader.GetProgress().observer = &callbacks;
        reader.faceProgressMode = 1;
        reader.faceTotal = 3;
    });
    ASSERT_TRUE(r.read);
    // Totals of 3: faces 1 to 3 give 6, 13, 20; faces past the total give 26, 33, 40.
    EXPECT_EQ(g_progress, (std::vector<int>{6, 13, 20, 26, 33, 40}));

    abort = 1;
    BodyRead cancelled;
    ReadBody(CubeBody(6300), 6300, cancelled,
             [&callbacks](KvDeserialization& reader) { reader.GetProgress().observer = &callbacks; });
    EXPECT_FALSE(cancelled.read);
    EXPECT_EQ(QZCurveRecordList().GetCount(), 0u);
}

// Bad input fails the body with status 1: no crash, hang or large allocation.
TEST(QZBrepBody, BadInputFailsTheBody) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> write;
    };
    const auto plane = [](PrcTestWriter& out) {
        PutBasePart(out);
        out.WriteDouble(0.01);
        PutQZWidthPrefixed(out, 32);
        PutQZUnsigned(out, 0, 32);
        PutQZUnsigned(out, 0, 32);
        out.WriteBoolean(true);
        out.WriteBoolean(true);
        PutAnaPlane(out, {0, 0, 1});
        out.WriteBoolean(true);
    };
    const std::vector<Case> cases = {
        {"index width 33",
         [](PrcTestWriter& out) {
             PutBasePart(out);
             out.WriteDouble(0.01);
             PutQZWidthPrefixed(out, 33);
         }},
        {"an edge index of 2^31 in a small body",
         [plane](PrcTestWriter& out) {
             plane(out);
             PutQZEdgeIndex(out, 0x80000000u, 32);
         }},
        {"a vertex index of 2^31 in a small body",
         [plane](PrcTestWriter& out) {
             plane(out);
             PutQZNewLineEdgeStart(out);
             PutQZVertexIndex(out, 0x80000000u, 32);
         }},
        {"an Ana vertex past an Iso total of 2^32 - 1",
         [](PrcTestWriter& out) {
             PutBasePart(out);
             out.WriteDouble(0.01);
             PutQZWidthPrefixed(out, 32);
             PutQZUnsigned(out, 0xFFFFFFFFu, 32);
             PutQZUnsigned(out, 0, 32);
             out.WriteBoolean(true);
             out.WriteBoolean(true);
             PutAnaPlane(out, {0, 0, 1});
             out.WriteBoolean(true);
             PutQZNewLineEdgeStart(out);
             PutQZNewVertex(out, {1, 2, 3});
         }},
        {"a face count of 2^31 - 1",
         [](PrcTestWriter& out) {
             PutBasePart(out);
             out.WriteDouble(0.01);
             PutQZWidthPrefixed(out, 1);
             PutQZUnsigned(out, 0, 1);
             PutQZUnsigned(out, 0, 1);
             out.WriteBoolean(true);
             out.WriteBoolean(false);
             PutQZWidthPrefixed(out, 0x7FFFFFFFu);
         }},
        {"a plane whose only loop is empty: its build finds no co-edge",
         [](PrcTestWriter& out) {
             PutBasePart(out);
             QZTestBodyHeader header;
             PutQZBodyHeader(out, header, 6300);
             out.WriteBoolean(true);
             out.WriteBoolean(true);
             PutAnaPlane(out, {0, 0, 1});
             out.WriteBoolean(true);
             PutQZEndOfFace(out);
             out.WriteBoolean(false);
             out.WriteBoolean(false);
         }},
        {"a short Iso loop",
         [](PrcTestWriter& out) {
             PutBasePart(out);
             out.WriteDouble(0.01);
             PutQZWidthPrefixed(out, 2);
             PutQZUnsigned(out, 2, 2);
             PutQZUnsigned(out, 1, 2);
             out.WriteBoolean(true);
             out.WriteBoolean(true);
             PutAnaPlane(out, {0, 0, 1}, true);
             out.WriteBoolean(true);
             PutQZNewLineEdgeStart(out);
             PutQZNewVertex(out, {0, 0, 0});
             PutQZNewVertex(out, {1, 0, 0});
             PutQZEndOfLoop(out);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter out;
        c.write(out);
        BodyRead r;
        ReadBody(out.Finish(), 6300, r);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(QZCurveRecordList().GetCount(), 0u);
        EXPECT_EQ(QZFaceRecordList().GetCount(), 0u);
        EXPECT_EQ(GetQZCoEdgeFaceMap(), nullptr);
    }
    // An Ana face flagged Iso contradicts its record.
    {
        std::vector<std::uint8_t> bytes;
        PrcTestWriter out;
        PutBasePart(out);
        QZTestBodyHeader header;
        PutQZBodyHeader(out, header, 6300);
        PolyhedronPlan plan = Cube();
        PutPolyhedron(out, plan, 6300, header.indexWidth, 0, 0);
        bytes = out.Finish();
        // Flip the first Iso flag: it follows the last face's end code, six flags before the six base bits.
        PrcTestWriter probe;
        PutBasePart(probe);
        PutQZBodyHeader(probe, header, 6300);
        PutPolyhedron(probe, plan, 6300, header.indexWidth, 0, 0);
        const std::uint64_t flag = probe.GetBitCount() - 12;
        probe.Finish();
        bytes[flag / 8] |= std::uint8_t(0x80u >> (flag % 8));
        BodyRead r;
        ReadBody(bytes, 6300, r);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.status, 1u);
    }
    // A null body.
    {
        QZTestStream in(CubeBody(6300), 6300);
        EXPECT_FALSE(ReadQZBrepData(in.reader, nullptr));
        EXPECT_EQ(in.reader.GetStatus(), 1u);
    }
}

} // namespace

namespace {

// An Iso record whose surface is the plane z = 0, standing in for the Iso surface builds: the face read with
// its two stored sides and the two computed ones.
class TestIsoPlane : public KvQZFace {
public:
    bool IsIso() const override { return true; }
    bool BuildSurface(KvFace* face) override {
        KvgPlane* plane = nullptr;
        if (KvgPlane::Create(KvgAxis2Placement(), &plane) != 0 || !plane)
            return false;
        const KvHandleT<KvgPlane> held(plane);
        face->SetSurface(plane);
        return true;
    }
};

TEST(QZBrepBody, AnIsoFaceGetsItsTwoComputedSides) {
    PrcTestWriter out;
    const std::uint32_t width = 3;
    out.WriteBoolean(true);     // face orientation
    out.WriteBoolean(true);     // loop orientation
    PutQZNewLineEdgeStart(out); // A: (0, 0, 0) to (1, 0, 0)
    PutQZNewVertex(out, {0, 0, 0});
    PutQZNewVertex(out, {1, 0, 0});
    PutQZNewLineEdgeStart(out); // B: (1, 0, 0) to (1, 1, 0)
    PutQZVertexIndex(out, 1, width);
    PutQZNewVertex(out, {1, 1, 0});
    out.WriteBoolean(true); // C and D are new, the far corner follows
    out.WriteBoolean(true);
    PutQZNewVertex(out, {0, 1, 0});
    QZTestStream in(out.Finish(), 6300);
    in.qz.Reset();
    in.qz.indexWidth = width;
    SetQZTolerances(0.01);
    ResetQZPointerMaps();
    const KvHandleT<KvBrepData> body(new KvBrepData);
    KvQZBrepDataReader reader(body.Get(), in.qz);
    const KvHandleT<KvFace> face(new KvFace);
    TestIsoPlane record;
    std::uint8_t orientation = 2;
    ASSERT_TRUE(record.Read(in.qz, &reader, face.Get(), orientation)) << in.reader.GetStatus();
    EXPECT_EQ(in.qz.faceKind, -1);
    EXPECT_EQ(orientation, 1);
    ASSERT_EQ(face->GetLoopCount(), 1u);
    const KvLoop* loop = face->GetLoop(0);
    ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
    const KvgVector3d corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const KvCoEdge* coedge = loop->GetCoEdge(k);
        EXPECT_EQ(coedge->GetOrientationWithLoop(), 1);
        KvHandleT<KvVertex> start, end;
        coedge->GetEdgeStartVertex(start);
        coedge->GetEdgeEndVertex(end);
        EXPECT_EQ(PointOf(start), corners[k]);
        EXPECT_EQ(PointOf(end), corners[(k + 1) % 4]);
        // The computed sides' curves run from their start to their end vertex.
        KvgVector3d p, q;
        ASSERT_EQ(coedge->GetEdgeEndPoints(p, q), 0);
        EXPECT_NEAR((p - corners[k]).Length(), 0.0, 1e-12);
        EXPECT_NEAR((q - corners[(k + 1) % 4]).Length(), 0.0, 1e-12);
    }
    KvHandleT<KvVertex> last, first;
    loop->GetCoEdge(3)->GetEdgeEndVertex(last);
    loop->GetCoEdge(0)->GetEdgeStartVertex(first);
    EXPECT_EQ(last.Get(), first.Get());
    EXPECT_EQ(in.qz.isoEdgeCounter, 4u);
    // The Iso marker, once.
    ASSERT_NE(face->GetAdditionalDataList(), nullptr);
    EXPECT_EQ(face->GetAdditionalDataList()->GetCount(), 1u);
    DeleteQZPointerMaps();
    ReleaseQZRecords();
}

// A seam used twice in one loop: the second use refers to the first and runs the other way.
TEST(QZBrepBody, ASeamUsedTwiceInOneLoopRunsBothWays) {
    PrcTestWriter out;
    PutBasePart(out);
    QZTestBodyHeader header;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(true);
    out.WriteBoolean(true);
    PutAnaPlane(out, {0, 0, 1});
    out.WriteBoolean(true);
    PutQZNewLineEdgeStart(out);
    PutQZNewVertex(out, {0, 0, 0});
    PutQZNewVertex(out, {0, 1, 0});
    PutQZEdgeIndex(out, 0, header.indexWidth);
    PutQZEndOfFace(out);
    out.WriteBoolean(false);
    out.WriteBoolean(false);
    BodyRead r;
    ReadBody(out.Finish(), 6300, r);
    ASSERT_TRUE(r.read) << r.status;
    const KvLoop* loop = OnlyShell(*r.body)->GetFace(0)->GetLoop(0);
    ASSERT_EQ(loop->GetCoEdgeCount(), 2u);
    EXPECT_EQ(loop->GetCoEdge(0)->GetEdge(), loop->GetCoEdge(1)->GetEdge());
    EXPECT_EQ(loop->GetCoEdge(0)->GetOrientationWithLoop(), 1);
    EXPECT_EQ(loop->GetCoEdge(1)->GetOrientationWithLoop(), 0);
}

} // namespace

namespace {

void PutTriangleFace(PrcTestWriter& out, const KvgVector3d (&corners)[3], std::uint32_t firstVertex,
                     std::uint32_t width) {
    PutQZAnaTriangleFace(out, {corners[0], corners[1], corners[2]}, firstVertex, width);
}

// Counted connexes of counted shells: each shell with its Iso flags, the faces' base information after the body.
TEST(QZBrepBody, ConnexesOfShellsWhenTheBodyIsNotASingleShell) {
    PrcTestWriter out;
    PutBasePart(out);
    QZTestBodyHeader header;
    PutQZBodyHeader(out, header, 6300);
    out.WriteBoolean(false);
    PutQZWidthPrefixed(out, 2);
    const KvgVector3d a[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const KvgVector3d b[3] = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    const KvgVector3d c[3] = {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}};
    PutQZWidthPrefixed(out, 1); // connex 0: one shell of two faces
    out.WriteBoolean(false);
    PutQZWidthPrefixed(out, 2);
    PutTriangleFace(out, a, 0, header.indexWidth);
    PutTriangleFace(out, b, 3, header.indexWidth);
    out.WriteBoolean(false);
    out.WriteBoolean(false);
    PutQZWidthPrefixed(out, 1); // connex 1: one shell of one face
    out.WriteBoolean(true);
    PutTriangleFace(out, c, 6, header.indexWidth);
    out.WriteBoolean(false);
    for (int f = 0; f < 3; ++f)
        out.WriteBoolean(false);
    BodyRead r;
    ReadBody(out.Finish(), 6300, r);
    ASSERT_TRUE(r.read) << r.status;
    ASSERT_EQ(r.body->GetConnexCount(), 2u);
    ASSERT_EQ(r.body->GetConnex(0)->GetShellCount(), 1u);
    ASSERT_EQ(r.body->GetConnex(1)->GetShellCount(), 1u);
    EXPECT_EQ(r.body->GetConnex(0)->GetShell(0)->GetFaceCount(), 2u);
    EXPECT_EQ(r.body->GetConnex(1)->GetShell(0)->GetFaceCount(), 1u);
    // Open triangles: no side has a partner.
    EXPECT_EQ(r.body->GetConnex(0)->GetShell(0)->IsClosed(), 0);
    const KvLoop* loop = r.body->GetConnex(1)->GetShell(0)->GetFace(0)->GetLoop(0);
    ASSERT_EQ(loop->GetCoEdgeCount(), 3u);
    KvHandleT<KvVertex> start, end;
    loop->GetCoEdge(2)->GetEdgeStartVertex(start);
    loop->GetCoEdge(2)->GetEdgeEndVertex(end);
    EXPECT_EQ(PointOf(start), c[2]);
    EXPECT_EQ(PointOf(end), c[0]);
    EXPECT_EQ(r.body->GetFaceCount(), 3u);
}

} // namespace
