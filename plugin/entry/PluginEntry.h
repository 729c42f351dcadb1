// The plug-in's exported entry point and its load hook.
#pragma once

#include <cstdint>

#define VORQ_EXPORT __attribute__((visibility("default")))

// The one function the host calls: 0x1001 register, 0x1006, 0x1010 API version, 0x1020 version text,
// 0x1021 description text; any other command answers 0.
extern "C" VORQ_EXPORT std::uint64_t J5DLLFunc(std::uint32_t command, std::uint64_t argument1, std::uint64_t argument2,
                                               std::uint64_t argument3);

class j5_STREAM;
class HostImportContext;

// The import callback the importer record hands to the host: command 14 answers the information kinds
// "xml|zolka_info", command 1 imports the stream into the context; every command answers 0 otherwise.
std::uintptr_t ImporterCallback(std::uint32_t command, j5_STREAM* stream, HostImportContext* context);

// Called by the load hook before anything else runs: on attach (reason 1) hands the module handle to the utility
// library; answers 1 for every reason.
int PluginRawDllMain(void* module, unsigned reason, void* reserved);
