// The kernel's report printers, their process-wide state and the report table KvSessionCallbacks.
#pragma once

#include <cstdint>
#include <cstdio>

// Process-wide state of the printers. The counters count across imports and are never reset. Information lines go
// to the log stream only; errors and warnings to the log stream, or to the standard output when none is set;
// with the echo flag set, everything is written to the standard output as well.
struct KvReportState {
    std::uint32_t abortFlag = 0; // its address is entry 13 of the report table; nothing sets it
    std::uint32_t errorCount = 0;
    std::uint32_t warningCount = 0;
    std::int32_t indentLevel = 0;
    std::FILE* logStream = nullptr;
    bool echo = false;
};
KvReportState& GetReportState();

using KvPrintFunction = int (*)(const char16_t* format, ...);
using KvContextPrintFunction = int (*)(const char16_t* context, const char16_t* format, ...);
using KvIndentFunction = void (*)(int levels);
using KvProgressFunction = void (*)(int value);
using KvProgressEndFunction = void (*)();
using KvProgressTitleFunction = void (*)(const char16_t* title);

// The report table: 14 pointers. Kernel code calls entry 0 for information lines, 1 for errors, 2 for warnings;
// a progress observer has the same layout, with entries 8 to 12 for its operations.
struct KvSessionCallbacks {
    KvPrintFunction printMessage;             // 0
    KvContextPrintFunction printError;        // 1
    KvContextPrintFunction printWarning;      // 2
    KvPrintFunction ignoreMessage;            // 3
    KvPrintFunction printToStdout;            // 4
    KvPrintFunction printMessageAgain;        // 5
    KvPrintFunction printIndented;            // 6
    KvIndentFunction changeIndent;            // 7
    KvProgressFunction beginProgress;         // 8
    KvProgressFunction setProgressRange;      // 9
    KvProgressFunction setProgressPosition;   // 10
    KvProgressEndFunction endProgress;        // 11
    KvProgressTitleFunction setProgressTitle; // 12
    std::uint32_t* abortFlag;                 // 13
};
static_assert(sizeof(KvSessionCallbacks) == 14 * sizeof(void*), "the report table holds 14 pointers");

// A table of the kernel's own printers, as the host bridge hands it over before every import.
KvSessionCallbacks MakeKernelReportCallbacks();

// The process-wide report table; it holds the kernel's own printers until a table is copied in.
KvSessionCallbacks& GetReportTable();

// Formats into 1024 units (a longer text is cut at 1023); writes to the log stream, and with echo to the standard
// output, flushed. Answers the number of units formatted, or -1 when formatting failed.
int PrintMessage(const char16_t* format, ...);

// Counts the error and writes the header "\n  ERROR %d : [%s]\n" (with a context) or "\n  ERROR %d : \n  "
// (catalogue keys GENERAL:17 and GENERAL:1) and then the formatted message. Answers 0.
int PrintError(const char16_t* context, const char16_t* format, ...);

// The same for warnings: "\n  WARNING %d : [%s]\n" (GENERAL:18) and "\n  WARNING %d :\n  " (GENERAL:2).
int PrintWarning(const char16_t* context, const char16_t* format, ...);

// As PrintMessage, after three spaces for each indent level above 0.
int PrintIndented(const char16_t* format, ...);

// Adds levels (which may be negative) to the indent level.
void ChangeIndent(int levels);

// Formats straight to the standard output. Answers 0.
int PrintToStdout(const char16_t* format, ...);

// Writes nothing. Answers 0.
int IgnoreMessage(const char16_t* format, ...);

// The progress operations of a table without a progress observer.
void DoNothing();
void DoNothing(int value);
void DoNothing(const char16_t* title);
