/*
 * Checks the printf-like report functions by capturing standard output and reading back log
 * streams. Errors and warnings go to the log stream if one is set and otherwise to standard
 * output; with echo on, text goes to both. Their headers come from the message catalogue, with
 * built-in ones as the fallback. Log stream, echo, indent and counters live in one process-wide
 * state. The fixture restores the first three but not the counters, so expected numbers are built
 * from counts read beforehand.
 */
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvMessages.h"
#include "tests/support/MessageFileScrambler.h"
#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using Stream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

Stream NewStream() {
    return Stream(std::tmpfile(), std::fclose);
}

// The printers' process-wide state is saved and restored around each test; the catalogue starts empty and no
// message folder is set, so the headers are the defaults.
class KvReport : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetReportState();
        ResetMessageCatalogue();
    }
    // The streams made by a test are closed by the time this runs, so the saved pointer must be
    // put back before anything prints. errorCount and warningCount are left to run on.
    void TearDown() override {
        KvReportState& state = GetReportState();
        state.logStream = saved_.logStream;
        state.echo = saved_.echo;
        state.indentLevel = saved_.indentLevel;
        ResetMessageCatalogue();
    }

    KvReportState saved_;
    ScopedEnvVar msgs_{"ZELAMSGS", nullptr};
    ScopedWideCapture out_{ScopedWideCapture::kStdout};
};

TEST_F(KvReport, ErrorsAndWarningsPrintTheirHeadersAndCount) {
    KvReportState& state = GetReportState();
    std::uint32_t errors = state.errorCount, warnings = state.warningCount;
    auto n = [](std::uint32_t v) { return std::to_string(v); };
    EXPECT_EQ(0, PrintError(u"Reader", u"bad %hs %d\n", "file", 7));
    EXPECT_EQ(0, PrintError(nullptr, u"second"));
    EXPECT_EQ(0, PrintWarning(u"Tess", u"w%d", 1));
    EXPECT_EQ(0, PrintWarning(nullptr, u"w%d", 2));
    EXPECT_EQ(errors + 2, state.errorCount);
    EXPECT_EQ(warnings + 2, state.warningCount);
    // With a context the text starts on the line after the header; without one it is also indented
    // by two spaces. The default error header then has a space before the line feed, the warning
    // header has none.
    EXPECT_EQ("\n  ERROR " + n(errors + 1) + " : [Reader]\nbad file 7\n" + "\n  ERROR " + n(errors + 2) +
                  " : \n  second" + "\n  WARNING " + n(warnings + 1) + " : [Tess]\nw1" + "\n  WARNING " +
                  n(warnings + 2) + " :\n  w2",
              out_.Text());
}

TEST_F(KvReport, TranslatedHeadersAreUsedOnlyWhenTheirConversionsMatch) {
    ScopedTempFolder folder;
    ScopedEnvVar msgs("ZELAMSGS", folder.Path().c_str());
    ScopedEnvVar lang("ZELALNG", "eng");
    // Entries 1 and 17 are the error headers without and with a context, 2 and 18 the warning
    // ones. A header is a format string for the arguments the printer passes, so a translation
    // whose conversions differ in order or number would read the wrong arguments. Entries 17 and 2
    // therefore give way to the defaults.
    WriteBytesToFile(folder.Path() + "/GENERAL.eng",
                     MakeMessageFile(u"GENERAL", u"eng",
                                     u"1:<E%d> \n"
                                     u"17:[%s] %d\n"    // arguments swapped: not a usable format
                                     u"18:<W%5d|%s>\n"  // same arguments, other layout
                                     u"2:<W%d %s>\n")); // one argument too many
    KvReportState& state = GetReportState();
    std::uint32_t errors = state.errorCount, warnings = state.warningCount;
    PrintError(nullptr, u"a");
    PrintError(u"ctx", u"b");
    PrintWarning(u"ctx", u"c");
    PrintWarning(nullptr, u"d");
    auto n = [](std::uint32_t v) { return std::to_string(v); };
    // The %5d in entry 18 pads to five columns: a count of 3 gives four spaces and the digit.
    std::string w1 = n(warnings + 1);
    EXPECT_EQ("<E" + n(errors + 1) + "> a" + "\n  ERROR " + n(errors + 2) + " : [ctx]\nb" + "<W" +
                  std::string(5 - w1.size(), ' ') + w1 + "|ctx>c" + "\n  WARNING " + n(warnings + 2) + " :\n  d",
              out_.Text());
}

TEST_F(KvReport, LogStreamEchoAndTheMessageBuffer) {
    KvReportState& state = GetReportState();
    // Without a log stream and without echo an information line goes nowhere but still counts its units.
    EXPECT_EQ(5, PrintMessage(u"%d", 12345));
    EXPECT_EQ("", out_.Text());

    Stream log = NewStream();
    state.logStream = log.get();
    EXPECT_EQ(4, PrintMessage(u"%hs\n", "inf"));
    std::uint32_t errors = state.errorCount;
    PrintError(nullptr, u"e");
    EXPECT_EQ("", out_.Text()); // errors go to the log when there is one
    EXPECT_EQ("inf\n\n  ERROR " + std::to_string(errors + 1) + " : \n  e", ReadWholeStream(log.get()));

    state.echo = true;
    PrintMessage(u"echo\n");
    PrintWarning(u"w", u"x");
    std::string warning = "\n  WARNING " + std::to_string(state.warningCount) + " : [w]\nx";
    EXPECT_EQ("echo\n" + warning, out_.Text());
    // The earlier error text ended without a line feed, so the echoed line follows its e directly.
    EXPECT_EQ("inf\n\n  ERROR " + std::to_string(errors + 1) + " : \n  eecho\n" + warning, ReadWholeStream(log.get()));

    // A message longer than the buffer is cut at 1023 units and the printer answers -1.
    state.echo = false;
    Stream cut = NewStream();
    state.logStream = cut.get();
    EXPECT_EQ(-1, PrintMessage(u"%s", std::u16string(1500, u'm').c_str()));
    EXPECT_EQ(std::string(1023, 'm'), ReadWholeStream(cut.get()));
}

TEST_F(KvReport, IndentedLinesFollowTheIndentLevel) {
    KvReportState& state = GetReportState();
    Stream log = NewStream();
    state.logStream = log.get();
    state.indentLevel = 0;
    ChangeIndent(2);
    // The answer counts the two units of the line without its indent, which is three spaces a
    // level, six here. A negative level is stored as it is and prints no indent.
    EXPECT_EQ(2, PrintIndented(u"%c\n", u'a'));
    ChangeIndent(-2);
    PrintIndented(u"b\n");
    ChangeIndent(-5);
    EXPECT_EQ(-5, state.indentLevel);
    PrintIndented(u"c\n");
    EXPECT_EQ("      a\nb\nc\n", ReadWholeStream(log.get()));
}

TEST_F(KvReport, TheTableHoldsTheKernelPrinters) {
    KvSessionCallbacks table = MakeKernelReportCallbacks();
    EXPECT_EQ(&GetReportState().abortFlag, table.abortFlag);
    EXPECT_EQ(0u, *table.abortFlag);
    // The process-wide table starts with the same printers, so kernel code can always call it.
    KvSessionCallbacks& process = GetReportTable();
    EXPECT_EQ(table.printError, process.printError);
    EXPECT_EQ(table.abortFlag, process.abortFlag);
    std::uint32_t errors = GetReportState().errorCount;
    // The call through the table raises the same process-wide counter as a direct PrintError.
    process.printError(nullptr, u"via %s", u"table");
    EXPECT_EQ(errors + 1, GetReportState().errorCount);
    EXPECT_EQ(0, table.printToStdout(u"|%d|", 3));
    // The calls from here on print nothing, so the captured text ends with |3|.
    EXPECT_EQ(0, table.ignoreMessage(u"never %d", 4));
    table.beginProgress(3);
    table.endProgress();
    table.setProgressTitle(u"");
    EXPECT_EQ("\n  ERROR " + std::to_string(errors + 1) + " : \n  via table|3|", out_.Text());
}

} // namespace
