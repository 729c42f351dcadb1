/*
 * Exercises stripes, the pool of points and the face data built on them. A stripe keeps offsets
 * into a pool together with (u,v) pairs, so the face tests build a pool, run corners through the
 * Loop helper and append the resulting arrays to a face. The face then answers questions about
 * those arrays: which loop is the outer one, whether a point lies inside, whether the stripes join
 * up and which box encloses them. FindOuterLoop and FindOuterLists return a status and leave their
 * result in the face for separate getters, so they are called again after the lists change.
 */
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessDataLClosed.h"
#include "KvKernel/step30/KvStripe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pool offset is not filled in here. KvStripe::AddSample writes it into the sample when the
// point goes into the pool.
KvTessSample Sample(double x, double y, double z, double u, double v) {
    KvTessSample s;
    s.point = {x, y, z};
    s.u = u;
    s.v = v;
    return s;
}

// A closed loop of one stripe through the (u,v) corners, each point at (u, v, 0) in the pool.
KvArrayOfStripes Loop(KvPoolOfPoints& pool, std::vector<KvUVPair> corners, bool close = true) {
    auto* stripe = new KvStripe;
    std::vector<KvTessSample> samples;
    // The samples are kept in a vector because AddSample updates them: the closing call below must
    // see the first sample with its pool offset already set.
    for (const KvUVPair& c : corners)
        samples.push_back(Sample(c.u, c.v, 0, c.u, c.v));
    for (KvTessSample& s : samples)
        KvStripe::AddSample(s, *stripe, pool);
    // Closing adds the same sample again, so four corners give five stripe points, the last with
    // the pool offset of the first. Without it the stripe stops at its last corner, which the
    // continuity and side list tests rely on.
    if (close)
        KvStripe::AddSample(samples.front(), *stripe, pool);
    KvArrayOfStripes loop;
    loop.Append(stripe);
    return loop;
}

} // namespace

// SetKind does not simply assign; the result depends on the bits already there. A new stripe has
// 3: asking for 1 gives 1, and asking that stripe for 2 gives 3 again, while asking a new stripe
// for 2 gives 2.
TEST(StripeTest, KindBits) {
    KvStripe stripe;
    EXPECT_EQ(stripe.GetKind(), 3);
    EXPECT_EQ(stripe.GetNumber(), -1);
    stripe.SetKind(1);
    EXPECT_EQ(stripe.GetKind(), 1);
    stripe.SetKind(2);
    EXPECT_EQ(stripe.GetKind(), 3);
    KvStripe other;
    other.SetKind(2);
    EXPECT_EQ(other.GetKind(), 2);
}

TEST(StripeTest, AddSamplePoolsOnceAndReverseSwapsSides) {
    KvPoolOfPoints pool;
    KvStripe stripe;
    KvTessSample a = Sample(1, 0, 0, 0.1, 0.2), b = Sample(2, 0, 0, 0.3, 0.4), c = Sample(3, 0, 0, 0.5, 0.6);
    EXPECT_EQ(KvStripe::AddSample(a, stripe, pool), 0u);
    // The second call finds the sample already pooled. The stripe grows to two points, but the
    // pool keeps its three coordinates, which is one point.
    EXPECT_EQ(KvStripe::AddSample(a, stripe, pool), 0u);
    EXPECT_EQ(a.poolOffset, 0u);
    EXPECT_EQ(pool.GetCoordinates().GetCount(), 3u);
    EXPECT_EQ(stripe.GetPointCount(), 2u);

    KvStripe abc;
    // The sample a still carries its offset from the calls above, so both stripes refer to the
    // same pooled point.
    KvStripe::AddSample(a, abc, pool);
    KvStripe::AddSample(b, abc, pool);
    KvStripe::AddSample(c, abc, pool);
    abc.AppendToSide({9, 1}, true);  // p
    abc.AppendToSide({8, 1}, false); // q
    abc.AppendToSide({7, 1}, false); // r
    // Reverse swaps the two side lists and also turns each one round. The true list {9} and the
    // false list {8, 7} become {7, 8} and {9}, and the offsets a, b, c become c, b, a.
    abc.Reverse();
    const std::uint32_t offsets[] = {c.poolOffset, b.poolOffset, a.poolOffset};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(abc.GetOffsets()[i], offsets[i]);
    // Point 0 must now be c in both respects, u = 0.5 from the stripe and x = 3 from the pool.
    // This fails if the offsets are reversed without the (u,v) pairs.
    KvStripePoint first;
    ASSERT_TRUE(abc.GetPoint(0, first, pool));
    EXPECT_FLOAT_EQ(first.u, 0.5f);
    EXPECT_EQ(first.x, 3.0f);
    ASSERT_EQ(abc.GetSide(true).GetCount(), 2u);
    EXPECT_EQ(abc.GetSide(true)[0].u, 7.0f);
    EXPECT_EQ(abc.GetSide(true)[1].u, 8.0f);
    ASSERT_EQ(abc.GetSide(false).GetCount(), 1u);
    EXPECT_EQ(abc.GetSide(false)[0].u, 9.0f);
    // With three points the last valid index is 2. An index past the end throws here instead of
    // giving false.
    EXPECT_THROW(abc.GetPoint(3, first, pool), KvStrongAssertFailed);

    KvHandleT<KvStripe> copy(abc.Clone());
    EXPECT_EQ(copy->GetNumber(), -1);
    EXPECT_EQ(copy->GetPointCount(), 3u);
    EXPECT_EQ(copy->GetSide(true).GetCount(), 2u);
}

TEST(StripeTest, PointsOutsideThePoolThrow) {
    KvPoolOfPoints pool;
    pool.AddPoint({0, 0, 0});
    KvArrayOfStripes array;
    auto* stripe = new KvStripe;
    array.Append(stripe);
    // The arrays are filled by hand because AddSample would only store offsets of pooled points.
    // Offsets and (u,v) pairs run in parallel, so one of each is appended.
    stripe->GetOffsets().Append(3);
    stripe->GetUV().Append({0, 0});
    EXPECT_THROW(array.CheckPoints(pool), KvStrongAssertFailed);
    // The pool holds a single point, so offset 0 is valid where 3 was not.
    stripe->GetOffsets()[0] = 0;
    EXPECT_NO_THROW(array.CheckPoints(pool));
    // A null stripe in the array fails the same check, even though the stripe before it is now
    // good.
    array.Append(nullptr);
    EXPECT_THROW(array.CheckPoints(pool), KvStrongAssertFailed);
}

TEST(TessDataTest, PointAccessNeedsAPool) {
    // Without a pool the point readers throw, while GetBoundingBox reports the lack through its
    // return value of -1.
    KvTessData empty;
    float x, y, z;
    EXPECT_THROW(empty.GetNumberOfPoints(), KvStrongAssertFailed);
    EXPECT_THROW(empty.GetPoint(0, x, y, z), KvStrongAssertFailed);
    KvBoundingBox box;
    EXPECT_EQ(empty.GetBoundingBox(box, nullptr), -1);

    auto* pool = new KvPoolOfPoints;
    pool->AddPoint({1, 2, 3});
    pool->AddPoint({4, 5, 6});
    KvTessData data(pool);
    EXPECT_EQ(data.GetNumberOfPoints(), 2u);
    ASSERT_TRUE(data.GetPoint(1, x, y, z));
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(z, 6.0f);
    // With a pool present, an index past the last point is an ordinary false, not an exception.
    // Callers have to check the result before using x, y and z.
    EXPECT_FALSE(data.GetPoint(2, x, y, z));
}

TEST(SolidFaceTessDataTest, OuterLoop) {
    auto* pool = new KvPoolOfPoints;
    KvHandleT<KvSolidFaceTessData> face(new KvSolidFaceTessData(pool, 0, 0xFFFF, 0));
    // A face without loops gives -1, and GetOuterLoops leaves the array empty.
    EXPECT_EQ(face->FindOuterLoop(), -1);
    KvgArrayOfUInt outer;
    face->GetOuterLoops(outer);
    EXPECT_TRUE(outer.IsEmpty());

    // The hole first, then the square around it.
    face->GetStripeArrayList().Append(Loop(*pool, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
    // The 0 returned here means success; it is not the loop's index. The difference shows below,
    // where the call still returns 0 but the outer loop has index 1.
    EXPECT_EQ(face->FindOuterLoop(), 0);
    face->GetOuterLoops(outer);
    ASSERT_EQ(outer.GetCount(), 1u);
    EXPECT_EQ(outer[0], 0u);

    face->GetStripeArrayList().Append(Loop(*pool, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The search runs again because a loop was added. The hole's first corner (4, 4) lies inside
    // the square, while the square's (0, 0) lies outside the hole, so loop 1 is the outer one
    // despite being added last.
    EXPECT_EQ(face->FindOuterLoop(), 0);
    EXPECT_EQ(face->GetOuterLoopIndex(), 1);
    EXPECT_TRUE(face->IsInsideStripeList(1, {5, 5}));
    EXPECT_FALSE(face->IsInsideStripeList(0, {2, 2}));
    // There are two lists, so index 2 is past the end and simply counts as not inside.
    EXPECT_FALSE(face->IsInsideStripeList(2, {5, 5}));

    // Two loops side by side: neither holds the other, so the larger box wins.
    KvHandleT<KvSolidFaceTessData> apart(new KvSolidFaceTessData(pool, 0, 0xFFFF, 0));
    apart->GetStripeArrayList().Append(Loop(*pool, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // This box is 3 by 3 against 1 by 1 for the first loop, which makes index 1 the expected
    // answer.
    apart->GetStripeArrayList().Append(Loop(*pool, {{5, 0}, {8, 0}, {8, 3}, {5, 3}}));
    EXPECT_EQ(apart->FindOuterLoop(), 0);
    EXPECT_EQ(apart->GetOuterLoopIndex(), 1);
}

TEST(SolidFaceTessDataTest, InsideStripeListParity) {
    auto* pool = new KvPoolOfPoints;
    KvHandleT<KvSolidFaceTessData> face(new KvSolidFaceTessData(pool, 0, 0xFFFF, 0));
    // The order of the Append calls below fixes the list numbers used in the case table: 0 is the
    // square, 1 the hole, 2 the empty list, 3 the one with an empty last stripe and 4 the one
    // closed through its side list.
    KvgArrayOfArrayOfStripes& lists = face->GetStripeArrayList();
    lists.Append(Loop(*pool, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    lists.Append(Loop(*pool, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
    lists.Append(KvArrayOfStripes());
    // A list whose last stripe has no points.
    KvArrayOfStripes emptyLast = Loop(*pool, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The first stripe alone would enclose (5, 2), yet the expected answer for this list is false
    // because its last stripe is empty.
    emptyLast.Append(new KvStripe);
    lists.Append(emptyLast);
    // A square closed through its stripe's trailing side list.
    KvArrayOfStripes sided = Loop(*pool, {{0, 0}, {10, 0}, {10, 10}}, false);
    for (KvUVPair p : {KvUVPair{10, 10}, KvUVPair{0, 10}, KvUVPair{0, 0}})
        sided.GetStripe(0)->AppendToSide(p, false);
    lists.Append(sided);
    // The expected values follow from counting the segments above the point, with an odd count
    // meaning inside. For list 0, (5, 2) has only the top edge above it and is inside, while (5,
    // -1) has the bottom and the top and is outside. For list 1, (5, 2) lies below both v = 4 and
    // v = 6, so it is outside the hole.
    struct Case {
        const char* what;
        std::uint32_t list;
        KvUVPair p;
        bool inside;
    } cases[] = {
        {"inside the square", 0, {5, 2}, true},
        {"outside the square", 0, {12, 5}, false},
        {"below the square", 0, {5, -1}, false},
        {"in the hole: inside both the square and the hole", 0, {5, 5}, true},
        {"in the hole", 1, {5, 5}, true},
        {"between the hole and the square", 1, {5, 2}, false},
        {"on the bottom segment: that segment does not count, the top one does", 0, {5, 0}, true},
        {"on the right segment: no segment counts", 0, {10, 5}, false},
        {"an empty list", 2, {5, 2}, false},
        {"a last stripe without points", 3, {5, 2}, false},
        {"a list index past the end", 5, {5, 2}, false},
        {"closed through the side list: inside", 4, {5, 5}, true},
        {"closed through the side list: below, crossing the bottom and the side's top", 4, {5, -1}, false},
    };
    for (const Case& c : cases) {
        // The case text is added to any failure message, since all cases share one check.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(face->IsInsideStripeList(c.list, c.p), c.inside);
    }
}

TEST(SolidFaceTessDataTest, StripeContinuity) {
    auto* pool = new KvPoolOfPoints;
    KvHandleT<KvSolidFaceTessData> face(new KvSolidFaceTessData(pool, 0, 0xFFFF, 0));
    face->GetStripeArrayList().Append(Loop(*pool, {{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_EQ(face->CheckStripeContinuity(), 0);
    // This loop ends at (1, 1) instead of returning to (0, 0). The first loop is still closed, so
    // one open loop is enough to make the whole face answer -1.
    face->GetStripeArrayList().Append(Loop(*pool, {{0, 0}, {1, 0}, {1, 1}}, false));
    EXPECT_EQ(face->CheckStripeContinuity(), -1);

    // Two stripes that meet at both ends through their side lists.
    KvHandleT<KvSolidFaceTessData> sides(new KvSolidFaceTessData(pool, 0, 0xFFFF, 0));
    KvTessSample a = Sample(0, 0, 0, 0, 0), b = Sample(1, 0, 0, 1, 0);
    auto* first = new KvStripe;
    auto* second = new KvStripe;
    KvStripe::AddSample(a, *first, *pool);
    KvStripe::AddSample(b, *first, *pool);
    // The false list trails a stripe's points and the true list leads them. The first stripe
    // therefore ends at (2, 2), where the second begins, and the second ends at (0, 0), where the
    // first begins.
    first->AppendToSide({2, 2}, false);
    KvStripe::AddSample(b, *second, *pool);
    KvStripe::AddSample(a, *second, *pool);
    second->AppendToSide({2, 2}, true);
    second->AppendToSide({0, 0}, false);
    KvArrayOfStripes loop;
    loop.Append(first);
    loop.Append(second);
    sides->GetStripeArrayList().Append(loop);
    EXPECT_EQ(sides->CheckStripeContinuity(), 0);
}

TEST(SolidFaceTessDataTest, CloneCopiesLoopsAndTrianglesAndBoxesFollowThem) {
    auto* pool = new KvPoolOfPoints;
    KvHandleT<KvSolidFaceTessData> face(new KvSolidFaceTessData(pool, 5, 0xFFFF, 7));
    EXPECT_TRUE(face->IsKindOf(1000081));
    // These are the values a new face starts with. The tolerance matters again below, where the
    // clone is back at -1.
    EXPECT_EQ(face->tessFlags, 2);
    EXPECT_EQ(face->tolerance, -1.0);
    face->GetStripeArrayList().Append(Loop(*pool, {{0, 0}, {3, 0}, {3, 2}}));
    face->GetLoopBytes().Append(9);
    // This list is separate from the loops: it does not reach the clone.
    face->GetStripeList(0).Append(Loop(*pool, {{0, 0}, {1, 1}}));
    face->m_values32[1] = 42;
    face->tolerance = 0.5;

    KvBoundingBox box;
    // There are no triangles yet, so the box comes from the loop corners (0, 0), (3, 0) and (3,
    // 2).
    ASSERT_EQ(face->GetBoundingBox(box, nullptr), 0);
    EXPECT_EQ(box.max.x, 3.0);
    EXPECT_EQ(box.max.y, 2.0);

    const int t = face->GetTriangles().AppendNew();
    EXPECT_EQ(face->GetTriangles()[t].values[1], 0xFFFFFFFFu);
    // Entries 0, 2 and 4 hold the corners' pool offsets, counted in coordinates, so 3 is the
    // second point, (3, 0, 0). The entries between them keep their initial 0xFFFFFFFF.
    face->GetTriangles()[t].values[0] = 0;
    face->GetTriangles()[t].values[2] = 3;
    face->GetTriangles()[t].values[4] = 3;
    // Once a triangle exists the box follows the triangles instead of the loops. The corners are
    // (0, 0, 0) and twice (3, 0, 0), so max.y drops from 2 to 0.
    ASSERT_EQ(face->GetBoundingBox(box, nullptr), 0);
    EXPECT_EQ(box.max.x, 3.0);
    EXPECT_EQ(box.max.y, 0.0);

    // Clone shares the pool and copies the flags, values, loops, loop bytes and triangles. The
    // tolerance and the numbered stripe lists start afresh in the copy.
    KvHandleT<KvSolidFaceTessData> copy(static_cast<KvSolidFaceTessData*>(face->Clone()));
    EXPECT_EQ(copy->GetPoolOfPoints(), pool);
    EXPECT_EQ(copy->GetFlag(), 5);
    EXPECT_EQ(copy->m_value16, 7);
    EXPECT_EQ(copy->m_values32[1], 42u);
    EXPECT_EQ(copy->tolerance, -1.0);
    EXPECT_EQ(copy->GetStripeList(0).GetCount(), 0u);
    ASSERT_EQ(copy->GetStripeArrayList().GetCount(), 1u);
    EXPECT_EQ(copy->GetLoopByte(0), 9);
    EXPECT_THROW(copy->GetLoopByte(1), KvStrongAssertFailed);
    EXPECT_EQ(copy->GetTriangles().GetCount(), 1u);
    // The stripes must be separate objects, or editing a loop of the copy would change the
    // original face too.
    KvStripe* original = face->GetStripeArrayList()[0].GetStripe(0);
    KvStripe* cloned = copy->GetStripeArrayList()[0].GetStripe(0);
    EXPECT_NE(original, cloned);
    EXPECT_EQ(cloned->GetPointCount(), original->GetPointCount());
}

// A face with regions: the virtual readers answer the regions, the loops stay the loops.
TEST(SolidFaceTessDataTest, RegionsAnswerTheVirtualReaders) {
    auto* pool = new KvPoolOfPoints;
    KvHandleT<KvSolidFaceTessDataLClosed> face(new KvSolidFaceTessDataLClosed(pool, 1, 0xFFFF, 0xFFFF));
    EXPECT_TRUE(face->IsKindOf(1000083));
    EXPECT_TRUE(face->IsKindOf(KvSolidFaceTessData::kClassId));
    EXPECT_TRUE(face->IsKindOf(1000081));
    EXPECT_TRUE(face->IsKindOf(1000040));
    EXPECT_FALSE(face->IsKindOf(1000085)) << "the pool's class";
    EXPECT_EQ(face->GetClassId(), 1000083u);

    // Two holes as loops; the regions are the square around them, then the holes.
    const KvArrayOfStripes outer = Loop(*pool, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const KvArrayOfStripes hole1 = Loop(*pool, {{2, 2}, {3, 2}, {3, 3}, {2, 3}});
    const KvArrayOfStripes hole2 = Loop(*pool, {{6, 6}, {7, 6}, {7, 7}, {6, 7}});
    face->GetLoopStripeLists().Append(hole1);
    face->GetLoopStripeLists().Append(hole2);
    face->GetRegions().Append(outer);
    face->GetRegions().Append(hole1);
    face->GetRegions().Append(hole2);
    // Calls through the base type show that the derived class really overrides the readers: the
    // count is three for the regions, although there are only two loops.
    KvSolidFaceTessData& base = *face;
    EXPECT_EQ(base.GetStripeArrayList().GetCount(), 3u);
    EXPECT_TRUE(base.IsInsideStripeList(0, {5, 5})) << "the test reads the regions";

    // Only the region whose first point lies in no other is outer.
    EXPECT_EQ(base.FindOuterLists(), 0);
    KvgArrayOfUInt ids;
    EXPECT_EQ(base.GetOuterLoops(ids), 0);
    ASSERT_EQ(ids.GetCount(), 1u);
    EXPECT_EQ(ids[0], 0u);
    // The outer region shares no point with a loop: no outer loop after one pass over its chain.
    EXPECT_EQ(base.FindOuterLoop(), -1);
    EXPECT_EQ(face->GetOuterLoopIndex(), KvSolidFaceTessData::kNoOuterLoop);
    // Once a loop runs through the region's points, that loop is the outer one.
    face->GetLoopStripeLists().Append(outer);
    EXPECT_EQ(base.FindOuterLoop(), 0);
    // The index counts loops, not regions: the square is region 0 but was appended as the third
    // loop.
    EXPECT_EQ(face->GetOuterLoopIndex(), 2);

    // The copy has its own stripes: three regions and the one id.
    KvHandleT<KvTessData> copy(face->Clone());
    // Clone returns the base type, so the class is checked before the cast, and ASSERT stops the
    // test if it is wrong.
    ASSERT_TRUE(copy->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
    auto& closed = static_cast<KvSolidFaceTessDataLClosed&>(*copy);
    ASSERT_EQ(closed.GetRegions().GetCount(), 3u);
    EXPECT_EQ(closed.GetOuterIds().GetCount(), 1u);
    EXPECT_EQ(closed.GetPoolOfPoints(), pool);
    EXPECT_NE(closed.GetRegions()[0].GetStripe(0), face->GetRegions()[0].GetStripe(0));
    // Offsets can be copied unchanged because the copy uses the same pool.
    EXPECT_EQ(closed.GetRegions()[2].GetStripe(0)->GetOffsets()[1], hole2.GetStripe(0)->GetOffsets()[1]);
    EXPECT_EQ(closed.GetLoopStripeLists().GetCount(), 3u);

    // A single loop list is its own outer list.
    KvHandleT<KvSolidFaceTessDataLClosed> one(new KvSolidFaceTessDataLClosed(pool, 1, 0xFFFF, 0xFFFF));
    // With neither loops nor regions there is nothing to choose from, hence -1.
    EXPECT_EQ(one->FindOuterLists(), -1);
    one->GetLoopStripeLists().Append(hole1);
    EXPECT_EQ(one->FindOuterLists(), 0);
    EXPECT_EQ(one->FindOuterLoop(), 0);
}
