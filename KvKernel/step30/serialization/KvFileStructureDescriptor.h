// What the file header says of one file structure: its section offsets and sizes and its model object.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvUniqueId.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"

#include <cstdint>
#include <vector>

// An identifier record that the reader carries along unchanged.
struct KvFileStructureIdentifierRecord {
    KvUniqueId id;
    KvString text;
    std::uint32_t kind = 1;
};

// Copies share the file structure.
struct KvFileStructureDescriptor {
    // Sizes of the compressed sections 1 to S-1.
    std::vector<std::uint32_t> sectionSizes;
    KvHandleT<KvFileStructure> fileStructure;
    // Root occurrence indices, filled by the tree section.
    std::vector<std::uint32_t> rootIndices;
    // Absolute byte offsets of the sections; offset 0 is the header section's.
    std::vector<std::uint32_t> sectionOffsets;
    KvFileStructureIdentifierRecord identifier;
};
