/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, through the buffer functions and
 * the string helpers, which must agree on the same tables. Malformed input is replaced by U+FFFD
 * instead of failing, whereas bad arguments and short buffers return 0.
 */
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, Utf8ToUtf16Table) {
    // A cut but so far valid sequence such as E2 82 becomes one replacement. Where the second byte
    // is already impossible, as after C0, ED A0 or F4 90, the bytes are replaced one by one,
    // giving 2, 3 and 4.
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ascii", "abc", u"abc"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00e9\u20ac"},
        {"four bytes give a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"lone continuation byte", "a\x80z", u"a\xFFFDz"},
        {"cut sequence is one replacement", "a\xE2\x82z", u"a\xFFFDz"},
        {"overlong form", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    };
    for (const Case& c : cases) {
        char16_t out[16] = {};
        // The explicit length leaves out the terminator, so n counts just the text.
        int n = ConvertUtf8ToUtf16(c.utf8.data(), static_cast<int>(c.utf8.size()), out, 16);
        EXPECT_EQ(c.utf16, std::u16string(out, n > 0 ? n : 0)) << c.name;
        EXPECT_EQ(c.utf16, Utf8ToUtf16String(c.utf8.c_str())) << c.name;
    }
}

TEST(CodePage, Utf16ToUtf8Table) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"ascii and two bytes", u"a\u00e9", "a\xC3\xA9"},
        {"pair gives four bytes", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"lone high half", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"lone low half", u"\xDE00", "\xEF\xBF\xBD"},
    };
    // An unpaired half becomes EF BF BD, and the character after it is kept.
    for (const Case& c : cases) {
        char out[16] = {};
        int n = ConvertUtf16ToUtf8(c.utf16.data(), static_cast<int>(c.utf16.size()), out, 16);
        EXPECT_EQ(c.utf8, std::string(out, n > 0 ? n : 0)) << c.name;
        EXPECT_EQ(c.utf8, Utf16ToUtf8String(c.utf16.c_str())) << c.name;
    }
}

TEST(CodePage, SizeQueryAndCapacityRules) {
    // -1: the terminator is converted and counted; capacity 0 asks for the size.
    EXPECT_EQ(3, ConvertUtf8ToUtf16("\xF0\x9F\x98\x80", -1, nullptr, 0));
    // The euro sign takes 3 bytes and the accented letter 2.
    EXPECT_EQ(5, ConvertUtf16ToUtf8(u"\u20ac\u00e9", 2, nullptr, 0));
    // The filler shows which units a call leaves untouched.
    char16_t wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(3, ConvertUtf8ToUtf16("ab", -1, wide, 3));
    EXPECT_EQ(std::u16string(u"ab"), wide);
    // An explicit length converts no terminator.
    wide[0] = wide[1] = wide[2] = u'#';
    EXPECT_EQ(2, ConvertUtf8ToUtf16("abc", 2, wide, 4));
    EXPECT_EQ(u'#', wide[2]);
    // Too small a buffer fails; so do a zero length, a null source and a null destination with room.
    EXPECT_EQ(0, ConvertUtf8ToUtf16("abc", -1, wide, 3));
    EXPECT_EQ(0, ConvertUtf8ToUtf16("abc", 0, wide, 4));
    EXPECT_EQ(0, ConvertUtf8ToUtf16(nullptr, -1, wide, 4));
    EXPECT_EQ(0, ConvertUtf8ToUtf16("abc", -1, nullptr, 4));
    char narrow[6];
    // With the terminator the text needs 3 + 2 + 1 = 6 bytes, so 5 fail and 6 just fit.
    EXPECT_EQ(0, ConvertUtf16ToUtf8(u"\u20ac\u00e9", -1, narrow, 5));
    EXPECT_EQ(6, ConvertUtf16ToUtf8(u"\u20ac\u00e9", -1, narrow, 6));
    EXPECT_EQ(std::string("\xE2\x82\xAC\xC3\xA9"), narrow);
    // The ANSI code page is UTF-8.
    EXPECT_EQ(2, ConvertAnsiToUtf16("\xC3\xA9", -1, wide, 4));
    EXPECT_EQ(0xE9, wide[0]);
}

} // namespace
