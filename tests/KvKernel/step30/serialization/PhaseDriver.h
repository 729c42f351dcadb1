// Test-only walk of a PRC file in the reader's phases, as far as the reader stands: the header, then per file
// structure its header section, its blocks, the empty schema map and each section's type code and PRC base (the
// block read to its end), then the head of the model-file data.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PhaseDriverResult {
    bool ok = false;
    std::int32_t loadStatus = 0;
    // The read status of the phase that ended the walk.
    std::uint32_t status = 0;
    // Where the walk stopped: "header", "structure N header section", "structure N section CODE", "model file".
    std::string stoppedAt;
    // What the error printer wrote (UTF-8).
    std::string printed;
    std::unique_ptr<KvFileStructureContext> top;
    KvHandleT<KvModelFile> modelFile;
};

// Reads on from a section's PRC base (the reader, the section code); false fails the walk there.
using SectionContentReader = std::function<bool(KvDeserialization& reader, std::uint32_t code)>;

// Walks the file's bytes; never throws for bad data. A content reader reads into each section before the rest of
// its block is passed over.
PhaseDriverResult RunPhases(std::vector<std::uint8_t> bytes, const SectionContentReader& content = {});
