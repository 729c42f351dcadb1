// Test-only capture of the report table's messages (entry 0) and warnings while it lives.
#pragma once

#include "KvKernel/base/KvReport.h"

#include <string>

class ScopedReportCapture {
public:
    ScopedReportCapture();
    ~ScopedReportCapture();
    ScopedReportCapture(const ScopedReportCapture&) = delete;
    ScopedReportCapture& operator=(const ScopedReportCapture&) = delete;

    // What was printed since the capture began, formatted.
    static std::u16string& Messages();
    static std::u16string& Warnings();

private:
    KvSessionCallbacks m_saved;
};
