#include "KvKernel/base/KvReport.h"

#include "KvKernel/base/KvMessages.h"
#include "platform/win/WideFormat.h"
#include "platform/win/WideStdio.h"

#include <cstdarg>

namespace {

constexpr std::size_t kMessageSize = 1024;

KvReportState g_state;

// Formats a message into the printers' buffer; a failed or overlong formatting leaves the text cut at 1023 units.
int FormatMessageText(char16_t (&buffer)[kMessageSize], const char16_t* format, va_list args) {
    return WideFormatV(buffer, kMessageSize, format, args);
}

// The catalogue keys and default texts of the two headers of errors or warnings.
struct HeaderTexts {
    const char16_t* contextKey;
    const char16_t* contextDefault;
    const char16_t* plainKey;
    const char16_t* plainDefault;
};
constexpr HeaderTexts kErrorHeaders = {u"GENERAL:17", u"\n  ERROR %d : [%s]\n", u"GENERAL:1", u"\n  ERROR %d : \n  "};
constexpr HeaderTexts kWarningHeaders = {u"GENERAL:18", u"\n  WARNING %d : [%s]\n", u"GENERAL:2",
                                         u"\n  WARNING %d :\n  "};

// Counts an error or a warning and writes its header and message to the log stream, or to the standard output
// when there is none, and once more to the standard output with echo.
void ReportCounted(std::uint32_t& counter, const char16_t* context, const HeaderTexts& texts, const char16_t* format,
                   va_list args) {
    ++counter;
    char16_t message[kMessageSize];
    FormatMessageText(message, format, args);
    char16_t header[kMessageSize];
    if (context)
        WideFormat(header, kMessageSize, GetMessageFormat(texts.contextKey, texts.contextDefault), counter, context);
    else
        WideFormat(header, kMessageSize, GetMessageFormat(texts.plainKey, texts.plainDefault), counter);
    std::FILE* target = g_state.logStream ? g_state.logStream : GetWideStdout();
    WriteWideText(target, header);
    WriteWideText(target, message);
    if (g_state.echo) {
        WriteWideText(GetWideStdout(), header);
        WriteWideText(GetWideStdout(), message);
    }
}

} // namespace

KvReportState& GetReportState() {
    return g_state;
}

KvSessionCallbacks MakeKernelReportCallbacks() {
    KvSessionCallbacks table;
    table.printMessage = PrintMessage;
    table.printError = PrintError;
    table.printWarning = PrintWarning;
    table.ignoreMessage = IgnoreMessage;
    table.printToStdout = PrintToStdout;
    table.printMessageAgain = PrintMessage;
    table.printIndented = PrintIndented;
    table.changeIndent = ChangeIndent;
    table.beginProgress = DoNothing;
    table.setProgressRange = DoNothing;
    table.setProgressPosition = DoNothing;
    table.endProgress = DoNothing;
    table.setProgressTitle = DoNothing;
    table.abortFlag = &g_state.abortFlag;
    return table;
}

KvSessionCallbacks& GetReportTable() {
    static KvSessionCallbacks table = MakeKernelReportCallbacks();
    return table;
}

int PrintMessage(const char16_t* format, ...) {
    char16_t message[kMessageSize];
    va_list args;
    va_start(args, format);
    int n = FormatMessageText(message, format, args);
    va_end(args);
    if (g_state.logStream)
        WriteWideText(g_state.logStream, message);
    if (g_state.echo) {
        WriteWideText(GetWideStdout(), message);
        std::fflush(GetWideStdout());
    }
    return n;
}

int PrintError(const char16_t* context, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    ReportCounted(g_state.errorCount, context, kErrorHeaders, format, args);
    va_end(args);
    return 0;
}

int PrintWarning(const char16_t* context, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    ReportCounted(g_state.warningCount, context, kWarningHeaders, format, args);
    va_end(args);
    return 0;
}

int PrintIndented(const char16_t* format, ...) {
    char16_t message[kMessageSize];
    va_list args;
    va_start(args, format);
    int n = FormatMessageText(message, format, args);
    va_end(args);
    auto write = [&](std::FILE* stream) {
        for (std::int32_t i = 0; i < g_state.indentLevel; ++i)
            WriteWideText(stream, u"   ");
        WriteWideText(stream, message);
    };
    if (g_state.logStream)
        write(g_state.logStream);
    if (g_state.echo) {
        write(GetWideStdout());
        std::fflush(GetWideStdout());
    }
    return n;
}

void ChangeIndent(int levels) {
    g_state.indentLevel += levels;
}

int PrintToStdout(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    WideFilePrintfV(GetWideStdout(), format, args);
    va_end(args);
    return 0;
}

int IgnoreMessage(const char16_t*, ...) {
    return 0;
}

void DoNothing() {}
void DoNothing(int) {}
void DoNothing(const char16_t*) {}
