// The host registry interface the SDK logs to, and the collections' error report.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/J5Registry.h"

// Written by the plug-in entry point when the host registers the plug-in; null until then.
extern j5_REGISTRY* g_j5HostRegistry;

// Formats a narrow message (printf rules, cut to 511 characters) and hands it to the host log at level 1. Without
// a registry interface the message is dropped.
J5_EXPORT void ReportCollectionError(const char* format, ...) __attribute__((format(printf, 1, 2)));
