/*
 * Checks conversion between UTF-8 and 16-bit text at three levels: whole strings, single code
 * points, and output buffers of limited size. The tests are mostly tables whose rows hold an input
 * and the expected output. The string conversions return a heap block that the caller releases
 * with std::free, or null on failure. The strict conversion gives up on malformed input, while the
 * narrow code page conversion substitutes U+FFFD and carries on.
 */
#include "KvKernel/base/KvUtf8.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A null result becomes a visible text, so a failed conversion compares unequal to an empty one:
// nullptr gives "<null>", u"" gives "". Constructing the string straight from null would be
// undefined.
std::u16string Wide(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}
std::string Narrow(const char* text) {
    return text ? std::string(text) : "<null>";
}

} // namespace

// Both directions of the text codec in one table; a null side means the conversion must fail.
TEST(KvUtf8, ConvertsTextsBothWays) {
    // A row is one-way when the trip back gives other bytes. U+1F600 decodes from F0 9F 98 80, but
    // encoding takes its halves D83D and DE00 separately and gives ED A0 BD ED B8 80, so the
    // four-byte rows are kDecode and the six-byte row is kBoth.
    enum Direction { kDecode, kEncode, kBoth };
    const struct {
        const char* name;
        Direction direction;
        const char* utf8;
        const char16_t* wide;
    } cases[] = {
        {"empty", kBoth, "", u""},
        {"ascii", kBoth, "PRC 3D", u"PRC 3D"},
        {"two and three bytes", kBoth, "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"four bytes to a surrogate pair", kDecode, "a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
        {"highest code point", kDecode, "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"a pair to two three-byte sequences", kBoth, "a\xED\xA0\xBD\xED\xB8\x80z", u"a\U0001F600z"},
        {"lone surrogate half", kBoth, "\xED\xB0\x80", u"\xDC00"},
        {"lone continuation byte", kDecode, "a\x80z", nullptr},
        {"sequence cut off by the end", kDecode, "a\xE2\x82", nullptr},
        {"follower not a continuation byte", kDecode, "\xE2\x41\xAC", nullptr},
        {"above 0x10FFFF", kDecode, "\xF4\x90\x80\x80", nullptr},
        {"five-byte sequence", kDecode, "\xF8\x88\x80\x80\x80", nullptr},
        {"lead byte 0xFE", kDecode, "\xFE\x80", nullptr},
        {"null text", kBoth, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.direction != kEncode) {
            char16_t* wide = ConvertUtf8ToWide(c.utf8);
            EXPECT_EQ(Wide(wide), Wide(c.wide));
            // Also reached after a failed conversion, where freeing null does nothing.
            std::free(wide);
        }
        if (c.direction != kDecode) {
            char* utf8 = ConvertWideToUtf8(c.wide);
            EXPECT_EQ(Narrow(utf8), Narrow(c.utf8));
            std::free(utf8);
        }
    }
}

TEST(KvUtf8, CodePointsAtEveryLengthBoundary) {
    // The first and last value of each length. Lengths five and six lie beyond Unicode, so the
    // code point functions accept values that the string conversion above rejects. For 0x80 the
    // bits split into 00010 and 000000, which gives C2 80 and so the lead byte 0xC2.
    const struct {
        std::uint32_t value;
        int length;
        unsigned char lead;
    } cases[] = {
        {0x00, 1, 0x00},     {0x7F, 1, 0x7F},      {0x80, 2, 0xC2},      {0x7FF, 2, 0xDF},
        {0x800, 3, 0xE0},    {0xFFFF, 3, 0xEF},    {0x10000, 4, 0xF0},   {0x1FFFFF, 4, 0xF7},
        {0x200000, 5, 0xF8}, {0x3FFFFFF, 5, 0xFB}, {0x4000000, 6, 0xFC}, {0x7FFFFFFF, 6, 0xFD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        char buffer[8] = {};
        char* next = nullptr;
        ASSERT_EQ(EncodeUtf8CodePoint(c.value, buffer, sizeof buffer, &next), 0);
        ASSERT_EQ(next - buffer, c.length);
        EXPECT_EQ(static_cast<unsigned char>(buffer[0]), c.lead);
        // Every byte after the lead must have 10 as its top two bits, which the mask 0xC0
        // isolates.
        for (int i = 1; i < c.length; ++i)
            EXPECT_EQ(static_cast<unsigned char>(buffer[i]) & 0xC0, 0x80);

        const char* after = nullptr;
        EXPECT_EQ(DecodeUtf8CodePoint(buffer, static_cast<std::size_t>(c.length), &after),
                  static_cast<std::int32_t>(c.value));
        EXPECT_EQ(after, buffer + c.length);
        // One byte short is a cut-off sequence.
        if (c.length > 1) {
            EXPECT_EQ(DecodeUtf8CodePoint(buffer, static_cast<std::size_t>(c.length - 1), &after), -1);
        }
    }
}

TEST(KvUtf8, EncodingIntoTooSmallRoomWritesNothing) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    char* next = nullptr;
    // U+20AC needs three bytes and the room is two. The result is nonzero, and next still points
    // to where the full sequence would have ended, so a caller must check the result before using
    // the buffer.
    EXPECT_EQ(EncodeUtf8CodePoint(0x20AC, buffer, 2, &next), 2);
    EXPECT_EQ(next, buffer + 3);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

TEST(KvUtf8, DecodingErrors) {
    // The codes separate three failures: -1 when the input ends before the sequence does, -2 when
    // the first byte cannot start a sequence, -3 when a later byte is not a continuation byte. C3
    // alone gives -1, but C3 41 gives -3.
    const struct {
        const char* bytes;
        std::size_t length;
        std::int32_t result;
    } cases[] = {
        {"", 0, -1},
        {"\xC3", 1, -1},
        {"\x80", 1, -2},
        {"\xBF\x41", 2, -2},
        {"\xFE\x80\x80\x80\x80\x80\x80", 7, -2},
        {"\xFF", 1, -2},
        {"\xC3\x41", 2, -3},
        {"\xF0\x9F\xC0\x80", 4, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes, c.length)));
        const char* next = nullptr;
        EXPECT_EQ(DecodeUtf8CodePoint(c.bytes, c.length, &next), c.result);
        // On failure next stays at the start, so a loop that advances by next alone would not move
        // past the bad byte.
        EXPECT_EQ(next, c.bytes);
    }
}

TEST(KvUtf8, LongTextsCrossTheBufferGrowth) {
    // 700 characters of three bytes and one surrogate pair each: both buffers grow several times.
    std::u16string wide;
    std::string utf8;
    for (int i = 0; i < 700; ++i) {
        // The values run from 0x4E00 to 0x50BB, all within the three-byte range. The bytes are
        // built by hand so that the expected text does not depend on the code under test: 0x4E00
        // gives E4 B8 80.
        wide += static_cast<char16_t>(0x4E00 + i);
        const std::uint32_t v = 0x4E00u + static_cast<std::uint32_t>(i);
        utf8 += static_cast<char>(0xE0 | (v >> 12));
        utf8 += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (v & 0x3F));
        wide += u"\U0001F600";
        utf8 += "\xF0\x9F\x98\x80";
    }
    char16_t* decoded = ConvertUtf8ToWide(utf8.c_str());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::u16string(decoded), wide);
    char* encoded = ConvertWideToUtf8(decoded);
    ASSERT_NE(encoded, nullptr);
    // Encoding goes unit by unit, so each pair comes back as six bytes.
    EXPECT_EQ(std::strlen(encoded), 700u * (3 + 6));
    // The six-byte form differs from the utf8 text decoded first, yet it yields the same two
    // units, so the wide text survives the round trip.
    char16_t* again = ConvertUtf8ToWide(encoded);
    EXPECT_EQ(std::u16string(again), wide);
    std::free(decoded);
    std::free(encoded);
    std::free(again);
}

TEST(KvUtf8, ConvertedTextsKeepNoWorkingRoom) {
    // A short text's block is about its own size, not the conversion's first step of room.
    char16_t* wide = ConvertUtf8ToWide("abc");
    ASSERT_NE(wide, nullptr);
    // The heap may round a block up, so the bound is loose: with the terminator, "abc" needs 8
    // bytes as wide text and 4 as narrow.
    EXPECT_LT(malloc_usable_size(wide), 64u);
    char* narrow = ConvertWideToUtf8(wide);
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "abc");
    EXPECT_LT(malloc_usable_size(narrow), 64u);
    std::free(wide);
    std::free(narrow);
}

TEST(KvUtf8, BufferEncodingStopsAtWholeSequences) {
    const char16_t* text = u"a\u20ACb";
    // The size includes the terminator. With 4 bytes, "a" and the terminator leave two, too few
    // for the three bytes of U+20AC, so the output ends after "a". With 5 the sequence fits.
    const struct {
        std::size_t size;
        const char* text;
    } cases[] = {
        {0, nullptr},
        {1, ""},
        {2, "a"},
        {4, "a"},
        {5, "a\xE2\x82\xAC"},
        {6, "a\xE2\x82\xAC"
            "b"},
        {10, "a\xE2\x82\xAC"
             "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[10];
        // The fill makes an untouched buffer recognizable: at size 0 not even a terminator may be
        // written.
        std::memset(buffer, '#', sizeof buffer);
        const std::size_t n = ConvertWideToUtf8Buffer(text, buffer, c.size);
        if (!c.text) {
            EXPECT_EQ(n, 0u);
            EXPECT_EQ(buffer[0], '#');
            continue;
        }
        EXPECT_EQ(n, std::strlen(c.text));
        EXPECT_STREQ(buffer, c.text);
    }
    // Null text counts as empty here: the old content must be replaced by a terminator.
    char buffer[4] = "xyz";
    EXPECT_EQ(ConvertWideToUtf8Buffer(nullptr, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(KvUtf8, NarrowCodePageReplacesWhatIsNotUtf8) {
    // In these rows each byte of a malformed sequence gives its own U+FFFD, so the cut-off E2 82
    // becomes two and the encoded surrogate ED A0 80 becomes three.
    const struct {
        const char* name;
        const char* narrow;
        const char16_t* wide;
    } cases[] = {
        {"plain",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DFe"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"stray bytes",
         "a\x80"
         "b\xFF",
         u"a\uFFFDb\uFFFD"},
        {"cut off at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above 0x10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null buffer of size 0 asks for the length without the terminator. The second call
        // therefore needs n + 1 units, and the '#' fill proves that the last one was written.
        const std::size_t n = ConvertAnsiToWide(c.narrow, nullptr, 0);
        ASSERT_EQ(n, std::u16string(c.wide).size());
        std::u16string out(n + 1, u'#');
        EXPECT_EQ(ConvertAnsiToWide(c.narrow, &out[0], n + 1), n);
        EXPECT_EQ(out, std::u16string(c.wide) + u'\0');
    }
    // A short buffer takes whole characters only: no half of a surrogate pair.
    char16_t out[3] = {u'#', u'#', u'#'};
    // The result is the full length needed, not the units written. Of three units one goes to the
    // terminator and one to "a", which leaves one for a pair that needs two.
    EXPECT_EQ(ConvertAnsiToWide("a\xF0\x9F\x98\x80", out, 3), 3u);
    EXPECT_EQ(std::u16string(out), u"a");
    EXPECT_EQ(ConvertAnsiToWide(nullptr, out, 3), 0u);
    EXPECT_EQ(out[0], u'\0');
}
