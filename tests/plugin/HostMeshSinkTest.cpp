// The tessellation callback over hand-built computed tessellation: the face mesh with its compaction, face records
// and edge lines, the record the scene build finds, direction arrows, and calls outside an import.
#include "plugin/HostMeshSink.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvRgbColors.h"
#include "KvKernel/step30/KvSingleModellerAttribute.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/ImportDriver.h"
#include "plugin/ImportSummary.h"
#include "plugin/KvJ5Mesh.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "tests/plugin/HostImportFixture.h"
#include "tests/support/PrcMinimalFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A global, because the callback is a plain function with no argument through which a test could
// pass a counter. The test that uses it sets it to zero first.
int g_callbackCalls = 0;
int CountingCallback(KvRepresentationItem*, KvGraphicParameters*) {
    ++g_callbackCalls;
    return 0;
}

// Fixture that hands hand-built tessellation to a sink and looks up the record the sink leaves for
// the item. The model member is there for the test that goes on to build a scene.
class HostMeshSinkTest : public HostImportFixture {
protected:
    void SetUp() override {
        HostImportFixture::SetUp();
        summary.Clear();
    }
    void TearDown() override {
        // Removes the callback a test may have registered, so that it does not carry over into the
        // next test.
        SetTessellationCallback(nullptr);
        model = KvHandleT<KvModelFile>();
        HostImportFixture::TearDown();
    }

    ImportSummary summary;
    // Holds the address of summary, so it stays declared after it and is destroyed first.
    HostMeshSink sink{&summary};
    KvHandleT<KvModelFile> model;
};

// Point k of the pool is (k, 10k, 100k) with the normal (0, 0, k).
KvHandleT<KvNormalizedPoolOfPoints> NewPool(int points) {
    KvHandleT<KvNormalizedPoolOfPoints> pool(new KvNormalizedPoolOfPoints());
    for (int k = 0; k < points; ++k) {
        // The coordinates identify the point: (3, 30, 300) in a mesh can only be pool point 3.
        pool->AddPoint({double(k), 10.0 * k, 100.0 * k});
        // Normals are appended as single floats, so the normal of point k starts at offset 3k,
        // just as its coordinates do.
        for (float v : {0.0f, 0.0f, float(k)})
            pool->GetNormals().Append(v);
    }
    return pool;
}

// A face whose triangles name pool points (their normals the point's own) and whose one loop is one stripe.
KvSolidFaceTessData* NewFace(KvPoolOfPoints* pool, const std::vector<std::vector<std::uint32_t>>& triangles,
                             const std::vector<std::uint32_t>& stripe, std::uint16_t value) {
    // The value argument is what the face records later report as lineStyle. The caller wraps the
    // returned pointer in a handle.
    auto* face = new KvSolidFaceTessData(pool, 0, 0xFFFF, value);
    for (const std::vector<std::uint32_t>& t : triangles) {
        const int i = face->GetTriangles().AppendNew();
        for (int v = 0; v < 3; ++v) {
            // A corner takes two of the six values, one for the normal and one for the point, both
            // as float offsets and not point numbers. Triangle {1, 2, 3} is stored as 3, 3, 6, 6,
            // 9, 9.
            face->GetTriangles()[i].values[2 * v] = 3 * t[v];
            face->GetTriangles()[i].values[2 * v + 1] = 3 * t[v];
        }
    }
    auto* s = new KvStripe;
    for (std::uint32_t p : stripe) {
        // Stripe offsets use the same scale of three per point, and a UV pair is added for each so
        // that both arrays have equal length.
        s->GetOffsets().Append(3 * p);
        s->GetUV().Append({0, 0});
    }
    KvArrayOfStripes loop;
    loop.Append(s);
    face->GetStripeArrayList().Append(loop);
    // This and the three values below are markers: the face mesh test expects to find them again
    // in the records as behaviour and graphics.
    face->m_second16 = 1;
    face->m_values32[0] = 11;
    face->m_values32[1] = 12;
    face->m_values32[2] = 13;
    return face;
}

// A null array gives an empty list, so a comparison fails with a readable message instead of
// reading through null.
std::vector<float> Floats(const float* p, std::size_t n) {
    return p ? std::vector<float>(p, p + n) : std::vector<float>();
}
std::vector<std::uint32_t> Ints(const std::uint32_t* p, std::size_t n) {
    return p ? std::vector<std::uint32_t>(p, p + n) : std::vector<std::uint32_t>();
}

// The attribute that makes a KvDirection item an arrow: it starts at (1, 2, 3) and ends at (1, 2,
// 13), ten units along z. The attribute's title and those of its six values share one prefix.
KvModellerAttribute DirectionDefinition() {
    const std::u16string prefix = u"__PRC_RESERVED_ATTRIBUTE_RIDIRECTION_";
    KvModellerAttribute attribute;
    attribute.SetTitle(KvString((prefix + u"DEFINITION").c_str()));
    const std::pair<const char16_t*, double> entries[] = {{u"STARTPOINTX", 1}, {u"STARTPOINTY", 2}, {u"STARTPOINTZ", 3},
                                                          {u"ENDPOINTX", 1},   {u"ENDPOINTY", 2},   {u"ENDPOINTZ", 13}};
    for (const auto& e : entries) {
        KvSingleModellerAttribute& value = attribute.AppendEmpty();
        value.SetTitle(KvString((prefix + e.first).c_str()));
        value.SetType(kKvAttributeDouble);
        value.SetDouble(e.second);
    }
    return attribute;
}

} // namespace

// Follows one face mesh from the callback to the scene: first the compacted points, triangles,
// edge lines and face records, then a scene build that has to find that mesh through the item's
// record.
TEST_F(HostMeshSinkTest, FaceMeshOfTheUsedPointsWithFaceRecordsAndStripeEdges) {
    // Points 0 and 4 are used by no triangle.
    KvHandleT<KvNormalizedPoolOfPoints> pool = NewPool(6);
    KvHandleT<KvArrayOfTessData> faces(new KvArrayOfTessData());
    // Both faces index this one pool, so a point used by both, such as 5, appears once among the
    // mesh's triangle points.
    faces->SetSharedPool(pool.Get());
    faces->GetTessData().Append(KvHandle(NewFace(pool.Get(), {{1, 2, 3}, {3, 2, 5}}, {1, 2, 3}, 7)));
    faces->GetTessData().Append(KvHandle(NewFace(pool.Get(), {{5, 3, 1}}, {5, 1}, 8)));
    KvGraphicParameters parameters;
    parameters.SetTessData(faces.Get());
    KvHandleT<KvBrepModel> item(new KvBrepModel());

    EXPECT_EQ(sink.TakeTessellation(item.Get(), &parameters), 0);
    KvJ5Mesh* record = GetCachedJ5Mesh(item.Get());
    ASSERT_NE(record, nullptr);
    auto* mesh = static_cast<TestHostMesh*>(record->GetHostMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(record->flags & 0x40000000u);
    EXPECT_TRUE(record->state & KvJ5Mesh::kTolerancePerUnit);

    // The used points in pool order, then the edge lines' points: stripe 1-2-3 with 3 again, stripe 5-1 with 1.
    ASSERT_EQ(mesh->pointCount, 4u + 4u + 3u);
    // Pool points 1, 2, 3 and 5 become mesh points 0, 1, 2 and 3. Edge points are added after them
    // and are not merged with them, which is why point 1 appears again at index 4.
    EXPECT_EQ(Floats(mesh->positions, 12), (std::vector<float>{1, 10, 100, 2, 20, 200, 3, 30, 300, 5, 50, 500}));
    EXPECT_EQ(Floats(mesh->positions + 12, 3), (std::vector<float>{1, 10, 100}));
    EXPECT_EQ(Floats(mesh->positions + 3 * 7, 3), (std::vector<float>{3, 30, 300}));
    ASSERT_EQ(mesh->triangleCount, 3u);
    // Triangle {3, 2, 5} becomes 2, 1, 3 and {5, 3, 1} becomes 3, 2, 0 under that renumbering.
    EXPECT_EQ(Ints(mesh->triangles, 9), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 3, 2, 0}));
    // Normals keep the pool's numbering.
    EXPECT_EQ(mesh->normalCount, 6u);
    EXPECT_EQ(Ints(mesh->triangleNormalIndices, 9), (std::vector<std::uint32_t>{1, 2, 3, 3, 2, 5, 5, 3, 1}));
    // Face 0 ends after its two triangles. The entry of the last face is 0 rather than the total
    // of 3.
    EXPECT_EQ(mesh->FaceGroupEnds(), (std::vector<std::uint32_t>{2, 0}));
    EXPECT_EQ(mesh->hasEdgeLines, 1);
    // A stripe gives as many lines as it has points, because its last point is repeated: stripe
    // 1-2-3 takes mesh points 4 to 7, and its third line, 6-7, joins the two equal ones.
    EXPECT_EQ(mesh->lineCount, 3u + 2u);
    EXPECT_EQ(Ints(mesh->lines, 6), (std::vector<std::uint32_t>{4, 5, 5, 6, 6, 7}));

    // Records are kept per triangle, not per face, so two faces with two and one triangles give
    // three.
    ASSERT_EQ(record->faceRecords.GetCount(), 3u);
    const std::uint32_t expectedFaces[] = {0, 0, 1};
    for (int t = 0; t < 3; ++t) {
        const KvJ5MeshFaceRecord& r = record->faceRecords[t];
        EXPECT_EQ(r.face, expectedFaces[t]);
        EXPECT_EQ(r.lineStyle, t < 2 ? 7 : 8);
        EXPECT_EQ(r.graphics[1], 12u);
        EXPECT_EQ(r.behaviour, 1);
    }
    // A second record for the item is refused.
    EXPECT_EQ(sink.TakeTessellation(item.Get(), &parameters), 0);
    // The second call also returned 0, so the return value does not tell a refusal from a success;
    // the unchanged record and mesh do.
    EXPECT_EQ(GetCachedJ5Mesh(item.Get()), record);
    EXPECT_EQ(record->GetHostMesh(), mesh);

    // The scene build finds the mesh in the record: the first use colours a copy of it, which the record keeps and
    // a second use of the same colour shares.
    KvRgbColors& colours = GetStepSession().GetColors();
    KvCategory1LineStyle red;
    red.SetColorIndex(std::int32_t(colours.FindOrAddColor(KvRgbColor(1, 0, 0))));
    const std::uint16_t style = GetStepSession().GetLineStyles().FindOrAdd(red, nullptr);
    model = KvHandleT<KvModelFile>(new KvModelFile());
    KvHandleT<KvPartDefinition> part(new KvPartDefinition());
    part->AddRepresentationItem(item.Get(), false);
    for (int i = 0; i < 2; ++i) {
        KvHandleT<KvProductOccurence> occurrence(new KvProductOccurence());
        occurrence->GetOrMakeNameInfo().style = style;
        occurrence->SetPart(part.Get());
        model->AddRootOccurrence(occurrence.Get(), false);
    }
    // Counted after the sink has made its mesh, so the one mesh added by the build is the coloured
    // copy.
    const std::size_t meshes = scene->meshes.size();
    KvVorqCascadedAttributes root;
    unsigned char unitKnown = 0;
    BuildHostScene(model.Get(), root, 0.0, &summary, unitKnown);
    std::vector<HostGeometry*> used;
    // Nodes without geometry are passed over, which leaves one entry for each use of the item.
    for (TestHostNode* n : scene->nodes)
        if (n->geometry)
            used.push_back(n->geometry);
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(used[0], used[1]);
    EXPECT_EQ(scene->meshes.size(), meshes + 1);
    auto* copy = static_cast<TestHostMesh*>(used[0]);
    EXPECT_EQ(record->GetHostMesh(), copy);
    // Being copied is the last call logged on the callback's mesh, so the build did not colour it
    // or change it through a logged call.
    EXPECT_EQ(mesh->argumentCalls.back(), "25(4)");
    HostMaterial* material = GetHostMaterialForStyle(red);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(std::vector<HostMaterial*>(copy->triangleMaterials, copy->triangleMaterials + 3),
              std::vector<HostMaterial*>(3, material));
}

// Three ways for a call to end without a mesh: a quiet 0 for an unsuitable pool, an exception for
// a bad index, and -1 for no item.
TEST_F(HostMeshSinkTest, BadFaceInputBuildsNoMeshOrLeavesTheCall) {
    KvHandleT<KvBrepModel> item(new KvBrepModel());
    KvGraphicParameters parameters;
    // A pool of plain points: no mesh and no record.
    KvHandleT<KvPoolOfPoints> plain(new KvPoolOfPoints());
    plain->AddPoint({0, 0, 0});
    KvHandleT<KvArrayOfTessData> faces(new KvArrayOfTessData());
    faces->SetSharedPool(plain.Get());
    // The index is valid for this pool of one point, so the kind of pool is what keeps the mesh
    // from being built.
    faces->GetTessData().Append(KvHandle(NewFace(plain.Get(), {{0, 0, 0}}, {0}, 0)));
    parameters.SetTessData(faces.Get());
    EXPECT_EQ(sink.TakeTessellation(item.Get(), &parameters), 0);
    EXPECT_EQ(GetCachedJ5Mesh(item.Get()), nullptr);
    // A triangle naming a point past the pool leaves the call.
    KvHandleT<KvNormalizedPoolOfPoints> pool = NewPool(2);
    faces->SetSharedPool(pool.Get());
    faces->GetTessData().Clear();
    // The pool has points 0 and 1. Index 2 is stored as offset 6, just past its six coordinate
    // floats.
    faces->GetTessData().Append(KvHandle(NewFace(pool.Get(), {{0, 1, 2}}, {0, 1}, 0)));
    EXPECT_THROW(sink.TakeTessellation(item.Get(), &parameters), KvStrongAssertFailed);
    EXPECT_EQ(sink.TakeTessellation(nullptr, &parameters), -1);
}

// Wires go in through SetResult, where the faces above used SetTessData. A plain curve keeps its
// points as they are, while a direction gets an arrow built from its attribute.
TEST_F(HostMeshSinkTest, WireMeshesAndDirectionArrows) {
    struct Case {
        const char* name;
        std::vector<KvgVector3d> points;
        bool direction;
        std::uint32_t positions, lines, triangles;
    };
    // A polyline of n points gives n - 1 lines, so a single point still gets a mesh and a record,
    // but no lines.
    const Case cases[] = {
        {"polyline", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 3, 2, 0},
        {"one point", {{0, 0, 0}}, false, 1, 0, 0},
        // The direction's two points replace the five the item held.
        {"direction", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}}, true, 30, 1, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches of the conditional the common base pointer type.
        KvHandleT<KvRepresentationItem> item(c.direction ? static_cast<KvRepresentationItem*>(new KvDirection())
                                                         : new KvCurve());
        if (c.direction) {
            auto* attributes = new KvArrayOfModellerAttributes();
            attributes->Append(DirectionDefinition());
            item->AddAdditionalData(attributes);
        }
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        for (const KvgVector3d& p : c.points)
            pool->AddPoint(p);
        KvHandleT<KvTessData> wire(new KvTessData(pool.Get()));
        KvGraphicParameters parameters;
        parameters.SetResult(wire.Get());
        EXPECT_EQ(sink.TakeTessellation(item.Get(), &parameters), 0);
        KvJ5Mesh* record = GetCachedJ5Mesh(item.Get());
        ASSERT_NE(record, nullptr);
        auto* mesh = static_cast<TestHostMesh*>(record->GetHostMesh());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->pointCount, c.positions);
        EXPECT_EQ(mesh->lineCount, c.lines);
        EXPECT_EQ(mesh->triangleCount, c.triangles);
        EXPECT_EQ(record->state & KvJ5Mesh::kArrowhead, c.direction ? KvJ5Mesh::kArrowhead : 0);
        EXPECT_TRUE(record->flags & KvJ5Mesh::kCallbackMesh);
        // Face records belong to face tessellation; even the arrow's 52 triangles get none.
        EXPECT_EQ(record->faceRecords.GetCount(), 0u);
        if (c.direction) {
            EXPECT_EQ(Floats(mesh->positions, 3), (std::vector<float>{1, 2, 3}));
            // Offset 6 is the mesh's third point, which holds the arrow's end; the first holds its
            // start.
            EXPECT_EQ(Floats(mesh->positions + 6, 3), (std::vector<float>{1, 2, 13}));
            // The arrow also rewrites the tessellation passed in, so the five points of the input
            // are down to the start and the end.
            EXPECT_EQ(wire->GetNumberOfPoints(), 2u);
        }
    }

    // A direction whose parameters hold no wire tessellation gets no arrow and no mesh.
    KvHandleT<KvRepresentationItem> bare(new KvDirection());
    auto* attributes = new KvArrayOfModellerAttributes();
    // The same definition as in the table, so the empty parameters are the one reason that no
    // arrow appears.
    attributes->Append(DirectionDefinition());
    bare->AddAdditionalData(attributes);
    KvGraphicParameters empty;
    EXPECT_EQ(sink.TakeTessellation(bare.Get(), &empty), 0);
    EXPECT_EQ(GetCachedJ5Mesh(bare.Get()), nullptr);
}

// Imports a whole file while a callback and two tessellation settings are in place, then checks
// that the import called or changed none of them.
TEST_F(HostMeshSinkTest, AnImportMeshesThroughItsOwnSinkAndLeavesTheThreadsSettingsAlone) {
    // Two values to recognise after the import. They are set while no import is running through
    // this test's stream.
    SetTessellationGranularity(0.0005);
    SetTessellationThickness(0.05);
    g_callbackCalls = 0;
    SetTessellationCallback(&CountingCallback);
    std::ifstream in(std::string(VORQ_FIXTURES) + "/corpus/asy_sphere_analytic.prc", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty, so this stops the test before an import of
    // nothing.
    ASSERT_FALSE(bytes.empty());
    const std::size_t meshes = scene->meshes.size();
    TestHostStream* stream = new TestHostStream(std::move(bytes));
    ImportHostStream(stream, scene->context);
    stream->Release();
    // With the import's context gone, the settings read at the end are the ones set above and not
    // values held by the import.
    ASSERT_EQ(GetImportContext(), nullptr);
    EXPECT_GT(scene->meshes.size(), meshes) << "the spheres' exact faces were meshed during the read";
    EXPECT_EQ(g_callbackCalls, 0) << "the import's meshes go to its sink, not to the process-wide callback";
    // Exact comparison is right here, as the same literal was stored and no arithmetic should have
    // touched it.
    EXPECT_EQ(*GetTessellationGranularity(), 0.0005);
    EXPECT_EQ(*GetTessellationThickness(), 0.05);
}
