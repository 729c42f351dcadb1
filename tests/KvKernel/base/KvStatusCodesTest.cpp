#include "KvKernel/base/KvStatusCodes.h"

#include <gtest/gtest.h>

#include <string>

TEST(KvStatusCodes, TextsOfKnownAndUnknownCodes) {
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
    ReportKernelError(kKvSevere, u"reader.cpp", 42);
    ReportKernelError(kKvException, nullptr, 0);
    KV_REPORT_ERROR(kKvSevere);
}
