/*
 * Assembles a whole PRC file in two passes: the first deflates the blocks and works out their
 * offsets, the second writes the header with those offsets and then the blocks. Both passes must
 * go through structures and blocks in the same order, or the offsets would point at the wrong
 * bytes. The other functions make uncompressed section and model-file contents to feed into it.
 */
#include "support/PrcFileImage.h"

std::vector<std::uint8_t> BuildPrcFile(const PrcTestFile& file) {
    PrcTestHeader header;
    header.minimalVersion = file.minimalVersion;
    header.authoringVersion = file.authoringVersion;
    header.fileUuid = file.fileUuid;
    // The layout: header, then per structure its header section and sections, then the model-file data.
    std::vector<std::vector<std::vector<std::uint8_t>>> blocks;
    for (const PrcTestStructure& structure : file.structures) {
        PrcTestDescription description;
        description.uuid = structure.uuid;
        // One entry more than there are sections, as entry 0 belongs to the structure's header
        // section. The entries are made before HeaderSize is called so that it sees their final
        // number.
        description.offsets.assign(structure.sections.size() + 1, 0);
        header.descriptions.push_back(description);
        std::vector<std::vector<std::uint8_t>> deflated;
        for (std::size_t k = 0; k < structure.sections.size(); ++k) {
            // A non-empty raw section is stored as it stands, without Deflate, so bytes that are
            // no valid stream can be placed too; otherwise the plain section is deflated.
            if (k < structure.rawSections.size() && !structure.rawSections[k].empty())
                deflated.push_back(structure.rawSections[k]);
            else
                deflated.push_back(PrcTestWriter::Deflate(structure.sections[k]));
        }
        blocks.push_back(deflated);
    }
    const std::vector<std::uint8_t> model = PrcTestWriter::Deflate(file.modelFile);
    std::uint32_t offset = HeaderSize(header);
    for (std::size_t i = 0; i < file.structures.size(); ++i) {
        PrcByteImage section;
        // Written to a scratch image just to measure it, while later offsets are still zero. Its
        // length must therefore not depend on their values.
        WriteHeaderSection(section, header, file.structures[i].uuid);
        // With a header of 100 bytes, a header section of 40 and blocks of 30 and 50, the offsets
        // are 100, 140 and 170, and the next structure starts at 220.
        header.descriptions[i].offsets[0] = offset;
        offset += section.Size();
        for (std::size_t k = 0; k < blocks[i].size(); ++k) {
            header.descriptions[i].offsets[k + 1] = offset;
            offset += static_cast<std::uint32_t>(blocks[i][k].size());
        }
    }
    header.modelFileStart = offset;
    header.endOfFile = offset + static_cast<std::uint32_t>(model.size());

    PrcByteImage image;
    WriteHeader(image, header);
    for (std::size_t i = 0; i < file.structures.size(); ++i) {
        WriteHeaderSection(image, header, file.structures[i].uuid);
        for (const std::vector<std::uint8_t>& block : blocks[i])
            image.Bytes(block);
    }
    image.Bytes(model);
    return image.Get();
}

void WritePlainBase(PrcTestWriter& w, const char* name) {
    w.WriteUnsignedInteger(0);
    w.WriteName(name);
}

void WriteSectionHead(PrcTestWriter& w, std::uint32_t code) {
    w.WriteUnsignedInteger(code);
    WritePlainBase(w);
}

std::vector<std::vector<std::uint8_t>> MakeSections(std::uint32_t version) {
    std::vector<std::vector<std::uint8_t>> sections;
    // Versions from 7045 on get five sections, codes 303 to 307; older ones get four and end at
    // 306.
    const std::uint32_t last = version >= 7045 ? 307 : 306;
    for (std::uint32_t code = 303; code <= last; ++code) {
        PrcTestWriter w;
        if (code == 303)
            w.WriteUnsignedInteger(0); // the schema
        WriteSectionHead(w, code);
        if (code >= 306)
            w.WriteUnsignedInteger(0); // no topology contexts
        else
            w.WriteUnsignedInteger(0xABCD); // content that is passed
        w.WriteUnsignedInteger(0);          // user data
        sections.push_back(w.Finish());
    }
    return sections;
}

std::vector<std::uint8_t> MakeModelFile(std::uint32_t version, double unit, const std::vector<PrcTestRoot>& roots,
                                        const std::vector<std::uint32_t>& order) {
    PrcTestWriter w;
    // This extra word exists only from version 7094 on; in an older file it would be taken for the
    // type code 301.
    if (version >= 7094)
        w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(301);
    WritePlainBase(w, "PRC file");
    w.WriteBoolean(true);
    w.WriteDouble(unit);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(roots.size()));
    for (const PrcTestRoot& root : roots) {
        for (std::uint32_t word : root.structure.words)
            w.WriteUnsignedInteger(word);
        w.WriteUnsignedInteger(root.indexPlusOne);
        w.WriteBoolean(true);
    }
    // No count goes ahead of these positions, unlike the roots, so a reader has to know their
    // number from what came before.
    for (std::uint32_t position : order)
        w.WriteUnsignedInteger(position);
    w.WriteUnsignedInteger(0);
    return w.Finish();
}
