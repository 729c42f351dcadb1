/*
 * Pins the texts of status codes and the path of an error report to its observer. Codes without a
 * text of their own are written as a number into one shared buffer, so such a text lasts until the
 * next unknown code is asked for. Reports reach the observer installed at the time, here a
 * recorder that lives for one scope, and are dropped when there is none.
 */
#include "KvKernel/base/KvStatusCodes.h"
#include "support/KernelErrorRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KvStatusCodes, TextsOfKnownAndUnknownCodes) {
    // Unknown codes print as signed decimals, so 0xFFFFFFFE gives -2. Code 9 has no text although
    // its neighbour 8 does. Texts are compared letter for letter, spelling included.
    const struct {
        KvStatus code;
        const char* text;
    } cases[] = {
        {kKvOk, "No problem"},
        {1, "Vertices missing"},
        {3, "Gemetry missing"},
        {6, "Wront tolerances"},
        {8, "Consistency"},
        {9, "Error 9"},
        {kKvInvalidInput, "Invalid input"},
        {21, "Non connex shell"},
        {kKvUndefinedFct, "Undefined Fct"},
        {23, "Error 23"},
        {kKvNoBox, "No Box"},
        {kKvNullPointer, "NULL Pointer"},
        {kKvBreak, "Break"},
        {kKvException, "Exception"},
        {kKvNotConverging, "Not Converging"},
        {305, "Error 305"},
        {0x80000000u, "Error -2147483648"},
        {0xFFFFFFFEu, "Error -2"},
        {kKvSevere, "Severe"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetKernelErrorText(c.code), c.text) << c.code;
}

TEST(KvStatusCodes, UnknownCodesShareOneBuffer) {
    const char* first = GetKernelErrorText(9);
    // A copy is needed, since the next unknown code overwrites what first points to.
    const std::string kept = first;
    const char* second = GetKernelErrorText(12345);
    EXPECT_EQ(first, second);
    EXPECT_EQ(kept, "Error 9");
    EXPECT_STREQ(second, "Error 12345");
    // A fixed text leaves the shared buffer alone.
    GetKernelErrorText(kKvException);
    EXPECT_STREQ(second, "Error 12345");
}

TEST(KvStatusCodes, ReportingAnErrorIsHarmless) {
    // With nobody observing, a report goes nowhere.
    ReportKernelError(kKvSevere, u"reader.cpp", 42);
    {
        KernelErrorRecorder errors;
        ReportKernelError(kKvSevere, u"reader.cpp", 42);
        ReportKernelError(kKvException, nullptr, 0);
        // The macro call must stay on the very next line, or macroLine no longer matches the line
        // the macro reports.
        const int macroLine = __LINE__ + 1;
        KV_REPORT_ERROR(kKvInvalidInput);
        EXPECT_EQ(errors.GetCodes(), (std::vector<KvStatus>{kKvSevere, kKvException, kKvInvalidInput}));
        const std::vector<KernelErrorRecorder::Report>& reports = errors.GetReports();
        ASSERT_EQ(reports.size(), 3u);
        EXPECT_TRUE(reports[0].sourceFile == u"reader.cpp");
        EXPECT_EQ(reports[0].line, 42);
        EXPECT_TRUE(reports[1].sourceFile.empty());
        EXPECT_EQ(reports[1].line, 0);
        // The macro names the calling file and line.
        const std::u16string file = u"KvStatusCodesTest.cpp";
        const std::u16string& named = reports[2].sourceFile;
        // The comparison covers the end of the name, as the reported path may carry a directory.
        // The size test comes first to keep the start offset from wrapping below zero.
        EXPECT_TRUE(named.size() >= file.size() && named.compare(named.size() - file.size(), file.size(), file) == 0);
        EXPECT_EQ(reports[2].line, macroLine);
    }
    // The recorder puts back the observer it found.
    EXPECT_EQ(SetKernelErrorObserver(nullptr), nullptr);
}
