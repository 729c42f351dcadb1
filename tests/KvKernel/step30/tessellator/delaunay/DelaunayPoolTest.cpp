#include "KvKernel/step30/tessellator/delaunay/DelaunayPool.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/KvTriangulatorBuffers.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// The items a full traversal returns, in order.
std::vector<void*> Traverse(DelaunayPool& pool) {
    std::vector<void*> items;
    ResetPoolTraversal(pool);
    while (void* item = TraversePool(pool))
        items.push_back(item);
    return items;
}

class DelaunayPoolTest : public ::testing::Test {
protected:
    void TearDown() override { FreePoolBlocks(m_pool); }
    DelaunayPool m_pool;
};

TEST_F(DelaunayPoolTest, SizesOfTheTriangulatorPools) {
    ScopedTriangulatorFace face;
    const TriangulatorState& s = GetTriangulatorState();
    struct Expected {
        const DelaunayPool* pool;
        int itemBytes, itemsPerBlock, wordType;
    };
    for (const Expected& e : {Expected{&s.trianglePool, 72, 4092, 0}, Expected{&s.subsegmentPool, 56, 508, 0},
                              Expected{&s.vertexPool, 56, 4092, 1}}) {
        EXPECT_EQ(e.pool->itemBytes, e.itemBytes);
        EXPECT_EQ(e.pool->itemWords * 8, e.itemBytes);
        EXPECT_EQ(e.pool->itemsPerBlock, e.itemsPerBlock);
        EXPECT_EQ(e.pool->itemWordType, e.wordType);
        EXPECT_EQ(e.pool->alignBytes, 8);
        EXPECT_EQ(e.pool->items, 0);
    }
    // The dummy records sit aligned in their own allocations, linked to each other.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.dummyTriangle) % 8, 0u);
    EXPECT_NE(static_cast<void*>(s.dummyTriangle), s.dummyTriangleBlock);
    EXPECT_EQ(OrientedTriangle::Decode(s.dummyTriangle->neighbours[2]).triangle, s.dummyTriangle);
    EXPECT_EQ(OrientedSubsegment::Decode(s.dummyTriangle->subsegments[1]).subsegment, s.dummySubsegment);
    EXPECT_EQ(OrientedTriangle::Decode(s.dummySubsegment->triangles[0]).triangle, s.dummyTriangle);
}

// A block's first item lies past its link word at the next multiple of the alignment, a whole alignment further
// when that position is aligned already.
TEST_F(DelaunayPoolTest, FirstItemOfABlock) {
    DelaunayPool pool;
    pool.alignBytes = 8;
    struct Case {
        std::uintptr_t block;
        std::uintptr_t firstItem;
    };
    for (const Case& c : {Case{0x1000, 0x1010}, Case{0x1004, 0x1010}, Case{0x1001, 0x1010}, Case{0x1007, 0x1010}}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(FirstItemOfBlock(pool, reinterpret_cast<void**>(c.block))),
                  c.firstItem)
            << std::hex << c.block;
    }
    InitPool(m_pool, 72, 4092, 0, 4);
    EXPECT_EQ(FirstItemOfBlock(m_pool, m_pool.firstBlock), reinterpret_cast<char*>(m_pool.firstBlock) + 16);
}

// Freed items come back first, at their address and in their old traversal position; a traversal ends exactly
// at the next never-used item, whether or not the last block is full.
TEST_F(DelaunayPoolTest, ReuseAndTraversalOrder) {
    InitPool(m_pool, 16, 4, 0, 0);
    std::vector<void*> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(AllocateFromPool(m_pool));
    EXPECT_EQ(Traverse(m_pool), taken) << "last block full: the traversal stops at its end";
    EXPECT_EQ(*m_pool.firstBlock, nullptr) << "no block is made before it is needed";

    FreeToPool(m_pool, taken[1]);
    FreeToPool(m_pool, taken[2]);
    EXPECT_EQ(m_pool.items, 2);
    EXPECT_EQ(Traverse(m_pool), taken) << "freed items are still met in their place";
    EXPECT_EQ(AllocateFromPool(m_pool), taken[2]) << "last freed, first taken";
    EXPECT_EQ(AllocateFromPool(m_pool), taken[1]);
    EXPECT_EQ(m_pool.maxItems, 4);

    taken.push_back(AllocateFromPool(m_pool));
    EXPECT_EQ(m_pool.items, 5);
    EXPECT_EQ(taken.back(), FirstItemOfBlock(m_pool, static_cast<void**>(*m_pool.firstBlock)));
    EXPECT_EQ(Traverse(m_pool), taken) << "into the second block, and no further than its one item";
}

// A pool prepared again for the same items keeps its blocks and hands its items out from the first position on;
// more items per block or another item size set it up anew; trimming keeps the first block only.
TEST_F(DelaunayPoolTest, PreparedAgainKeepsItsBlocks) {
    InitPool(m_pool, 16, 4, 0, 0);
    std::vector<void*> taken;
    for (int i = 0; i < 6; ++i)
        taken.push_back(AllocateFromPool(m_pool));
    FreeToPool(m_pool, taken[3]);
    void** first = m_pool.firstBlock;
    void* second = *first;
    ASSERT_NE(second, nullptr);

    PreparePool(m_pool, 16, 3, 0, 4);
    EXPECT_EQ(m_pool.firstBlock, first);
    EXPECT_EQ(m_pool.items, 0);
    EXPECT_EQ(m_pool.maxItems, 0);
    EXPECT_TRUE(Traverse(m_pool).empty());
    std::vector<void*> again;
    for (int i = 0; i < 6; ++i)
        again.push_back(AllocateFromPool(m_pool));
    EXPECT_EQ(again, taken) << "the freed item is no longer on the dead stack; the second block is used again";
    EXPECT_EQ(*static_cast<void**>(second), nullptr) << "no third block";
    EXPECT_EQ(GetPoolItemByPosition(m_pool, 5), taken[4]);

    TrimPool(m_pool);
    EXPECT_EQ(m_pool.firstBlock, first);
    EXPECT_EQ(*m_pool.firstBlock, nullptr);
    EXPECT_EQ(m_pool.items, 0);
    EXPECT_EQ(AllocateFromPool(m_pool), taken[0]);

    struct Case {
        int itemBytes, itemsPerBlock, itemWords;
    };
    for (const Case& c : {Case{16, 8, 2}, Case{24, 8, 3}}) {
        PreparePool(m_pool, c.itemBytes, c.itemsPerBlock, 0, 0);
        EXPECT_EQ(m_pool.itemsPerBlock, c.itemsPerBlock);
        EXPECT_EQ(m_pool.itemWords, c.itemWords);
        EXPECT_EQ(m_pool.items, 0);
        EXPECT_EQ(AllocateFromPool(m_pool), FirstItemOfBlock(m_pool, m_pool.firstBlock));
    }
}

// The triangulator's pools take blocks sized from the face's sample count (the most items without one), serve
// later faces without taking memory, and link the dummy records anew for each face.
TEST_F(DelaunayPoolTest, TriangulatorPoolsSizedFromTheFaceAndKept) {
    TriangulatorState& s = GetTriangulatorState();
    FreeTriangulatorPools();
    struct Case {
        std::uint64_t samples;
        int triangles, subsegments, vertices;
    } cases[] = {{0, 32, 32, 32}, {20, 64, 32, 32}, {1000, 2048, 508, 1024}, {kSampleCountNotGiven, 4092, 508, 4092}};
    for (const Case& c : cases) {
        FreeTriangulatorPools();
        InitTriangulator(c.samples);
        EXPECT_EQ(s.trianglePool.itemsPerBlock, c.triangles) << c.samples;
        EXPECT_EQ(s.subsegmentPool.itemsPerBlock, c.subsegments) << c.samples;
        EXPECT_EQ(s.vertexPool.itemsPerBlock, c.vertices) << c.samples;
        ReleaseTriangulatorWork();
    }
    InitTriangulator(1000);
    for (int i = 0; i < 1100; ++i)
        AddTriangulatorVertex(i, 0.5 * i);
    s.dummyTriangle->neighbours[0] = reinterpret_cast<DelaunayWord>(GetVertexBySerial(3));
    s.dummySubsegment->marker = 2;
    ReleaseTriangulatorWork();
    EXPECT_EQ(*s.vertexPool.firstBlock, nullptr) << "the block the face added is gone";
    const void* blocks[] = {s.trianglePool.firstBlock, s.subsegmentPool.firstBlock, s.vertexPool.firstBlock,
                            s.dummyTriangle, s.dummySubsegment};
    {
        KvgScopedAllocationFailure failFirst(0);
        InitTriangulator(300);
    }
    const void* again[] = {s.trianglePool.firstBlock, s.subsegmentPool.firstBlock, s.vertexPool.firstBlock,
                           s.dummyTriangle, s.dummySubsegment};
    EXPECT_TRUE(std::equal(std::begin(blocks), std::end(blocks), std::begin(again)));
    EXPECT_EQ(OrientedTriangle::Decode(s.dummyTriangle->neighbours[0]).triangle, s.dummyTriangle);
    EXPECT_EQ(s.dummySubsegment->marker, 0);
    EXPECT_EQ(s.vertexPool.items, 0);
    ReleaseTriangulatorWork();
    FreeTriangulatorPools();
    EXPECT_EQ(s.trianglePool.firstBlock, nullptr);
    EXPECT_EQ(s.dummyTriangle, nullptr);
}

// GetVertexBySerial finds the n-th vertex in pool order, across the 4092-item block boundary.
TEST_F(DelaunayPoolTest, VertexBySerialAcrossBlocks) {
    ScopedTriangulatorFace face;
    std::vector<DelaunayVertex*> made;
    for (int i = 0; i < 4100; ++i)
        made.push_back(AddTriangulatorVertex(i, 0.5 * i));
    for (int serial : {1, 4091, 4092, 4093, 4100}) {
        DelaunayVertex* v = GetVertexBySerial(serial);
        ASSERT_EQ(v, made[serial - 1]) << serial;
        EXPECT_EQ(v->mark, serial);
    }
    EXPECT_EQ(GetVertexBySerial(0), nullptr);
    EXPECT_EQ(GetVertexBySerial(4101), nullptr);
    // Renumbering after a vertex died counts only the live ones, in pool order.
    FreeVertex(made[10]);
    NumberVertices();
    EXPECT_EQ(made[9]->mark, 10);
    EXPECT_EQ(made[10]->mark, DeadVertexMark);
    EXPECT_EQ(made[11]->mark, 11);
    EXPECT_EQ(made[4099]->mark, 4099);
}

// Longest first; equal lengths compare equal (nothing depends on the order the sort leaves them in).
TEST_F(DelaunayPoolTest, CompareByLengthDescending) {
    struct Case {
        double a, b;
        int expected;
    };
    for (const Case& c : {Case{2.0, 1.0, -1}, Case{1.0, 2.0, 1}, Case{3.5, 3.5, 0}, Case{0.0, -0.0, 0}}) {
        const SubsegmentLengthRecord a{nullptr, c.a}, b{nullptr, c.b};
        EXPECT_EQ(CompareByLengthDescending(&a, &b), c.expected) << c.a << " " << c.b;
    }
    SubsegmentLengthRecord list[5] = {{nullptr, 1.0}, {nullptr, 9.0}, {nullptr, 4.0}, {nullptr, 9.0}, {nullptr, 0.5}};
    std::qsort(list, 5, sizeof(list[0]), CompareByLengthDescending);
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_GE(list[i].squaredLength, list[i + 1].squaredLength);
}

// A subsegment put on an edge links both triangles with their sides and keeps the mark bits of the words it
// replaces; putting it on again marks it as inserted twice.
TEST_F(DelaunayPoolTest, InsertSubsegmentKeepsMarkBits) {
    ScopedTriangulatorFace face;
    DelaunayVertex* a = AddTriangulatorVertex(0, 0);
    DelaunayVertex* b = AddTriangulatorVertex(1, 0);
    const OrientedTriangle t = MakeTriangle();
    const OrientedTriangle u = MakeTriangle();
    t.SetOrigin(WordOfVertex(a));
    t.SetDestination(WordOfVertex(b));
    u.SetOrigin(WordOfVertex(b));
    u.SetDestination(WordOfVertex(a));
    Bond(t, u);
    t.triangle->subsegments[0] |= 2; // infected
    u.triangle->subsegments[0] |= 2;
    InsertSubsegment(t, 1);
    const OrientedSubsegment st = SubsegmentOf(t);
    const OrientedSubsegment su = SubsegmentOf(u);
    ASSERT_NE(st.subsegment, GetTriangulatorState().dummySubsegment);
    EXPECT_EQ(st.subsegment, su.subsegment);
    EXPECT_EQ(st.side, 0);
    EXPECT_EQ(su.side, 1);
    EXPECT_EQ(t.triangle->subsegments[0] & 2, 2u);
    EXPECT_EQ(u.triangle->subsegments[0] & 2, 2u);
    EXPECT_EQ(st.Origin(), b) << "side 0 runs from the triangle's destination";
    EXPECT_EQ(st.Destination(), a);
    EXPECT_EQ(st.subsegment->marker, 2);
    InsertSubsegment(u, 0);
    EXPECT_EQ(st.subsegment->marker, 3);
    EXPECT_EQ(GetTriangulatorState().subsegmentPool.items, 1);
}

} // namespace
