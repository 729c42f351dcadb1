#include "KvKernel/base/KvReport.h"

#include "KvKernel/base/KvMessages.h"
#include "platform/win/WideFormat.h"
#include "platform/win/WideStdio.h"

#include <cstdarg>

namespace {

constexpr std::size_t kMessageSize = 1024;

KvReportState g_state;

// Formats a message into the printers' buffer; a failed or overlong formatting leaves the text cut at 1023 units.
int FormatMessage(char16_t (&buffer)[kMessageSize], const char16_t* format, va_list args) {
    return WideFormatV(buffer, kMessageSize, format, args);
}

void WriteTo(std::FILE* stream, const char16_t* first, const char16_t* second = nullptr) {
    WriteWideText(stream, first);
    if (second)
        WriteWideText(stream, second);
}

// Writes the header of an error or a warning and its message.
void Report(const char16_t* header, const char16_t* message) {
    std::FILE* target = g_state.logStream ? g_state.logStream : GetWideStdout();
    WriteTo(target, header, message);
    if (g_state.echo)
        WriteTo(GetWideStdout(), header, message);
}

void FormatHeader(char16_t (&header)[kMessageSize], std::uint32_t counter, const char16_t* context,
                  const char16_t* contextKey, const char16_t* contextDefault, const char16_t* plainKey,
                  const char16_t* plainDefault) {
    if (context)
        WideFormat(header, kMessageSize, GetMessageFormat(contextKey, contextDefault), counter, context);
    else
        WideFormat(header, kMessageSize, GetMessageFormat(plainKey, plainDefault), counter);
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
    int n = FormatMessage(message, format, args);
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
    ++g_state.errorCount;
    char16_t message[kMessageSize];
    va_list args;
    va_start(args, format);
    FormatMessage(message, format, args);
    va_end(args);
    char16_t header[kMessageSize];
    FormatHeader(header, g_state.errorCount, context, u"GENERAL:17", u"\n  ERROR %d : [%s]\n", u"GENERAL:1",
                 u"\n  ERROR %d : \n  ");
    Report(header, message);
    return 0;
}

int PrintWarning(const char16_t* context, const char16_t* format, ...) {
    ++g_state.warningCount;
    char16_t message[kMessageSize];
    va_list args;
    va_start(args, format);
    FormatMessage(message, format, args);
    va_end(args);
    char16_t header[kMessageSize];
    FormatHeader(header, g_state.warningCount, context, u"GENERAL:18", u"\n  WARNING %d : [%s]\n", u"GENERAL:2",
                 u"\n  WARNING %d :\n  ");
    Report(header, message);
    return 0;
}

int PrintIndented(const char16_t* format, ...) {
    char16_t message[kMessageSize];
    va_list args;
    va_start(args, format);
    int n = FormatMessage(message, format, args);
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
