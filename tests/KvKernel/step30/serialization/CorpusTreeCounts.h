// The counts and names an independent dumper prints for a tree section, computed from what the reader built.
#pragma once

#include "support/CorpusDump.h"

#include <map>
#include <string>

class KvFileStructureContext;

// UTF-8 of a UTF-16 text of the basic plane.
std::string TreeTextUtf8(const char16_t* text);

// The dumper's counts and names of the context's tree, in the dumper's words ("part definitions" -> "3").
std::map<std::string, std::string> ComputeTreeCounts(KvFileStructureContext& context);
// The tree section's lines of the dump, in the same form.
std::map<std::string, std::string> DumpedTreeCounts(const CorpusFile& dump);
