#include "ModelFileRead.h"
#include "support/CorpusDump.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureSection.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the tessellation sections of one file hold, summed over their entities, and what their walks give.
struct TessSummary {
    std::uint32_t tess3d = 0, wires3d = 0;
    std::uint64_t points = 0, normals = 0, uvPairs = 0, triangles = 0, walked = 0, texturedTriangles = 0;
    std::uint64_t triangulated = 0, wirePoints = 0, wireCount = 0;
    std::uint32_t hasFacesSet = 0, recalculated = 0, rgbaFaces = 0, colouredFaces = 0;
    // Corners whose indices or colour pointers lie outside their arrays, and walk counts that differ from the
    // record's triangle count.
    std::uint64_t outside = 0, mismatched = 0;
    // Every corner of every walk in order, as P, N and the first texture index.
    std::vector<std::uint32_t> corners;
};

void Walk(const Kv3DTessData& tess, TessSummary& sum) {
    const std::uint32_t points = tess.GetCoordinates().GetCount();
    const std::uint32_t normals = tess.GetNumberOfNormalCoordinates();
    const std::uint32_t uv = tess.GetNumberOfTextureCoordinates();
    for (const KvFaceTessData& face : tess.GetFaces()) {
        sum.colouredFaces += face.HasVertexColours() ? 1 : 0;
        sum.rgbaFaces += face.HasVertexColours() && (face.GetVertexColours()[0] & 1) ? 1 : 0;
        KvTessDataIteratorTriangleNormal walk(&face, tess, KvTessDataIterator::kFaceStyle, 1);
        const std::uint32_t layers = walk.GetTextureLayers().GetCount();
        std::vector<std::uint32_t> textures(3 * layers + 1);
        const std::uint8_t* colourBegin = face.GetVertexColours().begin();
        const std::uint8_t* colourEnd = face.GetVertexColours().end();
        const std::uint32_t stride = face.HasVertexColours() ? 3 + (colourBegin[0] & 1) : 0;
        std::uint64_t walked = 0;
        std::uint32_t values[6];
        const std::uint8_t* colours[3];
        while (walk.NextTriangleTextured(values, textures.data(), colours) == 0) {
            ++walked;
            bool textured = layers > 0 && textures[0] != 0xFFFFFFFFu;
            sum.texturedTriangles += textured ? 1 : 0;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t p = values[2 * c], n = values[2 * c + 1];
                sum.outside += p + 2 < points && p % 3 == 0 ? 0 : 1;
                sum.outside += n + 2 < normals && n % 3 == 0 ? 0 : 1;
                for (std::uint32_t l = 0; textured && l < layers; ++l)
                    sum.outside += textures[c * layers + l] + 1 < uv ? 0 : 1;
                if (stride)
                    sum.outside += colours[c] > colourBegin && colours[c] + stride <= colourEnd ? 0 : 1;
                else
                    sum.outside += colours[c] == nullptr ? 0 : 1;
                sum.corners.push_back(p);
                sum.corners.push_back(n);
                sum.corners.push_back(textured ? textures[c * layers] : 0xFFFFFFFFu);
            }
        }
        sum.walked += walked;
        sum.mismatched += walked == face.GetTriangleCount() ? 0 : 1;
    }
}

// The read of a corpus file through the file reader's walk, with the tree section's content read (its items
// leave the pending links); the contexts stay alive with the result.
struct CorpusRead {
    ModelFileReadResult file;
    std::vector<KvFileStructureContext*> structures;
    bool ok() const { return file.result == 1; }
};

class TreeAndTessellationReaders : public KvSectionContentReaders {
public:
    explicit TreeAndTessellationReaders(bool readTree = true) : m_readTree(readTree) {}
    [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& section, KvDeserialization& reader) override {
        if (!m_readTree)
            return PassSection(reader);
        return ReadTreeSectionContent(section, reader) ? KvSectionRead::kRead : KvSectionRead::kFailed;
    }
    [[nodiscard]] KvSectionRead ReadTessellationContent(KvFileStructureTessellation& section,
                                                        KvDeserialization& reader) override {
        structures.push_back(reader.GetContext());
        return KvSectionContentReaders::ReadTessellationContent(section, reader);
    }
    std::vector<KvFileStructureContext*> structures;

private:
    bool m_readTree;
};

TessSummary Summarise(const CorpusRead& read) {
    TessSummary sum;
    for (KvFileStructureContext* context : read.structures) {
        KvTessellationSerializationHelper& helper = context->GetTessellationHelper();
        for (std::uint32_t i = 0; i < 64; ++i) {
            KvBaseTessData* entity = helper.GetTessellation(i);
            if (!entity)
                continue;
            if (entity->GetClassId() == Kv3DTessData::kClassId) {
                const Kv3DTessData& tess = static_cast<const Kv3DTessData&>(*entity);
                ++sum.tess3d;
                sum.points += tess.GetCoordinates().GetCount() / 3;
                sum.normals += tess.GetNumberOfNormalCoordinates() / 3;
                sum.uvPairs += tess.GetNumberOfTextureCoordinates() / 2;
                sum.triangles += tess.GetNumberOfTriangles();
                sum.triangulated += tess.GetTriangulatedIndexArray().GetCount();
                sum.hasFacesSet += tess.HasFlag(KvBaseTessData::kHasFaces) ? 1 : 0;
                sum.recalculated += tess.MustRecalculateNormals() ? 1 : 0;
                Walk(tess, sum);
            } else if (entity->GetClassId() == Kv3DWireTessData::kClassId) {
                const Kv3DWireTessData& wire = static_cast<const Kv3DWireTessData&>(*entity);
                ++sum.wires3d;
                sum.wirePoints += wire.GetCoordinates().GetCount() / 3;
                const KvgArrayOfUInt& words = wire.GetWireIndexArray();
                for (std::uint32_t head = 0; head < words.GetCount();) {
                    const std::uint32_t n = words[int(head)] & Kv3DWireTessData::kHeadCountMask;
                    sum.wireCount += n ? 1 : 0;
                    head += n + 1;
                }
            }
        }
    }
    return sum;
}

// The failing reads pass the tree: what it read would stay behind when a later section fails.
CorpusRead ReadCorpus(const std::string& name, bool readTree = true) {
    const std::string path = FindCorpusFile(name);
    EXPECT_FALSE(path.empty()) << name;
    TreeAndTessellationReaders readers(readTree);
    ModelFileReadOptions options;
    options.readers = &readers;
    CorpusRead read;
    read.file = ReadModelFileBytes(ReadWholeFile(path), options);
    read.structures = readers.structures;
    return read;
}

struct CorpusCase {
    const char* name;
    std::uint32_t tess3d, wires3d;
    std::uint64_t points, normals, uvPairs, triangles, texturedTriangles, triangulated, wirePoints, wireCount;
    std::uint32_t recalculated, colouredFaces, rgbaFaces;
};

// Counts as the independent dump gives them (points, triangles, wires), and what the reader makes of them: one
// normal (0, 0, 0) is added to each tessellation whose normals are recalculated, whose triangulated indices then
// also hold a 0 at every normal position.
TEST(KvTessCorpus, CountsAndWalksOfRealFiles) {
    const std::vector<CorpusCase> cases = {
        {"asy_cube_tessellated.prc", 1, 0, 8, 1, 0, 12, 0, 72, 0, 0, 1, 0, 0},
        {"asy_triangles_colours.prc", 1, 0, 625, 625, 0, 1152, 0, 6912, 0, 0, 0, 1, 0},
        {"mgl_surf_texture.prc", 1, 1, 1200, 1, 1, 2262, 2262, 20358, 140, 132, 1, 0, 0},
        {"mglconv_surf_texture.prc", 1, 1, 1200, 1, 1, 2262, 2262, 20358, 140, 132, 1, 0, 0},
        {"mgl_text.prc", 4, 1, 2851, 4, 1, 2777, 881, 19305, 20, 10, 4, 0, 0},
        {"mgl_groups.prc", 2, 3, 1777, 2, 1, 2265, 1152, 17046, 985, 1091, 2, 0, 0},
        {"prclib_meshes_textures.prc", 3, 1, 14, 3, 4, 10, 2, 66, 5, 2, 2, 1, 1},
        {"asy_curves_tessellated.prc", 0, 3, 0, 0, 0, 0, 0, 0, 7, 7, 0, 0, 0},
        {"bad/tess_triangle_index_out_of_range.prc", 1, 0, 625, 625, 0, 1152, 0, 6912, 0, 0, 0, 1, 0},
        // The point index names no point: the face is emptied, the read goes on.
        {"bad/tess_point_index_out_of_range.prc", 1, 0, 625, 625, 0, 0, 0, 6912, 0, 0, 0, 0, 0},
    };
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.name);
        CorpusRead read = ReadCorpus(c.name);
        ASSERT_TRUE(read.ok()) << read.file.printed;
        const TessSummary s = Summarise(read);
        EXPECT_EQ(s.tess3d, c.tess3d);
        EXPECT_EQ(s.wires3d, c.wires3d);
        EXPECT_EQ(s.points, c.points);
        EXPECT_EQ(s.normals, c.normals);
        EXPECT_EQ(s.uvPairs, c.uvPairs);
        EXPECT_EQ(s.triangles, c.triangles);
        EXPECT_EQ(s.walked, c.triangles);
        EXPECT_EQ(s.texturedTriangles, c.texturedTriangles);
        EXPECT_EQ(s.triangulated, c.triangulated);
        EXPECT_EQ(s.wirePoints, c.wirePoints);
        EXPECT_EQ(s.wireCount, c.wireCount);
        EXPECT_EQ(s.recalculated, c.recalculated);
        EXPECT_EQ(s.colouredFaces, c.colouredFaces);
        EXPECT_EQ(s.rgbaFaces, c.rgbaFaces);
        // The writers leave has-faces clear although the entities hold face records; the flag is kept as read.
        EXPECT_EQ(s.hasFacesSet, 0u);
        EXPECT_EQ(s.outside, 0u);
        EXPECT_EQ(s.mismatched, 0u);
    }
}

// The first 3D tessellation of the file's only file structure.
const Kv3DTessData* First3D(const CorpusRead& read) {
    KvTessellationSerializationHelper& helper = read.structures.at(0)->GetTessellationHelper();
    for (std::uint32_t i = 0; i < 64; ++i) {
        if (KvBaseTessData* entity = helper.GetTessellation(i); entity && entity->GetClassId() == 1000228)
            return static_cast<const Kv3DTessData*>(entity);
    }
    return nullptr;
}

TEST(KvTessCorpus, WhatTheWalksHandBack) {
    // The cube's normals are recalculated: every corner names the one normal (0, 0, 0).
    CorpusRead cube = ReadCorpus("asy_cube_tessellated.prc");
    ASSERT_TRUE(cube.ok());
    const TessSummary cubeWalk = Summarise(cube);
    ASSERT_EQ(cubeWalk.corners.size(), 12u * 3 * 3);
    for (std::size_t i = 1; i < cubeWalk.corners.size(); i += 3)
        EXPECT_EQ(cubeWalk.corners[i], 0u);

    // RGB colours for 3456 vertices.
    CorpusRead colours = ReadCorpus("asy_triangles_colours.prc");
    ASSERT_TRUE(colours.ok());
    const Kv3DTessData* tess = First3D(colours);
    ASSERT_NE(tess, nullptr);
    EXPECT_EQ(tess->GetFaces()[0].GetVertexColours().GetCount(), 3u * 3456 + 1);

    // One (u, v) pair and one texture index per vertex: every texture index is 0; the smoothing angle is kept.
    CorpusRead texture = ReadCorpus("mgl_surf_texture.prc");
    ASSERT_TRUE(texture.ok());
    const TessSummary textureWalk = Summarise(texture);
    for (std::size_t i = 2; i < textureWalk.corners.size(); i += 3)
        EXPECT_EQ(textureWalk.corners[i], 0u);
    ASSERT_NE(First3D(texture), nullptr);
    EXPECT_EQ(First3D(texture)->GetSmoothingAngle(), 80.0f);
    EXPECT_EQ(First3D(texture)->GetFaces()[0].GetTextureIndexesPerVertex(), 1);

    // The bad normal index stands where the first normal index is 0, and the check repairs it to 0: the walk is
    // that of the sound file, triangle for triangle.
    CorpusRead repaired = ReadCorpus("bad/tess_triangle_index_out_of_range.prc");
    ASSERT_TRUE(repaired.ok());
    EXPECT_EQ(Summarise(repaired).corners, Summarise(colours).corners);
}

TEST(KvTessCorpus, ItemsLinkByPositionAndShareTessellations) {
    // The tree names tessellations 1 and 3 (the root part's two poly-B-rep models), 2 twice (two instances) and 4
    // (a poly-wire): five items, four tessellations.
    CorpusRead read = ReadCorpus("prclib_meshes_textures.prc");
    ASSERT_TRUE(read.ok()) << read.file.printed;
    KvTessellationSerializationHelper& helper = read.structures.at(0)->GetTessellationHelper();
    EXPECT_EQ(helper.GetTessellationCount(), 4u);
    const KvgArray<KvTessellationSerializationHelper::PendingEntry>& pending = helper.GetPendingItems();
    ASSERT_EQ(pending.GetCount(), 5u);
    std::vector<std::uint32_t> positions;
    std::vector<KvBaseTessData*> linked;
    for (const auto& entry : pending) {
        positions.push_back(entry.position);
        ASSERT_TRUE(entry.item->IsKindOf(KvRepresentationItem::kClassId));
        linked.push_back(static_cast<KvRepresentationItem*>(entry.item.Get())->GetTessellation());
        EXPECT_EQ(linked.back(), helper.GetTessellation(entry.position));
    }
    std::vector<std::uint32_t> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::uint32_t>{0, 1, 1, 2, 3}));
    const std::uint32_t shared = helper.GetTessellation(1)->GetReferenceCount();
    EXPECT_EQ(shared, 3u) << "the helper and the two instances";
    EXPECT_EQ(helper.GetTessellation(3)->GetClassId(), Kv3DWireTessData::kClassId);
}

TEST(KvTessCorpus, AFailedLinkFailsTheSection) {
    // A pending index past the section, added to those the tree leaves.
    struct ExtraLink : TreeAndTessellationReaders {
        ExtraLink() : TreeAndTessellationReaders(false) {}
        [[nodiscard]] KvSectionRead ReadTessellationContent(KvFileStructureTessellation& section,
                                                            KvDeserialization& reader) override {
            reader.GetContext()->AddPendingTessellation(5, new KvPolyBrepModel());
            return TreeAndTessellationReaders::ReadTessellationContent(section, reader);
        }
    } readers;
    ModelFileReadOptions options;
    options.readers = &readers;
    ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile("prclib_meshes_textures.prc")), options);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.loadStatus, -1006);
}

TEST(KvTessCorpus, AFlippedSectionFailsAsCorrupt) {
    CorpusRead read = ReadCorpus("bad/inflated_tess_type_flipped.prc", false);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.file.loadStatus, -1006);
    EXPECT_EQ(read.structures.size(), 1u) << "the tessellation section was reached";
}

} // namespace
