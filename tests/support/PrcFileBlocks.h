// Test-only view of a whole PRC file as its compressed blocks (each file structure's sections and the model file):
// a block inflated, and a block replaced by new bytes with every offset of the header moved to match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sections of a file structure in file order, then the model file.
enum class PrcBlockKind : std::uint8_t { Globals, Tree, Tessellation, Geometry, ExtraGeometry, ModelFile };

// "globals", "tree", "tessellation", "geometry", "extra geometry", "model file".
const char* PrcBlockName(PrcBlockKind kind);

struct PrcBlock {
    PrcBlockKind kind = PrcBlockKind::Globals;
    std::uint32_t structure = 0; // the file structure (0 for the model file)
    std::uint32_t offset = 0;    // of its zlib stream in the file
    std::uint32_t size = 0;      // bytes up to the next block or part of the file
};

class PrcFileBlocks {
public:
    // Reads the header's tables; false (nothing held) for a file whose header or offsets do not hold together.
    bool Parse(const std::vector<std::uint8_t>& file);

    const std::vector<std::uint8_t>& GetFile() const { return m_file; }
    std::uint32_t GetAuthoringVersion() const { return m_authoring; }
    const std::vector<PrcBlock>& GetBlocks() const { return m_blocks; }
    // The first block of the kind (of structure 0 for a section); null when there is none.
    const PrcBlock* Find(PrcBlockKind kind) const;

    // The inflated bytes of the block; false when its stream does not inflate (or inflates past limitBytes).
    bool Inflate(const PrcBlock& block, std::vector<std::uint8_t>& out, std::size_t limitBytes = 256u << 20) const;
    // The file with the block's bytes replaced by one zlib stream of the inflated bytes (deflated at the zlib
    // level): the offsets of the header behind the block (sections, model file, end of file) move by the change
    // of size.
    std::vector<std::uint8_t> ReplaceInflated(const PrcBlock& block, const std::vector<std::uint8_t>& inflated,
                                              int level = 6) const;

private:
    std::vector<std::uint8_t> m_file;
    std::uint32_t m_authoring = 0;
    std::vector<PrcBlock> m_blocks;
    // Byte positions of the header's offset words (section offsets, model-file start, end of file).
    std::vector<std::uint32_t> m_offsetFields;
};
