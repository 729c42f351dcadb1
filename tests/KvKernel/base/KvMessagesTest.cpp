/*
 * Exercises the message lookup from end to end: tests write scrambled section files into a
 * temporary folder, ask for texts by keys of section and number, and compare the answer with the
 * file's entry or the caller's default. The first use of a section loads and registers it, and
 * later lookups work from what was loaded, so a test that rewrites a loaded section must reset the
 * catalogue. Failures differ in how long they last: a bad or absent file is tried again, whereas
 * an absent environment variable settles the section until a reset.
 */
#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvMessageScramble.h"
#include "KvKernel/base/KvReport.h"
#include "platform/win/WinSystem.h"
#include "tests/support/MessageFileScrambler.h"
#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Every test starts from an empty catalogue, with ZELAMSGS naming a fresh folder and ZELALNG "eng".
class KvMessages : public ::testing::Test {
protected:
    void SetUp() override { ResetMessageCatalogue(); }
    void TearDown() override {
        ResetMessageCatalogue();
        SetMessageTranslator(nullptr);
    }
    void WriteSection(const std::u16string& section, const std::u16string& text) {
        WriteBytesToFile(PathOf(section), MakeMessageFile(section, u"eng", text));
    }
    std::string PathOf(const std::u16string& section) const {
        return folder_.Path() + "/" + std::string(section.begin(), section.end()) + ".eng";
    }
    static std::u16string Text(const char16_t* key) { return GetMessageText(key, u"<default>"); }

    // folder_ must stay ahead of msgs_: members are initialized in declaration order, and msgs_
    // reads the folder's path.
    ScopedTempFolder folder_;
    ScopedEnvVar msgs_{"ZELAMSGS", folder_.Path().c_str()};
    ScopedEnvVar lang_{"ZELALNG", "eng"};
};

TEST_F(KvMessages, EntriesAreFoundWithTheirEscapesAndLineEnds) {
    // Entry 17 stands before entry 1 so that a search by prefix would be caught. In entry 5 the
    // file holds escapes: \t becomes a tab, a doubled backslash becomes one, and \q becomes a
    // plain q. Entry 7 has two carriage returns, of which one belongs to the line end. The unit
    // 0A41 in entry 8 contains the byte 0A, which must not be taken for a line feed.
    WriteSection(u"TMSG", u"# 1:a comment, not the entry\n"
                          u"17:seventeen\r\n"
                          u"1:one\n"
                          u"#5:commented out\n"
                          u"5:tab\\tback\\\\q\\q\\\r\n"
                          u"6:\\b\\f\\n\\r\\t\\v|\n"
                          u"7:keeps\r\r\n"
                          u"8:\u00e9\u20ac\xD83D\xDE00 \x0A41 one line\n"
                          u"9:without line end");
    EXPECT_EQ(u"one", Text(u"TMSG:1")); // "17:" does not answer the number 1
    EXPECT_EQ(u"seventeen", Text(u"TMSG:17"));
    EXPECT_EQ(u"tab\tback\\qq", Text(u"TMSG:5")); // the final backslash is dropped, CR and LF both go
    EXPECT_EQ(u"\b\f\n\r\t\v|", Text(u"TMSG:6"));
    EXPECT_EQ(u"keeps\r", Text(u"TMSG:7"));
    EXPECT_EQ(u"\u00e9\u20ac\xD83D\xDE00 \x0A41 one line", Text(u"TMSG:8"));
    EXPECT_EQ(u"without line en", Text(u"TMSG:9"));
    // Missing entries and keys without a number answer the default pointer itself.
    const char16_t* fallback = u"fallback";
    EXPECT_EQ(fallback, GetMessageText(u"TMSG:2", fallback));
    EXPECT_EQ(fallback, GetMessageText(u"TMSG:", fallback));
    EXPECT_EQ(fallback, GetMessageText(u"TMSG", fallback));
    EXPECT_EQ(fallback, GetMessageText(u"OTHER:1", fallback)); // no file for that section
    // The text was unscrambled when the section was first used: the file is no longer needed.
    std::remove(PathOf(u"TMSG").c_str());
    EXPECT_EQ(u"one", Text(u"TMSG:1"));
}

TEST_F(KvMessages, LongEntriesAreCutAt511Units) {
    std::u16string longText(700, u'x');
    // Index 510 is the last of the 511 units kept, so finding the y there shows that the text was
    // cut at its end and not shifted.
    longText[510] = u'y';
    // A line of 3000 units is read in pieces of 2047; its first piece holds the entry.
    WriteSection(u"TLONG", u"1:" + longText + u"\n2:" + std::u16string(3000, u'z') + u"\n");
    std::u16string cut = Text(u"TLONG:1");
    ASSERT_EQ(511u, cut.size());
    EXPECT_EQ(u'y', cut[510]);
    EXPECT_EQ(std::u16string(511, u'z'), Text(u"TLONG:2"));
}

TEST_F(KvMessages, ResultsComeFromARingOf20Buffers) {
    WriteSection(u"TRING", u"1:first\n2:second\n");
    const char16_t* first = GetMessageText(u"TRING:1", u"");
    const char16_t* seen[20] = {first};
    for (int i = 1; i < 20; ++i) {
        // Twenty results in a row occupy twenty different buffers. A caller may therefore hold a
        // text through 19 further lookups and must copy it to keep it longer.
        seen[i] = GetMessageText(u"TRING:2", u"");
        for (int j = 0; j < i; ++j)
            EXPECT_NE(seen[j], seen[i]);
    }
    EXPECT_EQ(std::u16string(u"first"), first);        // still valid after 19 more results
    EXPECT_EQ(first, GetMessageText(u"TRING:2", u"")); // the 21st reuses the first buffer
    EXPECT_EQ(std::u16string(u"second"), first);
}

TEST_F(KvMessages, BadFilesFallBackToTheDefaultAndAreTriedAgain) {
    const std::u16string body = u"1:translated\n";
    const std::string text = MessageTextBytes(body);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header of another section",
         ScrambleMessageBytes(MakeMessageHeaderBlock(MakeMessageHeaderText(u"TOTHER", u"eng")) + text)},
        {"header of another language",
         ScrambleMessageBytes(MakeMessageHeaderBlock(MakeMessageHeaderText(u"TBAD", u"fra")) + text)},
        {"header without its line feed",
         ScrambleMessageBytes(MakeMessageHeaderBlock("FICHIER de MESSAGES:TBAD:eng") + text)},
        {"plain, not scrambled", MakeMessageHeaderBlock(MakeMessageHeaderText(u"TBAD", u"eng")) + text},
        {"short first block", ScrambleMessageBytes(MakeMessageHeaderText(u"TBAD", u"eng"))},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        // Each broken file replaces the previous one under the same name with no reset between, so
        // the cases also depend on a failed load leaving nothing registered.
        WriteBytesToFile(PathOf(u"TBAD"), c.bytes);
        EXPECT_EQ(u"<default>", Text(u"TBAD:1")) << c.name;
    }
    // The section stayed unregistered: once the file is good, the next lookup reads it.
    WriteSection(u"TBAD", body);
    EXPECT_EQ(u"translated", Text(u"TBAD:1"));
}

TEST_F(KvMessages, TextsSpanningManyBlocksAreUnscrambledWhole) {
    // 128 units fill one block exactly; the lengths put the block edges inside and at the ends of entries.
    for (std::size_t fill : {0u, 1u, 125u, 126u, 127u, 128u, 300u}) {
        // The same section is written again with other contents; without a reset the texts of the
        // previous round would be served.
        ResetMessageCatalogue();
        std::u16string body = u"#" + std::u16string(fill, u'-') + u"\n";
        // The numbers run from 101 to 140. The letter comes from i % 26: i = 1 gives B, and i = 40
        // gives 14 and so O.
        for (int i = 1; i <= 40; ++i)
            body += std::u16string(u"1") + static_cast<char16_t>(u'0' + i / 10) + static_cast<char16_t>(u'0' + i % 10) +
                    u":entry " + static_cast<char16_t>(u'A' + i % 26) + u"\n";
        WriteSection(u"TBLOCK", body);
        EXPECT_EQ(u"entry B", Text(u"TBLOCK:101")) << fill;
        EXPECT_EQ(u"entry O", Text(u"TBLOCK:140")) << fill;
    }
}

TEST_F(KvMessages, WithoutTheEnvironmentASectionAnswersDefaultsForGood) {
    WriteSection(u"TNOENV", u"1:translated\n");
    {
        // A lookup without ZELALNG registers the section with no file, unlike a missing file,
        // which is looked for again.
        ScopedEnvVar noLanguage("ZELALNG", nullptr);
        EXPECT_EQ(u"<default>", Text(u"TNOENV:1"));
    }
    // The environment is back, but the section is registered without a file.
    EXPECT_EQ(u"<default>", Text(u"TNOENV:1"));
    ResetMessageCatalogue();
    EXPECT_EQ(u"translated", Text(u"TNOENV:1"));
}

TEST_F(KvMessages, AMissingFileIsReportedOnStandardErrorAndTriedAgain) {
    ScopedWideCapture err(ScopedWideCapture::kStderr);
    EXPECT_EQ(u"<default>", Text(u"TMISS:1"));
    EXPECT_EQ("** OVK Error: " + std::string(std::strerror(ENOENT)) + "\nUnable to read message file " +
                  PathOf(u"TMISS") + ".\n\n",
              err.Text());
    WriteSection(u"TMISS", u"1:found\n");
    EXPECT_EQ(u"found", Text(u"TMISS:1"));
}

TEST_F(KvMessages, The257thSectionCannotBeRegistered) {
    {
        ScopedEnvVar noFolder("ZELAMSGS", nullptr);
        for (int i = 0; i < 256; ++i) {
            // The names end in U+0100 to U+01FF, which makes 256 different sections, and with
            // ZELAMSGS absent they are registered without files. That fills the catalogue, so even
            // a good file can no longer be opened.
            std::u16string key = u"TS" + std::u16string(1, static_cast<char16_t>(0x100 + i)) + u":1";
            EXPECT_EQ(u"<default>", Text(key.c_str()));
        }
    }
    WriteSection(u"TLAST", u"1:translated\n");
    EXPECT_EQ(-1, OpenMessageFile(u"TLAST", PathOf(u"TLAST").c_str(), u"eng"));
    EXPECT_EQ(u"<default>", Text(u"TLAST:1"));
}

TEST_F(KvMessages, SubstitutionTableIsBuiltAnewAfterItIsFreed) {
    unsigned char block[4] = {1, 2, 3, 4};
    // The block handed over comes from malloc and is not freed by the test. Until a section load
    // builds a new table, unscrambling answers -1.
    FreeMessageSubstitutionTable(std::malloc(16));
    EXPECT_EQ(-1, UnscrambleMessageBlock(block, 4, block));
    WriteSection(u"TFREE", u"1:rebuilt\n");
    EXPECT_EQ(u"rebuilt", Text(u"TFREE:1"));
    EXPECT_EQ(0, UnscrambleMessageBlock(block, 4, block));
    // The array has 4 bytes, so a length above the 256-byte block must be refused before anything
    // is read or written.
    EXPECT_EQ(-1, UnscrambleMessageBlock(block, 257, block));
}

int TranslateOne(const char16_t* key, const char16_t*, char16_t* result) {
    // 0 means not translated, and the lookup goes on to the file; 1 means that result holds the
    // text.
    if (std::u16string(key) != u"TXL:1")
        return 0;
    // copy writes no terminator; the text has 19 units, so the zero goes to index 19.
    std::u16string(u"from the translator").copy(result, 19);
    result[19] = 0;
    return 1;
}

int ThrowingTranslator(const char16_t*, const char16_t*, char16_t*) {
    throw std::runtime_error("broken");
}

TEST_F(KvMessages, AnOutsideTranslatorIsAskedFirst) {
    WriteSection(u"TXL", u"1:from the file\n2:file two\n");
    SetMessageTranslator(TranslateOne);
    EXPECT_EQ(u"from the translator", Text(u"TXL:1"));
    EXPECT_EQ(u"file two", Text(u"TXL:2"));
    // The count is copied, because the record is process-wide and the throwing translator is about
    // to change it.
    int boxes = GetMessageBoxRecord().count;
    SetMessageTranslator(ThrowingTranslator);
    EXPECT_EQ(u"from the file", Text(u"TXL:1"));
    const MessageBoxRecord& box = GetMessageBoxRecord();
    EXPECT_EQ(boxes + 1, box.count);
    EXPECT_EQ(u"Abnormal call to message function !", box.text);
    EXPECT_EQ(u"Error", box.caption);
    EXPECT_EQ(kMessageBoxIconInformation, box.style);
}

TEST_F(KvMessages, TemporaryFileFailureIsReported) {
    std::string missing = folder_.Path() + "/missing";
    ScopedEnvVar tmpdir("TMPDIR", missing.c_str());
    ScopedWideCapture err(ScopedWideCapture::kStderr);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(std::tmpfile(), std::fclose);
    KvReportState& state = GetReportState();
    std::FILE* oldLog = state.logStream;
    state.logStream = log.get();
    // The failure is told twice: the path on standard error, the advice in the log. The old log
    // stream goes back before log is closed, so the report state keeps no closed stream.
    EXPECT_EQ(nullptr, CreateTempFile());
    state.logStream = oldLog;
    EXPECT_EQ("_sopen() File or path not found " + missing + "/ovkXXXXXX\n", err.Text());
    EXPECT_EQ("Unable to create a temporary file: check the TMPDIR variable or the disk access.\n",
              ReadWholeStream(log.get()));
    // A message file cannot be unscrambled either: the lookup answers its default.
    WriteSection(u"TTEMP", u"1:translated\n");
    EXPECT_EQ(u"<default>", Text(u"TTEMP:1"));
}

} // namespace
