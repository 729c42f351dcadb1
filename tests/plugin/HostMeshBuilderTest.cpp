// Host meshes of constructed tessellations under the test host: triangles, colours, face groups, boundary lines,
// wires, point sets, dashes and arrowheads.
#include "plugin/HostMeshBuilder.h"

#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvStepSession.h"
#include "platform/testhost/TestHost.h"
#include "plugin/DashedLines.h"
#include "plugin/DirectionArrows.h"
#include "plugin/ImportDriver.h"
#include "plugin/KvJ5Mesh.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "support/TessFaceBuilder.h"
#include "tests/plugin/HostImportFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using tessbuild::AddFace;
using tessbuild::Block;
using tessbuild::FaceDesc;

// Build runs the builder on an item and remembers each mesh, so that a test can build several and
// release none. The destructor gives them all back.
class HostMeshBuilderTest : public HostImportFixture {
protected:

    // A tessellation of letter vertices whose coordinates are distinct floats.
    KvHandleT<Kv3DTessData> NewTessellation() {
        KvHandleT<Kv3DTessData> tess(new Kv3DTessData());
        tessbuild::SizeArrays(*tess);
        // Distinct values that are not round numbers let a comparison of bytes notice a coordinate
        // that was moved, rounded or computed anew.
        for (std::uint32_t i = 0; i < tess->GetCoordinates().GetCount(); ++i)
            tess->GetCoordinates()[int(i)] = 0.1f * float(i) + 1e-7f;
        return tess;
    }

    // The state flags are copied out only if the caller asks for them. The mesh returned stays
    // owned by the fixture, so tests must not release it.
    TestHostMesh* Build(KvRepresentationItem* item, std::uint8_t* state = nullptr) {
        std::uint32_t flags = 0;
        std::uint8_t s = 0;
        float tolerance = 0;
        HostMesh* mesh = BuildHostMesh(item, attributes, flags, s, tolerance);
        if (state)
            *state = s;
        if (mesh)
            owned.push_back(mesh);
        return static_cast<TestHostMesh*>(mesh);
    }

    // Shared by all Build calls of a test: a style set here stays in force until the test changes
    // it.
    KvVorqCascadedAttributes attributes;
    std::vector<HostMesh*> owned;

public:
    // The scene is a member of the base class and is destroyed after this body has run, so the
    // meshes are released while their host still exists.
    ~HostMeshBuilderTest() override {
        for (HostMesh* m : owned)
            m->Release();
    }
};

// A null array becomes an empty vector, so a missing array shows up as a failed comparison instead
// of a crash.
std::vector<std::uint32_t> Ints(const std::uint32_t* p, std::size_t n) {
    return p ? std::vector<std::uint32_t>(p, p + n) : std::vector<std::uint32_t>();
}

// The test host logs each call by its slot number; this looks for at least one call of that slot.
bool Called(const TestHostMesh* m, int slot) {
    return std::find(m->state.calls.begin(), m->state.calls.end(), slot) != m->state.calls.end();
}

} // namespace

TEST_F(HostMeshBuilderTest, TrianglesFaceGroupsNormalsAndTheSmoothingAngle) {
    KvHandleT<Kv3DTessData> tess = NewTessellation();
    AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"abc", "cbd"}}}});
    AddFace(*tess, FaceDesc{});
    // A fan turns around its first letter: "efgh" becomes e-f-g and e-g-h, the indices 4, 5, 6 and
    // 4, 6, 7 checked below.
    AddFace(*tess, FaceDesc{{{kKvTessFans, {"efgh"}}}});
    tess->SetSmoothingAngle(60.0f);
    KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
    item->SetTessellation(tess.Get());
    TestHostMesh* mesh = Build(item.Get());
    ASSERT_NE(mesh, nullptr);
    // At least, not exactly, because the points of the boundary lines are appended behind the
    // vertices.
    ASSERT_GE(mesh->pointCount, tessbuild::kVertices);
    EXPECT_EQ(std::memcmp(mesh->positions, tess->GetCoordinates().GetData(), 3 * sizeof(float) * tessbuild::kVertices),
              0);
    ASSERT_EQ(mesh->triangleCount, 4u);
    EXPECT_EQ(Ints(mesh->triangles, 12), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 4, 6, 7}));
    // Normals of vertex v stand at normal 51 - v.
    EXPECT_EQ(Ints(mesh->triangleNormalIndices, 3), (std::vector<std::uint32_t>{51, 50, 49}));
    // Three groups; the empty face still ends its group; the last group is never ended (the host's 0 stays).
    EXPECT_EQ(mesh->FaceGroupEnds(), (std::vector<std::uint32_t>{2, 2, 0}));
    // Slot 66 ends a face group. Two calls for three groups confirm that the last one stays open.
    EXPECT_EQ(std::count(mesh->state.calls.begin(), mesh->state.calls.end(), 66), 2);
    EXPECT_EQ(mesh->colours, nullptr);
    EXPECT_FALSE(Called(mesh, 77));
    // The angle reaches the host in radians, and 60 degrees is about 1.0472. The check compares
    // the raw bits, so the expected value is computed in float as well.
    ASSERT_TRUE(mesh->state.params.count(300));
    EXPECT_EQ(mesh->state.params.at(300).raw, [] {
        float f = 60.0f * (3.1415927f / 180.0f);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }());
    // A closed poly-B-rep is no open surface.
    EXPECT_EQ(mesh->state.params.at(223).raw, 0u);
    // The face records without wires get their boundaries as edge lines: a-b-d-c-a and e-f-g-h-e.
    EXPECT_EQ(mesh->hasEdgeLines, 1);
    // Each outline has 4 corners and repeats its first point to close, which makes 5 points per
    // face.
    EXPECT_EQ(mesh->pointCount, tessbuild::kVertices + 5 + 5);
    // A run of 5 points yields 5 lines, not 4, since its last point also gets a line onto itself.
    // The test of drawn wires below shows these indices for a run of 3.
    EXPECT_EQ(mesh->lineCount, 10u);
    ASSERT_NE(GetCachedJ5Mesh(item.Get()), nullptr);
    // The cache is looked up by item and must hold the very mesh that was returned, not a second
    // one.
    EXPECT_EQ(GetCachedJ5Mesh(item.Get())->GetHostMesh(), mesh);
}

TEST_F(HostMeshBuilderTest, ColourTableIndicesAndAlpha) {
    KvHandleT<Kv3DTessData> tess = NewTessellation();
    FaceDesc rgb{{{kKvTessTriangles, {"abc"}}}};
    // Three colour bytes per corner carry no alpha, which then counts as 255. The other face has
    // four and brings its own alpha.
    rgb.colourSize = 3;
    FaceDesc rgba{{{kKvTessTriangles, {"abd"}}}};
    rgba.colourSize = 4;
    AddFace(*tess, rgb);
    AddFace(*tess, rgba);
    // Makes the builder leave out normals and the smoothing angle, as the last three checks
    // confirm.
    tess->SetMustRecalculateNormals(true);
    KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
    item->SetTessellation(tess.Get());
    TestHostMesh* mesh = Build(item.Get());
    ASSERT_NE(mesh, nullptr);
    // a, b, c in RGB (alpha 255) and a, b, d with alpha 192: six distinct colours, sorted.
    ASSERT_EQ(mesh->colourCount, 6u);
    ASSERT_NE(mesh->colourAlpha, nullptr);
    const auto calls = mesh->state.calls;
    EXPECT_LT(std::find(calls.begin(), calls.end(), 100), calls.end());
    // Entries are ordered by colour and then by alpha. Vertex a occurs with both alphas, so 192
    // stands at index 0 and 255 at index 1.
    EXPECT_FLOAT_EQ(mesh->colourAlpha[0], 192 / 255.0f);
    EXPECT_FLOAT_EQ(mesh->colourAlpha[1], 1.0f);
    // Each corner's index names its own colour: the RGB face finds its colours with alpha 255.
    for (std::uint32_t k = 0; k < 6; ++k) {
        const std::uint32_t point = mesh->triangles[k];
        const std::uint32_t colour = mesh->triangleColourIndices[k];
        // The red value of a corner equals its vertex number over 255, so the point index alone
        // tells which colour to expect.
        EXPECT_FLOAT_EQ(mesh->colours[3 * colour], point / 255.0f) << k;
        EXPECT_FLOAT_EQ(mesh->colourAlpha[colour], k < 3 ? 1.0f : 192 / 255.0f) << k;
    }
    EXPECT_EQ(mesh->normals, nullptr);
    EXPECT_FALSE(Called(mesh, 76));
    EXPECT_FALSE(mesh->state.params.count(300));
}

TEST_F(HostMeshBuilderTest, ASingleFaceGetsNoBoundaryAndDrawnWiresBecomeLines) {
    KvHandleT<Kv3DTessData> tess = NewTessellation();
    AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"abc"}}}});
    KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
    item->SetTessellation(tess.Get());
    TestHostMesh* mesh = Build(item.Get());
    EXPECT_EQ(mesh->lineCount, 0u);
    EXPECT_EQ(mesh->hasEdgeLines, 0);

    // Stored wires: a drawn wire of 3 indices and one flagged not drawn.
    KvHandleT<Kv3DTessData> wired = NewTessellation();
    KvFaceTessData& face = AddFace(*wired, FaceDesc{{{kKvTessTriangles, {"abc"}}}});
    // Wire entries are positions in the coordinate array, three per vertex: 0, 9 and 12 name
    // vertices 0, 3 and 4. The last two entries belong to the second wire.
    for (std::uint32_t p : {0u, 9u, 12u, 3u, 6u})
        wired->GetWireIndexArray().Append(p);
    face.GetWireSizes().Append(3);
    // The low bits hold the count, 2, and bit 0x4000 marks the wire as not drawn.
    face.GetWireSizes().Append(0x4002);
    KvHandleT<KvPolyBrepModel> second(new KvPolyBrepModel());
    second->SetTessellation(wired.Get());
    mesh = Build(second.Get());
    // Only the drawn wire adds points; the flagged one would have brought two more.
    ASSERT_EQ(mesh->pointCount, tessbuild::kVertices + 3);
    const std::uint32_t g = tessbuild::kVertices;
    // The wire's points are copied behind the vertices and joined in order. The last line starts
    // and ends on the same point, so 3 points give 3 lines.
    EXPECT_EQ(Ints(mesh->lines, 6), (std::vector<std::uint32_t>{g, g + 1, g + 1, g + 2, g + 2, g + 2}));
    EXPECT_FLOAT_EQ(mesh->positions[3 * (g + 1)], wired->GetCoordinates()[9]);
}

TEST_F(HostMeshBuilderTest, WireMeshes) {
    const std::uint32_t colour = GetStepSession().GetColors().FindOrAddColor(KvRgbColor(1, 0, 0));
    attributes.style.SetColorIndex(std::int32_t(colour));
    // Without index words all points form one open line, so 4 points give 3 segments and 0 or 1
    // point gives none. A closed wire of 3 points also has 3 lines, because one leads back to the
    // start.
    struct Case {
        std::uint32_t points;
        std::vector<std::uint32_t> words;
        std::uint32_t lines;
    } cases[] = {
        {0, {}, 0},
        {1, {}, 0},
        {4, {}, 3},
        {4, {Kv3DWireTessData::kHeadClosed | 3, 0, 3, 6}, 3},
    };
    for (const Case& c : cases) {
        KvHandleT<Kv3DWireTessData> wires(new Kv3DWireTessData());
        wires->GetCoordinates().Resize(3 * c.points);
        for (std::uint32_t w : c.words)
            wires->GetWireIndexArray().Append(w);
        KvHandleT<KvCurve> item(new KvCurve());
        item->SetTessellation(wires.Get());
        TestHostMesh* mesh = Build(item.Get());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->lineCount, c.lines) << c.points;
        if (c.lines) {
            ASSERT_NE(mesh->lineColours, nullptr);
            EXPECT_EQ(mesh->lineColours[0], 1.0f);
        }
        // The material is set even on meshes that have no lines.
        EXPECT_NE(mesh->material, nullptr);
    }
    KvHandleT<Kv3DWireTessData> wires(new Kv3DWireTessData());
    wires->GetCoordinates().Resize(12);
    for (std::uint32_t w : {Kv3DWireTessData::kHeadClosed | 3u, 0u, 3u, 6u})
        wires->GetWireIndexArray().Append(w);
    KvHandleT<KvCurve> item(new KvCurve());
    item->SetTessellation(wires.Get());
    // The index words 0, 3 and 6 are coordinate positions and become points 0, 1 and 2. The last
    // line, 2 to 0, closes the wire.
    EXPECT_EQ(Ints(Build(item.Get())->lines, 6), (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 0}));
}

TEST_F(HostMeshBuilderTest, PointSets) {
    KvHandleT<KvPointSet> item(new KvPointSet());
    item->GetPoints().Append(KvgVector3d{1, 2, 3});
    item->GetPoints().Append(KvgVector3d{4, 5, 6});
    TestHostMesh* mesh = Build(item.Get());
    ASSERT_EQ(mesh->pointCount, 2u);
    EXPECT_EQ(mesh->positions[5], 6.0f);
    // No colour index has been set yet, and then no colour array is made at all. This differs from
    // an index that names no colour, checked next.
    EXPECT_EQ(mesh->colours, nullptr);
    // A colour index that names no session colour gives black.
    KvHandleT<KvPointSet> coloured(new KvPointSet());
    coloured->GetPoints().Append(KvgVector3d{1, 2, 3});
    // The session was emptied in SetUp, so it has no colours and any index is out of range.
    attributes.style.SetColorIndex(7);
    mesh = Build(coloured.Get());
    ASSERT_EQ(mesh->colourCount, 1u);
    EXPECT_EQ(mesh->colours[0], 0.0f);
}

TEST(DashedLinesTest, RepeatBoundsAndRefusals) {
    TestHostScene scene;
    scene.context = new TestHostImportContext(&scene);
    // Makes one separate line per length, from x = 0 along the x axis. Line i owns points 2i and
    // 2i + 1, so lines share no points.
    auto lineMesh = [&](std::vector<float> lengths) {
        auto* m = static_cast<HostMesh*>(scene.context->MakeObject("j5_mesh"));
        m->AllocatePositions(std::uint32_t(2 * lengths.size()), 0);
        m->AllocateLines(std::uint32_t(lengths.size()), 2, 0);
        for (std::uint32_t i = 0; i < lengths.size(); ++i) {
            float* p = m->positions + 6 * i;
            std::fill(p, p + 6, 0.0f);
            p[3] = lengths[i];
            m->lines[2 * i] = 2 * i;
            m->lines[2 * i + 1] = 2 * i + 1;
        }
        return m;
    };
    // One unit of dash and one of gap make a period of 2. Length 10 would give 5 repeats and is
    // raised to 30, each 10 / 30 long; length 100 gives 50 and is left alone.
    KvgArrayOfFloat oneOne;
    oneOne.Append(1.0f);
    oneOne.Append(1.0f);
    HostMesh* lines = lineMesh({10.0f, 100.0f});
    HostMesh* dashed = MakeDashedLineMesh(scene.context, lines, oneOne, 1.0f);
    ASSERT_NE(dashed, nullptr);
    // Length 10: 30 repeats of a dash and a gap of 1/6; length 100 (50 repeats) keeps the lengths.
    EXPECT_EQ(dashed->lineCount, 30u + 50u);
    const float* p = dashed->positions;
    EXPECT_NEAR(p[3 * dashed->lines[1]] - p[3 * dashed->lines[0]], 1.0f / 6, 1e-5);
    EXPECT_NEAR(p[3 * dashed->lines[2]] - p[3 * dashed->lines[1]], 1.0f / 6, 1e-5);
    // The first line's 30 dashes take up indices 0 to 59, so 60 and 61 are the first dash of the
    // second line, which keeps its full length of 1.
    EXPECT_NEAR(p[3 * dashed->lines[61]] - p[3 * dashed->lines[60]], 1.0f, 1e-4);
    dashed->Release();
    lines->Release();

    KvgArrayOfFloat nan = oneOne;
    // A single NaN among the lengths is enough to refuse the pattern.
    nan[0] = std::nanf("");
    HostMesh* one = lineMesh({10.0f});
    EXPECT_EQ(MakeDashedLineMesh(scene.context, one, nan, 1.0f), nullptr);
    // One length alone, a dash without a gap, is refused as well.
    KvgArrayOfFloat single;
    single.Append(1.0f);
    EXPECT_EQ(MakeDashedLineMesh(scene.context, one, single, 1.0f), nullptr);
    // A refused call leaves the source mesh with the caller, who still has to release it.
    one->Release();
    // One line of length zero refuses the whole mesh, even though the other line could be dashed.
    HostMesh* zero = lineMesh({10.0f, 0.0f});
    EXPECT_EQ(MakeDashedLineMesh(scene.context, zero, oneOne, 1.0f), nullptr);
    zero->Release();
    // Each of these 101 lines could be dashed on its own; it is their number that leads to the
    // refusal.
    HostMesh* many = lineMesh(std::vector<float>(101, 5.0f));
    EXPECT_EQ(MakeDashedLineMesh(scene.context, many, oneOne, 1.0f), nullptr);
    many->Release();
}

TEST_F(HostMeshBuilderTest, PlaceholderPlanesAndOpenSurfaceFlags) {
    // A plane whose first four points form a 24690 square is a placeholder: no boundary lines, state bit 0.
    KvHandleT<Kv3DTessData> tess = NewTessellation();
    const float square[12] = {-12345, -12345, 0, 12345, -12345, 0, 12345, 12345, 0, -12345, 12345, 0};
    std::copy(square, square + 12, tess->GetCoordinates().GetData());
    AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"abc"}}}});
    // A second face is needed for the check to mean anything: a mesh with a single face gets no
    // boundary lines anyway.
    AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"acd"}}}});
    KvHandleT<KvPlane> plane(new KvPlane());
    plane->SetTessellation(tess.Get());
    std::uint8_t state = 0;
    TestHostMesh* mesh = Build(plane.Get(), &state);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(state & kMeshStatePlaceholder, kMeshStatePlaceholder);
    EXPECT_EQ(mesh->lineCount, 0u);
    // A plane counts as an open surface and gets 1, where the closed poly-B-rep of the first test
    // gets 0.
    EXPECT_EQ(mesh->state.params.at(223).raw, 1u);
    // Coordinate 3 is the x of the second point. Moving it from 12345 to 12000 breaks the square,
    // and the plane sees the change because it uses this same tessellation.
    tess->GetCoordinates()[3] = 12000;
    EXPECT_FALSE(IsPlaceholderPlane(plane.Get()));

    // The style's first additional byte: bit 0 with bits 1 and 2 deciding, or neither (the item is hidden).
    struct Case {
        // 0x1 has neither bit 1 nor bit 2: no parameter is set and the item is hidden. 0x7 has
        // both and gives 1, while 0x3 and 0x5 have one of them and give 0.
        std::uint8_t byte;
        const char* param;
        std::uint8_t hidden;
    } cases[] = {{0x1, "-", kMeshStateHiddenByStyle}, {0x7, "1", 0}, {0x3, "0", 0}, {0x5, "0", 0}};
    for (const Case& c : cases) {
        KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
        item->SetClosureKind(KvPolyBrepModel::kOpen);
        const std::uint8_t bytes[3] = {c.byte, 0, 0};
        attributes.style.SetAdditionalBytes(bytes);
        // A fresh mesh for each case, so a parameter left over from the case before cannot pass
        // for a new one.
        TestHostMesh* m = static_cast<TestHostMesh*>(scene->context->MakeObject("j5_mesh"));
        std::uint8_t s = 0;
        SetOpenSurfaceParam(m, s, item.Get(), attributes);
        auto it = m->state.params.find(223);
        EXPECT_EQ(it == m->state.params.end() ? "-" : it->second.text, c.param) << int(c.byte);
        EXPECT_EQ(s, c.hidden) << int(c.byte);
        // This mesh did not come from Build, so the fixture does not release it.
        m->Release();
    }
}

TEST_F(HostMeshBuilderTest, AHostThatAllocatesNothingGetsNoWrites) {
    // The host refuses these calls for every mesh, so the arrays they would allocate stay null and
    // the builder must check each one before writing.
    scene->refused["mesh"] = {67, 69, 70, 71, 72, 73, 74, 79, 82, 100};
    KvHandleT<Kv3DTessData> tess = NewTessellation();
    FaceDesc layout{{{kKvTessTriangles, {"abc"}}}};
    // Colours with alpha on one face and none on the other make the builder ask for colour arrays
    // too, not just for points and triangles.
    layout.colourSize = 4;
    AddFace(*tess, layout);
    AddFace(*tess, FaceDesc{{{kKvTessTriangles, {"abd"}}}});
    KvHandleT<KvPolyBrepModel> item(new KvPolyBrepModel());
    item->SetTessellation(tess.Get());
    TestHostMesh* mesh = Build(item.Get());
    // A refused allocation does not fail the build: the mesh is still returned, only without the
    // arrays.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->triangles, nullptr);
    EXPECT_EQ(mesh->triangleMaterials, nullptr);

    KvHandleT<Kv3DWireTessData> wires(new Kv3DWireTessData());
    wires->GetCoordinates().Resize(6);
    KvHandleT<KvCurve> curve(new KvCurve());
    curve->SetTessellation(wires.Get());
    // Curves are built from wire data rather than from faces, so they are put through the same
    // refusals separately.
    EXPECT_NE(Build(curve.Get()), nullptr);
}
