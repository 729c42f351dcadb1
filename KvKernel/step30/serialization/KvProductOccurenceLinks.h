// The link records of the tree slots of a file-structure context: what an occurrence, a part-definition holder or a
// root reference points at while the file structures are read.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvProductOccurence.h"

#include <cstdint>
#include <vector>

class KvFileStructureContext;

// A slot of a file structure's context: the context and an index (-1 = none).
struct KvSerializationSubFileInformation {
    KvFileStructureContext* context = nullptr;
    std::int32_t index = -1;
};

// Copies share the occurrence.
struct KvProductOccurenceLinks {
    // The occurrence read into an occurrence slot, or the holder of a part-definition slot.
    KvHandleT<KvProductOccurence> occurrence;
    KvSerializationSubFileInformation prototype;
    // Only its index is used: the part is always in the same file structure.
    KvSerializationSubFileInformation part;
    // Root links name their target occurrence here.
    KvSerializationSubFileInformation externalData;
    // Occurrence-slot indices as read.
    std::vector<std::uint32_t> sons;
    // Root links only: the root's position goes to the model file's root index list.
    std::uint8_t rootIndexFlag = 0;
};
