#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "ModelFileRead.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool SameUuid(const KvUniqueId& id, const std::uint32_t words[4]) {
    for (int i = 0; i < 4; ++i) {
        if (id.words[i] != words[i])
            return false;
    }
    return true;
}

// Every writer of the corpus puts the internal-version attribute on the globals and the model file; the walk
// applies it and removes it.
void ExpectNoInternalVersionAttribute(const KvPRCAllBase& entity, const std::string& where) {
    const KvArrayOfModellerAttributes* attributes = entity.GetModellerAttributes();
    EXPECT_TRUE(!attributes || attributes->FindByTitle(u"__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion") < 0) << where;
}

TEST(CorpusWalkTest, EveryFileStructureAndSectionIsVisitedInOrder) {
    int files = 0;
    for (const CorpusFile& dump : GetCorpusDump()) {
        const std::string path = FindCorpusFile(dump.name);
        if (path.empty())
            continue; // the two large files live outside the repository
        SCOPED_TRACE(dump.name);
        ++files;
        ModelFileReadOptions options;
        options.readGlobals = true;
        ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(path), options);
        // With the tree passed no occurrence slot exists, and the root reference resolves to nothing.
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.loadStatus, -1006);
        EXPECT_NE(read.printed.find("PRC file is corrupted"), std::string::npos) << read.printed;
        // The geometry contents are read through, compressed bodies, schema extension and user data too.
        std::vector<std::string> passed = {"tree", "tessellation"};
        EXPECT_EQ(read.passed, passed);

        const CorpusHeader& header = dump.header;
        KvFileStructureContext& top = *read.top;
        EXPECT_EQ(header.minimalVersion, 8137u);
        EXPECT_EQ(top.GetMinimalVersion(), header.minimalVersion);
        EXPECT_EQ(top.GetVersion(), header.authoringVersion);
        EXPECT_EQ(top.GetHeaderVersion(), 8137u);
        ASSERT_EQ(top.GetChildCount(), header.structureCount);
        ASSERT_EQ(header.structureCount, 1u);
        KvFileStructure* modelFs = top.GetDescriptor().fileStructure.Get();
        EXPECT_TRUE(SameUuid(modelFs->GetIdentifier(), header.fileUuid));
        EXPECT_TRUE(SameUuid(modelFs->GetApplicationIdentifier(), header.applicationUuid));
        EXPECT_EQ(top.GetDescriptor().sectionOffsets[0], dump.modelFile.offset);
        EXPECT_EQ(top.GetDescriptor().sectionSizes[0], dump.modelFile.compressed);

        KvFileStructureContext& fs = *top.GetContextByIndex(0);
        const KvFileStructureDescriptor& descriptor = fs.GetDescriptor();
        EXPECT_EQ(header.headerBytes, 107u);
        EXPECT_EQ(descriptor.sectionOffsets[0], header.headerBytes);
        EXPECT_TRUE(SameUuid(fs.GetFileStructureId(), header.structureUuid));
        EXPECT_EQ(fs.GetOwnIndex(), 0);
        EXPECT_EQ(fs.GetVersion(), header.structureAuthoringVersion);
        EXPECT_EQ(fs.GetMinimalVersion(), header.structureMinimalVersion);
        EXPECT_EQ(fs.GetHeaderVersion(), 8137u);
        ASSERT_EQ(descriptor.sectionOffsets.size(), header.sectionCount);
        EXPECT_EQ(descriptor.sectionOffsets[1] - descriptor.sectionOffsets[0], header.headerSectionBytes);
        ASSERT_EQ(dump.sections.size(), header.sectionCount - 1);
        for (std::size_t k = 0; k < dump.sections.size(); ++k) {
            EXPECT_EQ(descriptor.sectionOffsets[k + 1], dump.sections[k].offset) << dump.sections[k].name;
            EXPECT_EQ(descriptor.sectionSizes[k], dump.sections[k].compressed) << dump.sections[k].name;
        }
        ASSERT_EQ(fs.GetUncompressedFiles().size(), header.uncompressedFileSizes.size());
        for (std::size_t u = 0; u < header.uncompressedFileSizes.size(); ++u)
            EXPECT_EQ(fs.GetUncompressedFiles()[u].size(), header.uncompressedFileSizes[u]);
        EXPECT_TRUE(top.GetUncompressedFiles().empty());
        if (dump.name == "mglconv_surf_texture.prc") {
            const std::vector<std::uint8_t>& png = fs.GetUncompressedFiles().at(0);
            ASSERT_EQ(png.size(), 1954u);
            const std::vector<std::uint8_t> signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
            EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
        }

        // Each section's PRC base was read: the globals carried the internal version, the others no attribute.
        KvFileStructure* structure = descriptor.fileStructure.Get();
        ExpectNoInternalVersionAttribute(structure->GetGlobals(), "globals");
        for (KvFileStructureSection* section : {static_cast<KvFileStructureSection*>(&structure->GetTree()),
                                                static_cast<KvFileStructureSection*>(&structure->GetTessellation()),
                                                static_cast<KvFileStructureSection*>(&structure->GetGeometry()),
                                                static_cast<KvFileStructureSection*>(&structure->GetExtraGeometry())})
            EXPECT_EQ(section->GetModellerAttributes(), nullptr) << section->GetPRCType();

        // The model-file section up to the roots.
        const KvModelFile& model = *read.modelFile;
        EXPECT_EQ(std::u16string(model.GetName()), u"PRC file");
        ExpectNoInternalVersionAttribute(model, "model file");
        EXPECT_EQ(model.GetUnit(), std::stod(dump.unitText));
        EXPECT_TRUE(dump.unitText == "0.3527777777777778" || dump.unitText == "1.0") << dump.unitText;
        ASSERT_EQ(top.GetRootLinks().size(), 1u);
        const KvProductOccurenceLinks& root = top.GetRootLinks()[0];
        EXPECT_EQ(root.externalData.context, &fs);
        EXPECT_TRUE(SameUuid(root.externalData.context->GetFileStructureId(), header.structureUuid));
        EXPECT_EQ(root.rootIndexFlag, 1);
        EXPECT_EQ(model.GetModelFileStructure(), modelFs);
        ASSERT_EQ(model.GetFileStructures().GetCount(), 1u);
        EXPECT_EQ(model.GetFileStructures()[0].Get(), structure);
        EXPECT_EQ(model.GetRootOccurrences().GetCount(), 0u);

        // The host bridge's parameters skip the geometry section, and the extra-geometry section still reads.
        ModelFileReadOptions bridge;
        bridge.bridgeParameters = true;
        bridge.readGlobals = true;
        ModelFileReadResult skipped = ReadModelFileBytes(ReadWholeFile(path), bridge);
        EXPECT_EQ(skipped.loadStatus, -1006);
        passed = {"tree", "tessellation"};
        EXPECT_EQ(skipped.passed, passed);
        EXPECT_EQ(skipped.top->GetRootLinks().size(), 1u);

        // With the reader's own readers the roots resolve and the rest of the model-file section reads clean:
        // schema extension, no user data.
        ModelFileReadOptions withSlots;
        withSlots.passContents = false;
        withSlots.tessellate = false;
        ModelFileReadResult resolved = ReadModelFileBytes(ReadWholeFile(path), withSlots);
        EXPECT_EQ(resolved.result, 1);
        EXPECT_EQ(resolved.loadStatus, -1001);
        EXPECT_EQ(resolved.printed, "");
        ASSERT_EQ(resolved.modelFile->GetRootOccurrences().GetCount(), 1u);
        const KvProductOccurenceLinks& link = resolved.top->GetRootLinks()[0];
        EXPECT_EQ(resolved.modelFile->GetRootOccurrences()[0].Get(),
                  link.externalData.context->GetOccurrenceSlots()[link.externalData.index].occurrence.Get());
        ASSERT_EQ(resolved.modelFile->GetRootIndexList().GetCount(), 1u);
        EXPECT_EQ(resolved.modelFile->GetRootIndexList()[0], 0u);
        // The same with the bridge's parameters, which skip the geometry section where no item needs it.
        withSlots.bridgeParameters = true;
        ModelFileReadResult bridged = ReadModelFileBytes(ReadWholeFile(path), withSlots);
        EXPECT_EQ(bridged.result, 1);
        EXPECT_EQ(bridged.loadStatus, -1001);
    }
    EXPECT_GE(files, 26);
}

TEST(CorpusWalkTest, AnAllocationFailureEndsTheReadAsLackOfMemory) {
    // The tessellation of this file needs arrays above 64 KB; nothing is thrown out of the read.
    const std::string path = FindCorpusFile("mgl_surf_texture.prc");
    ASSERT_FALSE(path.empty());
    ModelFileReadOptions options;
    options.passContents = false;
    options.allocationLimit = 64 * 1024;
    ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(path), options);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.loadStatus, -1004);
    EXPECT_NE(read.printed.find("Not enough memory to read PRC file"), std::string::npos) << read.printed;
}

} // namespace
