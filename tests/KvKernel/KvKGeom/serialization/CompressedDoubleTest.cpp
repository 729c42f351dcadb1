/*
 * Checks the decoding of compressed doubles against the table file, against hand-made bit strings
 * and against streams written by PrcTestWriter. A coded double starts with a prefix code that
 * gives either a whole value or an exponent class. A sign bit follows unless the value is zero,
 * and a class adds a mantissa flag, then a nibble and byte codes when that flag is set. Results
 * are compared as 64-bit patterns, often together with the number of bits consumed. The same data
 * goes through ReadDouble and ReadDoubles, alone and with more data behind it, because the reader
 * takes different paths for these.
 */
#include "tests/KvKernel/KvKGeom/serialization/BitPattern.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgDoubleCodeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Copies the raw bits, because == would call 0.0 and -0.0 equal and a NaN unequal to itself.
std::uint64_t BitsOf(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

TEST(CompressedDouble, EveryRowOfTheTableFileDecodesThroughTheCompiledTree) {
    const std::vector<PrcDoubleCodeRow>& rows = GetDoubleCodeRows();
    ASSERT_EQ(rows.size(), 2077u);
    int frequent = 0;
    std::uint64_t kraft = 0; // the sum of 2^(22 - length): a complete prefix code sums to 2^22
    std::size_t shortest = 64, longest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PrcDoubleCodeRow& row = rows[i];
        frequent += row.exponent ? 0 : 1;
        // A 2-bit code adds 2^20 and a 22-bit code adds 1, so a lost row moves the sum away from
        // 2^22.
        kraft += std::uint64_t(1) << (22 - row.code.size());
        shortest = std::min(shortest, row.code.size());
        longest = std::max(longest, row.code.size());
        // The compiled table is the file, row by row.
        EXPECT_EQ(kKvgDoubleCodes[i].length, row.code.size()) << row.code;
        EXPECT_EQ(kKvgDoubleCodes[i].isExponent, row.exponent) << row.code;
        EXPECT_EQ(kKvgDoubleCodes[i].value, row.value) << row.code;

        // The code, then a clear sign bit, then (for a class) a clear mantissa bit.
        std::string bits = row.code;
        // Zero is the code alone: "01" is its whole 2-bit coding, and a sign bit added here would
        // stay unread and break the count below.
        const bool zero = !row.exponent && row.value == 0;
        if (!zero)
            bits += "0";
        if (row.exponent)
            bits += "0";
        const BitPattern pattern = MakeBits(bits);
        PrcBufferReader in(pattern.bytes);
        double d = 0;
        ASSERT_TRUE(in.reader.ReadDouble(d)) << row.code;
        // A class value holds the top 16 bits of the double: 0x3fe0 << 48 is 0x3fe0000000000000,
        // which is 0.5. A frequent value is already the full 64-bit pattern.
        EXPECT_EQ(BitsOf(d), row.exponent ? row.value << 48 : row.value) << row.code;
        EXPECT_EQ(in.Consumed(), pattern.bitCount) << row.code;
    }
    EXPECT_EQ(frequent, 29);
    // 29 frequent values and 2048 classes make up the 2077 rows; 2048 is also the number of
    // different 11-bit exponent fields a double can have.
    EXPECT_EQ(rows.size() - frequent, 2048u);
    EXPECT_EQ(shortest, 2u);
    EXPECT_EQ(longest, 22u);
    EXPECT_EQ(kraft, std::uint64_t(1) << 22);
    EXPECT_EQ(rows[0].code, "01");
    // Returns an empty string when no row matches, so a missing row shows up as a failed
    // comparison with the expected code.
    auto codeOf = [&](bool exponent, std::uint64_t value) {
        for (const PrcDoubleCodeRow& row : rows)
            if (row.exponent == exponent && row.value == value)
                return row.code;
        return std::string();
    };
    EXPECT_EQ(codeOf(false, 0), "01");
    EXPECT_EQ(codeOf(false, BitsOf(1.0)), "0000");
    EXPECT_EQ(codeOf(false, BitsOf(0.001)), "1111");
    EXPECT_EQ(codeOf(true, 0x3fe0), "1000");
}

struct DoubleCase {
    const char* name;
    std::uint64_t bits;
    PrcDoubleOptions options;
    int expectBits;               // bits the coding takes, or 0 when not checked
    // An entry of -1 stands for a literal byte. The list ends early when a code fills the rest of
    // the mantissa, so {0} describes all six bytes.
    std::vector<int> expectCodes; // copy codes the writer used from byte 5 down, when checked
};

PrcDoubleOptions Prefer(int code) {
    PrcDoubleOptions o;
    o.bytes = PrcDoubleOptions::Bytes::Prefer;
    o.preferredCode = code;
    return o;
}

PrcDoubleOptions Literal() {
    PrcDoubleOptions o;
    o.bytes = PrcDoubleOptions::Bytes::Literal;
    return o;
}

TEST(CompressedDouble, EveryCodeDecodesThroughTheLookUpWhateverBitsFollowIt) {
    std::mt19937 random(2077);
    for (std::uint32_t i = 0; i < kKvgDoubleCodeCount; ++i) {
        const KvgDoubleCode& code = kKvgDoubleCodes[i];
        for (int trial = 0; trial < 4; ++trial) {
            // Clear, set and random bits after the code: the match must depend on the code's own
            // bits alone.
            const std::uint32_t tail = trial == 0 ? 0u : trial == 1 ? ~0u : static_cast<std::uint32_t>(random());
            // The code sits at the top of the 32-bit window and the tail fills the rest: code 01
            // of length 2 with a set tail gives 0x7fffffff. Lengths run from 2 to 22, so both
            // shifts stay below 32.
            const std::uint32_t window = code.code << (32 - code.length) | (tail >> code.length);
            const KvgDoubleCodeMatch match = MatchDoubleCode(window);
            ASSERT_EQ(match.leaf, i) << std::hex << window;
            ASSERT_EQ(match.length, code.length) << std::hex << window;
        }
        // In a stream the code is followed by a full window of set bits: the look-up takes it, and what follows
        // the code (the sign, a set mantissa flag, then literal bytes) is read after exactly its bits. The data
        // runs on well past the double, so the one-value reader decodes it from its held bits.
        PrcTestWriter writer;
        // A class reads 60 of the 128 set bits: sign, flag, nibble and six literals of 9 bits. A
        // nonzero frequent value reads one of them and zero reads none.
        writer.WriteBits(code.code, code.length);
        for (int word = 0; word < 4; ++word)
            writer.WriteBits(~0u, 32);
        PrcBufferReader in(writer.Finish());
        double d = 0;
        ASSERT_TRUE(in.reader.ReadDouble(d)) << i;
        std::uint64_t expected = code.isExponent ? code.value << 48 : code.value;
        if (code.isExponent || (expected & ~(std::uint64_t(1) << 63)) != 0) // a zero value has no sign bit
            expected |= std::uint64_t(1) << 63;
        // The nibble and the six 0xFF bytes set all 52 mantissa bits, while sign and exponent
        // stay: class 0x3fe0 becomes 0xbfefffffffffffff.
        if (code.isExponent)
            expected = (expected & 0xFFF0000000000000ull) | 0x000FFFFFFFFFFFFFull;
        EXPECT_EQ(BitsOf(d), expected) << i;

        // Through a run, with a clear sign, a set mantissa flag, a zero nibble (which replaces the class's own
        // four bits) and six literal zero bytes, then padding.
        PrcTestWriter zeros;
        zeros.WriteBits(code.code, code.length);
        zeros.WriteBits(0b010000, 6);
        // Nine bits per byte: a leading 1 marks a literal and the other eight are its value, here
        // zero.
        for (int byte = 0; byte < 6; ++byte)
            zeros.WriteBits(0x100, 9);
        for (int word = 0; word < 4; ++word)
            zeros.WriteBits(0, 32);
        PrcBufferReader run(zeros.Finish());
        ASSERT_TRUE(run.reader.ReadDoubles(1, [&](double value) { d = value; })) << i;
        expected = code.isExponent ? (code.value << 48) & 0xFFF0000000000000ull : code.value;
        EXPECT_EQ(BitsOf(d), expected) << i;
        const bool zero = !code.isExponent && (code.value & ~(std::uint64_t(1) << 63)) == 0;
        // 60 is 1 sign bit, 1 flag, 4 nibble bits and 6 * 9 literal bits, so class 0x3fe0 with its
        // 4-bit code uses 64. The value 1.0 uses 5 and zero uses 2; the zeros written behind them
        // must not be counted.
        const std::uint64_t used = code.isExponent ? code.length + 60u : code.length + (zero ? 0u : 1u);
        EXPECT_EQ(run.Consumed(), used) << i;
    }
}

TEST(CompressedDouble, WrittenCasesReadBackBitExact) {
    const PrcDoubleOptions shortest;
    const double pi2 = 2 * std::acos(-1.0);
    // Byte 0 is the lowest. Codes 1 to 5 copy the byte that many places higher: in the code 3 case
    // byte 1 is 0x34, taken from byte 4. Code 0 repeats the byte above it down to the end; code 6
    // repeats it down to byte 1 and then gives byte 0 as a literal. At byte 5 these two may repeat
    // byte 6, here 0xf5.
    const DoubleCase cases[] = {
        {"0.0", BitsOf(0.0), shortest, 2, {}},
        {"1.0", BitsOf(1.0), shortest, 5, {}},
        {"-1.0", BitsOf(-1.0), shortest, 5, {}},
        {"0.001", BitsOf(0.001), shortest, 5, {}},
        {"2 pi", BitsOf(pi2), shortest, 10, {}},
        {"-0.0", BitsOf(-0.0), shortest, 0, {}},
        {"0.5 (class alone)", BitsOf(0.5), shortest, 0, {}},
        {"1.5", BitsOf(1.5), shortest, 0, {}},
        {"code 0 at byte 5", 0x3ff5f5f5f5f5f5f5ull, shortest, 0, {0}},
        {"code 0 at byte 3", 0x3ff5123434343434ull, shortest, 0, {-1, -1, 0}},
        {"code 1", 0x3ff5123456787801ull, Prefer(1), 0, {-1, -1, -1, -1, 1, -1}},
        {"code 2", 0x3ff5123456785601ull, Prefer(2), 0, {-1, -1, -1, -1, 2, -1}},
        {"code 3", 0x3ff5123456783401ull, Prefer(3), 0, {-1, -1, -1, -1, 3, -1}},
        {"code 4", 0x3ff5123456781201ull, Prefer(4), 0, {-1, -1, -1, -1, 4, -1}},
        {"code 5", 0x3ff5ab11223344abull, shortest, 0, {-1, -1, -1, -1, -1, 5}},
        {"code 6 at byte 5", 0x3ff5f5f5f5f5f507ull, shortest, 0, {6}},
        {"code 6 at byte 0", 0x3ff5123456789a07ull, Prefer(6), 0, {-1, -1, -1, -1, -1, 6}},
        {"literal-only mantissa", 0x3ff5123456789abcull, shortest, 0, {-1, -1, -1, -1, -1, -1}},
        {"literals of a repeating mantissa", 0x3ff5f5f5f5f5f5f5ull, Literal(), 0, {-1, -1, -1, -1, -1, -1}},
        {"smallest denormal", 0x0000000000000001ull, shortest, 0, {}},
        {"largest denormal", 0x000fffffffffffffull, shortest, 0, {}},
        {"largest finite", 0x7fefffffffffffffull, shortest, 0, {}},
        {"smallest normal", 0x0010000000000000ull, shortest, 0, {}},
        {"+infinity", 0x7ff0000000000000ull, shortest, 0, {}},
        {"-infinity", 0xfff0000000000000ull, shortest, 0, {}},
        {"quiet NaN (class alone)", 0x7ff8000000000000ull, shortest, 0, {}},
        {"NaN with a payload", 0x7ff0000000000001ull, shortest, 0, {}},
        {"negative quiet NaN with payload", 0xfff8000000000123ull, shortest, 0, {}},
    };
    for (const DoubleCase& c : cases) {
        PrcTestWriter writer;
        writer.WriteDoubleBits(c.bits, c.options);
        // The bit count and the codes are taken before Finish, so they describe the double alone.
        const std::uint64_t written = writer.GetBitCount();
        const std::vector<int> codes = writer.GetLastDoubleCodes();
        std::vector<std::uint8_t> bytes = writer.Finish();
        PrcBufferReader in(bytes);
        double d = 0;
        ASSERT_TRUE(in.reader.ReadDouble(d)) << c.name;
        EXPECT_EQ(BitsOf(d), c.bits) << c.name;
        EXPECT_EQ(in.Consumed(), written) << c.name;
        // The same double with data after it is decoded from the held bits, one at a time and in a run.
        bytes.resize(bytes.size() + 16, 0xA5);
        PrcBufferReader one(bytes);
        ASSERT_TRUE(one.reader.ReadDouble(d)) << c.name;
        EXPECT_EQ(BitsOf(d), c.bits) << c.name;
        // Bits that the reader holds but has not handed out must not count, so the result equals
        // the one without the extra bytes.
        EXPECT_EQ(one.Consumed(), written) << c.name;
        PrcBufferReader run(bytes);
        ASSERT_TRUE(run.reader.ReadDoubles(1, [&](double value) { d = value; })) << c.name;
        EXPECT_EQ(BitsOf(d), c.bits) << c.name;
        EXPECT_EQ(run.Consumed(), written) << c.name;
        if (c.expectBits) {
            EXPECT_EQ(written, std::uint64_t(c.expectBits)) << c.name;
        }
        if (!c.expectCodes.empty()) {
            EXPECT_EQ(codes, c.expectCodes) << c.name;
        }
    }
}

TEST(CompressedDouble, RandomBitPatternsRoundTripInOneStream) {
    std::mt19937_64 random(20240611);
    std::vector<std::uint64_t> values;
    std::vector<std::uint64_t> lengths;
    // The doubles are packed without alignment, so they start at varying bit offsets, and one bit
    // too many or too few would spoil the values behind it.
    PrcTestWriter writer;
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = random();
        switch (i % 4) {
        case 1: // repeated bytes reach the copy codes
            // Keeps the sign, the exponent and the top nibble and repeats the low byte through
            // bytes 5 to 0: 0xAB becomes 0xABABABABABAB.
            bits = (bits & 0xFFFF000000000000ull) | ((bits & 0xFF) * 0x010101010101ull);
            // Flips at most one bit in one byte, so the repetition may break at a random place; a
            // draw of 0 leaves it whole.
            bits ^= std::uint64_t(random() % 3) << (8 * (random() % 6));
            break;
        case 2: // values near 1 exercise the frequent classes
            // Gives 0 to 999.999 in steps of 0.001, scaled by a power of two from 2^-10 to 2^10.
            bits =
                BitsOf(std::ldexp(static_cast<double>(bits % 1000000) / 1000.0, static_cast<int>(random() % 21) - 10));
            break;
        default:
            break;
        }
        PrcDoubleOptions options;
        switch (random() % 3) {
        case 1:
            options = Literal();
            break;
        case 2:
            // Draws codes 0 to 6, as 7 is illegal. The drawn code need not suit the value, which
            // must still read back unchanged.
            options = Prefer(static_cast<int>(random() % 7));
            break;
        default:
            break;
        }
        const std::uint64_t before = writer.GetBitCount();
        writer.WriteDoubleBits(bits, options);
        values.push_back(bits);
        lengths.push_back(writer.GetBitCount() - before);
    }
    PrcBufferReader in(writer.Finish());
    std::uint64_t consumed = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        double d = 0;
        ASSERT_TRUE(in.reader.ReadDouble(d)) << i;
        ASSERT_EQ(BitsOf(d), values[i]) << std::hex << values[i];
        consumed += lengths[i];
        // Fatal, because after one wrong length the later reads would start at the wrong bit.
        ASSERT_EQ(in.Consumed(), consumed) << i;
    }
}

TEST(CompressedDouble, IllegalByteCodesFailWithTheStatusUntouched) {
    // Exponent class of 0.5 (1000), sign 0, mantissa bit 1, nibble 0101, then the codes of bytes 5 down.
    struct Case {
        const char* bytes;
        bool ok;
    };
    // A leading 1 introduces a literal byte and a leading 0 a 3-bit code. In the legal case bytes
    // 5 and 4 are 0x12 and 0x34, code 2 copies 0x12 into byte 3 and code 0 repeats it to the end,
    // which gives 0x3fe5123412121212. Byte 6 holds exponent bits and is no source for codes 1 to
    // 5, though code 0 may repeat it.
    const Case cases[] = {
        {"0 111", false},                            // code 7 at byte 5
        {"0 001", false},                            // byte 5 copying byte 6
        {"1 00010010 0 010", false},                 // byte 4 copying byte 6
        {"1 00010010 1 00110100 0 010 0 000", true}, // byte 3 copying byte 5 is the highest legal source
        {"1 00010010 1 00110100 1 01010110 1 01111000 1 10011010 0 111", false}, // code 7 at byte 0
    };
    for (const Case& c : cases) {
        // Alone, and with data after it (decoded from the held bits, or in a run).
        for (int form = 0; form < 3; ++form) {
            // The 128 set bits are more than the double needs, so in these forms a failure comes
            // from the code and not from the end of the data.
            const BitPattern pattern =
                MakeBits(std::string("1000 0 1 0101 ") + c.bytes + (form > 0 ? std::string(128, '1') : ""));
            PrcBufferReader in(pattern.bytes);
            double d = 42.0;
            const bool ok =
                form < 2 ? in.reader.ReadDouble(d) : in.reader.ReadDoubles(1, [&](double value) { d = value; });
            EXPECT_EQ(ok, c.ok) << c.bytes << " form " << form;
            // An illegal code is reported by the return value alone, unlike data that runs out,
            // which sets status 1.
            EXPECT_EQ(in.reader.GetStatus(), 0u) << c.bytes;
            if (c.ok) {
                EXPECT_EQ(BitsOf(d), 0x3fe5123412121212ull) << c.bytes;
            } else {
                // The target keeps its old value on failure; in the run form this also shows that
                // the callback delivered nothing.
                EXPECT_EQ(d, 42.0) << c.bytes;
            }
        }
    }
}

TEST(CompressedDouble, DataEndingInsideADoubleFailsWithStatusOne) {
    PrcTestWriter writer;
    // Six literal bytes take 54 bits after the nibble, so removing the last byte of the stream
    // cuts into the mantissa.
    writer.WriteDoubleBits(0x3ff5123456789abcull, Literal());
    std::vector<std::uint8_t> bytes = writer.Finish();
    bytes.pop_back();
    PrcBufferReader in(bytes);
    double d = 0;
    EXPECT_FALSE(in.reader.ReadDouble(d));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
}

} // namespace
