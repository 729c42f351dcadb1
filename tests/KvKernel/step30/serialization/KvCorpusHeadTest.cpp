/*
 * Runs the read phases on each corpus file that can be found and compares the result with a dump
 * of the same files. The comparison goes from the file header through the section table and the
 * embedded files to the attributes on the globals and the model file. The top context stands for
 * the file as a whole and its child 0 for the single file structure, so each expected value is
 * looked up on the context that holds it.
 */
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "PhaseDriver.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// True only if all four 32-bit words agree, in the same order.
bool SameUuid(const KvUniqueId& id, const std::uint32_t words[4]) {
    for (int i = 0; i < 4; ++i) {
        if (id.words[i] != words[i])
            return false;
    }
    return true;
}

// The one attribute every writer of the corpus puts on the globals and on the model file.
void ExpectInternalVersionAttribute(const KvPRCAllBase& entity, const std::string& where) {
    SCOPED_TRACE(where);
    KvArrayOfModellerAttributes* attributes = entity.GetModellerAttributes();
    ASSERT_NE(attributes, nullptr);
    // The count is fatal because the attribute is fetched by index right after it; the same holds
    // for the inner count below.
    ASSERT_EQ(attributes->GetCount(), 1u);
    const KvModellerAttribute& attribute = attributes->GetAt(0);
    EXPECT_EQ(std::u16string(attribute.GetTitle().GetText()), u"__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion");
    ASSERT_EQ(attribute.GetCount(), 1u);
    EXPECT_EQ(attribute.GetAt(0).GetType(), kKvAttributeInteger);
    EXPECT_EQ(attribute.GetAt(0).GetInteger(), 8137);
    EXPECT_TRUE(attribute.GetAt(0).GetRawTitle().IsNull());
}

TEST(CorpusHeadTest, HeadersAndEntityHeadsEqualTheDump) {
    int files = 0;
    for (const CorpusFile& dump : GetCorpusDump()) {
        const std::string path = FindCorpusFile(dump.name);
        if (path.empty())
            continue; // the two large files live outside the repository
        SCOPED_TRACE(dump.name);
        // Counted only after the path check, so that the total at the end speaks of files that
        // were really read.
        ++files;
        PhaseDriverResult read = RunPhases(ReadWholeFile(path));
        ASSERT_TRUE(read.ok) << read.stoppedAt;
        // A good read ends with load status -1001 and posts no message.
        EXPECT_EQ(read.loadStatus, -1001);
        EXPECT_EQ(read.printed, "");

        const CorpusHeader& header = dump.header;
        KvFileStructureContext& top = *read.top;
        EXPECT_EQ(header.minimalVersion, 8137u);
        EXPECT_EQ(top.GetMinimalVersion(), header.minimalVersion);
        EXPECT_EQ(top.GetVersion(), header.authoringVersion);
        ASSERT_EQ(top.GetChildCount(), header.structureCount);
        // The test looks at child 0 alone from here on, which is enough only while each file has
        // one structure.
        ASSERT_EQ(header.structureCount, 1u);
        const KvFileStructure* modelFs = top.GetDescriptor().fileStructure.Get();
        EXPECT_TRUE(SameUuid(modelFs->GetIdentifier(), header.fileUuid));
        EXPECT_TRUE(SameUuid(modelFs->GetApplicationIdentifier(), header.applicationUuid));
        // The model file section belongs to the whole file, so its offset and size sit on the top
        // context and not on the structure's.
        EXPECT_EQ(top.GetDescriptor().sectionOffsets[0], dump.modelFile.offset);
        EXPECT_EQ(top.GetDescriptor().sectionSizes[0], dump.modelFile.compressed);

        KvFileStructureContext& fs = *top.GetContextByIndex(0);
        const KvFileStructureDescriptor& descriptor = fs.GetDescriptor();
        EXPECT_EQ(header.headerBytes, 107u);
        // The first section starts where the file header ends, at byte 107.
        EXPECT_EQ(descriptor.sectionOffsets[0], header.headerBytes);
        EXPECT_TRUE(SameUuid(fs.GetFileStructureId(), header.structureUuid));
        EXPECT_EQ(fs.GetOwnIndex(), 0);
        EXPECT_EQ(fs.GetVersion(), header.structureAuthoringVersion);
        EXPECT_EQ(fs.GetMinimalVersion(), header.structureMinimalVersion);
        ASSERT_EQ(descriptor.sectionOffsets.size(), header.sectionCount);
        // The header section has no size entry of its own, so its length is taken as the distance
        // to the next section's offset.
        EXPECT_EQ(descriptor.sectionOffsets[1] - descriptor.sectionOffsets[0], header.headerSectionBytes);
        ASSERT_EQ(dump.sections.size(), header.sectionCount - 1);
        for (std::size_t k = 0; k < dump.sections.size(); ++k) {
            // The dump's list leaves out the header section. Its entry k therefore matches offset
            // k + 1, while the sizes, which leave it out as well, match at k.
            EXPECT_EQ(descriptor.sectionOffsets[k + 1], dump.sections[k].offset) << dump.sections[k].name;
            EXPECT_EQ(descriptor.sectionSizes[k], dump.sections[k].compressed) << dump.sections[k].name;
        }
        ASSERT_EQ(fs.GetUncompressedFiles().size(), header.uncompressedFileSizes.size());
        for (std::size_t u = 0; u < header.uncompressedFileSizes.size(); ++u)
            EXPECT_EQ(fs.GetUncompressedFiles()[u].size(), header.uncompressedFileSizes[u]);
        // Embedded files belong to the structure's context, so the top one must have none.
        EXPECT_TRUE(top.GetUncompressedFiles().empty());

        KvFileStructure* structure = descriptor.fileStructure.Get();
        ExpectInternalVersionAttribute(structure->GetGlobals(), "globals");
        ExpectInternalVersionAttribute(*read.modelFile, "model file");
        EXPECT_EQ(std::u16string(read.modelFile->GetName()), u"PRC file");
        // The internal version attribute sits on the globals and the model file only; these four
        // sections must carry no attributes at all.
        for (KvFileStructureSection* section : {static_cast<KvFileStructureSection*>(&structure->GetTree()),
                                                static_cast<KvFileStructureSection*>(&structure->GetTessellation()),
                                                static_cast<KvFileStructureSection*>(&structure->GetGeometry()),
                                                static_cast<KvFileStructureSection*>(&structure->GetExtraGeometry())})
            EXPECT_EQ(section->GetModellerAttributes(), nullptr) << section->GetPRCType();

        if (dump.name == "mglconv_surf_texture.prc") {
            // The embedded picture is stored inside the header section: 1954 of its 2005 bytes are
            // the PNG, which leaves 51 for the rest.
            EXPECT_EQ(header.headerSectionBytes, 2005u);
            const std::vector<std::uint8_t>& png = fs.GetUncompressedFiles().at(0);
            ASSERT_EQ(png.size(), 1954u);
            const std::vector<std::uint8_t> signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
            // The size was asserted above, so the eight signature bytes can be compared without
            // running past the end.
            EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
        }
    }
    // A lower bound, since files that are not found are skipped and the total may be higher where
    // the large ones are present.
    EXPECT_GE(files, 26);
}

} // namespace
