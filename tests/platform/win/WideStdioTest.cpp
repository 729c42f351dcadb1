/*
 * Checks that 16-bit text leaves through the wide output streams as UTF-8, and that lines are read
 * as little-endian 16-bit units. Output is redirected by captures that last for a scope.
 */
#include "platform/win/WideStdio.h"

#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(WideStdio, WideOutputIsWrittenAsUtf8ToTheInjectedStream) {
    {
        ScopedWideCapture out(ScopedWideCapture::kStdout);
        // The answer counts 16-bit units, not bytes: one for the accented letter, two for the
        // surrogate pair and one for the line feed make 4, though 7 bytes are written.
        EXPECT_EQ(4, WriteWideText(GetWideStdout(), u"\u00e9\xD83D\xDE00\n"));
        EXPECT_EQ(4, WideFilePrintf(GetWideStdout(), u"%d %hs", 42, "\xE2\x82\xAC"));
        // A bad format writes nothing, so "bad " is missing from the captured text.
        EXPECT_EQ(-1, WideFilePrintf(GetWideStdout(), u"bad %n", nullptr));
        EXPECT_EQ("\xC3\xA9\xF0\x9F\x98\x80\n42 \xE2\x82\xAC", out.Text());
        ScopedWideCapture err(ScopedWideCapture::kStderr);
        WriteWideText(GetWideStderr(), u"e");
        EXPECT_EQ("e", err.Text());
    }
    EXPECT_EQ(stdout, GetWideStdout());
    EXPECT_EQ(stderr, GetWideStderr());
}

TEST(WideStdio, ReadWideLineSplitsAtTheUnitLineFeed) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(nullptr, f);
    // "ab\n", then a unit whose high byte is 0x0A (no line end), "cdefg\r\n", and an odd trailing byte.
    const unsigned char bytes[] = {'a', 0, 'b', 0, '\n', 0, 'x',  0x0A, 'c',  0, 'd', 0,
                                   'e', 0, 'f', 0, 'g',  0, '\r', 0,    '\n', 0, 'z'};
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::rewind(f);
    char16_t line[5];
    ASSERT_NE(nullptr, ReadWideLine(line, 5, f));
    EXPECT_EQ(std::u16string(u"ab\n"), line);
    ASSERT_NE(nullptr, ReadWideLine(line, 5, f));
    EXPECT_EQ(std::u16string(u"\x0A78"
                             u"cde"),
              line); // at most capacity - 1 units
    ASSERT_NE(nullptr, ReadWideLine(line, 5, f));
    EXPECT_EQ(std::u16string(u"fg\r\n"), line);
    // The last byte is only half a unit, so it makes no line.
    EXPECT_EQ(nullptr, ReadWideLine(line, 5, f));
    std::fclose(f);
}

} // namespace
