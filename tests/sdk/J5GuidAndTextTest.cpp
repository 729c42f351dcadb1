#include "sdk/J5Guid.h"
#include "sdk/J5TextConversion.h"

#include "support/MemoryChunkStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const j5_GUID kGuid = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}};

} // namespace

TEST(j5_GUID, TextFormPrintsTheFourthGroupLittleEndianAndReadsBack) {
    char text[39];
    EXPECT_EQ(std::string(kGuid.ToStr(text)), "{12345678-9ABC-DEF0-0201-030405060708}");

    j5_GUID back{};
    EXPECT_TRUE(back.FromStr(text));
    EXPECT_TRUE(back.Compare(kGuid));
    j5_GUID wide{};
    EXPECT_TRUE(wide.FromStr(u"{12345678-9abc-def0-0201-030405060708}"));
    EXPECT_TRUE(wide.Compare(kGuid));

    EXPECT_FALSE(back.FromStr("12345678-9ABC-DEF0-0201-030405060708"));
    EXPECT_FALSE(back.FromStr("{12345678-9ABC-DEF0-0201-0304050607}"));
    EXPECT_FALSE(back.FromStr(static_cast<const char*>(nullptr)));

    j5_GUID g = kGuid;
    EXPECT_FALSE(g.IsNull());
    g.Data4[7] = 0;
    EXPECT_FALSE(g.Compare(kGuid));
    g.SetNull();
    EXPECT_TRUE(g.IsNull());
}

TEST(j5_GUID, StreamFormIsData1Data2Data3ThenTheEightBytes) {
    MemoryChunkStream stream;
    EXPECT_EQ(kGuid.Save(&stream, 0), 1);
    EXPECT_EQ(kGuid.Save(&stream, 0x22), 1);
    EXPECT_EQ(HexBytes(stream.Bytes()), "78 56 34 12 bc 9a f0 de 01 02 03 04 05 06 07 08 "
                                        "22 00 10 00 00 00 78 56 34 12 bc 9a f0 de 01 02 03 04 05 06 07 08");
    stream.Rewind();
    j5_GUID plain{}, chunked{};
    EXPECT_EQ(plain.Load(&stream), 1);
    EXPECT_EQ(stream.OpenNextChunk(0), 0x22);
    EXPECT_EQ(chunked.Load(&stream), 1);
    EXPECT_TRUE(plain.Compare(kGuid));
    EXPECT_TRUE(chunked.Compare(kGuid));
}

TEST(TextConversion, CapacityRules) {
    const char16_t sentinel = u'#';
    struct Case {
        const char* source;
        int n;
        int result;
        std::u16string text; // the destination's first units after the call
    };
    const Case cases[] = {
        {"ab", 4, 3, std::u16string(u"ab\0", 3)},
        {"abc", 4, 0, std::u16string(u"abc\0", 4)},   // needs 4 units, 3 available: cut before the terminator
        {"abcde", 4, 0, std::u16string(u"abc\0", 4)}, // fails, index 3 pre-terminated
        {"abc", -5, 4, std::u16string(u"abc\0#", 5)}, // 4 units available, nothing pre-terminated
        {"abcd", -5, 0, std::u16string(u"abcd#", 5)},
        {"abc", 0, 0, std::u16string(u"#", 1)},
        {nullptr, 4, 0, std::u16string(u"\0", 1)},
        {"\xc3\xa9", 4, 2, std::u16string(u"\u00e9\0", 2)},
        {"\xff", 4, 2, std::u16string(u"\ufffd\0", 2)}, // a broken sequence becomes U+FFFD
    };
    for (const Case& c : cases) {
        char16_t out[8];
        std::fill(std::begin(out), std::end(out), sentinel);
        EXPECT_EQ(AtoWex(c.source, out, c.n), c.result) << (c.source ? c.source : "null") << " " << c.n;
        EXPECT_EQ(std::u16string(out, c.text.size()), c.text) << (c.source ? c.source : "null") << " " << c.n;
        std::fill(std::begin(out), std::end(out), sentinel);
        EXPECT_EQ(UTF8toWideString(c.source, out, c.n), c.result);
        EXPECT_EQ(std::u16string(out, c.text.size()), c.text);
    }

    EXPECT_EQ(UTF8toWideString("x\xf0\x9f\x98\x80", nullptr, 0), 4);
    EXPECT_EQ(QueryAtoWBufSize("x\xf0\x9f\x98\x80"), 4);
    EXPECT_EQ(QueryAtoWBufSize(nullptr), 0);
    EXPECT_EQ(QueryWtoABufSize(u"\u00e9"), 3);

    char bytes[8] = "#######";
    EXPECT_EQ(WidetoUTF8String(u"\xd83d\xde00", nullptr, 0), 5);
    EXPECT_EQ(WidetoUTF8String(u"\xd83d\xde00", bytes, 8), 5);
    EXPECT_EQ(std::string(bytes), "\xf0\x9f\x98\x80");
    EXPECT_EQ(WtoAex(u"abcdefgh", bytes, 8), 0);
    EXPECT_EQ(std::string(bytes), "abcdefg");
    EXPECT_EQ(WtoAex(nullptr, bytes, 8), 0);
    EXPECT_EQ(bytes[0], '\0');
}

TEST(TextConversion, FixedBuffersHold259UnitsAndTheTerminator) {
    const std::string longText(300, 'q');
    char16_t wide[261];
    wide[260] = u'#';
    AtoW(longText.c_str(), wide);
    EXPECT_EQ(wide[259], u'\0');
    EXPECT_EQ(wide[260], u'#');
    EXPECT_EQ(std::u16string(wide), std::u16string(259, u'q'));

    char narrow[261];
    narrow[260] = '#';
    WtoA(std::u16string(300, u'q').c_str(), narrow);
    EXPECT_EQ(std::string(narrow), std::string(259, 'q'));
    EXPECT_EQ(narrow[260], '#');
    WtoA(u"ok", narrow);
    EXPECT_EQ(std::string(narrow), "ok");
}

TEST(TextConversion, WideFormattingTakesUtf16Texts) {
    char16_t out[16];
    EXPECT_EQ(j5sprintf(out, 16, u"%s-%d", u"ab\u00e9", 42), 6);
    EXPECT_EQ(std::u16string(out), u"ab\u00e9-42");
    EXPECT_EQ(j5sprintf(out, 4, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(out), u"abc");
}
