/*
 * Pins down printf-style formatting into 16-bit text and its narrow counterpart. The tests compare
 * whole results, either as returned strings or in a raw buffer whose guard units show stray
 * writes. Others compare only the argument kinds a format consumes, which decide whether one
 * format can stand in for another. The last test repeats number formatting under a locale with a
 * decimal comma.
 */
#include "platform/win/WideFormat.h"

#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string U8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The expected literal is wrapped in a string so that the texts are compared, not two pointers.
#define EXPECT_FORMAT(expected, ...) EXPECT_EQ(std::u16string(expected), WideFormatString(__VA_ARGS__))

TEST(WideFormat, TextConversionsFollowTheWideRules) {
    // %s and %ls take a char16_t text; %hs and %S take a narrow UTF-8 text.
    EXPECT_FORMAT(u"[abc]", u"[%s]", u"abc");
    EXPECT_FORMAT(u"[abc]", u"[%ls]", u"abc");
    EXPECT_FORMAT(u"[\u00e9\u20ac]", u"[%hs]", "\xC3\xA9\xE2\x82\xAC");
    EXPECT_FORMAT(u"[\u00e9]", u"[%S]", "\xC3\xA9");
    // The l prefix wins over the capital S, which alone would take narrow text.
    EXPECT_FORMAT(u"[wide]", u"[%lS]", u"wide");
    // %c writes one 16-bit unit, a lone surrogate half included.
    std::u16string half = WideFormatString(u"%c", 0xD83D);
    ASSERT_EQ(1u, half.size());
    EXPECT_EQ(0xD83D, half[0]);
    EXPECT_FORMAT(u"x", u"%hc", 'x');
    EXPECT_FORMAT(u"(null)|(null)", u"%s|%hs", static_cast<const char16_t*>(nullptr),
                  static_cast<const char*>(nullptr));
    // Precision cuts, width pads (with zeros under the 0 flag, as the Windows runtime pads strings).
    EXPECT_FORMAT(u"[ab][  abc][abc  ][00abc]", u"[%.2s][%5s][%-5s][%05s]", u"abc", u"abc", u"abc", u"abc");
    // Precision counts 16-bit units written, not UTF-8 bytes read: the two bytes C3 A9 are one
    // unit, so 'b' still fits. The literal is split because "bcd" would otherwise be read as more
    // digits of the hex escape.
    EXPECT_FORMAT(u"[\u00e9b]", u"[%.2hs]",
                  "\xC3\xA9"
                  "bcd");
}

TEST(WideFormat, NumbersWithFlagsWidthAndLengths) {
    EXPECT_FORMAT(u"-5 4294967295 2a 2A 52", u"%d %u %x %X %o", -5, 0xFFFFFFFFu, 42, 42, 42);
    // The 0x prefix and the sign count towards the width and stand before the zeros. In %08.5d the
    // precision makes 00042 and switches the 0 flag off, so three blanks fill the 8 places.
    EXPECT_FORMAT(u"+0042|0x0000002a|42    |   00042|-01.5", u"%+05d|%#010x|%-6d|%08.5d|%05.1f", 42, 42, 42, 42, -1.5);
    // A negative width taken from an argument means left-aligned: -4 with 7 gives "7" and three
    // blanks.
    EXPECT_FORMAT(u"[   7][7   ][3.14]", u"[%*d][%*d][%.*f]", 4, 7, -4, 7, 2, 3.14159);
    // l is 32 bits, ll and I64 are 64 bits; arguments after them line up.
    EXPECT_FORMAT(u"ffffffff -1 -1099511627776 18446744073709551615 fffffffffff 3", u"%lx %ld %lld %I64u %I64x %d",
                  std::uint32_t{0xFFFFFFFF}, std::int32_t{-1}, std::int64_t{-1099511627776}, UINT64_MAX,
                  std::uint64_t{0xFFFFFFFFFFF}, 3);
    // hh keeps the low byte only: 0x1FF becomes 0xFF, which is 255.
    EXPECT_FORMAT(u"-32768 255", u"%hd %hhu", -32768, 0x1FF);
    EXPECT_FORMAT(u"1.500000 2.5 1.000000e+00 1E+10", u"%f %g %e %G", 1.5, 2.5, 1.0, 1e10);
    // Infinity is padded with blanks in spite of the 0 flag.
    EXPECT_FORMAT(u"   inf|nan", u"%06.1f|%g", std::numeric_limits<double>::infinity(),
                  std::numeric_limits<double>::quiet_NaN());
    EXPECT_FORMAT(u"100% done", u"%d%% done", 100);
    // %p: the pointer as 16 upper-case hex digits.
    EXPECT_FORMAT(u"00000000DEADBEEF", u"%p", reinterpret_cast<void*>(std::uintptr_t{0xDEADBEEF}));
}

TEST(WideFormat, BufferTooSmallAnswersMinusOneWithACutTerminatedText) {
    char16_t buffer[8];
    // copy() adds no terminator, so all eight units hold '#' and any write past a given capacity
    // shows.
    std::u16string(7, u'#').copy(buffer, 7);
    buffer[7] = u'#';
    // Fits exactly: length + terminator == capacity.
    EXPECT_EQ(5, WideFormat(buffer, 6, u"%s!", u"abcd"));
    EXPECT_EQ(std::u16string(u"abcd!"), buffer);
    EXPECT_EQ(u'#', buffer[6]);
    // One more unit: cut at capacity - 1 and terminated, nothing written past the capacity.
    EXPECT_EQ(-1, WideFormat(buffer, 6, u"%s%d", u"abcd", 42));
    // "abcd42" has 6 units, but capacity 6 leaves room for 5 and the terminator.
    EXPECT_EQ(std::u16string(u"abcd4"), buffer);
    EXPECT_EQ(u'#', buffer[6]);
    EXPECT_EQ(-1, WideFormat(buffer, 1, u"x"));
    EXPECT_EQ(0, buffer[0]);
    buffer[0] = u'#';
    // With capacity 0 not even a terminator may be written.
    EXPECT_EQ(-1, WideFormat(buffer, 0, u"x"));
    EXPECT_EQ(u'#', buffer[0]);

    // The printers' case: a 1024-unit buffer holds 1023 units of a longer text; the padding is cut too.
    char16_t big[1025];
    big[1024] = u'#';
    // The single digit would come after 1999 blanks, so the 1023 units that are kept are all
    // blanks.
    EXPECT_EQ(-1, WideFormat(big, 1024, u"%2000d", 1));
    EXPECT_EQ(std::u16string(1023, u' '), big);
    EXPECT_EQ(u'#', big[1024]);
    EXPECT_EQ(1023, WideFormat(big, 1024, u"%1023d", 1));
}

TEST(WideFormat, InvalidFormatsFail) {
    char16_t buffer[16];
    // Each format breaks after a valid "abc", and that text stays in the buffer, terminated,
    // although the call fails.
    for (const char16_t* bad : {u"abc%", u"abc%n", u"abc%1$d", u"abc%k", u"abc%99999999999d"}) {
        int dummy = 0;
        EXPECT_EQ(-1, WideFormat(buffer, 16, bad, &dummy)) << U8(bad);
        EXPECT_EQ(std::u16string(u"abc"), buffer) << U8(bad);
    }
    EXPECT_EQ(-1, WideFormat(buffer, 16, nullptr));
}

TEST(WideFormat, SignatureListsTheArgumentKinds) {
    // The signature has one letter for each argument consumed, in order: i for 32-bit or smaller
    // integers and characters, L for 64-bit integers, W for 16-bit text, N for narrow text, d for
    // double, D for long double, p for a pointer. A * takes an int of its own, so "%*.*f" gives
    // "iid", while %% takes nothing.
    struct Case {
        const char16_t* format;
        const char* signature;
    } cases[] = {
        {u"%d %s", "iW"},        {u"%hs|%S|%lS|%ws", "NNWW"}, {u"%*.*f", "iid"}, {u"%lld %I64x %Id %zu", "LLLL"},
        {u"%ld %lx %hd", "iii"}, {u"%%d %c %C", "ii"},        {u"%p %Lf", "pD"}, {u"plain", ""},
    };
    for (const Case& c : cases) {
        std::string signature;
        ASSERT_TRUE(GetWideFormatSignature(c.format, &signature)) << U8(c.format);
        EXPECT_EQ(c.signature, signature) << U8(c.format);
    }
    EXPECT_FALSE(GetWideFormatSignature(u"%n", nullptr));
    // Literal text, width, flags and precision do not matter here: both sides come down to "iW".
    EXPECT_TRUE(WideFormatsTakeSameArguments(u"\n  ERROR %d : [%s]\n", u"(%5d) <%-10ls>"));
    EXPECT_FALSE(WideFormatsTakeSameArguments(u"%d [%s]", u"%s [%d]"));
    EXPECT_FALSE(WideFormatsTakeSameArguments(u"%d", u"%d %d"));
    EXPECT_FALSE(WideFormatsTakeSameArguments(u"%s", u"%hs"));
    // The lone % at the end makes the second format invalid, so it matches nothing.
    EXPECT_FALSE(WideFormatsTakeSameArguments(u"%d", u"%d%"));
}

TEST(WideFormat, NarrowFormattingTakesNarrowTextForLowerCaseConversions) {
    EXPECT_EQ("[abc|wide|x|\xC3\xA9]", NarrowFormatString("[%s|%S|%c|%hs]", "abc", u"wide", 'x', "\xC3\xA9"));
    EXPECT_EQ("[wide|N]", NarrowFormatString("[%ls|%C]", u"wide", u'N'));
    // A point without digits means precision 0, leaving just the three blanks of the width.
    EXPECT_EQ("\n   x", NarrowFormatString("\n%*.s%s", 3, "", "x"));
    EXPECT_EQ("0.333333 0.333333333333333 -7", NarrowFormatString("%g %.15g %d", 1.0 / 3.0, 1.0 / 3.0, -7));
    EXPECT_EQ("", NarrowFormatString(nullptr));
}

// The process's LC_NUMERIC must not reach the numbers: under a German locale the C library writes "0,5".
TEST(WideFormat, NumbersKeepTheDecimalPointUnderADecimalCommaLocale) {
    ScopedDecimalCommaLocale german;
    if (!german.Active())
        GTEST_SKIP() << german.Reason();
    char native[32];
    // Proves that the locale is really in force; without this the checks below could pass while
    // testing nothing.
    std::snprintf(native, sizeof native, "%.15g", 1.0 / 3.0);
    ASSERT_STREQ("0,333333333333333", native);
    EXPECT_EQ(std::u16string(u"0.333333333333333 2.5 1.5e+20 0.250000"),
              WideFormatString(u"%.15g %g %g %f", 1.0 / 3.0, 2.5, 1.5e20, 0.25));
    EXPECT_EQ("0.1|  3.25|1.000000e-03", NarrowFormatString("%g|%6.2f|%e", 0.1, 3.25, 0.001));
}

} // namespace
