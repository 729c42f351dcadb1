// A compressed tessellation in the tessellation section of a whole PRC file, read through the file header, the
// file structure's header section and its zlib-compressed section.
#include "support/PrcHeaderImage.h"
#include "tests/support/QZTessTestEncoder.h"
#include "tests/support/TessSectionDriver.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"

#include <gtest/gtest.h>

namespace {

// The section's content: type 305, an empty PRC base, the entities, no user data.
std::vector<std::uint8_t> TessellationSection(const std::vector<QZTestHeader>& entities) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(305);
    w.WriteUnsignedInteger(0); // no attributes
    w.WriteBoolean(false);     // a name of its own
    w.WriteNullString();
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(entities.size()));
    for (const QZTestHeader& entity : entities) {
        w.WriteUnsignedInteger(173);
        WriteQZTessHeader(w, entity);
    }
    w.WriteUnsignedInteger(0); // user data bits
    return w.Finish();
}

// One file structure: header section, globals, tree and tessellation sections, then a model-file part the walk
// does not read.
std::vector<std::uint8_t> FileWith(const std::vector<std::uint8_t>& tessellation) {
    PrcTestHeader header;
    header.fileUuid.words[0] = 1;
    PrcTestDescription description;
    description.uuid.words[0] = 7;
    description.offsets.assign(4, 0);
    header.descriptions.push_back(description);
    const std::uint32_t start = HeaderSize(header);

    PrcByteImage structure;
    WriteHeaderSection(structure, header, description.uuid);
    const std::vector<std::uint8_t> empty = PrcTestWriter::Deflate({0});
    const std::vector<std::uint8_t> sections[3] = {empty, empty, PrcTestWriter::Deflate(tessellation)};
    std::uint32_t offset = start;
    header.descriptions[0].offsets[0] = offset;
    offset += structure.Size();
    for (int i = 0; i < 3; ++i) {
        header.descriptions[0].offsets[1 + i] = offset;
        offset += static_cast<std::uint32_t>(sections[i].size());
    }
    header.modelFileStart = offset;
    header.endOfFile = offset + static_cast<std::uint32_t>(empty.size());

    PrcByteImage image;
    WriteHeader(image, header);
    image.Bytes(structure.Get());
    for (const auto& section : sections)
        image.Bytes(section);
    image.Bytes(empty);
    return image.Get();
}

TEST(QZTessFile, CompressedCubeInATessellationSection) {
    QZTestEncodeOptions options;
    options.singleNormal.assign(6, true);
    const QZTestHeader cube = EncodeQZTess(MakeQZTestCube(), options).header;
    const TessSectionResult read = ReadTessellationSections(FileWith(TessellationSection({cube, cube})));
    ASSERT_TRUE(read.ok) << read.stoppedAt << " status " << read.status;
    ASSERT_EQ(read.structures.size(), 1u);
    KvTessellationSerializationHelper& helper = read.structures[0]->GetTessellationHelper();
    for (std::uint32_t position : {0u, 1u}) {
        const KvBaseTessData* entity = helper.GetTessellation(position);
        ASSERT_NE(entity, nullptr) << position;
        ASSERT_EQ(entity->GetClassId(), Kv3DTessData::kClassId);
        const Kv3DTessData& tess = static_cast<const Kv3DTessData&>(*entity);
        EXPECT_TRUE(tess.HasFlag(KvBaseTessData::kStoredCompressed));
        EXPECT_EQ(tess.GetCoordinates().GetCount(), 24u);
        EXPECT_EQ(tess.GetNumberOfTriangles(), 12u);
        EXPECT_EQ(tess.GetFaceTessDataCount(), 6u);
    }

    // A damaged second entity fails the section, and with it the walk.
    QZTestHeader damaged = cube;
    damaged.faceIndexes.resize(5);
    const TessSectionResult bad = ReadTessellationSections(FileWith(TessellationSection({cube, damaged})));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.stoppedAt, "structure 0 tessellation");
    EXPECT_EQ(bad.status, 1u);
}

} // namespace
