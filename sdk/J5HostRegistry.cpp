/*
 * Formats collection errors in a fixed stack buffer and passes them to the host log through the
 * global registry pointer.
 */
#include "sdk/J5HostRegistry.h"

#include <cstdarg>
#include <cstdio>

j5_REGISTRY* g_j5HostRegistry = nullptr;

void ReportCollectionError(const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // After a formatting failure the buffer content is unspecified, so an empty text is logged.
    if (written < 0)
        message[0] = '\0';
    if (g_j5HostRegistry)
        g_j5HostRegistry->Log(1, message);
}
