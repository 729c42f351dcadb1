// The compressed unit cube in a whole PRC file: a type-173 entity of the tessellation section that a poly-B-rep
// item of the tree waits for, read through the model file's reader with its own section readers.
#include "ModelFileRead.h"
#include "QZTessMeshChecks.h"
#include "support/PrcSceneFile.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The file's one item and the tessellation it was given, or nulls.
struct CubeFileRead {
    // The two pointers below own nothing and lead into the model read here, so they are to be used
    // while this result is alive.
    ModelFileReadResult file;
    KvPolyBrepModel* item = nullptr;
    const Kv3DTessData* tess = nullptr;
};

// With a limit, a single allocation above it fails the import with a status of its own.
CubeFileRead ReadCubeFile(const PrcRecordWriter& tessellation, bool bridgeParameters = false,
                          std::size_t allocationLimit = 0) {
    // Several files are read one after another in the same process, and each import has to start
    // from a fresh session.
    GetStepSession().Reset();
    PrcTestScene scene;
    scene.items.push_back([](PrcTestWriter& w) { WritePolyBrepItem(w, 10, 1); });
    scene.tessellations.push_back(tessellation);
    ModelFileReadOptions options;
    options.passContents = false;
    options.bridgeParameters = bridgeParameters;
    options.allocationLimit = allocationLimit;
    CubeFileRead read;
    read.file = ReadModelFileBytes(BuildPrcSceneFile(scene), options);
    // Every early return leaves item and tess null, so the caller's own assertions report what was
    // not found.
    if (read.file.result != 1 || read.file.modelFile->GetFileStructures().GetCount() != 1)
        return read;
    auto* structure = static_cast<KvFileStructure*>(read.file.modelFile->GetFileStructures()[0].Get());
    if (structure->GetRoots().GetCount() != 1)
        return read;
    auto* root = static_cast<KvProductOccurence*>(structure->GetRoots()[0].Get());
    KvPartDefinition* part = root->GetPart();
    if (!part || part->GetRepresentationItems().GetCount() != 1)
        return read;
    // A null result for an item of another type is wanted here; the test then fails on the item
    // and not on a bad cast.
    read.item = dynamic_cast<KvPolyBrepModel*>(part->GetItem(0));
    // The class id is compared first because the static cast below does not check the type itself.
    if (read.item && read.item->GetTessellation() &&
        read.item->GetTessellation()->GetClassId() == Kv3DTessData::kClassId)
        read.tess = static_cast<const Kv3DTessData*>(read.item->GetTessellation());
    return read;
}

// The header is copied into the returned writer, but the cut is kept as a pointer and must live
// until the file has been built.
PrcRecordWriter Entity(const QZTestHeader& header, const QZTestCut* cut = nullptr) {
    return [header, cut](PrcTestWriter& w) {
        // The type number stands in front of the body, as the tessellation section's reader needs
        // it to pick the right entity reader.
        w.WriteUnsignedInteger(173);
        WriteQZTessHeader(w, header, cut);
    };
}

TEST(QZTessWholeFile, UnitCubeOfAPolyBrepItem) {
    const QZTestMesh cube = MakeQZTestCube();
    for (int variant = 0; variant < 4; ++variant) {
        // Bit 0 of the variant selects the normals and bit 1 the read parameters, so 0 to 3 cover
        // all four pairs.
        const bool recalculated = variant & 1, bridge = variant & 2;
        SCOPED_TRACE(recalculated ? "normals recalculated" : "stored single-normal faces");
        SCOPED_TRACE(bridge ? "the bridge's read parameters" : "default read parameters");
        QZTestEncodeOptions options;
        options.tolerance = 1.0 / 256;
        options.angleBits = 10;
        options.recalculateNormals = recalculated;
        // Single-normal faces matter only when normals are stored, so the recalculating variants
        // leave the list empty.
        if (!recalculated)
            options.singleNormal.assign(6, true);
        const QZTestEncoding encoding = EncodeQZTess(cube, options);
        const CubeFileRead read = ReadCubeFile(Entity(encoding.header), bridge);
        ASSERT_EQ(read.file.result, 1) << read.file.printed;
        EXPECT_EQ(read.file.loadStatus, -1001);
        ASSERT_NE(read.item, nullptr);
        EXPECT_EQ(read.item->GetClosureKind(), KvPolyBrepModel::kClosed);
        ASSERT_NE(read.tess, nullptr);
        const Kv3DTessData& tess = *read.tess;
        EXPECT_TRUE(tess.HasFlag(KvBaseTessData::kStoredCompressed));
        EXPECT_TRUE(tess.HasFlag(KvBaseTessData::kHasFaces));
        EXPECT_EQ(tess.GetCoordinates().GetCount(), 3u * 8);
        ExpectQZPointsNearMesh(encoding, tess, cube, options.tolerance);
        // Two triangles for each of the six faces.
        EXPECT_EQ(tess.GetNumberOfTriangles(), 12u);
        ExpectQZCubeFacesAndWinding(encoding, tess, cube);
        if (recalculated)
            ExpectQZCubeRecalculatedNormals(encoding, tess, cube);
        else
            ExpectQZCubeStoredNormals(encoding, tess, cube, options.angleBits);
    }
}

// Damaged counts are refused before anything is sized by them: no single allocation of the import reaches 1 MB.
constexpr std::size_t kNoLargeAllocation = std::size_t(1) << 20;

TEST(QZTessWholeFile, DamagedEntitiesEndTheImportAsCorrupted) {
    QZTestEncodeOptions options;
    options.singleNormal.assign(6, true);
    const QZTestHeader cube = EncodeQZTess(MakeQZTestCube(), options).header;
    // One replacement writes no bits at all, the other a lone count of 0xFFFFFFFF, which no real
    // array in this file could satisfy.
    const auto nothing = [](PrcTestWriter&) {};
    const auto huge = [](PrcTestWriter& w) { w.WriteUnsignedInteger(0xFFFFFFFFu); };
    const QZTestCut cuts[] = {
        {"coordinates", nothing}, {"masks", nothing},   {"faceIndexes", nothing},
        {"angles", nothing},      {"reuseFlags", huge}, {"normalBits", huge},
    };
    for (const QZTestCut& cut : cuts) {
        SCOPED_TRACE(cut.field);
        // The limit tells two failures apart: an array sized by the damaged count would go over 1
        // MB and end with another status than the -1006 expected below.
        const CubeFileRead read = ReadCubeFile(Entity(cube, &cut), false, kNoLargeAllocation);
        EXPECT_EQ(read.file.result, 0);
        EXPECT_EQ(read.file.loadStatus, -1006);
        EXPECT_NE(read.file.printed.find("PRC file is corrupted"), std::string::npos) << read.file.printed;
    }
    // Arrays that the traversal runs out of.
    QZTestHeader shortMasks = cube;
    // Three masks are too few for the cube's twelve triangles. The damage lies in the amount of
    // data and not in a wild count, so it comes to light during the walk, and no allocation limit
    // is needed.
    shortMasks.masks.resize(3);
    const CubeFileRead read = ReadCubeFile(Entity(shortMasks));
    EXPECT_EQ(read.file.result, 0);
    EXPECT_EQ(read.file.loadStatus, -1006);
}

} // namespace
