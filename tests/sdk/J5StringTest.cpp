#include "sdk/J5String.h"
#include "sdk/J5NamePattern.h"

#include "support/MemoryChunkStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

j5_STRING Text(const char16_t* text) {
    j5_STRING s;
    s.Set(text);
    return s;
}

std::u16string Of(const j5_STRING& s) {
    return s.GetCStr();
}

} // namespace

TEST(CmpNameExW, PatternTable) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        int match;
    };
    const Case cases[] = {
        {u"*.txt", u"a.b.txt", 1},
        {u"*.", u"readme", 1},
        {u"*.", u"a.b", 0},
        {u"*.", u"a.", 1},
        {u"*.*", u"readme", 1},
        {u"a.", u"a", 1},
        {u"a..", u"a", 1}, // every "." may match the end of the name
        {u"readme.", u"README", 1},
        {u"a.b", u"a", 0}, // only a "." matches the end
        {u"[a-c]x", u"Bx", 1},
        {u"[a-c]x", u"dx", 0},
        {u"[-a]x", u"-x", 1},
        {u"[a-]x", u"-x", 1},
        {u"[ab", u"[ab", 1},
        {u"[ab]", u"", 0},
        {u"a*", u"a", 1},
        {u"a**", u"a", 0},
        {u"ab?", u"ab", 0}, // "?" needs a character
        {u"a?c", u"ABC", 1},
        {u"*.txt", u"A.TXT", 1},
        {u"*.txt", u"readme", 0},
        {u"*.TXT", u"a.txt.bak", 0},
        {u"*.b*", u"a.bc", 1},
        {u"*x", u"abx", 1},
        {u"*x", u"abxy", 0},
        {u"", u"", 1},
        {u"", u"a", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CmpNameExW(c.pattern, c.name), c.match)
            << std::string(c.pattern, c.pattern + std::u16string(c.pattern).size()) << " / "
            << std::string(c.name, c.name + std::u16string(c.name).size());
}

TEST(CmpPatternAndName, ListsSplitAtSemicolonsAndCommas) {
    EXPECT_EQ(CmpPatternAndName(u"*.prc;*.txt", u"x.TXT"), 1);
    EXPECT_EQ(CmpPatternAndName(u"*.prc,*.txt", u"x.prc"), 1);
    EXPECT_EQ(CmpPatternAndName(u"*.prc;*.txt", u"x.doc"), 0);
    EXPECT_EQ(CmpPatternAndName(u"a;", u"b"), 0);
    EXPECT_EQ(CmpPatternAndName(u"a;", u"a"), 1);
    EXPECT_EQ(CmpPatternAndName(u"a;", u""), 0); // the empty remainder matches nothing
    EXPECT_EQ(CmpPatternAndName(u"", u""), 0);
    EXPECT_EQ(CmpPatternAndName(nullptr, u"a"), 0);
}

TEST(j5_STRING, CompareOrdersByUnitsWithEmptyFirst) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int result;
    };
    const Case cases[] = {
        {u"abc", u"abd", -1}, {u"b", u"abc", 1},   {u"", u"x", -1},     {u"x", u"", 1},
        {u"", u"", 0},        {u"ab", u"abc", -1}, {u"abc", u"abc", 0}, {u"\u00e9", u"z", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.a).Compare(Text(c.b)), c.result);
        if (*c.a) {
            EXPECT_EQ(Text(c.a).Compare(c.b), c.result);
        }
    }
    // The pointer form: an empty string is first whatever the argument, a null argument last.
    EXPECT_EQ(j5_STRING().Compare(static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(j5_STRING().Compare(u""), -1);
    EXPECT_EQ(Text(u"a").Compare(static_cast<const char16_t*>(nullptr)), 1);

    EXPECT_EQ(Text(u"ABC").CompareNoCase(Text(u"abc")), 0);
    EXPECT_LT(Text(u"abc").CompareNoCase(Text(u"ABD")), 0);
    EXPECT_LT(Text(u"_").CompareNoCase(Text(u"a")), 0); // folded to lower case, as _wcsicmp does
    EXPECT_EQ(j5_STRING().CompareNoCase(Text(u"a")), -1);
}

TEST(j5_STRING, SetAddAndGet) {
    j5_STRING s;
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(Of(s), u"");

    EXPECT_TRUE(s.Add(u'a')); // to an empty string
    EXPECT_TRUE(s.Add(u"bc"));
    EXPECT_TRUE(s.Add("d\xc3\xa9"));
    EXPECT_TRUE(s.Add(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(s.Add(u""));
    EXPECT_FALSE(s.Add(u'\0'));
    EXPECT_EQ(Of(s), u"abcd\u00e9");
    EXPECT_EQ(s.Length(), 5);
    EXPECT_TRUE(s.Add(s)); // appending itself reads the old text
    EXPECT_EQ(Of(s), u"abcd\u00e9abcd\u00e9");

    char16_t cut[4];
    EXPECT_EQ(s.Get(cut, 4), 3);
    EXPECT_EQ(std::u16string(cut), u"abc");

    j5_STRING copy(s), assigned;
    assigned = s;
    const j5_STRING& same = assigned; // self-assignment through a reference, which the compiler does not flag
    assigned = same;
    EXPECT_EQ(copy.Compare(s), 0);
    EXPECT_EQ(assigned.Compare(s), 0);
    EXPECT_TRUE(s.Set(u""));
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(Of(copy), u"abcd\u00e9abcd\u00e9");

    char narrow[8] = "xxxxxxx";
    EXPECT_EQ(j5_STRING().Get(narrow, 8), 0);
    EXPECT_EQ(narrow[0], '\0');
}

TEST(j5_STRING, NarrowTextOutsideTheBasicPlaneBecomesASurrogatePair) {
    const char* utf8 = "x\xf0\x9f\x98\x80";
    j5_STRING s;
    ASSERT_TRUE(s.Set(utf8));
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(Of(s), u"x\xd83d\xde00");
    char back[16];
    EXPECT_EQ(s.Get(back, sizeof back), 6); // bytes with the terminator
    EXPECT_EQ(std::string(back), utf8);
    // Too small: the conversion fails and the buffer stays terminated at its end.
    char small[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(s.Get(small, 4), 0);
    EXPECT_EQ(small[3], '\0');
}

TEST(j5_STRING, NumbersParseLikeTheCRuntime) {
    bool error = false;
    EXPECT_EQ(j5_STRING().ToInt(&error), 0);
    EXPECT_TRUE(error);
    EXPECT_EQ(j5_STRING().ToFloat(&error), 0.0);
    EXPECT_TRUE(error);

    EXPECT_EQ(Text(u" -12ab").ToInt(&error), -12);
    EXPECT_FALSE(error);
    EXPECT_EQ(Text(u"abc").ToInt(), 0);
    EXPECT_EQ(Text(u"99999999999").ToInt(), INT_MAX); // the platform's 32-bit long saturates
    EXPECT_EQ(Text(u"3.5e2x").ToFloat(&error), 350.0);
    EXPECT_FALSE(error);
    EXPECT_EQ(Text(u"1\u00b72").ToFloat(), 1.0);

    EXPECT_TRUE(Text(u"0123").IsNumeric());
    EXPECT_FALSE(Text(u"12a").IsNumeric());
    EXPECT_FALSE(j5_STRING().IsNumeric());
}

TEST(j5_STRING, SaveWritesNarrowOrWideFormsAndLoadReadsThemBack) {
    struct Case {
        std::u16string text;
        std::uint16_t chunk;
        J5RESULT result;
        const char* bytes;
    };
    const Case cases[] = {
        {u"abc", 0, 1, "03 00 61 62 63"},
        {u"\u00ff", 0, 1, "01 00 ff"}, // up to 255 stays narrow, read back unsigned
        {u"a\u0100", 0, 1, "fe ff 61 00 00 01"},
        {u"ab", 9, 1, "09 00 04 00 00 00 02 00 61 62"},
        {u"", 0, 0, "00 00"},
        {u"", 9, 0, ""},
    };
    for (const Case& c : cases) {
        MemoryChunkStream stream;
        EXPECT_EQ(Text(c.text.c_str()).Save(&stream, c.chunk), c.result);
        EXPECT_EQ(HexBytes(stream.Bytes()), c.bytes) << c.bytes;
        if (c.bytes[0] == '\0')
            continue;
        stream.Rewind();
        if (c.chunk) {
            EXPECT_EQ(stream.OpenNextChunk(0), c.chunk);
        }
        j5_STRING loaded = Text(u"old");
        EXPECT_EQ(loaded.Load(&stream), 1);
        EXPECT_EQ(Of(loaded), c.text);
        EXPECT_FALSE(stream.Overrun());
    }
}

TEST(j5_STRING, SaveRefusesTextsLongerThanTheSixteenBitLength) {
    j5_STRING longest, tooLong;
    longest.Set(std::u16string(32767, u'a').c_str());
    tooLong.Set(std::u16string(40000, u'a').c_str());
    MemoryChunkStream stream;
    EXPECT_EQ(tooLong.Save(&stream, 0), -4);
    EXPECT_EQ(tooLong.Save(&stream, 3), -4);
    EXPECT_TRUE(stream.Bytes().empty());

    EXPECT_EQ(longest.Save(&stream, 0), 1);
    stream.Rewind();
    j5_STRING loaded;
    EXPECT_EQ(loaded.Load(&stream), 1);
    EXPECT_EQ(loaded.Compare(longest), 0);
}
