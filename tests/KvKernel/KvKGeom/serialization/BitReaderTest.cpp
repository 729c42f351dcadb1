/*
 * Checks bit-level reading of a PRC stream: raw runs of bits, the end of the data, variable-length
 * integers and the small primitives built on them. The input is a literal byte list, a pattern
 * from MakeBits or the output of PrcTestWriter, and PrcBufferReader puts a reader over it.
 * Hand-written patterns pin down the encoding itself; the round trips cover many more values but
 * would miss an error that writer and reader share. Reads advance one common position, so an
 * expectation depends on the number of bits taken before it.
 */
#include "tests/KvKernel/KvKGeom/serialization/BitPattern.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

TEST(BitReader, ReadsMostSignificantBitFirstAcrossBytes) {
    PrcBufferReader in({0xA5, 0x3C, 0xFF, 0x01, 0x80});
    std::uint32_t v = 0;
    ASSERT_TRUE(in.reader.ReadBits(3, v));
    EXPECT_EQ(v, 0x5u); // 101
    ASSERT_TRUE(in.reader.ReadBits(7, v));
    EXPECT_EQ(v, 0x14u); // 00101 00
    ASSERT_TRUE(in.reader.ReadBits(0, v));
    EXPECT_EQ(v, 0x14u) << "n = 0 leaves the output alone";
    // Ten bits are gone by now, so this takes the low six bits of 0x3C and two whole bytes, 6 + 8
    // + 8 = 22, and ends exactly on a byte boundary.
    ASSERT_TRUE(in.reader.ReadBits(22, v));
    EXPECT_EQ(v, 0x3CFF01u & 0x3FFFFFu);
    ASSERT_TRUE(in.reader.ReadBits(1, v));
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(in.reader.GetStream()->IsAtEnd()) << "only zero padding is left";
    ASSERT_TRUE(in.reader.ReadBits(7, v));
    EXPECT_EQ(v, 0u);
}

TEST(BitReader, ThirtyTwoBitReadsAtEveryAlignment) {
    for (std::uint32_t skip = 0; skip < 8; ++skip) {
        PrcBufferReader in({0x12, 0x34, 0x56, 0x78, 0x9A});
        std::uint32_t v = 0;
        ASSERT_TRUE(in.reader.ReadBits(skip, v));
        ASSERT_TRUE(in.reader.ReadBits(32, v));
        // The five bytes as one 40-bit number: the shift drops the 8 - skip bits behind the value,
        // and the cast drops the skip bits in front of it. With skip = 4, 0x123456789A >> 4 is
        // 0x123456789, whose low 32 bits are 0x23456789. For a skip above 0 the value touches all
        // five bytes.
        const std::uint64_t all = 0x123456789Aull;
        EXPECT_EQ(v, static_cast<std::uint32_t>(all >> (8 - skip))) << skip;
    }
}

TEST(BitReader, ReadingPastAPlainBufferFailsWithStatusOne) {
    PrcBufferReader in({0xFF});
    std::uint32_t v = 7;
    ASSERT_TRUE(in.reader.ReadBits(5, v));
    // The five-bit read has overwritten v, so the marker is set again. Three bits are left, one
    // fewer than the next read asks for.
    v = 7;
    EXPECT_FALSE(in.reader.ReadBits(4, v));
    EXPECT_EQ(v, 7u) << "a failed read leaves the output alone";
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    // SetStatus overwrites, here to clear the failure, while SetStatusOnce stores only over a
    // zero: the 3 goes in and the later 1 is dropped.
    in.reader.GetStream()->SetStatus(0);
    in.reader.SetStatusOnce(3);
    in.reader.SetStatusOnce(1);
    EXPECT_EQ(in.reader.GetStatus(), 3u) << "the first failure wins";
}

TEST(BitReader, IsAtEndOnlyWhenWhatIsLeftIsZeroPadding) {
    PrcBufferReader in({0xF0, 0x00});
    std::uint32_t v = 0;
    EXPECT_FALSE(in.reader.GetStream()->IsAtEnd());
    ASSERT_TRUE(in.reader.ReadBits(3, v));
    EXPECT_FALSE(in.reader.GetStream()->IsAtEnd()) << "a set bit remains in the current byte";
    // After this the rest of 0xF0 is zero, but zeros count as padding only within the last byte.
    // Eight more bits leave four zeros of that last byte, and those do count.
    ASSERT_TRUE(in.reader.ReadBits(1, v));
    EXPECT_FALSE(in.reader.GetStream()->IsAtEnd()) << "a whole byte is left";
    ASSERT_TRUE(in.reader.ReadBits(8, v));
    EXPECT_TRUE(in.reader.GetStream()->IsAtEnd());
}

// The value is 64 bits wide so that one table can hold both 0xFFFFFFFF and negative numbers;
// isSigned picks the read method.
struct IntegerCase {
    const char* bits;
    bool isSigned;
    std::int64_t value;
};

TEST(PrcIntegers, BitPatternsTable) {
    // A set bit announces an eight-bit group, lowest group first, and a clear bit ends the number:
    // 0xFF then 0x01 gives 255 + 256 = 511. Groups are added, not ORed: of seven groups of 1, four
    // give 0x01010101 and three wrap onto bits 0, 8 and 16, which makes 0x01020202. In a signed
    // number the top bit of the last group is the sign, so 0x80 alone is -128 and 128 needs a
    // further zero group.
    const IntegerCase cases[] = {
        {"0", false, 0},
        {"1 00000001 0", false, 1},
        {"1 11111111 1 00000001 0", false, 511},
        {"1 11111111 1 11111111 1 11111111 1 11111111 0", false, 0xFFFFFFFF},
        {"1 00000001 1 00000000 1 00000000 1 00000000 1 00000010 0", false, 3}, // a fifth group wraps to bit 0
        // Seven groups and the end bit fill a 64-bit window exactly; eight run past it.
        {"1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 0", false, 0x01020202},
        {"1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 1 00000001 0", false,
         0x02020202},
        {"0", true, 0},
        {"1 11111111 0", true, -1},
        {"1 01111111 0", true, 127},
        {"1 10000000 1 00000000 0", true, 128},
        {"1 10000000 0", true, -128},
        {"1 11111111 1 01111111 0", true, 32767},
        {"1 00000000 1 10000000 0", true, -32768},
        {"1 00000000 1 00000000 1 10000000 0", true, -8388608},
        {"1 11111111 1 11111111 1 11111111 1 01111111 0", true, std::numeric_limits<std::int32_t>::max()},
        {"1 00000000 1 00000000 1 00000000 1 10000000 0", true, std::numeric_limits<std::int32_t>::min()},
    };
    for (const IntegerCase& c : cases) {
        const BitPattern pattern = MakeBits(c.bits);
        PrcBufferReader in(pattern.bytes);
        if (c.isSigned) {
            // Starting from 99 proves that the pattern "0" stores a zero and does not just leave
            // the output as it was.
            std::int32_t v = 99;
            ASSERT_TRUE(in.reader.ReadInteger(v)) << c.bits;
            EXPECT_EQ(v, c.value) << c.bits;
        } else {
            std::uint32_t v = 99;
            ASSERT_TRUE(in.reader.ReadUnsignedInteger(v)) << c.bits;
            EXPECT_EQ(v, static_cast<std::uint32_t>(c.value)) << c.bits;
            // With data after it, from the held bits, and in a run.
            std::vector<std::uint8_t> padded = pattern.bytes;
            // 0xC3 has set bits, which would change the value if the reader took them in. Consumed
            // must still equal the pattern's own length, with the end bit but without the padding.
            padded.resize(padded.size() + 16, 0xC3);
            for (const bool run : {false, true}) {
                PrcBufferReader more(padded);
                v = 99;
                ASSERT_TRUE(run ? more.reader.ReadUnsignedIntegers(1, [&](std::uint32_t value) { v = value; })
                                : more.reader.ReadUnsignedInteger(v))
                    << c.bits;
                EXPECT_EQ(v, static_cast<std::uint32_t>(c.value)) << c.bits;
                EXPECT_EQ(more.Consumed(), pattern.bitCount) << c.bits;
            }
        }
        EXPECT_EQ(in.Consumed(), pattern.bitCount) << c.bits;
    }
}

TEST(PrcIntegers, WriterValuesReadBackInTheFewestGroups) {
    std::mt19937 random(17);
    // The fixed values stand on both sides of the points where a signed number needs one more
    // group, such as 127 and 128, or -128 and -129.
    std::vector<std::int32_t> values = {0,        1,       -1,       127,       128,      -128,   -129,
                                        255,      256,     32767,    -32768,    32768,    -32769, 8388607,
                                        -8388608, 8388608, -8388609, INT32_MAX, INT32_MIN};
    // The shift by 0 to 31 spreads the magnitudes; without it nearly all of these numbers would
    // need four groups.
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<std::int32_t>(random()) >> (random() % 32));
    PrcTestWriter writer;
    for (std::int32_t v : values) {
        // Both forms alternate in one stream, so a read that takes the wrong number of bits also
        // upsets the values after it.
        writer.WriteInteger(v);
        writer.WriteUnsignedInteger(static_cast<std::uint32_t>(v));
    }
    PrcBufferReader in(writer.Finish());
    for (std::int32_t expected : values) {
        std::int32_t v = 0;
        std::uint32_t u = 0;
        ASSERT_TRUE(in.reader.ReadInteger(v));
        ASSERT_TRUE(in.reader.ReadUnsignedInteger(u));
        EXPECT_EQ(v, expected);
        EXPECT_EQ(u, static_cast<std::uint32_t>(expected));
    }
}

TEST(PrcIntegers, AGroupCutByTheEndOfDataFails) {
    PrcBufferReader in({0xFF}); // a set bit, then only seven of the group's eight bits
    // The seven bits that are there must not reach the output, so u has to keep this 5.
    std::uint32_t u = 5;
    EXPECT_FALSE(in.reader.ReadUnsignedInteger(u));
    EXPECT_EQ(u, 5u);
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

TEST(PrcPrimitives, BooleanBitCharacterAndTypeIdentifier) {
    // In order: boolean 1, bit 0, the eight bits of 'A' (0x41), then two type identifiers. An
    // identifier begins with a bit that chooses the base, 0 for 10000 and 1 for 1000000, and goes
    // on with an unsigned integer, here 42 both times.
    const BitPattern pattern = MakeBits("1 0 01000001 0 1 00101010 0 1 1 00101010 0");
    PrcBufferReader in(pattern.bytes);
    std::uint8_t b = 7;
    std::uint32_t bit = 7;
    std::uint8_t c = 0;
    std::uint32_t id = 0;
    ASSERT_TRUE(in.reader.ReadBoolean(b));
    EXPECT_EQ(b, 1);
    ASSERT_TRUE(in.reader.ReadBit(bit));
    EXPECT_EQ(bit, 0u);
    ASSERT_TRUE(in.reader.ReadCharacter(c));
    EXPECT_EQ(c, 'A');
    ASSERT_TRUE(in.reader.ReadTypeIdentifier(id));
    EXPECT_EQ(id, 10042u);
    ASSERT_TRUE(in.reader.ReadTypeIdentifier(id));
    EXPECT_EQ(id, 1000042u);
    EXPECT_EQ(in.Consumed(), pattern.bitCount);

    // The round trip adds offsets above 255, such as 12070 - 10000 = 2070, which take a second
    // group.
    PrcTestWriter writer;
    for (std::uint32_t v : {12070u, 12074u, 1000042u, 1001002u})
        writer.WriteTypeIdentifier(v);
    PrcBufferReader back(writer.Finish());
    for (std::uint32_t v : {12070u, 12074u, 1000042u, 1001002u}) {
        ASSERT_TRUE(back.reader.ReadTypeIdentifier(id));
        EXPECT_EQ(id, v);
    }
}

} // namespace
