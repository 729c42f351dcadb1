// The product tree to host nodes: roots, parts under every occurrence, removed and skipped occurrences, layer
// filters, scaling, placeholder passes and damaged trees; the occurrence walks the build goes through.
#include "plugin/HostSceneBuilder.h"

#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvMatrix.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostAttributeConversion.h"
#include "plugin/HostMeshBuilder.h"
#include "plugin/HostMeshCache.h"
#include "plugin/HostMeshSink.h"
#include "plugin/ImportDriver.h"
#include "plugin/ImportSummary.h"
#include "plugin/KvJ5Mesh.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Occurrence = KvHandleT<KvProductOccurence>;

Occurrence NewOccurrence(const char16_t* name, std::uint32_t flags = 0) {
    Occurrence o(new KvProductOccurence());
    o->SetName(name);
    o->SetFlags(flags);
    return o;
}

class HostSceneBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.reset(new TestHostScene());
        scene->context = new TestHostImportContext(scene.get());
        SetImportContext(scene->context);
        summary.Clear();
    }
    void TearDown() override { SetImportContext(nullptr); }
    void Build(double scale = 0.0) {
        KvVorqCascadedAttributes root(&summary, nullptr);
        unsigned char unitKnown = 0;
        BuildHostScene(model.Get(), root, scale, &summary, unitKnown);
    }
    // The names of the top nodes, then of every node as "parent/name".
    std::vector<std::u16string> Top() const {
        std::vector<std::u16string> names;
        for (TestHostNode* n : scene->nodes)
            if (!n->parent)
                names.push_back(n->Name());
        return names;
    }
    std::vector<TestHostNode*> NodesOf(const KvStep* entity) const {
        std::vector<TestHostNode*> out;
        for (TestHostNode* n : scene->nodes)
            if (n->state.params.count(41001) &&
                n->state.params.at(41001).raw == reinterpret_cast<std::uint64_t>(entity))
                out.push_back(n);
        return out;
    }

    // A node holding a new mesh of the points (x, y, z triples); the test releases the mesh.
    TestHostNode* NodeWithMesh(const std::vector<float>& points, TestHostMesh*& mesh) {
        auto* node = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, nullptr));
        mesh = static_cast<TestHostMesh*>(scene->context->MakeObject("j5_mesh"));
        mesh->AllocatePositions(static_cast<std::uint32_t>(points.size() / 3), 0);
        std::copy(points.begin(), points.end(), mesh->positions);
        node->AttachGeometry(mesh);
        return node;
    }

    std::unique_ptr<TestHostScene> scene;
    ImportSummary summary;
    KvHandleT<KvModelFile> model{new KvModelFile()};
};

} // namespace

TEST_F(HostSceneBuilderTest, RootsChosenByTheViewFlag) {
    struct Case {
        std::uint32_t firstFlags, secondFlags;
        std::vector<std::u16string> top;
    };
    const Case cases[] = {
        {0, 0, {u"a.prt", u"b.prt"}},
        {0, 0x10 | 0x1, {u"b1.prt"}},
        {0x2, 0x10, {u"a1.prt"}},
    };
    for (const Case& c : cases) {
        SetUp();
        model = KvHandleT<KvModelFile>(new KvModelFile());
        Occurrence a = NewOccurrence(u"a.prt", c.firstFlags), b = NewOccurrence(u"b.prt", c.secondFlags);
        Occurrence a1 = NewOccurrence(u"a1.prt"), b1 = NewOccurrence(u"b1.prt");
        a->AddSon(a1.Get());
        b->AddSon(b1.Get());
        model->AddRootOccurrence(a.Get(), false);
        model->AddRootOccurrence(b.Get(), false);
        Build();
        EXPECT_EQ(Top(), c.top);
    }
}

TEST_F(HostSceneBuilderTest, AUnitInANestedOccurrencesProductInformationMakesTheUnitKnown) {
    struct Case {
        const char* name;
        // Which occurrence's product information holds the unit key: 0 none, 1 the root, 2 its son.
        int unitAt;
        unsigned char known;
    };
    const Case cases[] = {{"no unit", 0, 0}, {"at the root", 1, 1}, {"at the son", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model = KvHandleT<KvModelFile>(new KvModelFile());
        Occurrence top = NewOccurrence(u"top.asm"), son = NewOccurrence(u"son.prt");
        top->AddSon(son.Get());
        for (int at = 1; at <= 2; ++at) {
            auto* information = new KvProductInformationGeneric();
            information->SetKeyFlags(at == c.unitAt ? kKvProductKeyUnit : 0, true);
            (at == 1 ? top : son)->SetProductInformation(information);
        }
        model->AddRootOccurrence(top.Get(), false);
        KvVorqCascadedAttributes root(&summary, nullptr);
        unsigned char unitKnown = 0;
        BuildHostScene(model.Get(), root, 0.0, &summary, unitKnown);
        EXPECT_EQ(unitKnown, c.known);
        EXPECT_EQ(root.unitKnown, nullptr) << "the root does not keep the byte past the build";
    }
}

TEST_F(HostSceneBuilderTest, APartGetsNoNodeAndItsItemsOneUnderEveryOccurrence) {
    Occurrence top = NewOccurrence(u"top.asm"), left = NewOccurrence(u"left.prt"), right = NewOccurrence(u"right.prt");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    KvHandleT<KvBrepModel> item(new KvBrepModel());
    item->SetName(u"Body1");
    part->AddRepresentationItem(item.Get(), false);
    left->SetPart(part.Get());
    right->SetPart(part.Get());
    top->AddSon(left.Get());
    top->AddSon(right.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    EXPECT_TRUE(NodesOf(part.Get()).empty());
    std::vector<TestHostNode*> items = NodesOf(item.Get());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Name(), u"Body1prt");
    EXPECT_EQ(items[0]->parent, NodesOf(left.Get()).at(0));
    EXPECT_EQ(items[1]->parent, NodesOf(right.Get()).at(0));
    // The item's flag word: a B-rep item is classified (bit 31) even without a body.
    EXPECT_EQ(items[0]->state.params.at(513).raw, 0xA0200000u);
    EXPECT_EQ(NodesOf(left.Get()).at(0)->state.params.at(513).raw, 0x20100000u);
    KvJ5Node* record = GetCachedNodeRecord(item.Get());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetNodes().GetCount(), 2u);
    EXPECT_EQ(record->GetNodes()[0], static_cast<HostNode*>(items[0]));
    EXPECT_EQ(record->GetNodes()[1], static_cast<HostNode*>(items[1]));
}

TEST_F(HostSceneBuilderTest, RemovedAndSkippedOccurrencesBuildNothingBelowThem) {
    Occurrence top = NewOccurrence(u"top.asm"), removed = NewOccurrence(u"gone.prt"), skipped = NewOccurrence(u"s.prt");
    Occurrence below = NewOccurrence(u"below.prt");
    removed->GetOrMakeNameInfo().behaviour = 0x2000 | 0x1;
    skipped->SetSkipFlag(true);
    removed->AddSon(below.Get());
    top->AddSon(removed.Get());
    top->AddSon(skipped.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    EXPECT_EQ(scene->nodes.size(), 1u);
}

TEST_F(HostSceneBuilderTest, LayersHiddenByAnActiveDisplayFilter) {
    Occurrence top = NewOccurrence(u"top.prt");
    KvHandleT<KvFilter> filter(new KvFilter());
    filter->SetActive(true);
    filter->SetLayerListInclusive(true);
    filter->GetLayers().Append(1);
    top->AddDisplayFilter(filter.Get());
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    const std::uint16_t layers[] = {1, 2, 0xFFFF};
    std::vector<KvHandleT<KvBrepModel>> items;
    for (std::uint16_t layer : layers) {
        items.emplace_back(new KvBrepModel());
        KvNameInfo& info = items.back()->GetOrMakeNameInfo();
        info.layer = layer;
        info.name = KvOwnedWideString(u"b");
        part->AddRepresentationItem(items.back().Get(), false);
    }
    top->SetPart(part.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    const std::string expected[] = {"1", "0", "1"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NodesOf(items[i].Get()).at(0)->state.params.at(100).text, expected[i]) << "layer " << layers[i];
}

TEST_F(HostSceneBuilderTest, TopMatricesScaledOnlyByAFiniteFactorOtherThanZero) {
    const double scales[] = {0.001, 0.0, std::nan("")};
    const double expected[] = {0.001, 1.0, 1.0};
    for (int i = 0; i < 3; ++i) {
        SetUp();
        model = KvHandleT<KvModelFile>(new KvModelFile());
        Occurrence top = NewOccurrence(u"top.prt"), son = NewOccurrence(u"son.prt");
        top->AddSon(son.Get());
        model->AddRootOccurrence(top.Get(), false);
        Build(scales[i]);
        EXPECT_FLOAT_EQ(static_cast<float>(NodesOf(top.Get()).at(0)->Matrix()[0]), static_cast<float>(expected[i]));
        EXPECT_EQ(NodesOf(son.Get()).at(0)->Matrix()[0], 1.0);
    }
}

TEST_F(HostSceneBuilderTest, OccurrencesThatReferBackAndDeepNestingEndTheWalk) {
    Occurrence top = NewOccurrence(u"top.prt"), self = NewOccurrence(u"self.prt");
    self->AddSon(self.Get());
    self->SetPrototype(self.Get());
    top->AddSon(self.Get());
    model->AddRootOccurrence(top.Get(), false);
    Occurrence deep = NewOccurrence(u"deep.prt");
    model->AddRootOccurrence(deep.Get(), false);
    // Only the sons hold the chain: the model file's release goes down all of it.
    Occurrence upper = deep;
    for (int i = 0; i < 100000; ++i) {
        Occurrence lower = NewOccurrence(u"d.prt");
        upper->AddSon(lower.Get());
        upper = lower;
    }
    upper = Occurrence();
    deep = Occurrence();
    Build();
    EXPECT_EQ(NodesOf(self.Get()).size(), 1u);
    EXPECT_EQ(scene->nodes.size(), 2u + KvProductOccurence::kMaxTreeDepth);
    // The occurrence's links to itself are the test's own cycles; the model file frees the rest, the deep chain
    // included.
    self->RemoveAllSons();
    self->SetPrototype(nullptr);
}

TEST(OccurrenceWalkTest, SonsPartAndLocationFromTheExternalData) {
    Occurrence o = NewOccurrence(u"o"), external = NewOccurrence(u"e");
    Occurrence s1 = NewOccurrence(u"s1"), s2 = NewOccurrence(u"s2");
    o->AddSon(s1.Get());
    o->AddSon(s2.Get());
    o->SetExternalData(external.Get());
    KvgArrayOfHandle sons;
    o->CollectSons(sons);
    ASSERT_EQ(sons.GetCount(), 3u);
    EXPECT_EQ(sons[2].Get(), external.Get());

    Occurrence bare = NewOccurrence(u"bare"), partHolder = NewOccurrence(u"p");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    partHolder->SetPart(part.Get());
    bare->SetExternalData(partHolder.Get());
    EXPECT_EQ(bare->GetEffectivePart(), part.Get());
    EXPECT_EQ(o->GetEffectivePart(), nullptr);

    auto own = new KvCartesianTransformation3d();
    auto theirs = new KvCartesianTransformation3d();
    o->SetLocation(own);
    external->SetLocation(theirs);
    EXPECT_EQ(o->GetEffectiveLocation(), theirs);
    Occurrence alone = NewOccurrence(u"alone");
    EXPECT_EQ(alone->GetEffectiveLocation(), nullptr);
    EXPECT_EQ(alone->GetLastLinked(), alone.Get());
    // Sons and external data hold their fathers.
    for (Occurrence* son : {&s1, &s2, &external, &partHolder})
        (*son)->SetFather(nullptr);
}

TEST_F(HostSceneBuilderTest, PlaceholdersResizedToTheScene) {
    TestHostMesh *lineMesh = nullptr, *planeMesh = nullptr;
    TestHostNode* line = NodeWithMesh({0, 0, 0, 1, 0, 0}, lineMesh);
    TestHostNode* plane = NodeWithMesh({0, 0, 5, 1, 0, 5, 1, 1, 5, 0, 1, 5}, planeMesh);
    auto* shortMesh = static_cast<TestHostMesh*>(scene->context->MakeObject("j5_mesh"));
    // Only placeholders: the bounds pass clears their mark before the box is updated.
    line->SetParam(80, 0x40000, 2);
    plane->SetParam(80, 0x40000, 2);
    ExcludePlaceholdersFromBounds();
    EXPECT_EQ(line->displayFlags & 0x40000, 0u);
    EXPECT_EQ(plane->displayFlags & 0x40000, 0u);
    const std::vector<int>& calls = scene->context->state.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), 114), calls.end());

    const float length = 10.0f;
    ResizeLinePlaceholder(line, length * 2.1f);
    EXPECT_FLOAT_EQ(lineMesh->positions[0], 0.5f - 21.0f);
    EXPECT_FLOAT_EQ(lineMesh->positions[3], 0.5f + 21.0f);
    ResizePlanePlaceholder(plane, length / 12.0f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(planeMesh->positions[3 * c + 2], 5.0f);
        EXPECT_NEAR(std::fabs(planeMesh->positions[3 * c] - 0.5f), 10.0f / 12.0f, 1e-5);
    }
    // A mesh with fewer points than the shape needs is left alone.
    shortMesh->AllocatePositions(1, 0);
    line->AttachGeometry(shortMesh);
    ResizeLinePlaceholder(line, 21.0f);
    EXPECT_EQ(shortMesh->positions[0], 0.0f);
    lineMesh->Release();
    planeMesh->Release();
    shortMesh->Release();
}

TEST_F(HostSceneBuilderTest, ASceneOfPlaceholdersGetsABoxAndThePlaceholdersGrowToIt) {
    // A line from (0, 0, 0) to (6, 8, 0) and a unit square plane inside its box: the scene box is 10 long.
    TestHostMesh *lineMesh = nullptr, *planeMesh = nullptr;
    TestHostNode* line = NodeWithMesh({0, 0, 0, 6, 8, 0}, lineMesh);
    TestHostNode* plane = NodeWithMesh({1, 1, 0, 2, 1, 0, 2, 2, 0, 1, 2, 0}, planeMesh);
    SetNodeTypeFlags(line, 0x20400000, false);
    SetNodeTypeFlags(plane, 0x20500000, false);
    for (TestHostNode* n : {line, plane}) {
        n->SetParam(80, 0x40000, 2);
        summary.placeholderNodes.Append(n);
    }
    summary.flags |= ImportSummary::kFlagPlaceholders;
    Build();

    const float* box = scene->context->sceneBox;
    const float expectedBox[] = {0, 0, 0, 6, 8, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(box[i], expectedBox[i]) << i;
    // Lines 2.1 times the box length each way from their centre, planes a twelfth of it each way.
    const float* p = lineMesh->positions;
    EXPECT_NEAR(std::hypot(p[3] - p[0], p[4] - p[1]), 42.0, 1e-4);
    EXPECT_NEAR((p[0] + p[3]) / 2, 3.0, 1e-5);
    EXPECT_NEAR((p[1] + p[4]) / 2, 4.0, 1e-5);
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(std::fabs(planeMesh->positions[3 * c] - 1.5f), 10.0 / 12.0, 1e-5) << c;
        EXPECT_NEAR(std::fabs(planeMesh->positions[3 * c + 1] - 1.5f), 10.0 / 12.0, 1e-5) << c;
        EXPECT_NEAR(planeMesh->positions[3 * c + 2], 0.0, 1e-6) << c;
    }
    EXPECT_EQ(line->displayFlags & 0x40000, 0u);
    EXPECT_EQ(plane->displayFlags & 0x40000, 0u);
    lineMesh->Release();
    planeMesh->Release();
}

TEST_F(HostSceneBuilderTest, AnInstanceTakesSonsPartAndLocationFromItsPrototype) {
    Occurrence top = NewOccurrence(u"top.asm"), instance = NewOccurrence(u".prt"), bolt = NewOccurrence(u"Bolt.prt");
    Occurrence nut = NewOccurrence(u"Nut.prt");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    KvHandleT<KvBrepModel> item(new KvBrepModel());
    item->SetName(u"Body1");
    part->AddRepresentationItem(item.Get(), false);
    bolt->SetPart(part.Get());
    bolt->AddSon(nut.Get());
    auto* location = new KvGeneralTransformation3d();
    KvMatrix shift;
    shift.At(3, 2) = 7.0;
    location->SetMatrix(shift);
    bolt->SetLocation(location);
    instance->SetPrototype(bolt.Get());
    top->AddSon(instance.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    // The prototype is built only through its instance.
    EXPECT_TRUE(NodesOf(bolt.Get()).empty());
    ASSERT_EQ(NodesOf(instance.Get()).size(), 1u);
    TestHostNode* node = NodesOf(instance.Get())[0];
    EXPECT_EQ(node->Name(), u"Bolt.prt");
    EXPECT_EQ(node->Matrix()[14], 7.0);
    ASSERT_EQ(NodesOf(item.Get()).size(), 1u);
    EXPECT_EQ(NodesOf(item.Get())[0]->parent, node);
    EXPECT_EQ(NodesOf(item.Get())[0]->Name(), u"Body1prt");
    ASSERT_EQ(NodesOf(nut.Get()).size(), 1u);
    EXPECT_EQ(NodesOf(nut.Get())[0]->parent, node);
}

TEST_F(HostSceneBuilderTest, AnEntityReferenceOfTheOccurrencePlacesTheItemItDesignates) {
    auto system = [](double x) {
        KvHandleT<KvCoordinateSystem> s(new KvCoordinateSystem());
        auto* t = new KvGeneralTransformation3d();
        KvMatrix m;
        m.At(3, 0) = x;
        t->SetMatrix(m);
        s->SetTransformation(t);
        return s;
    };
    KvHandleT<KvCoordinateSystem> own = system(1.0), designated = system(5.0);
    Occurrence top = NewOccurrence(u"top.prt");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    KvHandleT<KvBrepModel> referenced(new KvBrepModel()), plain(new KvBrepModel());
    for (KvBrepModel* item : {referenced.Get(), plain.Get()}) {
        item->SetName(u"b");
        item->SetLocalCoordinateSystem(own.Get());
        part->AddRepresentationItem(item, false);
    }
    top->SetPart(part.Get());
    KvHandleT<KvStepEntityReference> reference(new KvStepEntityReference());
    reference->GetTargetHandle() = referenced.Get();
    reference->SetLocalCoordinateSystem(designated.Get());
    top->AddEntityReference(reference.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    EXPECT_EQ(NodesOf(referenced.Get()).at(0)->Matrix()[12], 5.0);
    EXPECT_EQ(NodesOf(plain.Get()).at(0)->Matrix()[12], 1.0);
}

TEST_F(HostSceneBuilderTest, ASetThatHoldsItselfEndsTheWalk) {
    Occurrence top = NewOccurrence(u"top.prt");
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    KvHandleT<KvSet> set(new KvSet());
    KvHandleT<KvBrepModel> body(new KvBrepModel());
    set->GetElements().Append(KvHandle(set.Get()));
    set->GetElements().Append(KvHandle(body.Get()));
    part->AddRepresentationItem(set.Get(), false);
    top->SetPart(part.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    ASSERT_EQ(NodesOf(body.Get()).size(), 1u);
    EXPECT_EQ(NodesOf(body.Get())[0]->parent, NodesOf(set.Get()).at(0));
    // The set's hold on itself is the test's own cycle.
    set->GetElements().Clear();
}

namespace {

// A plane item whose body is one face of a plane over the given square (u and v from -half to half).
KvHandleT<KvPlane> ExactPlaneItem(double half) {
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    KvHandleT<KvBrepData> body(new KvBrepData());
    EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
    KvHandleT<KvConnex> connex(new KvConnex());
    KvHandleT<KvShell> shell(new KvShell());
    body->AddConnex(connex.Get());
    connex->AddShell(shell.Get());
    KvgGeometryHandle surface;
    surface.object.Assign(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    KvHandleT<KvFace> face(new KvFace(surface, 0, KvgBox2d(-half, -half, half, half), 0.0));
    shell->AddFace(face.Get(), 1);
    KvHandleT<KvPlane> plane(new KvPlane());
    plane->SetBody(body.Get());
    return plane;
}

// A curve item over a line through the origin along x on [from, to]; a direction item when asked.
KvHandleT<KvCurve> ExactLineItem(bool direction, double from, double to) {
    KvHandleT<KvCurve> item(direction ? new KvDirection() : new KvCurve());
    KvHandleT<KvgCurve> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(from, to), 3));
    EXPECT_EQ(item->SetCurve(line.Get()), 0);
    return item;
}

} // namespace

TEST_F(HostSceneBuilderTest, ExactPlaceholdersAreFlaggedAndLeftOutOfTheBounds) {
    // The exact forms of a placeholder plane and direction, meshed through the callback, beside a line of 4.
    KvHandleT<KvPlane> plane = ExactPlaneItem(12345.0);
    KvHandleT<KvCurve> direction = ExactLineItem(true, -12345.0, 12345.0);
    KvHandleT<KvCurve> line = ExactLineItem(false, 1.0, 5.0);
    // Near misses stay ordinary items.
    KvHandleT<KvPlane> smallPlane = ExactPlaneItem(12344.0);
    KvHandleT<KvCurve> shortDirection = ExactLineItem(true, -12345.0, 12344.0);
    EXPECT_TRUE(IsPlaceholderPlane(plane.Get()));
    EXPECT_TRUE(IsPlaceholderDirection(direction.Get()));
    EXPECT_FALSE(IsPlaceholderPlane(smallPlane.Get()));
    EXPECT_FALSE(IsPlaceholderDirection(shortDirection.Get()));
    EXPECT_FALSE(IsPlaceholderDirection(line.Get()));

    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    for (KvRepresentationItem* item :
         std::initializer_list<KvRepresentationItem*>{plane.Get(), direction.Get(), line.Get()})
        part->AddRepresentationItem(item, false);
    KvReadParameters parameters;
    parameters.graphicParameters = KvGraphicParameters(600.0, 40.0, 5);
    parameters.tessellation.tessellate = 1;
    parameters.tessellation.sendToCallback = 1;
    HostMeshSink sink(&summary);
    KvTessellationRun run(&sink);
    ASSERT_EQ(part->TessellateItemsForRead(parameters, run), 0);
    for (KvRepresentationItem* item : std::initializer_list<KvRepresentationItem*>{plane.Get(), direction.Get()}) {
        KvJ5Mesh* record = GetCachedJ5Mesh(item);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->state & KvJ5Mesh::kPlaceholder);
    }
    Occurrence top = NewOccurrence(u"top.prt");
    top->SetPart(part.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();

    // The box is the line's alone; the placeholders then grow to it.
    const float* box = scene->context->sceneBox;
    const float expectedBox[] = {1, 0, 0, 5, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(box[i], expectedBox[i]) << i;
    EXPECT_EQ(summary.placeholderNodes.GetCount(), 2u);
    for (KvRepresentationItem* item : std::initializer_list<KvRepresentationItem*>{plane.Get(), direction.Get()}) {
        const std::vector<TestHostNode*> nodes = NodesOf(item);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->displayFlags & 0x40000, 0u) << "the mark is cleared once the box is known";
    }
}

TEST_F(HostSceneBuilderTest, ACurveItemWithStoredWiresIsMeshedOnceFromThem) {
    // The curve runs along x; the stored wires along y. The part's tessellation samples only the curve without
    // stored wires, and the scene build meshes the stored wires alone.
    KvHandleT<KvCurve> stored = ExactLineItem(false, 1.0, 5.0);
    KvHandleT<Kv3DWireTessData> wires(new Kv3DWireTessData());
    for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 7.0f, 0.0f})
        wires->GetCoordinates().Append(value);
    for (std::uint32_t word : {2u, 0u, 3u})
        wires->GetWireIndexArray().Append(word);
    ASSERT_EQ(stored->SetTessellation(wires.Get()), 0);
    KvHandleT<KvCurve> exact = ExactLineItem(false, 1.0, 5.0);
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    part->AddRepresentationItem(stored.Get(), false);
    part->AddRepresentationItem(exact.Get(), false);
    KvReadParameters parameters;
    parameters.graphicParameters = KvGraphicParameters(600.0, 40.0, 5);
    parameters.tessellation.tessellate = 1;
    parameters.tessellation.sendToCallback = 1;
    const std::size_t before = scene->meshes.size();
    HostMeshSink sink(&summary);
    KvTessellationRun run(&sink);
    ASSERT_EQ(part->TessellateItemsForRead(parameters, run), 0);
    EXPECT_EQ(GetCachedJ5Mesh(stored.Get()), nullptr);
    ASSERT_NE(GetCachedJ5Mesh(exact.Get()), nullptr);
    EXPECT_EQ(scene->meshes.size(), before + 1) << "one callback mesh, for the curve without stored wires";

    Occurrence top = NewOccurrence(u"top.prt");
    top->SetPart(part.Get());
    model->AddRootOccurrence(top.Get(), false);
    Build();
    EXPECT_EQ(scene->meshes.size(), before + 2);
    const std::vector<TestHostNode*> nodes = NodesOf(stored.Get());
    ASSERT_EQ(nodes.size(), 1u);
    KvJ5Mesh* record = GetCachedJ5Mesh(stored.Get());
    ASSERT_NE(record, nullptr);
    auto* mesh = static_cast<TestHostMesh*>(record->GetHostMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->pointCount, 2u);
    EXPECT_EQ(mesh->positions[4], 7.0f);
    EXPECT_FALSE(record->flags & KvJ5Mesh::kCallbackMesh);
}
