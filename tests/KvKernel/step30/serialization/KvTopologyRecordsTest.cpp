// Topology records from a test writer: shared items by position, class checks on references, computed outer
// loops, the topology context's values and hostile counts and nesting.
#include "HeadReader.h"

#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvTopologyReader.h"
#include "support/PrcTopologyWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <utility>

namespace {

// A reading context whose current topology record and context are set, as while a topology context is read.
struct TopologyReader {
    // Each test writes its records before building this reader. The order in the body matters for
    // reading: the record that collects the items is opened first, then the record and the reader
    // are given the same context, which is the one a body read later reports.
    explicit TopologyReader(PrcTestWriter& w) : in(w, 8137) {
        record = &in.context.GetContextHelper().BeginContextSerialData();
        record->SetTopoContext(context.Get());
        in.reader.SetCurrentTopoContext(context.Get());
    }
    // A false return means the record was refused. A null reference is a successful read that
    // leaves out empty, so callers have to look at both.
    [[nodiscard]] bool Read(KvHandleT<KvTopoItem>& out) { return ReadTopologyItem(in.reader, out); }

    HeadReader in;
    KvHandleT<KvTopoContext> context{new KvTopoContext()};
    KvContextSerialData* record = nullptr;
};

// A unit cube: six faces of one loop each, twelve edges shared by their two coedges (the second names the first
// as neighbour), eight vertices shared by their edges; the last vertex is a multiple vertex.
void WriteCube(PrcTopologyWriter& t) {
    // Each row lists the corners of one face in order. Every edge is run through once in each
    // direction: 0 to 2 in the first row, 2 to 0 in the fifth. That is why the second coedge of an
    // edge can be written with the opposite orientation.
    const std::array<std::array<int, 4>, 6> loops = {
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
    // Both maps keep the positions that the writer gave to items when they were first written. A
    // later use writes only that position, which is how the file expresses sharing.
    std::map<int, std::uint32_t> vertices;
    std::map<std::pair<int, int>, std::pair<std::uint32_t, std::uint32_t>> edges; // edge, first coedge
    auto vertex = [&](int v) {
        if (vertices.count(v)) {
            t.Stored(vertices[v]);
            return;
        }
        // The bits of the corner number are its coordinates: 5 is binary 101, so x = 1, y = 0 and
        // z = 1.
        const double x = v & 1, y = (v >> 1) & 1, z = (v >> 2) & 1;
        // Corner 7 is written as a multiple vertex with two points, both (1, 1, 1), so that a
        // second vertex class passes through the same sharing and checks.
        if (v == 7) {
            vertices[v] = t.New(143);
            t.Bits().WriteUnsignedInteger(2);
            for (double d : {x, y, z, x, y, z})
                t.Bits().WriteDouble(d);
        } else {
            vertices[v] = t.UniqueVertex(x, y, z);
        }
    };
    t.BeginBrepData(0, 1);
    t.BeginConnex(1);
    t.BeginShell(false, 6);
    for (const std::array<int, 4>& loop : loops) {
        t.BeginFace(1, 0);
        t.BeginLoop(4);
        for (int k = 0; k < 4; ++k) {
            const int a = loop[k], b = loop[(k + 1) % 4];
            // Sorting the two corners gives both directions one key: 0 to 2 and 2 to 0 both become
            // (0, 2).
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            // The coedge takes its position before its edge does, because the edge is nested
            // inside it. Taking the numbers in another order would shift the positions that later
            // references use.
            const std::uint32_t coedge = t.New(147);
            // A neighbour of 0 says that none is named, which is the case for the first coedge on
            // an edge.
            std::uint32_t neighbour = 0;
            if (edges.count(key)) {
                t.Stored(edges[key].first);
                neighbour = edges[key].second;
                t.EndCoEdge(0);
            } else {
                edges[key] = {t.BeginEdge(), coedge};
                vertex(a);
                vertex(b);
                t.EndEdge();
                t.EndCoEdge(1);
            }
            t.Bits().WriteUnsignedInteger(neighbour);
        }
        // The orientation belongs to the shell's list and not to the face, so it follows once the
        // face and its loop are complete.
        t.Bits().WriteCharacter(1); // orientation of the face with the shell
    }
}

} // namespace

TEST(TopologyRecordsTest, ACubeSharesItsEdgesAndVerticesAndPassesTheChecks) {
    PrcTestWriter w;
    PrcTopologyWriter t(w);
    WriteCube(t);
    TopologyReader read(w);
    KvHandleT<KvTopoItem> item;
    ASSERT_TRUE(read.Read(item));
    EXPECT_EQ(read.in.reader.GetStatus(), 0u);
    // References to stored items add nothing to the table. The cube has 1 body, 1 connex, 1 shell,
    // 6 faces, 6 loops, 24 coedges, 12 edges and 8 vertices, which makes 59 items.
    EXPECT_EQ(read.record->GetTopologyItemCount(), t.Count());
    ASSERT_TRUE(item && item->IsKindOf(KvBrepData::kClassId));
    auto* body = static_cast<KvBrepData*>(item.Get());
    EXPECT_EQ(body->GetTopoContext(), read.context.Get());
    ASSERT_EQ(body->GetFaceCount(), 6u);
    KvgArrayOfHandle edges, vertices, coedges;
    EXPECT_EQ(body->CollectEdges(edges, nullptr), 0);
    EXPECT_EQ(body->CollectVertices(vertices, nullptr), 0);
    EXPECT_EQ(body->CollectCoEdges(coedges, nullptr), 0);
    EXPECT_EQ(edges.GetCount(), 12u);
    EXPECT_EQ(vertices.GetCount(), 8u);
    EXPECT_EQ(coedges.GetCount(), 24u);
    for (const KvHandle& handle : coedges) {
        const auto* coedge = static_cast<const KvCoEdge*>(handle.Get());
        // The first coedge on each edge was written without a neighbour. It can have one here only
        // if reading the second coedge also linked the first one back.
        ASSERT_NE(coedge->GetNextNeighbour(), nullptr);
        EXPECT_NE(coedge->GetNextNeighbour(), coedge);
        EXPECT_EQ(coedge->GetNextNeighbour()->GetEdge(), coedge->GetEdge());
        EXPECT_NE(coedge->GetLoop(), nullptr);
    }
    EXPECT_TRUE(body->CheckTopology(nullptr));
    KvShell* shell = body->GetConnex(0)->GetShell(0);
    // The record says the shell is not closed, and reading keeps that value. Only UpdateClosedFlag
    // works it out from the edges, each of which has two coedges here; its 0 means success, not
    // "open".
    EXPECT_EQ(shell->IsClosed(), 0);
    EXPECT_EQ(shell->UpdateClosedFlag(), 0);
    EXPECT_EQ(shell->IsClosed(), 1);
    EXPECT_EQ(body->CompleteVertices(), 0);
}

// Both faces are written with no loops. An outer index of 0 then names a loop that is not there
// and gives one marked as computed, while -1 asks for none and leaves the face without loops.
TEST(TopologyRecordsTest, OuterLoopIndexDecidesAComputedLoop) {
    struct Case {
        std::int32_t outer;
        std::uint32_t loops;
    };
    for (const Case& c : {Case{0, 1}, Case{-1, 0}}) {
        SCOPED_TRACE(c.outer);
        PrcTestWriter w;
        PrcTopologyWriter t(w);
        t.BeginFace(0, c.outer);
        TopologyReader read(w);
        KvHandleT<KvTopoItem> item;
        ASSERT_TRUE(read.Read(item));
        auto* face = static_cast<KvFace*>(item.Get());
        EXPECT_EQ(face->GetLoopCount(), c.loops);
        if (c.loops) {
            EXPECT_TRUE(face->GetLoop(0)->IsComputed());
        }
    }
}

TEST(TopologyRecordsTest, ReferencesOfTheWrongClass) {
    struct Case {
        const char* name;
        std::function<void(PrcTopologyWriter&)> write;
        bool read;
        // What the reference gives and what the table holds afterwards.
        bool item;
        // Counts what was registered, also by records that failed later. An item of the wrong
        // class stays in the table if it was read, while one refused unread is not added.
        std::uint32_t tableCount;
    };
    const std::vector<Case> cases = {
        {"stored index 0", [](PrcTopologyWriter& t) { t.Stored(0); }, true, false, 0},
        {"index past the table", [](PrcTopologyWriter& t) { t.Stored(5); }, true, false, 0},
        {"type code 0", [](PrcTopologyWriter& t) { t.Null(); }, true, false, 0},
        {"a wire body by reference goes through the schema", [](PrcTopologyWriter& t) { t.New(157); }, false, false, 0},
        {"an edge whose start vertex is a coedge keeps no start vertex",
         [](PrcTopologyWriter& t) {
             // The coedge in place of the start vertex is read in full and points back to the edge
             // that is still being read. Reading it keeps the stream in step, so the end vertex
             // after it is found. Edge, coedge and vertex make the 3 table entries.
             const std::uint32_t edge = t.BeginEdge();
             t.New(147);
             t.Stored(edge);
             t.EndCoEdge(1);
             t.UniqueVertex(1, 2, 3);
             t.EndEdge();
         },
         true, true, 3},
        {"a coedge whose UV curve is a line fails",
         [](PrcTopologyWriter& t) {
             // The coedge and its edge without vertices are registered before the curve is
             // reached, hence 2 entries although the read fails.
             t.New(147);
             t.BeginEdge();
             t.Null();
             t.Null();
             t.EndEdge();
             WriteNewRecord(t.Bits());
             WriteLine(t.Bits());
         },
         false, false, 2},
        {"a shell where a connex is required is refused unread",
         [](PrcTopologyWriter& t) {
             t.BeginBrepData(0, 1);
             t.BeginShell(false, 0);
         },
         false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        PrcTopologyWriter t(w);
        c.write(t);
        TopologyReader read(w);
        KvHandleT<KvTopoItem> item;
        EXPECT_EQ(read.Read(item), c.read);
        EXPECT_EQ(read.in.reader.GetStatus(), c.read ? 0u : 1u);
        EXPECT_EQ(item.Get() != nullptr, c.item);
        EXPECT_EQ(read.record->GetTopologyItemCount(), c.tableCount);
        // The cast relies on the edge case being the only row that gives an item. A new row with
        // an item of another class needs its own checks.
        if (c.item) {
            auto* edge = static_cast<KvEdge*>(item.Get());
            EXPECT_EQ(edge->GetStartVertex(), nullptr);
            EXPECT_NE(edge->GetEndVertex(), nullptr);
        }
    }
}

TEST(TopologyRecordsTest, BodyBoxFlagsShellOrientationsAndContextValues) {
    PrcTestWriter w;
    PrcTopologyWriter t(w);
    t.BeginBrepData(3, 1);
    t.BeginConnex(1);
    t.BeginShell(true, 1);
    t.BeginFace(0, -1);
    w.WriteCharacter(7);
    // The box is stored as floats although the file holds doubles. These values are exact in both,
    // so the comparison needs no margin.
    for (double v : {-1.5, -2.0, -3.0, 1.5, 2.0, 3.0})
        w.WriteDouble(v);
    WriteTopoContextHead(w, 13, 0.25, 0.5);
    TopologyReader read(w);
    KvHandleT<KvTopoItem> item;
    ASSERT_TRUE(read.Read(item));
    auto* body = static_cast<KvBrepData*>(item.Get());
    EXPECT_EQ(body->flags, KvBody::kBoxKind1);
    const float* box = body->GetStoredBox();
    EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{-1.5f, -2.0f, -3.0f, 1.5f, 2.0f, 3.0f}));
    // An orientation beyond the known values is unknown.
    EXPECT_EQ(body->GetConnex(0)->GetShell(0)->GetOrientation(0), 2);

    // The context follows the body in the same stream, so a body that took too many or too few
    // bits would spoil these values. The type code has to be taken off first, since Read starts
    // after it.
    std::uint32_t code = 0;
    ASSERT_TRUE(read.in.reader.ReadUnsignedInteger(code));
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    ASSERT_TRUE(context->Read(read.in.reader));
    // 13 was written, which is 8 + 4 + 1; the 5 expected here is 4 + 1, without bit 3. The
    // thickness below is 0.25 x 100 = 25.
    EXPECT_EQ(context->GetBehaviour(), 5);
    EXPECT_EQ(context->GetGranularity(), 0.25);
    EXPECT_EQ(context->GetTolerance(), 0.5);
    EXPECT_EQ(context->GetSmallestFaceThickness(), 25.0);
    EXPECT_EQ(context->GetScale(), 1.0);
    EXPECT_EQ(context->AreValuesSet(), 1);
}

TEST(TopologyRecordsTest, HostileCountsAndNestingFailWithStatusOne) {
    // The largest 32-bit value, for which nothing follows in the stream. The reader has to end
    // with status 1 instead of making room for that many entries.
    constexpr std::uint32_t kHuge = 0xFFFFFFFFu;
    const std::vector<std::pair<const char*, std::function<void(PrcTopologyWriter&)>>> cases = {
        {"connexes", [](PrcTopologyWriter& t) { t.BeginBrepData(0, kHuge); }},
        {"shells", [](PrcTopologyWriter& t) { t.BeginConnex(kHuge); }},
        {"faces", [](PrcTopologyWriter& t) { t.BeginShell(false, kHuge); }},
        {"loops", [](PrcTopologyWriter& t) { t.BeginFace(kHuge, 0); }},
        {"coedges", [](PrcTopologyWriter& t) { t.BeginLoop(kHuge); }},
        {"points of a multiple vertex",
         [](PrcTopologyWriter& t) {
             t.New(143);
             t.Bits().WriteUnsignedInteger(kHuge);
         }},
        {"connexes nested 100,000 deep",
         [](PrcTopologyWriter& t) {
             t.BeginBrepData(0, 1);
             for (int i = 0; i < 100000; ++i)
                 t.BeginConnex(1);
         }},
        {"edges as vertices nested 100,000 deep",
         [](PrcTopologyWriter& t) {
             // Each edge stands where the previous one expects its start vertex, and an item of
             // the wrong class is still read there, so only the nesting limit ends the descent.
             for (int i = 0; i < 100000; ++i)
                 t.BeginEdge();
         }},
    };
    for (const auto& [name, write] : cases) {
        SCOPED_TRACE(name);
        PrcTestWriter w;
        PrcTopologyWriter t(w);
        write(t);
        TopologyReader read(w);
        KvHandleT<KvTopoItem> item;
        EXPECT_FALSE(read.Read(item));
        EXPECT_EQ(read.in.reader.GetStatus(), 1u);
        // The bound shows that reading stopped at the nesting limit: 100,000 nested records must
        // not leave 100,000 items in the table.
        EXPECT_LE(read.record->GetTopologyItemCount(), kKvMaxTopologyNesting + 1);
    }
}
