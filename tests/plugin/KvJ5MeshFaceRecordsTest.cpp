/*
 * Checks that reserving room for face records sets the capacity to exactly the number asked for,
 * never shrinks it (4 after 12 leaves 12) and keeps the stored record.
 */
#include "plugin/KvJ5MeshFaceRecords.h"

#include <gtest/gtest.h>

namespace {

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
