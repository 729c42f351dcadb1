#include "support/PrcPmiStreams.h"

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvArrayOfCyclicReferenceFathers.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Unique ids of the markup block every view test reads first: linked item 1, which designates markup 4 once the
// block is linked; markup 3 listing item 1; markup 4; annotation item 11 wrapping markup 3.
constexpr std::uint32_t kItem = 1, kMarkup = 3, kTargetMarkup = 4, kAnnotation = 11;

void WriteViewBlock(PrcTestWriter& w, std::uint32_t version = 8137) {
    WriteBlock(w,
               {{[=](PrcTestWriter& x) { WriteLinkedItem(x, kItem, 502, kTargetMarkup, version); }},
                {},
                {MarkupDesc{kMarkup, 0, 0, {kItem}}, MarkupDesc{kTargetMarkup}},
                {[=](PrcTestWriter& x) { WriteAnnotationItem(x, kAnnotation, 502, kMarkup, version); }}},
               version);
}

// A part definition that read the block, then views read one after another from the same stream.
struct ViewFile {
    explicit ViewFile(std::uint32_t version) : file(version) {}

    // Reads the block into the part; then the caller reads the views.
    void Start(PrcTestWriter& w) {
        file.Start(w);
        helper = std::make_unique<KvPartDefinitionMarkupSerializationHelper>(part.Get());
        ASSERT_EQ(helper->Read(*file.reader), 1);
    }
    KvMarkup* Markup(int i) { return static_cast<KvMarkup*>(helper->GetMarkups()[i].Get()); }
    KvMarkupLinkedItem* Item() { return static_cast<KvMarkupLinkedItem*>(Markup(0)->GetLinkedItems()[0].Get()); }
    // Reads one view, which the part then holds.
    [[nodiscard]] bool ReadView(KvHandleT<KvView>& view) {
        std::uint32_t type = 0;
        if (!file.reader->ReadUnsignedInteger(type) || type != KvView::kPRCType)
            return false;
        view.Assign(new KvView);
        part->AddView(view.Get());
        return view->Read(*file.reader);
    }

    TreeFile file;
    KvHandleT<KvPartDefinition> part{new KvPartDefinition};
    std::unique_ptr<KvPartDefinitionMarkupSerializationHelper> helper;
};

std::uint32_t FatherCounter(KvPRCAllBase* target, KvPRCAllBase* father) {
    KvArrayOfCyclicReferenceFathers* fathers = GetCyclicReferenceFathers(target);
    const int index = fathers ? fathers->Find(father) : -1;
    return index < 0 ? 0 : fathers->GetCounter(index);
}

TEST(ViewReadTest, ViewsOverVersions) {
    struct Case {
        std::uint32_t version;
        bool scene;          // the scene display bit is read
        bool annotationView; // what the view says after reading (written as false)
        bool late;           // the default-view flag, the plane flag, extra items and filters are read
    } cases[] = {
        {7045, false, true, false}, {7046, true, true, false},  {7308, true, true, false},
        {7309, true, false, false}, {8015, true, false, false}, {8016, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PrcTestWriter w;
        WriteViewBlock(w, c.version);
        const std::uint64_t blockBits = w.GetBitCount();
        ViewFields fields;
        fields.id = 20;
        fields.version = c.version;
        // An annotation, a linked item and a markup, which is dropped.
        fields.references = {{504, kAnnotation}, {204, kItem}, {502, kTargetMarkup}};
        fields.surface = [](PrcTestWriter& x) { WritePlaneSurface(x, 0, 0, 2); };
        if (c.scene)
            fields.scene = [&](PrcTestWriter& x) { WriteSceneWithClippingPlane(x, 21, 5, c.version); };
        fields.defaultView = true;
        fields.extraItems = {{204, kItem}};
        fields.filters = {[](PrcTestWriter& x) { WriteFilter(x, 22, true, true, {3}); }};
        WriteView(w, fields);
        const std::uint64_t bits = w.GetBitCount();

        ViewFile in(c.version);
        in.Start(w);
        ASSERT_EQ(in.file.Consumed(), blockBits);
        KvHandleT<KvView> view;
        ASSERT_EQ(in.ReadView(view), 1);
        EXPECT_EQ(in.file.Consumed(), bits);

        ASSERT_EQ(view->GetAnnotations().GetCount(), 1u);
        EXPECT_EQ(in.Markup(0)->GetView(), view.Get());
        ASSERT_EQ(view->GetLinkedItems().GetCount(), c.late ? 2u : 1u);
        // The first list holds a copy naming the same target; the late list shares the item itself.
        auto* copy = static_cast<KvMarkupLinkedItem*>(view->GetLinkedItems()[0].Get());
        EXPECT_NE(copy, in.Item());
        EXPECT_EQ(copy->GetTarget(), in.Markup(1));
        if (c.late) {
            EXPECT_EQ(view->GetLinkedItems()[1].Get(), in.Item());
        }
        EXPECT_EQ(FatherCounter(in.Markup(1), view.Get()), c.late ? 2u : 1u);

        ASSERT_NE(view->GetPlane(), nullptr);
        EXPECT_EQ(view->GetPlane()->GetTransform().GetOrigin().z, 2.0);
        EXPECT_EQ(view->GetSceneDisplayParameters() != nullptr, c.scene);
        if (c.scene) {
            ASSERT_EQ(view->GetSceneDisplayParameters()->GetClippingPlaneCount(), 1u);
            EXPECT_EQ(view->GetSceneDisplayParameters()->GetClippingPlane(0).GetTransform().GetOrigin().z, 5.0);
        }
        EXPECT_EQ(view->IsAnnotationView(), c.annotationView);
        EXPECT_EQ(view->IsDefaultView(), c.late);
        ASSERT_EQ(view->GetFilters().GetCount(), c.late ? 1u : 0u);
        if (c.late) {
            EXPECT_TRUE(static_cast<KvFilter*>(view->GetFilters()[0].Get())->IsLayerAccepted(3, 1));
        }
    }
}

// The plane: a plane surface's own, the default XY plane for a cylinder or no surface, none when deleted.
TEST(ViewReadTest, ThePlane) {
    struct Case {
        const char* name;
        PrcRecordWriter surface;
        bool deletePlane;
        bool hasPlane;
        double z;
    } cases[] = {
        {"plane", [](PrcTestWriter& x) { WritePlaneSurface(x, 0, 0, 3); }, false, true, 3},
        {"cylinder", [](PrcTestWriter& x) { WriteAnalyticSurface(x, 82, {2.0}); }, false, true, 0},
        {"no surface", {}, false, true, 0},
        {"plane deleted", [](PrcTestWriter& x) { WritePlaneSurface(x, 0, 0, 3); }, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        WriteViewBlock(w);
        ViewFields fields;
        fields.surface = c.surface;
        fields.deletePlane = c.deletePlane;
        WriteView(w, fields);
        const std::uint64_t bits = w.GetBitCount();
        ViewFile in(8137);
        in.Start(w);
        KvHandleT<KvView> view;
        ASSERT_EQ(in.ReadView(view), 1);
        EXPECT_EQ(in.file.Consumed(), bits);
        ASSERT_EQ(view->GetPlane() != nullptr, c.hasPlane);
        if (c.hasPlane) {
            const KvgAxis2Placement& placement = view->GetPlane()->GetTransform();
            EXPECT_EQ(placement.GetOrigin().z, c.z);
            EXPECT_EQ(placement.GetZDirection().z, 1.0);
        }
    }
    // A plane surface without a placement of its own gives no plane.
    KvView view;
    EXPECT_EQ(view.SetPlaneFromPlacement(KvgAxis2Placement()), 0u);
    EXPECT_EQ(view.SetPlaneFromSurface(KvgPlane()), static_cast<KvStatus>(-1));
    EXPECT_EQ(view.GetPlane(), nullptr);
}

// Damaged views fail with status 1: counts the stream cannot hold (before any storage), a reference to nothing
// read, a surface this reader cannot build, a filter code the schema does not know.
TEST(ViewReadTest, DamagedViewsFail) {
    struct Case {
        const char* name;
        std::function<void(ViewFields&)> damage;
    } cases[] = {
        {"reference count", [](ViewFields& v) { v.referenceCount = 0xFFFFFFFFu; }},
        {"extra item count", [](ViewFields& v) { v.extraCount = 0xFFFFFFFFu; }},
        {"filter count", [](ViewFields& v) { v.filterCount = 0xFFFFFFFFu; }},
        {"reference to nothing",
         [](ViewFields& v) {
             v.references = {{204, kItem}, {504, 99}};
         }},
        {"extra reference to nothing",
         [](ViewFields& v) {
             v.extraItems = {{204, 99}};
         }},
        {"B-spline surface", [](ViewFields& v) { v.surface = [](PrcTestWriter& x) { x.WriteUnsignedInteger(80); }; }},
        {"unknown surface code",
         [](ViewFields& v) { v.surface = [](PrcTestWriter& x) { x.WriteUnsignedInteger(999); }; }},
        {"unknown filter code",
         [](ViewFields& v) { v.filters = {[](PrcTestWriter& x) { x.WriteUnsignedInteger(999); }}; }},
        {"filter layer count",
         [](ViewFields& v) {
             v.filters = {[](PrcTestWriter& x) {
                 x.WriteUnsignedInteger(320);
                 x.WriteUnsignedInteger(0);
                 x.WriteName("");
                 for (int i = 0; i < 3; ++i)
                     x.WriteUnsignedInteger(0);
                 x.WriteBoolean(true);
                 x.WriteBoolean(true);
                 x.WriteUnsignedInteger(0xFFFFFFFFu);
             }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        WriteViewBlock(w);
        ViewFields fields;
        fields.references = {{504, kAnnotation}, {204, kItem}};
        c.damage(fields);
        WriteView(w, fields);
        ViewFile in(8137);
        in.Start(w);
        KvHandleT<KvView> view;
        EXPECT_EQ(in.ReadView(view), 0);
        EXPECT_EQ(in.file.reader->GetStatus(), 1u);
        // What it read stays, but no target holds the failed view.
        EXPECT_EQ(FatherCounter(in.Markup(1), view.Get()), 0u);
    }
}

TEST(ViewReadTest, SurfaceRecords) {
    struct Case {
        const char* name;
        PrcRecordWriter write;
        int result;
        bool plane;
    } cases[] = {
        {"none", [](PrcTestWriter& x) { x.WriteUnsignedInteger(0); }, 1, false},
        {"plane", [](PrcTestWriter& x) { WritePlaneSurface(x, 1, 2, 3); }, 1, true},
        {"cone",
         [](PrcTestWriter& x) {
             WriteAnalyticSurface(x, 81, {1.0, 0.5});
         },
         1, false},
        {"cylinder", [](PrcTestWriter& x) { WriteAnalyticSurface(x, 82, {1.0}); }, 1, false},
        {"sphere", [](PrcTestWriter& x) { WriteAnalyticSurface(x, 88, {1.0}); }, 1, false},
        {"torus",
         [](PrcTestWriter& x) {
             WriteAnalyticSurface(x, 92, {10.0, 2.0});
         },
         1, false},
        {"ruled over two empty curves",
         [](PrcTestWriter& x) {
             x.WriteUnsignedInteger(87);
             WritePlacedSurfaceHead(x);
             WriteNoGeometry(x);
             WriteNoGeometry(x);
         },
         1, false},
        {"code 85", [](PrcTestWriter& x) { x.WriteUnsignedInteger(85); }, 0, false},
        {"plane cut short",
         [](PrcTestWriter& x) {
             x.WriteUnsignedInteger(86);
             WriteSurfaceHead(x);
             x.WriteCharacter(0x10);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        c.write(w);
        const std::uint64_t bits = w.GetBitCount();
        w.WriteUnsignedInteger(7); // what follows the record
        TreeFile file;
        file.Start(w);
        KvHandleT<KvgPlane> plane;
        ASSERT_EQ(ReadPlaneSurface(*file.reader, plane), c.result);
        EXPECT_EQ(plane != nullptr, c.plane);
        if (!c.result) {
            EXPECT_EQ(file.reader->GetStatus(), 1u);
            continue;
        }
        EXPECT_EQ(file.Consumed(), bits);
        if (c.plane) {
            EXPECT_TRUE(plane->HasTransform());
            EXPECT_EQ(plane->GetTransform().GetOrigin().y, 2.0);
        }
    }
}

// A part definition reads its block and its views; destroying it clears the targets of its annotations' linked
// items and of its views' references, so that nothing is left holding the pairs (the sanitizer build checks).
TEST(ViewReadTest, PartDefinitionViewsAndTheirLifetime) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(311);
    WriteStepHead(w, "part", 30);
    WriteVector(w, 0, 0, 0);
    WriteVector(w, 1, 1, 1);
    w.WriteUnsignedInteger(0);
    WriteViewBlock(w);
    w.WriteUnsignedInteger(2);
    for (std::uint32_t id : {40u, 41u}) {
        ViewFields fields;
        fields.id = id;
        fields.references = {{504, kAnnotation}, {204, kItem}};
        fields.extraItems = {{204, kItem}};
        WriteView(w, fields);
    }
    WriteNoUserData(w);
    const std::uint64_t bits = w.GetBitCount();
    TreeFile file;
    file.Start(w);
    file.Context(0)->GetPartDefinitionSlots().resize(1);
    KvProductOccurenceLinks& slot = file.Context(0)->GetPartDefinitionSlots()[0];
    ASSERT_EQ(ReadPartDefinitionRef(slot, *file.reader), 1);
    EXPECT_EQ(file.Consumed(), bits);
    KvHandleT<KvPartDefinition> part(slot.occurrence->GetPart());
    slot.occurrence.Release();
    ASSERT_EQ(part->GetViews().GetCount(), 2u);
    auto* view = static_cast<KvView*>(part->GetViews()[1].Get());
    auto* annotation = static_cast<KvAnnotationItem*>(part->GetAnnotations()[0].Get());
    KvHandleT<KvMarkup> markup(annotation->GetMarkup());
    EXPECT_EQ(markup->GetView(), view) << "the last view that reaches the markup";
    KvHandleT<KvMarkupLinkedItem> item(static_cast<KvMarkupLinkedItem*>(markup->GetLinkedItems()[0].Get()));
    KvHandleT<KvStep> target(item->GetTarget());
    ASSERT_NE(target.Get(), nullptr);
    EXPECT_EQ(FatherCounter(target.Get(), view), 2u);

    part.Release();
    EXPECT_EQ(item->GetTarget(), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
}

// The same for an occurrence that holds the annotations and the views by hand.
TEST(ViewReadTest, OccurrenceClearsItsPmiTargetsWhenItDies) {
    KvHandleT<KvMarkup> target(new KvMarkup);
    KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem), viewItem(new KvMarkupLinkedItem);
    {
        KvHandleT<KvProductOccurence> occurrence(new KvProductOccurence);
        KvHandleT<KvMarkup> markup(new KvMarkup);
        item->GetTargetHandle().Assign(target.Get());
        markup->GetLinkedItems().Append(KvHandle(item.Get()));
        item->AddFatherToTargets(markup.Get(), true);
        KvHandleT<KvAnnotationItem> annotation(new KvAnnotationItem);
        annotation->SetMarkup(markup.Get());
        occurrence->AddAnnotation(annotation.Get());
        KvHandleT<KvView> view(new KvView);
        viewItem->GetTargetHandle().Assign(target.Get());
        view->AddLinkedItem(viewItem.Get());
        occurrence->AddView(view.Get());
        ASSERT_EQ(GetCyclicReferenceFathers(target.Get())->GetCount(), 2u);
    }
    EXPECT_EQ(item->GetTarget(), nullptr);
    EXPECT_EQ(viewItem->GetTarget(), nullptr);
    EXPECT_EQ(GetCyclicReferenceFathers(target.Get()), nullptr);
}

} // namespace

#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"
#include "support/KernelErrorRecorder.h"

namespace {

// An occurrence with the view block, one view, an entity filter (id 50) naming markup 4, and no display filters.
void WriteOccurrenceWithViewAndFilter(PrcTestWriter& w) {
    w.WriteUnsignedInteger(310);
    WriteStepHead(w, "occurrence", 60);
    for (int i = 0; i < 4; ++i)
        w.WriteUnsignedInteger(0); // part, prototype, external data, sons
    w.WriteCharacter(0);
    w.WriteBoolean(false);
    w.WriteDouble(1.0);
    w.WriteCharacter(0);
    w.WriteInteger(0);
    w.WriteBoolean(false); // location
    w.WriteUnsignedInteger(0);
    WriteViewBlock(w);
    w.WriteUnsignedInteger(1);
    ViewFields fields;
    fields.id = 61;
    fields.references = {{504, kAnnotation}, {204, kItem}};
    WriteView(w, fields);
    w.WriteBoolean(true);
    WriteFilter(w, 50, true, false, {7}, 1, [](PrcTestWriter& x) {
        x.WriteUnsignedInteger(203);
        WriteStepHead(x, "", 0);
        x.WriteUnsignedInteger(0); // no local coordinate system
        x.WriteBoolean(true);
        WriteRef(x, 502, kTargetMarkup);
        WriteNoUserData(x);
    });
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    WriteNoUserData(w);
}

// The occurrence keeps a copy of its entity filter; the filter read stays with the entity index, so that a later
// reference to its type and id finds it alive (the sanitizer build checks). The copy has references of its own
// naming the same entity, and lists of its own.
TEST(ViewReadTest, OccurrenceViewsAndItsEntityFilter) {
    PrcTestWriter w;
    WriteOccurrenceWithViewAndFilter(w);
    WriteRef(w, 320, 50);
    TreeFile file;
    file.Start(w);
    file.Context(0)->GetOccurrenceSlots().resize(1);
    KvProductOccurenceLinks& slot = file.Context(0)->GetOccurrenceSlots()[0];
    ASSERT_EQ(ReadProductOccurenceRef(slot, *file.reader), 1);
    KvProductOccurence* occurrence = slot.occurrence.Get();
    ASSERT_EQ(occurrence->GetViews().GetCount(), 1u);
    KvFilter* own = occurrence->GetEntityFilter();
    ASSERT_NE(own, nullptr);

    KvPRCAllBase* found = nullptr;
    ASSERT_EQ(ReadReference(*file.reader, nullptr, found), 1);
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->IsKindOf(KvFilter::kClassId));
    auto* read = static_cast<KvFilter*>(found);
    EXPECT_NE(read, own);
    ASSERT_EQ(read->GetLayers().GetCount(), 1u);
    EXPECT_EQ(read->GetLayers()[0], 7u);
    EXPECT_NE(own->GetLayers().GetData(), read->GetLayers().GetData());
    EXPECT_FALSE(own->IsLayerAccepted(7, 1)) << "an exclusive list";
    EXPECT_TRUE(own->IsLayerAccepted(8, 1));
    ASSERT_EQ(own->GetEntities().GetCount(), 1u);
    auto* ownReference = static_cast<KvStepEntityReference*>(own->GetEntities()[0].Get());
    auto* readReference = static_cast<KvStepEntityReference*>(read->GetEntities()[0].Get());
    EXPECT_NE(ownReference, readReference);
    ASSERT_NE(ownReference->GetTarget(), nullptr);
    EXPECT_EQ(ownReference->GetTarget(), readReference->GetTarget());
    EXPECT_EQ(ownReference->GetTarget()->GetClassId(), KvMarkup::kClassId);
}

// A helper that holds an orphan linked item without target reports it when it goes, and nothing else happens.
TEST(ViewReadTest, AnOrphanLinkedItemIsReportedAndReadingGoesOn) {
    KernelErrorRecorder errors;
    {
        KvHandleT<KvPartDefinition> part(new KvPartDefinition);
        KvPartDefinitionMarkupSerializationHelper helper(part.Get());
        KvMarkupLinkRecord record;
        record.item.Assign(new KvMarkupLinkedItem);
        helper.AddPendingRecord(record);
    }
    ASSERT_EQ(errors.GetCodes().size(), 1u);
    EXPECT_EQ(errors.GetCodes()[0], kKvSevere);
}

} // namespace

#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "ModelFileRead.h"
#include "support/PrcSceneFile.h"

namespace {

// A whole file whose part definition holds a linked item naming a later markup, the markup, an annotation of it
// and a view of both, read end to end by the model file's reader; everything goes with the model file.
TEST(ViewReadTest, AViewInAWholeFile) {
    GetStepSession().Reset();
    PrcTestScene scene;
    scene.linkedItems.push_back([](PrcTestWriter& w) { WriteLinkedItem(w, 5, 502, 20); });
    scene.markups.push_back([](PrcTestWriter& w) { WriteMarkup(w, MarkupDesc{20, 0, 0, {5}}); });
    scene.annotations.push_back([](PrcTestWriter& w) { WriteAnnotationItem(w, 21, 502, 20); });
    scene.views.push_back([](PrcTestWriter& w) {
        ViewFields fields;
        fields.id = 30;
        fields.references = {{504, 21}, {204, 5}};
        fields.surface = [](PrcTestWriter& x) { WritePlaneSurface(x, 0, 0, 4); };
        fields.annotationView = true;
        fields.defaultView = true;
        fields.extraItems = {{204, 5}};
        fields.filters = {[](PrcTestWriter& x) { WriteFilter(x, 31, true, true, {2}); }};
        WriteView(w, fields);
    });
    ModelFileReadOptions options;
    options.passContents = false;
    ModelFileReadResult read = ReadModelFileBytes(BuildPrcSceneFile(scene), options);
    ASSERT_EQ(read.result, 1) << read.printed;
    auto* structure = static_cast<KvFileStructure*>(read.modelFile->GetFileStructures()[0].Get());
    ASSERT_EQ(structure->GetRoots().GetCount(), 1u);
    KvPartDefinition* part = static_cast<KvProductOccurence*>(structure->GetRoots()[0].Get())->GetPart();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetViews().GetCount(), 1u);
    auto* view = static_cast<KvView*>(part->GetViews()[0].Get());
    EXPECT_TRUE(view->IsAnnotationView());
    EXPECT_TRUE(view->IsDefaultView());
    ASSERT_NE(view->GetPlane(), nullptr);
    EXPECT_EQ(view->GetPlane()->GetTransform().GetOrigin().z, 4.0);
    ASSERT_EQ(view->GetAnnotations().GetCount(), 1u);
    KvMarkup* markup = static_cast<KvAnnotationItem*>(view->GetAnnotations()[0].Get())->GetMarkup();
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(markup->GetView(), view);
    ASSERT_EQ(view->GetLinkedItems().GetCount(), 2u);
    EXPECT_EQ(view->GetLinkedItems()[1].Get(), markup->GetLinkedItems()[0].Get());
    EXPECT_EQ(static_cast<KvMarkupLinkedItem*>(view->GetLinkedItems()[0].Get())->GetTarget(), markup);
    EXPECT_EQ(FatherCounter(markup, view), 2u);
    EXPECT_EQ(view->GetFilters().GetCount(), 1u);
}

} // namespace
