// One import from a host stream into a host import context, and the state it shares with the scene build.
#pragma once

#include "plugin/ImportContext.h"

#include <cstdint>

class j5_STREAM;
class HostImportContext;

// Runs one import; exceptions leave it after its own objects are destroyed.
void ImportHostStream(j5_STREAM* stream, HostImportContext* context);

// After an exception left an import: the font clean-up, the session reset and the clearing of the import globals,
// as the end of every import does.
void RecoverFromEscapedException();

// Reports an exception caught at an entry point as a failed load: through the kernel error printer and as one line
// (level 1) in the host log.
void ReportEscapedException(const char* where);
