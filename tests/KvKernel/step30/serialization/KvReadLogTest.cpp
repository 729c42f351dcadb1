/*
 * Checks the text that the import log prints, the counters behind it, and the default values and
 * handle sharing of the read parameters. The tests fill a KvLogManager and print it while a
 * CapturedLog has replaced the log stream in the global report state, then compare the whole text.
 * A CapturedLog must therefore exist before the printing call and be gone before the next user of
 * the log stream.
 */
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvLogManager.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Sends the information printer's lines to a temporary log stream while it lives.
class CapturedLog {
public:
    // The members are initialised in the order of their declaration. The previous stream is saved
    // here before the body replaces it.
    CapturedLog() : m_stream(std::tmpfile()), m_previous(GetReportState().logStream) {
        GetReportState().logStream = m_stream;
    }
    ~CapturedLog() {
        // The old stream is put back before the temporary one is closed, so the report state never
        // points to a closed stream.
        GetReportState().logStream = m_previous;
        std::fclose(m_stream);
    }
    std::string Text() const { return ReadWholeStream(m_stream); }

private:
    std::FILE* m_stream;
    std::FILE* m_previous;
};

TEST(ReadLogTest, TableOfKindsDetailsAndTotals) {
    KvLogManager log;
    // The arguments are the kind, the amount and a sub-kind, with -1 for none. Kind 0 ends with 4
    // to process, 3 made and 1 failed.
    log.AddToProcess(0, 4, -1);
    log.AddCount(0, KvLogManager::kMade, 3);
    log.AddFailed(0, 1);
    // A detailed kind with two sub-kinds gets one line per sub-kind and an empty line after the group.
    log.AddToProcess(5, 2, 7);
    log.AddCount(5, KvLogManager::kMade, 2);
    // The two details are printed below kind 5 with 1 each under CREATED and an empty first
    // column.
    log.AddDetail(2, 5, 1, 0);
    log.AddDetail(8, 5, 1, -1);
    // Kinds with nothing to process are left out, whatever else they count.
    log.AddCount(7, KvLogManager::kMade, 9);
    // Nothing was made or failed for this kind, but one item to process is enough to give it a
    // line.
    log.AddToProcess(22, 1, -1);
    CapturedLog captured;
    log.PrintTable();
    // The totals add up the printed kinds only: 4 + 2 + 1 = 7 to process and 3 + 2 = 5 made.
    // Neither the two details nor the 9 of kind 7 are included. The 7 in "Curve [7]" is the
    // sub-kind given to AddToProcess.
    const std::string expected = "Standard:\n"
                                 "| TO BE PROCESSED |       TYPE        |  FAIL   | CREATED |\n"
                                 "|               4 |Solid              |       1 |       3 |\n"
                                 "|               2 |Curve [7]          |       0 |       2 |\n"
                                 "|                 |Surface            |       0 |       1 |\n"
                                 "|                 |Plane              |       0 |       1 |\n"
                                 "\n"
                                 "|               1 |Tolerance          |       0 |       0 |\n"
                                 "|               7 |TOTAL              |       1 |       5 |\n";
    EXPECT_EQ(captured.Text(), expected);
}

TEST(ReadLogTest, EmptyAndSilentLogs) {
    // An empty log still prints its heading and a TOTAL line of zeros.
    KvLogManager log;
    {
        CapturedLog captured;
        log.PrintTable();
        EXPECT_EQ(captured.Text(), "Standard:\n"
                                   "| TO BE PROCESSED |       TYPE        |  FAIL   | CREATED |\n"
                                   "|               0 |TOTAL              |       0 |       0 |\n");
    }
    // Gives the table something to show, so that the empty text can only come from the silent
    // setting.
    log.AddToProcess(1, 1, -1);
    log.SetSilent(true);
    CapturedLog captured;
    log.PrintTable();
    EXPECT_EQ(captured.Text(), "");
}

TEST(ReadLogTest, HeadersOfTheSummary) {
    KvLogManager log;
    CapturedLog captured;
    log.PrintSummaryHeader();
    log.PrintDetailsHeader();
    const std::string rule = "-------------------------------------------------------------------\n";
    EXPECT_EQ(captured.Text(), "\n" + rule + "---------- Summary           --------------------------------------\n" +
                                   rule + "\n\nDetails:\n");
}

TEST(ReadLogTest, CountersIgnoreWhatTheyDoNotKnow) {
    KvLogManager log;
    // A kind has the columns 0 to 2, so column 3 must be dropped and not spill into a neighbouring
    // counter. The next two calls do the same with the kinds 23 and -1.
    log.AddCount(3, 3, 5);
    log.AddCount(23, 0, 5);
    log.AddCount(-1, 0, 5);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(log.GetCounter(3, column), 0u);
    log.AddToProcess(3, 2, -1);
    EXPECT_FALSE(log.IsDetailed(3));
    EXPECT_EQ(log.GetCounter(3, KvLogManager::kToProcess), 2u);
    // Sub-kind 0 already counts as a detail; only the -1 above leaves the kind undetailed.
    log.AddToProcess(3, 1, 0);
    EXPECT_TRUE(log.IsDetailed(3));
}

TEST(ReadParametersTest, DefaultsOfTheImportRecords) {
    KvReadPrcParameters parameters;
    EXPECT_EQ(parameters.GetKind(), 24u);
    // The qualified name bypasses virtual dispatch and so reaches the base class's own answer, 0,
    // on the same object that answers 24 above.
    EXPECT_EQ(static_cast<KvReadParameters&>(parameters).KvReadParameters::GetKind(), 0u);
    // Left at the constructor's values the geometry section is never skipped.
    EXPECT_EQ(parameters.tessellation.releaseLevel, 0u);
    EXPECT_EQ(parameters.tessellation.tessellate, 1);
    EXPECT_EQ(parameters.graphicParameters.sizeRatio, 600.0);
    EXPECT_EQ(parameters.graphicParameters.angleDegrees, 40.0);
    EXPECT_EQ(parameters.graphicParameters.modeBits, 1u);
    EXPECT_NE(parameters.graphicParameters.GetTessData(), nullptr);
    EXPECT_EQ(parameters.options.flags, 0x10001u);
    EXPECT_EQ(parameters.options.index, -1);

    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    // A new record starts as not finished and keeps that status until something is reported.
    EXPECT_EQ(info.GetLoadStatus(), kKvLoadNotFinished);
    EXPECT_EQ(info.GetReadParameters(), &parameters);
    EXPECT_EQ(info.GetIndex(), -1);
}

TEST(ReadParametersTest, GraphicParametersShareTheirHandles) {
    KvGraphicParameters a;
    KvArrayOfTessData* array = a.GetTessData();
    ASSERT_NE(array, nullptr);
    // The plain pointer taken above does not count as a reference; the 1 is the handle inside a.
    EXPECT_EQ(array->GetReferenceCount(), 1u);
    const auto& same = a; // self-assignment through a reference, which the compiler does not flag
    // An assignment that released its old array before taking the new one would destroy the array
    // here, as this is its only reference.
    a = same;
    EXPECT_EQ(a.GetTessData(), array);
    EXPECT_EQ(array->GetReferenceCount(), 1u);

    KvGraphicParameters b;
    b.sizeRatio = 100.0;
    // The array that b had from its constructor is replaced by a's, which raises the count to 2,
    // and the 100.0 is overwritten with a's 600.0. The copy below brings the count to 3.
    b = a;
    EXPECT_EQ(b.GetTessData(), array);
    EXPECT_EQ(array->GetReferenceCount(), 2u);
    EXPECT_EQ(b.sizeRatio, 600.0);
    KvGraphicParameters c(a);
    EXPECT_EQ(array->GetReferenceCount(), 3u);
}

} // namespace
