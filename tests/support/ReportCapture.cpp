/*
 * Redirects the report table's message and warning entries into two static strings while a capture
 * object lives. The constructor saves the current table, installs one with the two recorders and
 * empties the strings; the destructor puts the saved table back. The strings are shared, so a
 * nested capture also clears what the outer one has gathered.
 */
#include "support/ReportCapture.h"

#include "KvKernel/step30/KvStepSession.h"
#include "platform/win/WideFormat.h"

#include <cstdarg>

namespace {

int Append(std::u16string& to, const char16_t* format, va_list args) {
    char16_t buffer[1024];
    const int n = WideFormatV(buffer, 1024, format, args);
    // Texts are joined without a separator, so successive reports run together unless their
    // formats end in one.
    to += buffer;
    return n;
}

int RecordMessage(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Append(ScopedReportCapture::Messages(), format, args);
    va_end(args);
    return n;
}

int RecordWarning(const char16_t*, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Append(ScopedReportCapture::Warnings(), format, args);
    va_end(args);
    return n;
}

} // namespace

ScopedReportCapture::ScopedReportCapture() : m_saved(GetReportTable()) {
    KvSessionCallbacks table = MakeKernelReportCallbacks();
    table.printMessage = &RecordMessage;
    table.printWarning = &RecordWarning;
    KvStepSession::SetCallbacks(table);
    Messages().clear();
    Warnings().clear();
}

ScopedReportCapture::~ScopedReportCapture() {
    GetReportTable() = m_saved;
}

std::u16string& ScopedReportCapture::Messages() {
    static std::u16string text;
    return text;
}

std::u16string& ScopedReportCapture::Warnings() {
    static std::u16string text;
    return text;
}
