/*
 * Fills one list record by record and another by whole array, checking the capacity each way
 * leaves, then copies one list over the other.
 */
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"

#include <gtest/gtest.h>

// Appending a whole array grows to exactly the sum; one record at a time follows the kernel rule.
TEST(KvgListOfIntersect, GrowthAndAssign) {
    KvgListOfIntersect a;
    for (std::uint32_t i = 0; i < 7; ++i)
        AppendSegmentRecord(a.GetSegments(), CSegment{i, {double(i), 0}, {double(i), 1}, 0});
    EXPECT_EQ(a.GetSegments().GetCapacity(), 10u);
    AppendSegmentRecord(a.GetActive(), CSegment{9, {}, {}, 2.5});

    KvgListOfIntersect b;
    AppendSegmentRecord(b.GetSegments(), CSegment{});
    // One record plus seven makes 8, with no spare slots.
    b.GetSegments().AppendArray(a.GetSegments());
    EXPECT_EQ(b.GetSegments().GetCount(), 8u);
    EXPECT_EQ(b.GetSegments().GetCapacity(), 8u);

    // b already holds 8 segments, so a count of 7 proves Assign replaces them; appending would
    // give 15.
    b.Assign(a);
    ASSERT_EQ(b.GetSegments().GetCount(), 7u);
    ASSERT_EQ(b.GetActive().GetCount(), 1u);
    EXPECT_EQ(b.GetSegments()[6].id, 6u);
    EXPECT_EQ(b.GetSegments()[6].start.x, 6.0);
    EXPECT_EQ(b.GetActive()[0].sweepKey, 2.5);
    EXPECT_EQ(KvgArrayOfSegment::kCapacityLimit, 76695844u);
}
