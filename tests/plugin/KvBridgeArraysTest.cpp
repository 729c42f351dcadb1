/*
 * Checks the storage rules of two plug-in arrays: how the colour array grows, fills its spare
 * slots and empties, and how the face records reserve space. Capacities are compared exactly, so a
 * change of the growth rule shows up here.
 */
#include "plugin/KvBridgeArrays.h"

#include "KvKernel/base/KvgExceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(RgbArrayTest, GrowsByTheKernelRuleAndFillsFreshStorageWhite) {
    KvgArrayOfRgb a;
    std::uint32_t capacityAfter[60] = {};
    for (int i = 0; i < 58; ++i) {
        EXPECT_EQ(a.AppendRgbTriple({{std::uint8_t(i), 0, 0}}), i);
        capacityAfter[i] = a.GetCapacity();
    }
    // The index is one less than the element number: the sixth append finds 5 slots full and grows
    // to 10, the 51st goes from 50 to 55.
    EXPECT_EQ(capacityAfter[4], 5u);   // 5th element
    EXPECT_EQ(capacityAfter[5], 10u);  // 6th element
    EXPECT_EQ(capacityAfter[49], 50u); // 50th element
    EXPECT_EQ(capacityAfter[50], 55u); // 51st element
    EXPECT_EQ(capacityAfter[55], 60u);
    // The old triples moved over, the slots past the count are white.
    EXPECT_EQ(a[50].rgb[0], 50);
    EXPECT_EQ(a[0].rgb[0], 0);
    const KvRgbTriple* d = a.GetData();
    // With 58 triples in 60 slots, the spare ones are 58 and 59; they are read through the raw
    // pointer because a[58] throws.
    EXPECT_EQ(d[a.GetCount()].rgb[0], 255);
    EXPECT_EQ(d[a.GetCapacity() - 1].rgb[2], 255);
    EXPECT_THROW(a[58], KvStrongAssertFailed);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetCapacity(), 0u);
}

TEST(FaceRecordsTest, ReserveGrowsToExactlyNAndKeepsRecords) {
    KvJ5MeshFaceRecords r;
    KvJ5MeshFaceRecord rec;
    rec.face = 3;
    rec.lineStyle = 7;
    rec.graphics[2] = 9;
    rec.behaviour = 1;
    r.Append(rec);
    r.Reserve(12);
    EXPECT_EQ(r.GetCapacity(), 12u);
    r.Reserve(4);
    EXPECT_EQ(r.GetCapacity(), 12u);
    EXPECT_EQ(r[0].face, 3u);
    EXPECT_EQ(r[0].lineStyle, 7u);
    EXPECT_EQ(r[0].graphics[2], 9u);
    EXPECT_EQ(r[0].behaviour, 1u);
}

} // namespace
