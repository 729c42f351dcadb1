// Test-only builder of the uncompressed parts of a PRC file: the file header with its table of file structures,
// and file-structure header sections, byte by byte as the format lays them out.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"

#include <cstdint>
#include <vector>

struct PrcTestUuid {
    std::uint32_t words[4] = {0, 0, 0, 0};
};

struct PrcTestDescription {
    PrcTestUuid uuid;
    std::uint32_t reserved = 0;
    std::vector<std::uint32_t> offsets;
};

struct PrcTestHeader {
    std::uint8_t signature[3] = {'P', 'R', 'C'};
    std::uint32_t minimalVersion = KvgSerialization::kCurrentVersion;
    std::uint32_t authoringVersion = KvgSerialization::kCurrentVersion;
    PrcTestUuid fileUuid;
    PrcTestUuid applicationUuid;
    // The count written; the descriptions' number when not set.
    std::int64_t countOverride = -1;
    std::vector<PrcTestDescription> descriptions;
    std::uint32_t modelFileStart = 0;
    std::uint32_t endOfFile = 0;
    std::vector<std::vector<std::uint8_t>> uncompressedFiles;
};

// Little-endian words and raw bytes.
class PrcByteImage {
public:
    void U32(std::uint32_t value);
    void Uuid(const PrcTestUuid& uuid);
    void Bytes(const std::vector<std::uint8_t>& bytes);
    // Zero bytes up to the offset (the image must not be longer).
    void PadTo(std::uint32_t offset);
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    std::vector<std::uint8_t>& Get() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The file header as the header writes it.
void WriteHeader(PrcByteImage& image, const PrcTestHeader& header);
// A file-structure header section: signature, versions, the two UUIDs and the structure's uncompressed files.
void WriteHeaderSection(PrcByteImage& image, const PrcTestHeader& versions, const PrcTestUuid& uuid,
                        const std::vector<std::vector<std::uint8_t>>& uncompressedFiles = {});
// Bytes of the file header of that layout.
std::uint32_t HeaderSize(const PrcTestHeader& header);
