// The host mesh cache in the scene build: one part under two occurrences shares, copies and re-colours, or builds
// its item's mesh again, by item kind and by what the second use changes.
#include "plugin/HostMeshCache.h"

#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvRgbColors.h"
#include "KvKernel/step30/KvTessData.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostMeshSink.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/KvJ5Mesh.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "support/TessFaceBuilder.h"
#include "tests/plugin/HostImportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using tessbuild::AddFace;
using tessbuild::FaceDesc;

// The values double as indices into the session's line style table, so SetUp has to add the styles
// in this order: kRed lands at 0, kDashedRed at 4 and kNoColour at 5.
enum Style : std::uint16_t { kRed, kBlue, kGreen, kGrey, kDashedRed, kNoColour, kStyleCount };

// Fixture that fills the colour and line style tables, then builds a scene in which one item is
// reached twice. A test makes an item, passes it to BuildTwice with two styles, and compares the
// two nodes' meshes with each other and with the item's cached record.
class HostMeshCacheTest : public HostImportFixture {
protected:
    void SetUp() override {
        HostImportFixture::SetUp();
        KvRgbColors& colours = GetStepSession().GetColors();
        const std::int32_t red = std::int32_t(colours.FindOrAddColor(KvRgbColor(1, 0, 0)));
        const std::int32_t blue = std::int32_t(colours.FindOrAddColor(KvRgbColor(0, 0, 1)));
        const std::int32_t green = std::int32_t(colours.FindOrAddColor(KvRgbColor(0, 1, 0)));
        const std::int32_t grey = std::int32_t(colours.FindOrAddColor(KvRgbColor(0.5f, 0.5f, 0.5f)));
        KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
        // Red is listed twice because kDashedRed has the colour of kRed and differs by its pattern
        // alone. The -1 stands in the place of a colour index for kNoColour.
        for (std::int32_t c : {red, blue, green, grey, red, -1}) {
            KvCategory1LineStyle style;
            style.SetColorIndex(c);
            // The count before the add is the index the new style will get, so it tells which
            // enumerator this pass is filling.
            if (styles.GetCount() == kDashedRed)
                style.SetLinePatternIndex(1);
            if (styles.GetCount() == kNoColour)
                style.SetWidth(2.0f);
            // Read before FindOrAdd, which grows the table. A style equal to an earlier one would
            // be found at the older index, and the assertion would stop the set-up before any case
            // ran with shifted styles.
            const std::uint32_t expected = styles.GetCount();
            ASSERT_EQ(styles.FindOrAdd(style, nullptr), expected);
        }
    }
    void TearDown() override {
        // The handle is a member and would otherwise live until the fixture object is destroyed,
        // after the base class has torn down the session and scene.
        model = KvHandleT<KvModelFile>();
        HostImportFixture::TearDown();
    }

    // The item's nodes after the scene build of one part under two root occurrences of those styles.
    std::vector<TestHostNode*> BuildTwice(KvRepresentationItem* item, std::uint16_t first, std::uint16_t second) {
        // Kept in the member rather than a local, so that the model outlives this call while the
        // caller inspects the nodes.
        model = KvHandleT<KvModelFile>(new KvModelFile());
        KvHandleT<KvPartDefinition> part(new KvPartDefinition());
        part->AddRepresentationItem(item, false);
        // Both occurrences point at the same part, so the build meets the same item pointer twice.
        // The style is the one thing that differs between them.
        for (std::uint16_t style : {first, second}) {
            KvHandleT<KvProductOccurence> occurrence(new KvProductOccurence());
            occurrence->SetName(u"o.prt");
            occurrence->GetOrMakeNameInfo().style = style;
            occurrence->SetPart(part.Get());
            model->AddRootOccurrence(occurrence.Get(), false);
        }
        KvVorqCascadedAttributes root;
        unsigned char unitKnown = 0;
        BuildHostScene(model.Get(), root, 0.0, nullptr, unitKnown);
        std::vector<TestHostNode*> nodes;
        // Nodes are recognised by parameter 41001, whose raw value is compared with the item's
        // address; nodes without that parameter are passed over. Scene order is kept, and the test
        // relies on it: nodes[0] is taken as the first use and nodes[1] as the second.
        for (TestHostNode* n : scene->nodes)
            if (n->state.params.count(41001) && n->state.params.at(41001).raw == reinterpret_cast<std::uint64_t>(item))
                nodes.push_back(n);
        return nodes;
    }

    KvHandleT<KvModelFile> model;

public:
    // Public because the checks in the case table call it through a HostMeshCacheTest reference.
    // Test bodies belong to a derived class, which may not reach a protected member through a
    // reference to its base.
    HostMaterial* MaterialOf(std::uint16_t style) {
        return GetHostMaterialForStyle(GetStepSession().GetLineStyles().GetAt(style));
    }
};

// Gives null both for a node without geometry and for geometry of another type, so callers assert
// on the result before using it.
TestHostMesh* MeshOf(const TestHostNode* node) {
    return dynamic_cast<TestHostMesh*>(node->geometry);
}

// Compares whole entries, so a call logged with other arguments does not count as a match.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Vertex coordinates that are distinct floats.
KvHandleT<Kv3DTessData> NewTessellation() {
    KvHandleT<Kv3DTessData> tess(new Kv3DTessData());
    // The arrays must be sized first, since the loop below runs over the coordinate count.
    tessbuild::SizeArrays(*tess);
    for (std::uint32_t i = 0; i < tess->GetCoordinates().GetCount(); ++i)
        tess->GetCoordinates()[int(i)] = 0.1f * float(i);
    return tess;
}

// A mesh without per-triangle materials gives an empty list, so a comparison with the expected
// materials fails instead of reading through null.
std::vector<HostMaterial*> Materials(const TestHostMesh* mesh) {
    if (!mesh->triangleMaterials)
        return {};
    return std::vector<HostMaterial*>(mesh->triangleMaterials, mesh->triangleMaterials + mesh->triangleCount);
}

// Colours are stored as three floats per line, line i starting at 3 * i. Exact comparison works
// because the callers pass 0 and 1. A mesh with a colour array but no lines passes, so the callers
// check lineCount as well.
bool AllLineColours(const TestHostMesh* mesh, float r, float g, float b) {
    if (!mesh->lineColours)
        return false;
    for (std::uint32_t i = 0; i < mesh->lineCount; ++i)
        if (mesh->lineColours[3 * i] != r || mesh->lineColours[3 * i + 1] != g || mesh->lineColours[3 * i + 2] != b)
            return false;
    return true;
}

} // namespace

// Runs each row of the table on a fresh session and scene. The outcome settles whether the two
// nodes have one mesh or two, and the row's own check then looks at colours and line counts.
TEST_F(HostMeshCacheTest, SecondUsesShareCopyOrBuildAgain) {
    // Shared means both nodes hold the same mesh pointer. The other two both mean different
    // meshes, and are told apart by whether the first mesh's call log has the "25(4)" entry that a
    // copy leaves on its source.
    enum class Outcome { Shared, Copied, BuiltAgain };
    struct Case {
        const char* name;
        // A function rather than a ready item, because the item has to be made after the row's own
        // SetUp: computedWire already puts a mesh into the scene of that moment.
        std::function<KvHandleT<KvRepresentationItem>()> make;
        std::uint16_t first, second;
        Outcome outcome;
        // Further checks of the second use's mesh against the first.
        std::function<void(HostMeshCacheTest&, TestHostMesh* first, TestHostMesh* second)> check;
    };
    // One face of two triangles, which is why the material lists compared for this item have two
    // entries.
    auto triangles = [] {
        KvHandleT<Kv3DTessData> tess = NewTessellation();
        AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"abc", "cbd"}}}});
        KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
        item->SetTessellation(tess.Get());
        // A second handle on the same object, typed as the base class. It keeps the item alive
        // when the local handle goes.
        return KvHandleT<KvRepresentationItem>(item.Get());
    };
    // Three points joined by two segments of length 10. Solid, this gives two lines; a dash
    // pattern cuts the segments into more, and the checks use that to see which pattern a mesh was
    // made with.
    auto polyline = [] {
        KvHandleT<Kv3DWireTessData> wire(new Kv3DWireTessData());
        for (float v : {0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 10.0f, 0.0f})
            wire->GetCoordinates().Append(v);
        KvHandleT<KvPolyWire> item(new KvPolyWire());
        item->SetTessellation(wire.Get());
        return KvHandleT<KvRepresentationItem>(item.Get());
    };
    // Same path as polyline, but meshed here through the sink, so the record exists before the
    // scene build starts. That is what makes a new dash pattern a copy for this item and a rebuild
    // for the stored wire.
    auto computedWire = [] {
        KvHandleT<KvCurve> item(new KvCurve());
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        for (const KvgVector3d& p : {KvgVector3d{0, 0, 0}, KvgVector3d{10, 0, 0}, KvgVector3d{10, 10, 0}})
            pool->AddPoint(p);
        KvHandleT<KvTessData> wire(new KvTessData(pool.Get()));
        KvGraphicParameters parameters;
        parameters.SetResult(wire.Get());
        HostMeshSink sink(nullptr);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and this lambda
        // has to return a handle.
        EXPECT_EQ(sink.TakeTessellation(item.Get(), &parameters), 0);
        return KvHandleT<KvRepresentationItem>(item.Get());
    };
    const Case cases[] = {
        {"same colours", triangles, kRed, kRed, Outcome::Shared, nullptr},
        {"another colour", triangles, kRed, kBlue, Outcome::Copied,
         [](HostMeshCacheTest& t, TestHostMesh* first, TestHostMesh* second) {
             EXPECT_TRUE(Has(first->argumentCalls, "25(4)"));
             // The whole log is compared, so any further logged call on the copy would fail the
             // row.
             EXPECT_EQ(second->argumentCalls, (std::vector<std::string>{"111(100,-1)", "95(2)"}));
             EXPECT_EQ(Materials(second), std::vector<HostMaterial*>(2, t.MaterialOf(kBlue)));
             // Colouring the copy must leave the first use's mesh red.
             EXPECT_EQ(Materials(first), std::vector<HostMaterial*>(2, t.MaterialOf(kRed)));
         }},
        {"three entities of three styles",
         [] {
             KvHandleT<Kv3DTessData> tess = NewTessellation();
             KvFaceTessData& styled = AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"abc", "bcd", "cde"}}}});
             // One style for each of the three triangles of this face.
             for (std::uint16_t s : {kRed, kBlue, kGreen})
                 styled.GetLineAttributes().Append(s);
             // This face has no styles of its own, so its triangle takes the occurrence's style.
             AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"efg"}}}});
             KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
             item->SetTessellation(tess.Get());
             return KvHandleT<KvRepresentationItem>(item.Get());
         },
         kGrey, kBlue, Outcome::Copied,
         [](HostMeshCacheTest& t, TestHostMesh* first, TestHostMesh* second) {
             const std::vector<HostMaterial*> entities = {t.MaterialOf(kRed), t.MaterialOf(kBlue),
                                                          t.MaterialOf(kGreen)};
             std::vector<HostMaterial*> expected = entities;
             expected.push_back(t.MaterialOf(kGrey));
             EXPECT_EQ(Materials(first), expected);
             // Only the fourth triangle follows the occurrence, going from grey to blue; the three
             // styled ones stay as they were in the first mesh.
             expected.back() = t.MaterialOf(kBlue);
             EXPECT_EQ(Materials(second), expected);
         }},
        {"stored wire under another dash pattern", polyline, kRed, kDashedRed, Outcome::BuiltAgain,
         [](HostMeshCacheTest&, TestHostMesh* first, TestHostMesh* second) {
             EXPECT_EQ(first->lineCount, 2u);
             EXPECT_GT(second->lineCount, 2u);
         }},
        // The record keeps the dashed mesh and its pattern when a solid use builds its own.
        {"stored wire dashed first", polyline, kDashedRed, kRed, Outcome::BuiltAgain,
         [](HostMeshCacheTest&, TestHostMesh* first, TestHostMesh* second) {
             EXPECT_GT(first->lineCount, 2u);
             EXPECT_EQ(second->lineCount, 2u);
         }},
        // The callback's mesh of a curve item, made before the scene build as the read makes it.
        {"computed wire, same colours", computedWire, kRed, kRed, Outcome::Shared,
         [](HostMeshCacheTest&, TestHostMesh* first, TestHostMesh*) { EXPECT_EQ(first->lineCount, 2u); }},
        {"computed wire under another dash pattern", computedWire, kRed, kDashedRed, Outcome::Copied,
         [](HostMeshCacheTest&, TestHostMesh* first, TestHostMesh* second) {
             // The first use coloured a copy of the callback's mesh, which the record took.
             EXPECT_EQ(first->lineCount, 2u);
             EXPECT_TRUE(AllLineColours(first, 1, 0, 0));
             EXPECT_GT(second->lineCount, 2u);
             // Still red, because kDashedRed has the same colour index as kRed.
             EXPECT_TRUE(AllLineColours(second, 1, 0, 0));
         }},
        {"point set losing its colour",
         [] {
             KvHandleT<KvPointSet> item(new KvPointSet());
             item->GetPoints().Append(KvgVector3d{1, 2, 3});
             item->GetPoints().Append(KvgVector3d{4, 5, 6});
             return KvHandleT<KvRepresentationItem>(item.Get());
         },
         kRed, kNoColour, Outcome::BuiltAgain,
         [](HostMeshCacheTest&, TestHostMesh* first, TestHostMesh* second) {
             // One colour for each of the two points. With kNoColour the second mesh has no colour
             // array at all, which is why the first mesh's data cannot serve it.
             EXPECT_EQ(first->colourCount, 2u);
             EXPECT_EQ(second->colours, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once before the body, so each pass undoes the
        // previous set-up first. The set-up of the last pass is undone by the framework's own
        // TearDown.
        TearDown();
        SetUp();
        KvHandleT<KvRepresentationItem> item = c.make();
        // Taken after the item is made, so a mesh from the callback is not counted. The computed
        // wire that is shared therefore still adds exactly one mesh: the coloured copy for its
        // first use.
        const std::size_t before = scene->meshes.size();
        const std::vector<TestHostNode*> nodes = BuildTwice(item.Get(), c.first, c.second);
        ASSERT_EQ(nodes.size(), 2u);
        TestHostMesh* first = MeshOf(nodes[0]);
        TestHostMesh* second = MeshOf(nodes[1]);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        KvJ5Mesh* record = GetCachedJ5Mesh(item.Get());
        ASSERT_NE(record, nullptr);
        // The record keeps the first use's mesh, whatever the second did.
        EXPECT_EQ(record->GetHostMesh(), first);
        switch (c.outcome) {
        case Outcome::Shared: {
            EXPECT_EQ(second, first);
            TestHost::ImportResult result;
            // The dump takes a result that owns its scene, so the scene is lent by moving it in
            // and must be moved back before the mesh count below reads it.
            result.scene = std::move(scene);
            const std::string dump = TestHost::Dump(result);
            scene = std::move(result.scene);
            // The dump describes a mesh in full where it first appears and marks a later use with
            // "(again)", so finding both strings shows two nodes on one mesh.
            const std::string name = "mesh#" + std::to_string(first->Number());
            EXPECT_NE(dump.find(name + " pts="), std::string::npos) << dump;
            EXPECT_NE(dump.find(name + " (again)"), std::string::npos) << dump;
            EXPECT_EQ(scene->meshes.size() - before, 1u);
            break;
        }
        case Outcome::Copied:
            EXPECT_NE(second, first);
            EXPECT_TRUE(Has(first->argumentCalls, "25(4)"));
            break;
        case Outcome::BuiltAgain:
            EXPECT_NE(second, first);
            EXPECT_FALSE(Has(first->argumentCalls, "25(4)"));
            break;
        }
        // A row with nullptr holds an empty function, which tests as false here and would throw if
        // called.
        if (c.check)
            c.check(*this, first, second);
        // The record keeps the pattern its mesh was made with.
        const std::uint32_t pattern = GetStepSession().GetLineStyles().GetAt(c.first).GetLinePatternIndexClamped();
        // The pattern is expected just for KvPolyWire items. The computed wire is a KvCurve, so
        // its record holds 0, even in the row whose second use is dashed.
        EXPECT_EQ(record->linePatternIndex, item->IsKindOf(KvPolyWire::kClassId) ? pattern : 0u);
        model = KvHandleT<KvModelFile>();
    }
}
