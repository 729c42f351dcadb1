/*
 * Checks what the geometry base class answers by itself, then that its extend info, once set,
 * withstands a different value and passes to copies.
 */
#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/KvKGeom/KvgTransform.h"

#include <gtest/gtest.h>

namespace {

// Overrides nothing, so the calls below get the base class's own answers.
class TestGeometry : public KvgGeometry {};

TEST(KvgGeometry, ClassAndDefaults) {
    TestGeometry g;
    EXPECT_EQ(g.GetClassId(), 12061u);
    EXPECT_TRUE(g.IsKindOf(12061));
    EXPECT_TRUE(g.IsKindOf(0));
    EXPECT_FALSE(g.IsKindOf(14300));
    EXPECT_EQ(g.GetPRCType(), 0u);
    EXPECT_TRUE(g.IsGeometry());
    // The base has no transform of its own to apply: even a default-constructed one is answered
    // with an error status.
    EXPECT_EQ(g.Transform(KvgTransform(), nullptr), kKvSevere);
    KvgArrayOfPointer referenced;
    EXPECT_EQ(g.CollectReferencedGeometry(referenced), kKvOk);
    EXPECT_EQ(referenced.GetCount(), 0u);
    EXPECT_FALSE(g.HasExtendInfo());
}

TEST(KvgGeometry, ExtendInfoIsSetOnce) {
    const struct {
        std::uint16_t first, second;
        KvStatus secondStatus;
        // Field value after both calls. An accepted second call need not store: 6 then 7 returns
        // kKvOk, yet the field stays 6.
        std::uint16_t answer;
    } cases[] = {
        {6, 6, kKvOk, 6}, {6, 8, kKvInvalidInput, 6}, {6, 7, kKvOk, 6}, // bit 0 takes part in no comparison
        {1, 8, kKvOk, 8},                                               // a field of bit 0 alone counts as unset
        {0, 4, kKvOk, 4}, {4, 0, kKvInvalidInput, 4},
    };
    for (const auto& c : cases) {
        // A fresh object per case, since a value left from the previous one would make the first
        // set fail.
        TestGeometry g;
        EXPECT_EQ(g.SetExtendInfo(c.first), kKvOk);
        EXPECT_EQ(g.SetExtendInfo(c.second), c.secondStatus) << c.first << " then " << c.second;
        EXPECT_EQ(g.GetExtendInfo(), c.answer);
        EXPECT_EQ(g.HasExtendInfo(), c.answer != 0);
        const TestGeometry copy(g);
        EXPECT_EQ(copy.GetExtendInfo(), c.answer);
    }
}

} // namespace
