// Texture coordinates of the compressed tessellation: repeats, raw and quantised new values.
#include "KvKernel/step30/serialization/QZTessTextureSection.h"
#include "KvKernel/step30/serialization/QZTessPools.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Vertex UV records are taken from the current pools, so a test declares this before it touches
// any vertex. The member is initialised before the constructor's body runs, although it stands
// below it, and the destructor clears the global pointer before the pools are freed.
struct PoolScope {
    PoolScope() { SetQZTessPools(pools.get()); }
    ~PoolScope() { SetQZTessPools(nullptr); }
    std::unique_ptr<QZTessPools> pools = std::make_unique<QZTessPools>();
};

void SetBits(QZBitArray& array, std::initializer_list<int> bits) {
    for (int b : bits)
        array.WriteBit(static_cast<std::uint32_t>(b));
    // The written bits still sit in the current word, so it is appended by hand. The lists here
    // have at most 12 bits and fit in one word.
    array.words.Append(array.currentWord);
    array.lastWordBits = static_cast<std::uint32_t>(bits.size() % 32);
    // Back to the start, so that the decoder reads from the first bit.
    array.currentWord = 0;
    array.bitPosition = 0;
}

// A found index of -1 means that the vertex didn't hold the value yet. The function returns void
// because the fatal assertions need that; a failure leaves this helper, not the calling test.
void GiveUV(QZTessVertex& vertex, double u, double v) {
    QZTessUV* record = GetQZTessPools()->uvRecords.Allocate();
    record->u = u;
    record->v = v;
    std::int32_t found = 0;
    ASSERT_EQ(AddVertexUV(vertex, record, found), 0);
    ASSERT_EQ(found, -1);
}

TEST(QZTessTexture, QuantisedValueIsAnOffsetFromTheMeanOfTheRepeatedCorners) {
    PoolScope scope;
    QZTessVertex lo, hi, added;
    GiveUV(lo, 0.0, 0.0);
    GiveUV(hi, 1.0, 1.0);
    QZTessTextureSection section;
    // One bit per corner: the first triangle repeats at lo and hi and has a new value at its third
    // corner, the second has three new ones.
    SetBits(section.reuseBits, {1, 1, 0, 0, 0, 0});
    section.reuseIndexes.Append(0);
    section.reuseIndexes.Append(0);
    section.quantum = 0.25;
    for (std::int32_t q : {4, -2, 0, 0, 4, 0, 2, 2})
        section.quantisedValues.Append(q);
    KvgArrayOfDouble list;
    std::uint32_t reuse = 0, value = 0;
    ASSERT_EQ(DecodeTriangleUV(section, lo, hi, added, 1, reuse, value, list), 0);
    ASSERT_EQ(list.GetCount(), 6u);
    // The repeated corners (0, 0) and (1, 1) have the mean 0.5. The pair 4, -2 adds 4 x 0.25 and
    // -2 x 0.25 to it, which gives 1.5 and 0.
    EXPECT_EQ(list[4], 1.5);
    EXPECT_EQ(list[5], 0.0);

    // A second triangle without a repeating corner starts from a mean of 0, and each new value joins the mean.
    QZTessVertex a, b, c;
    ASSERT_EQ(DecodeTriangleUV(section, a, b, c, 1, reuse, value, list), 0);
    ASSERT_EQ(list.GetCount(), 12u);
    EXPECT_EQ(list[6], 0.0);
    EXPECT_EQ(list[7], 0.0);
    EXPECT_EQ(list[8], 1.0) << "mean 0, plus 4 x 0.25";
    EXPECT_EQ(list[9], 0.0);
    EXPECT_EQ(list[10], 1.0) << "mean 0.5, plus 2 x 0.25";
    EXPECT_EQ(list[11], 0.5);
    // Both cursors run on from call to call and end at the size of their arrays, so nothing was
    // skipped or read twice.
    EXPECT_EQ(reuse, 2u);
    EXPECT_EQ(value, 8u);
}

TEST(QZTessTexture, RawValuesRepeatsAndFailures) {
    PoolScope scope;
    QZTessVertex v0, v1, v2;
    QZTessTextureSection section;
    SetBits(section.reuseBits, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0});
    for (double d : {0.5, 0.25, 1.0, 0.0, 0.0, 1.0, 0.75, 0.75, 0.5, 0.25000001})
        section.rawValues.Append(d);
    section.reuseIndexes.Append(0);
    section.reuseIndexes.Append(3);
    KvgArrayOfDouble list;
    std::uint32_t reuse = 0, value = 0;
    ASSERT_EQ(DecodeTriangleUV(section, v0, v1, v2, 1, reuse, value, list), 0) << "6 raw values, one per corner";
    EXPECT_EQ(value, 6u);
    ASSERT_EQ(DecodeTriangleUV(section, v0, v1, v2, 1, reuse, value, list), 0) << "v0 repeats, v1 and v2 get more";
    // Corner v0 takes its stored pair (0.5, 0.25) through index 0 and uses up no raw value, so the
    // next raw pair goes to v1.
    EXPECT_EQ(list[6], 0.5);
    EXPECT_EQ(list[7], 0.25);
    EXPECT_EQ(list[8], 0.75);
    EXPECT_EQ(list[11], 0.25000001);
    // v1 now holds (1, 0) and (0.75, 0.75): index 3 names nothing.
    EXPECT_EQ(DecodeTriangleUV(section, v0, v1, v2, 1, reuse, value, list), -1);

    QZTessTextureSection same;
    SetBits(same.reuseBits, {0, 0, 0});
    for (double d : {0.5, 0.25, 0.5, 0.25000001, 0.0, 0.0})
        same.rawValues.Append(d);
    // The same vertex stands for two corners, so the second new value is compared with the one the
    // first corner has just added.
    QZTessVertex w;
    reuse = value = 0;
    EXPECT_EQ(DecodeTriangleUV(same, w, w, v2, 1, reuse, value, list), -1)
        << "a new value within single-precision tolerance of one the vertex holds";

    QZTessTextureSection none;
    // The cursors belong to one section's arrays and have to start at 0 again for another section.
    reuse = value = 0;
    EXPECT_EQ(DecodeTriangleUV(none, v0, v1, v2, 0, reuse, value, list), 0) << "no layer reads no reuse bit";
    EXPECT_EQ(DecodeTriangleUV(none, v0, v1, v2, 1, reuse, value, list), -1) << "no reuse bit left";
}

} // namespace
