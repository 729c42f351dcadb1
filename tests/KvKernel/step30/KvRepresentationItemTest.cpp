#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvPoint.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// An item with a box of its own that counts how often it was asked, and records the chord tolerance it was
// tessellated with.
class BoxItem : public KvPoint {
public:
    explicit BoxItem(KvgVector3d corner) : m_corner(corner) {}
    std::int32_t GetBoundingBox(KvBoundingBox& box, std::uint8_t) override {
        ++asked;
        box.min = {0, 0, 0};
        box.max = m_corner;
        return 0;
    }
    std::int32_t ComputeTessellation(std::uint32_t, KvProductTessellation* request) override {
        tolerances.push_back(request->GetGraphicParameters().chordTolerance);
        return 0;
    }
    int asked = 0;
    std::vector<double> tolerances;

private:
    KvgVector3d m_corner;
};

class NoBoxItem : public BoxItem {
public:
    NoBoxItem() : BoxItem({0, 0, 0}) {}
    std::int32_t GetBoundingBox(KvBoundingBox&, std::uint8_t) override { return -1; }
};

KvCartesianTransformation3d* Translation(double x) {
    auto* t = new KvCartesianTransformation3d;
    KvgAxis2Placement placement;
    (void)placement.Translate({x, 0, 0}); // translating cannot fail
    t->SetPlacement(placement);
    t->SetBehaviour(KvCartesianTransformation3d::kTranslate);
    return t;
}

std::uint16_t Behaviour(const KvRepresentationItem* item) {
    return item->GetNameInfo() ? item->GetNameInfo()->behaviour : 0;
}

class RepresentationItemTest : public ::testing::Test {
protected:
    void SetUp() override { GetStepSession().Reset(); }
    void TearDown() override { GetStepSession().Reset(); }
};

} // namespace

TEST_F(RepresentationItemTest, ClassesAndKinds) {
    struct Case {
        KvRepresentationItem* item;
        std::uint32_t classId;
        std::uint32_t prcType;
        std::uint32_t baseId;
    } cases[] = {
        {new KvBrepModel, 1000065, 232, 1000050},     {new KvCurve, 1000052, 233, 1000050},
        {new KvDirection, 1000064, 234, 1000052},     {new KvPlane, 1000055, 235, 1000065},
        {new KvPointSet, 1000068, 236, 1000050},      {new KvPoint, 1000051, 236, 1000050},
        {new KvPolyBrepModel, 1000066, 237, 1000050}, {new KvPolyWire, 1000069, 238, 1000050},
        {new KvSet, 1000067, 239, 1000050},           {new KvCoordinateSystem, 1000062, 240, 1000050},
    };
    for (const Case& c : cases) {
        KvHandleT<KvRepresentationItem> item(c.item);
        SCOPED_TRACE(c.classId);
        EXPECT_EQ(item->GetClassId(), c.classId);
        EXPECT_EQ(item->GetPRCType(), c.prcType);
        for (std::uint32_t id : {c.classId, c.baseId, 1000050u, 1000041u, 1000040u})
            EXPECT_TRUE(item->IsKindOf(id)) << id;
        EXPECT_FALSE(item->IsKindOf(1000902));
        KvHandleT<KvRepresentationItem> clone(item->Clone());
        EXPECT_EQ(clone->GetClassId(), c.classId);
        EXPECT_EQ(clone->GetReferenceCount(), 1u);
    }
    EXPECT_EQ(KvPlane().GetClosureKind(), 1000055u);
    EXPECT_EQ(KvSet().GetKind(), 1000054u);
}

TEST_F(RepresentationItemTest, TransformationsPlaceItemsThroughTheSessionTable) {
    KvgArrayOfHandle& table = GetStepSession().GetCoordinateSystems();
    KvHandleT<KvBrepModel> item(new KvBrepModel);
    const KvCartesianTransformation3d identity;
    EXPECT_EQ(item->ApplyTransformation(identity), 0);
    EXPECT_EQ(item->GetLocalCoordinateSystem(), nullptr);
    EXPECT_EQ(table.GetCount(), 0u);

    KvHandleT<KvCartesianTransformation3d> shift(Translation(5));
    ASSERT_EQ(item->ApplyTransformation(*shift), 0);
    ASSERT_EQ(table.GetCount(), 1u);
    KvCoordinateSystem* placed = item->GetLocalCoordinateSystem();
    ASSERT_EQ(placed, table[0].Get());
    ASSERT_NE(placed->GetTransformation(), nullptr);
    EXPECT_NE(placed->GetTransformation(), shift.Get());
    KvgVector3d p{0, 0, 0};
    placed->GetTransformation()->TransformPoint(p, true);
    EXPECT_EQ(p.x, 5.0);

    // An item already placed gets a new entry composed from its own; the first one is left as it was.
    ASSERT_EQ(item->ApplyTransformation(*shift), 0);
    ASSERT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(item->GetLocalCoordinateSystem(), table[1].Get());
    KvgVector3d q{0, 0, 0};
    item->GetLocalCoordinateSystem()->GetTransformation()->TransformPoint(q, true);
    EXPECT_EQ(q.x, 10.0);
    p = {0, 0, 0};
    placed->GetTransformation()->TransformPoint(p, true);
    EXPECT_EQ(p.x, 5.0);
}

TEST_F(RepresentationItemTest, PartDefinitionsMarkTheirItems) {
    KvHandleT<KvBrepModel> model(new KvBrepModel);
    model->SetBody(new KvBrepModel); // any counted object stands for the body here
    KvHandleT<KvPartDefinition> first(new KvPartDefinition);
    KvHandleT<KvPartDefinition> second(new KvPartDefinition);
    KvHandleT<KvPartDefinition> plain(new KvPartDefinition);

    EXPECT_EQ(plain->AddRepresentationItem(nullptr, true), -1);
    // Without the mark an item gets a default record and bit 15 stays clear.
    EXPECT_EQ(plain->AddRepresentationItem(model.Get(), false), 0);
    ASSERT_NE(model->GetNameInfo(), nullptr);
    EXPECT_EQ(Behaviour(model.Get()), 1);
    EXPECT_EQ(model->GetNameInfo()->layer, 0xFFFF);

    first->AddRepresentationItem(model.Get(), true);
    second->AddRepresentationItem(model.Get(), true);
    EXPECT_EQ(first->GetItem(0), model.Get());
    EXPECT_EQ(Behaviour(model.Get()), 0x8001);
    KvRepresentationItem* copy = second->GetItem(0);
    ASSERT_NE(copy, model.Get());
    EXPECT_EQ(copy->GetClassId(), KvBrepModel::kClassId);
    EXPECT_EQ(Behaviour(copy), 0x8001);
    EXPECT_EQ(copy->GetReferenceCount(), 1u);
    // The copy shares the body.
    EXPECT_EQ(static_cast<KvBrepModel*>(copy)->GetBody(), model->GetBody());

    // A clone of a marked item is free to be placed again; the source keeps its mark.
    KvHandleT<KvRepresentationItem> clone(model->Clone());
    EXPECT_EQ(Behaviour(clone.Get()), 1);
    EXPECT_EQ(Behaviour(model.Get()), 0x8001);
    EXPECT_EQ(clone->GetReferenceCount(), 1u);
}

TEST_F(RepresentationItemTest, SetsCountCollectAndBoxTheirElements) {
    KvHandleT<KvSet> set(new KvSet);
    KvHandleT<KvSet> inner(new KvSet);
    KvHandle a(new KvBrepModel), b(new KvPlane), c(new KvBrepModel);
    inner->GetElements().Append(b);
    inner->GetElements().Append(KvHandle(new KvPolyWire));
    inner->GetElements().Append(c);
    set->GetElements().Append(a);
    set->GetElements().Append(KvHandle(inner.Get()));

    KvHandleT<KvPartDefinition> part(new KvPartDefinition);
    part->AddRepresentationItem(new KvPolyBrepModel, false);
    part->AddRepresentationItem(inner.Get(), false);
    EXPECT_EQ(part->CountItems(), 4u);
    EXPECT_EQ(part->CountItemsSecond(), 4u);

    KvgArrayOfPointer models;
    models.Append(nullptr);
    ASSERT_EQ(set->CollectBrepModels(models), 0);
    ASSERT_EQ(models.GetCount(), 3u);
    EXPECT_EQ(models[0], a.Get());
    EXPECT_EQ(models[1], b.Get());
    EXPECT_EQ(models[2], c.Get());
    ASSERT_EQ(static_cast<KvBrepModel*>(c.Get())->CollectBrepModels(models), 0);
    ASSERT_EQ(models.GetCount(), 1u);
    EXPECT_EQ(models[0], c.Get());

    // No element gives a box: -1 each time, nothing cached.
    KvBoundingBox box;
    EXPECT_EQ(set->GetBoundingBox(box, 1), -1);
    EXPECT_EQ(set->GetBoundingBox(box, 1), -1);
    EXPECT_FALSE(set->IsBoxValid());
    EXPECT_EQ(KvHandleT<KvSet>(new KvSet)->GetBoundingBox(box, 1), -1);

    auto* one = new BoxItem({1, 2, 3});
    auto* two = new BoxItem({4, 0, 0});
    set->GetElements().Append(KvHandle(one));
    set->GetElements().Append(KvHandle(two));
    ASSERT_EQ(set->GetBoundingBox(box, 1), 0);
    ASSERT_EQ(set->GetBoundingBox(box, 1), 0);
    EXPECT_EQ(one->asked, 1);
    EXPECT_EQ(box.max.x, 4.0);
    EXPECT_EQ(box.max.z, 3.0);

    // The elements are tessellated with the chord tolerance of the set's own box; the request keeps its own.
    KvProductTessellation request;
    request.GetGraphicParameters().chordTolerance = 0.25;
    request.GetGraphicParameters().sizeRatio = 10.0;
    EXPECT_EQ(set->ComputeTessellation(0, &request), 0);
    ASSERT_EQ(one->tolerances.size(), 1u);
    EXPECT_DOUBLE_EQ(one->tolerances[0], std::sqrt(16.0 + 4.0 + 9.0) / 10.0);
    EXPECT_EQ(request.GetGraphicParameters().chordTolerance, 0.25);
    // Without a box the request's own parameters are used.
    KvHandleT<KvSet> boxless(new KvSet);
    auto* three = new NoBoxItem;
    boxless->GetElements().Append(KvHandle(three));
    EXPECT_EQ(boxless->ComputeTessellation(0, &request), 0);
    ASSERT_EQ(three->tolerances.size(), 1u);
    EXPECT_EQ(three->tolerances[0], 0.25);
}

TEST_F(RepresentationItemTest, TessellationsOfTheAcceptedClassOnly) {
    KvHandleT<KvBaseTessData> faces(new Kv3DTessData);
    KvHandleT<KvBaseTessData> wires(new Kv3DWireTessData);
    struct Case {
        KvRepresentationItem* item;
        bool takesFaces;
    } cases[] = {{new KvBrepModel, true}, {new KvPlane, true},      {new KvPolyBrepModel, true},
                 {new KvCurve, false},    {new KvDirection, false}, {new KvPolyWire, false}};
    for (const Case& c : cases) {
        KvHandleT<KvRepresentationItem> item(c.item);
        SCOPED_TRACE(item->GetClassId());
        KvBaseTessData* accepted = c.takesFaces ? faces.Get() : wires.Get();
        KvBaseTessData* refused = c.takesFaces ? wires.Get() : faces.Get();
        EXPECT_EQ(item->SetTessellation(accepted), 0);
        EXPECT_EQ(item->GetTessellation(), accepted);
        EXPECT_EQ(item->SetTessellation(refused), 200);
        EXPECT_EQ(item->GetTessellation(), accepted);
        EXPECT_EQ(item->SetTessellation(nullptr), 0);
        EXPECT_EQ(item->GetTessellation(), nullptr);
    }
    // Items without a tessellation of their own store nothing.
    KvHandleT<KvRepresentationItem> set(new KvSet);
    EXPECT_EQ(set->SetTessellation(faces.Get()), 0);
    EXPECT_EQ(set->GetTessellation(), nullptr);
    EXPECT_EQ(faces->GetReferenceCount(), 1u);
}

TEST_F(RepresentationItemTest, CopiesAndContent) {
    KvHandleT<KvCoordinateSystem> system(new KvCoordinateSystem(Translation(1)));
    KvHandleT<KvPlane> plane(new KvPlane);
    plane->SetName(u"plane");
    plane->SetBody(new KvPlane);
    plane->SetLocalCoordinateSystem(system.Get());
    KvHandleT<KvRepresentationItem> full(plane->Clone());
    EXPECT_EQ(static_cast<KvPlane*>(full.Get())->GetBody(), plane->GetBody());
    EXPECT_FALSE(full->IsEmpty());
    // The second form of a plane keeps the name and placement and drops the content.
    KvHandleT<KvRepresentationItem> bare(plane->CloneSecond());
    EXPECT_EQ(bare->GetClassId(), KvPlane::kClassId);
    EXPECT_TRUE(bare->IsEmpty());
    EXPECT_EQ(static_cast<KvPlane*>(bare.Get())->GetClosureKind(), 1000055u);
    EXPECT_EQ(std::u16string(bare->GetName()), u"plane");
    EXPECT_NE(bare->GetNameInfo(), plane->GetNameInfo());
    EXPECT_EQ(bare->GetLocalCoordinateSystem(), system.Get());
    auto* content = static_cast<KvHandleT<KvgCountedObjectWithType>*>(plane->GetContentHandle());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->Get(), plane->GetBody());

    KvHandleT<KvDirection> direction(new KvDirection);
    EXPECT_EQ(direction->GetOrigin(), nullptr);
    const KvgVector3d origin{1, 2, 3};
    direction->SetOrigin(&origin);
    KvHandleT<KvRepresentationItem> directionCopy(direction->Clone());
    const KvgVector3d* copied = static_cast<KvDirection*>(directionCopy.Get())->GetOrigin();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, direction->GetOrigin());
    EXPECT_EQ(copied->z, 3.0);

    KvHandleT<KvPointSet> points(new KvPointSet);
    const KvgVector3d two[] = {{1, 0, 0}, {0, 1, 0}};
    points->AddPoints(two, 2);
    EXPECT_EQ(points->GetContentHandle(), &points->GetPoints());
    KvHandleT<KvRepresentationItem> pointsCopy(points->Clone());
    EXPECT_EQ(static_cast<KvPointSet*>(pointsCopy.Get())->GetPoints().GetCount(), 2u);

    // Items with nothing to compute answer 0, the others -1 until they are tessellated.
    KvProductTessellation request;
    EXPECT_EQ(points->ComputeTessellation(0, &request), 0);
    EXPECT_EQ(system->ComputeTessellation(0, &request), 0);
    EXPECT_EQ(KvHandleT<KvPolyWire>(new KvPolyWire)->ComputeTessellation(0, &request), 0);
    EXPECT_EQ(KvHandleT<KvCurve>(new KvCurve)->ComputeTessellation(0, &request), -1);
}

TEST_F(RepresentationItemTest, ProductTessellationFollowsTheReadParameters) {
    KvReadParameters parameters;
    parameters.tessellation.releaseLevel = 2;
    parameters.tessellation.sendToCallback = 1;
    parameters.graphicParameters.chordTolerance = 0.5;
    KvHandleT<KvPartDefinition> part(new KvPartDefinition);
    auto* item = new BoxItem({1, 1, 1});
    part->AddRepresentationItem(item, false);

    parameters.tessellation.tessellate = 0;
    EXPECT_EQ(part->TessellateItemsForRead(parameters, GetCurrentTessellationRun()), 0);
    EXPECT_EQ(part->GetProductTessellation(), nullptr);
    EXPECT_TRUE(item->tolerances.empty());

    parameters.tessellation.tessellate = 1;
    EXPECT_EQ(part->TessellateItemsForRead(parameters, GetCurrentTessellationRun()), 0);
    KvProductTessellation* tessellation = part->GetProductTessellation();
    ASSERT_NE(tessellation, nullptr);
    EXPECT_EQ(tessellation->GetSettings().releaseLevel, 2u);
    EXPECT_EQ(tessellation->GetSettings().sendToCallback, 1u);
    EXPECT_EQ(tessellation->GetSettings().reservedWord, 8u);
    EXPECT_EQ(tessellation->GetGraphicParameters().chordTolerance, 0.5);
    EXPECT_EQ(tessellation->GetGraphicParameters().GetTessData(), parameters.graphicParameters.GetTessData());
    ASSERT_EQ(item->tolerances.size(), 1u);
    EXPECT_EQ(item->tolerances[0], 0.5);

    // A new box is the first point; later points extend it.
    part->ExtendBoundingBox(1, 2, 3);
    EXPECT_EQ(part->GetBoundingBox().min.y, 2.0);
    EXPECT_EQ(part->GetBoundingBox().max.y, 2.0);
    part->ExtendBoundingBox(-1, 5, 3);
    EXPECT_EQ(part->GetBoundingBox().min.x, -1.0);
    EXPECT_EQ(part->GetBoundingBox().max.y, 5.0);
}
