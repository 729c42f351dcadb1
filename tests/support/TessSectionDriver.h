// Test-only walk of a PRC file to its tessellation sections, where only the tessellation matters: the header, then
// per file structure its header section and its tessellation section (type code, PRC base, content, schema
// extension, user data), read on the reader's own contexts; the other sections are not read.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TessSectionResult {
    bool ok = false;
    // The read status of the phase that ended the walk.
    std::uint32_t status = 0;
    // "header", "structure N header section", "structure N tessellation"; empty on success.
    std::string stoppedAt;
    std::unique_ptr<KvFileStructureContext> top;
    KvHandleT<KvModelFile> modelFile;
    // The context of each file structure, whose tessellation helper holds what its section read.
    std::vector<KvFileStructureContext*> structures;
};

// Called with a file structure's context before its tessellation section is read (the tree section's pending
// links go there).
using TessSectionHook = std::function<void(KvFileStructureContext&)>;

// Never throws for bad data.
TessSectionResult ReadTessellationSections(std::vector<std::uint8_t> bytes, const TessSectionHook& beforeSection = {});
