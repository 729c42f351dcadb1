// The topology contexts of the geometry and extra-geometry sections from a test writer: face graphics at the end
// of an older tree or in the extra section, the summary checked against the bodies read or making empty bodies
// when the geometry is left unread, and hostile counts.
#include "HeadReader.h"
#include "ModelFileRead.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"
#include "support/PrcFileImage.h"
#include "support/PrcSceneFile.h"
#include "support/PrcTessWriter.h"
#include "support/PrcTopologyWriter.h"
#include "support/PrcTreeStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace prctree;

constexpr std::uint32_t kHuge = 0xFFFFFFFFu;
constexpr std::int32_t kBodyToleranceTag = 110;

// A tree without part definitions or occurrences, up to the file structure's user data.
void WriteEmptyTree(PrcTestWriter& w) {
    w.WriteUnsignedInteger(0); // part definitions
    w.WriteUnsignedInteger(0); // occurrences
    w.WriteUnsignedInteger(302);
    w.WriteUnsignedInteger(0);
    w.WriteName("");
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(0);
    WriteNoUserData(w);
}

// The graphics of one topology context: an edge with graphics (read and dropped), then the faces: the first
// given as the same as the current record, the second layer 3, style 4, behaviour 5, the others none.
void WriteContextGraphics(PrcTestWriter& w, std::uint32_t faces) {
    w.WriteUnsignedInteger(2); // entity kinds
    w.WriteUnsignedInteger(146);
    w.WriteUnsignedInteger(1);
    w.WriteBoolean(true);
    WriteGraphics(w, 7, 8, 9);
    w.WriteUnsignedInteger(149);
    w.WriteUnsignedInteger(faces);
    for (std::uint32_t j = 0; j < faces; ++j) {
        w.WriteBoolean(j < 2);
        if (j == 0)
            w.WriteBoolean(true); // the same as the current record
        else if (j == 1)
            WriteGraphics(w, 3, 4, 5);
    }
}

// The geometry section's topology contexts: one, with one B-rep body (one shell of faces on planes) and then the
// empty body slots.
void WriteGeometryOfFaces(PrcTestWriter& w, std::uint32_t faces, std::uint32_t emptySlots = 0) {
    PrcTopologyWriter t(w);
    w.WriteUnsignedInteger(1); // topology contexts
    WriteTopoContextHead(w, 0, 0.001, 0.0);
    w.WriteUnsignedInteger(1 + emptySlots); // bodies
    w.WriteUnsignedInteger(154);
    w.WriteBoolean(false); // no base information
    w.WriteCharacter(0);   // no stored box
    w.WriteUnsignedInteger(1);
    t.BeginConnex(1);
    t.BeginShell(false, faces);
    for (std::uint32_t j = 0; j < faces; ++j) {
        t.BeginFace(0, -1);
        w.WriteCharacter(1);
    }
    for (std::uint32_t k = 0; k < emptySlots; ++k)
        w.WriteUnsignedInteger(0);
}

const KvgAdditionalDataBaseTypes* ToleranceTag(const KvPRCAllBase& item) {
    return static_cast<const KvgAdditionalDataBaseTypes*>(item.GetAdditionalData(kBodyToleranceTag).Get());
}

} // namespace

TEST(TopologySectionsTest, AnOlderTreeEndsWithTheFaceGraphicsThatTheGeometryGivesItsFaces) {
    struct Case {
        std::uint32_t graphicsFaces;
        std::uint32_t bodyFaces;
        bool read;
    };
    for (const Case& c : {Case{3, 3, true}, Case{3, 2, false}}) {
        SCOPED_TRACE(c.bodyFaces);
        TreeFile file(7044);
        PrcTestWriter tree;
        WriteEmptyTree(tree);
        tree.WriteUnsignedInteger(1); // topology contexts
        WriteContextGraphics(tree, c.graphicsFaces);
        const std::uint64_t bits = tree.GetBitCount();
        file.Start(tree);
        KvFileStructure* structure = file.Context(0)->GetDescriptor().fileStructure.Get();
        ASSERT_TRUE(ReadTreeSectionContent(structure->GetTree(), *file.reader));
        EXPECT_EQ(file.Consumed(), bits);
        KvContextSerializationHelper& helper = file.Context(0)->GetContextHelper();
        ASSERT_EQ(helper.GetSerialDataCount(), 1u);
        EXPECT_EQ(helper.GetSerialData(1)->GetFaceGraphicsCount(), c.graphicsFaces);

        PrcTestWriter geometry;
        WriteGeometryOfFaces(geometry, c.bodyFaces);
        file.Start(geometry);
        bool stopped = true;
        EXPECT_EQ(helper.ReadTopologyContexts(*file.reader, stopped), c.read);
        EXPECT_EQ(file.reader->GetStatus(), c.read ? 0u : 1u);
        const KvContextSerialData* record = helper.GetSerialData(1);
        auto* body = static_cast<KvBrepData*>(record->GetBody(1));
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->GetFaceCount(), c.bodyFaces);
        auto face = [&](std::uint32_t j) { return static_cast<const KvBrepData*>(body)->GetFace(j, nullptr, nullptr); };
        if (!c.read) {
            // Counts that differ give nothing to any face.
            for (std::uint32_t j = 0; j < c.bodyFaces; ++j)
                EXPECT_EQ(face(j)->GetNameInfo(), nullptr);
            continue;
        }
        EXPECT_FALSE(stopped);
        EXPECT_EQ(record->GetFaceGraphicsCount(), 0u);
        // Each kind starts from the reset record, not from the edge's graphics read before.
        ASSERT_NE(face(0)->GetNameInfo(), nullptr);
        EXPECT_EQ(face(0)->GetNameInfo()->layer, 0xFFFF);
        EXPECT_EQ(face(0)->GetNameInfo()->style, 0xFFFF);
        EXPECT_EQ(face(0)->GetNameInfo()->behaviour, 1);
        ASSERT_NE(face(1)->GetNameInfo(), nullptr);
        // Layer 3 is stored as index 2; style 4 names no line style of this file.
        EXPECT_EQ(face(1)->GetNameInfo()->layer, 2);
        EXPECT_EQ(face(1)->GetNameInfo()->style, 0xFFFF);
        EXPECT_EQ(face(1)->GetNameInfo()->behaviour, 5);
        EXPECT_EQ(face(2)->GetNameInfo(), nullptr);
    }
}

// The geometry section first, as files from 7045 on hold it: the extra-geometry section's summary must list the
// bodies read with their types, and its face graphics go to the faces read.
TEST(TopologySectionsTest, AfterTheGeometryTheSummaryChecksTheBodiesReadAndTheGraphicsReachTheirFaces) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> types;
        std::uint32_t graphicsFaces;
        bool read;
    };
    const Case cases[] = {
        {"the types read", {154, 0}, 3, true},
        {"three summary entries for two bodies", {154, 0, 154}, 3, false},
        {"another type than the one read", {157, 0}, 3, false},
        {"graphics for a fourth face", {154, 0}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFile file(8137);
        KvContextSerializationHelper& helper = file.Context(0)->GetContextHelper();
        PrcTestWriter geometry;
        WriteGeometryOfFaces(geometry, 3, 1);
        file.Start(geometry);
        bool stopped = true;
        ASSERT_TRUE(helper.ReadTopologyContexts(*file.reader, stopped));
        const KvContextSerialData* record = helper.GetSerialData(1);
        ASSERT_NE(record->GetBody(1), nullptr);
        EXPECT_EQ(record->GetBody(2), nullptr); // the empty slot
        ASSERT_EQ(record->GetBodyTypeCount(), 2u);

        PrcTestWriter extra;
        extra.WriteUnsignedInteger(1); // topology contexts
        extra.WriteUnsignedInteger(static_cast<std::uint32_t>(c.types.size()));
        for (std::uint32_t type : c.types)
            extra.WriteUnsignedInteger(type);
        WriteContextGraphics(extra, c.graphicsFaces);
        file.Start(extra);
        EXPECT_EQ(helper.ReadTopologyContextsExtra(*file.reader), c.read);
        EXPECT_EQ(file.reader->GetStatus(), c.read ? 0u : 1u);
        const auto* body = static_cast<const KvBrepData*>(record->GetBody(1));
        const KvFace* second = body->GetFace(1, nullptr, nullptr);
        if (!c.read) {
            EXPECT_EQ(second->GetNameInfo(), nullptr);
            continue;
        }
        ASSERT_NE(second->GetNameInfo(), nullptr);
        EXPECT_EQ(second->GetNameInfo()->layer, 2);
        EXPECT_EQ(second->GetNameInfo()->behaviour, 5);
        EXPECT_EQ(body->GetFace(2, nullptr, nullptr)->GetNameInfo(), nullptr);
        std::uint32_t type = 0;
        double tolerance = 0.0;
        ASSERT_TRUE(record->GetBodyTypeAndTolerance(1, type, tolerance));
        EXPECT_EQ(type, 154u);
        EXPECT_EQ(tolerance, -1.0);
    }
}

TEST(TopologySectionsTest, WithTheGeometryUnreadTheSummaryGivesTheItemsEmptyBodiesOfTheirKinds) {
    TreeFile file(8137);
    KvContextSerializationHelper& helper = file.Context(0)->GetContextHelper();
    const KvHandleT<KvBrepModel> model(new KvBrepModel);
    const KvHandleT<KvCurve> untyped(new KvCurve);
    const KvHandleT<KvReferenceOnTopoItem> reference(new KvReferenceOnTopoItem);
    const KvHandleT<KvCurve> curve(new KvCurve);
    helper.AddPendingBody(1, 1, model.Get());
    helper.AddPendingBody(1, 2, untyped.Get());
    helper.AddPendingBody(1, 3, reference.Get());
    helper.AddPendingBody(1, 4, curve.Get());

    PrcTestWriter w;
    w.WriteUnsignedInteger(1); // topology contexts
    w.WriteUnsignedInteger(4); // summary: a B-rep body, an empty slot, a compressed B-rep body, a single wire
    w.WriteUnsignedInteger(154);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(156);
    w.WriteDouble(0.01);
    w.WriteUnsignedInteger(153);
    w.WriteUnsignedInteger(0); // no graphics
    const std::uint64_t bits = w.GetBitCount();
    file.Start(w);
    ASSERT_TRUE(helper.ReadTopologyContextsExtra(*file.reader));
    EXPECT_EQ(file.reader->GetStatus(), 0u);
    EXPECT_EQ(file.Consumed(), bits);

    const KvContextSerialData* record = helper.GetSerialData(1);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->GetTopoContext(), nullptr);
    // The summary's bodies, recorded and bound to the context; the empty slot's body is made for its item.
    struct Row {
        const char* name;
        KvgCountedObject* held;
        std::uint32_t index;
        std::uint32_t classId;
        std::uint32_t type;
        bool tagged;
        double tolerance;
    };
    const Row rows[] = {
        {"B-rep model", model->GetBody(), 1, KvBrepData::kClassId, 154, true, -1.0},
        {"curve on an empty slot", untyped->GetWireBody(), 2, KvSingleWireBody::kClassId, 0, false, -1.0},
        {"reference on a compressed body", reference->GetBody(), 3, KvBrepData::kClassId, 156, true, 0.01},
        {"curve", curve->GetWireBody(), 4, KvSingleWireBody::kClassId, 153, true, -1.0},
    };
    const KvPRCAllBase* items[] = {model.Get(), untyped.Get(), reference.Get(), curve.Get()};
    for (int k = 0; k < 4; ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.held, nullptr);
        EXPECT_EQ(row.held, record->GetBody(row.index));
        auto* body = static_cast<KvBody*>(row.held);
        EXPECT_TRUE(body->IsKindOf(row.classId));
        EXPECT_EQ(body->GetTopoContext(), record->GetTopoContext());
        std::uint32_t type = 99;
        double tolerance = 0.0;
        ASSERT_TRUE(record->GetBodyTypeAndTolerance(row.index, type, tolerance));
        EXPECT_EQ(type, row.type);
        EXPECT_EQ(tolerance, row.tolerance);
        const KvgAdditionalDataBaseTypes* tag = ToleranceTag(*items[k]);
        ASSERT_EQ(tag != nullptr, row.tagged);
        if (tag) {
            EXPECT_EQ(tag->GetDoubles().GetCount(), row.tolerance >= 0.0 ? 1u : 0u);
            if (row.tolerance >= 0.0) {
                EXPECT_EQ(tag->GetDoubles()[0], row.tolerance);
            }
        }
    }
}

// A whole file whose one B-rep model item has its tessellation: with the host's read parameters the geometry
// section is passed over and the item gets the summary's empty body; with the defaults, the body read.
TEST(TopologySectionsTest, AWholeFileLeavesTheGeometryUnreadWhenEveryItemIsTessellated) {
    PrcTestScene scene;
    scene.items.push_back([](PrcTestWriter& w) {
        w.WriteUnsignedInteger(232);
        WriteItemContent(w, "body", 10, 0, 1);
        w.WriteBoolean(true); // body 1 of topology context 1
        w.WriteUnsignedInteger(1);
        w.WriteUnsignedInteger(1);
        w.WriteBoolean(false);
        WriteNoUserData(w);
    });
    scene.tessellations.push_back(
        [](PrcTestWriter& w) { tessstream::Write3D(w, tessstream::Square(), KvgSerialization::kCurrentVersion); });
    PrcTestWriter w;
    WriteSectionHead(w, 306);
    WriteGeometryOfFaces(w, 2);
    WriteNoUserData(w);
    scene.geometry = w.Finish();
    WriteSectionHead(w, 307);
    w.WriteUnsignedInteger(1); // topology contexts
    w.WriteUnsignedInteger(1); // summary: one B-rep body
    w.WriteUnsignedInteger(154);
    w.WriteUnsignedInteger(0); // no graphics
    WriteNoUserData(w);
    scene.extraGeometry = w.Finish();

    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "the host's read parameters" : "default read parameters");
        GetStepSession().Reset();
        ModelFileReadOptions options;
        options.passContents = false;
        options.bridgeParameters = host;
        const ModelFileReadResult read = ReadModelFileBytes(BuildPrcSceneFile(scene), options);
        ASSERT_EQ(read.result, 1) << read.printed;
        ASSERT_EQ(read.modelFile->GetFileStructures().GetCount(), 1u);
        auto* structure = static_cast<KvFileStructure*>(read.modelFile->GetFileStructures()[0].Get());
        ASSERT_EQ(structure->GetRoots().GetCount(), 1u);
        KvPartDefinition* part = static_cast<KvProductOccurence*>(structure->GetRoots()[0].Get())->GetPart();
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->GetRepresentationItems().GetCount(), 1u);
        auto* item = static_cast<KvBrepModel*>(part->GetItem(0));
        ASSERT_TRUE(item->IsKindOf(KvBrepModel::kClassId));
        ASSERT_NE(item->GetTessellation(), nullptr);
        ASSERT_NE(item->GetBody(), nullptr);
        ASSERT_TRUE(item->GetBody()->IsKindOf(KvBrepData::kClassId));
        auto* body = static_cast<KvBrepData*>(item->GetBody());
        EXPECT_EQ(body->GetFaceCount(), host ? 0u : 2u);
        // Only bodies the summary made carry its type to the item.
        EXPECT_EQ(ToleranceTag(*item) != nullptr, host);
    }
}

TEST(TopologySectionsTest, HostileCountsFailWithStatusOneBeforeAnythingIsSized) {
    struct Case {
        const char* name;
        bool extra;
        std::function<void(PrcTestWriter&)> write;
    };
    const std::vector<Case> cases = {
        {"topology contexts of the geometry", false, [](PrcTestWriter& w) { w.WriteUnsignedInteger(kHuge); }},
        {"bodies of a topology context", false,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             WriteTopoContextHead(w, 0, 0.001, 0.0);
             w.WriteUnsignedInteger(kHuge);
         }},
        {"topology contexts of the extra geometry", true, [](PrcTestWriter& w) { w.WriteUnsignedInteger(kHuge); }},
        {"summary entries", true,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(kHuge);
         }},
        {"graphics kinds", true,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(kHuge);
         }},
        {"face graphics", true,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(149);
             w.WriteUnsignedInteger(kHuge);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFile file(8137);
        KvContextSerializationHelper& helper = file.Context(0)->GetContextHelper();
        PrcTestWriter w;
        c.write(w);
        file.Start(w);
        bool stopped = false;
        EXPECT_FALSE(c.extra ? helper.ReadTopologyContextsExtra(*file.reader)
                             : helper.ReadTopologyContexts(*file.reader, stopped));
        EXPECT_EQ(file.reader->GetStatus(), 1u);
        EXPECT_LE(helper.GetSerialDataCount(), 1u);
        if (const KvContextSerialData* record = helper.GetSerialData(1)) {
            EXPECT_EQ(record->GetBodyTypeCount(), 0u);
            EXPECT_EQ(record->GetFaceGraphicsCount(), 0u);
        }
    }
}
