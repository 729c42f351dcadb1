// Markup meshes from code streams under the test host: polylines, triangles, polygons, stipples, texts and
// screen-space blocks.
#include "plugin/MarkupMeshes.h"

#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupTessCode.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvStepSession.h"
#include "fonts/KvFontManager.h"
#include "platform/win/WinRegistry.h"
#include "plugin/DashedLines.h"
#include "plugin/ViewBuildContext.h"
#include "tests/plugin/HostImportFixture.h"
#include "tests/plugin/MarkupStream.h"
#include "tests/support/BoxFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Red sits in the lowest byte and blue in the third; the meshes hold the same colours as three
// floats from 0 to 1, so kGreen is expected as 0, 1, 0.
constexpr std::uint32_t kGreen = 0x0000FF00, kRed = 0x000000FF, kBlue = 0x00FF0000;

// Each test writes a code stream, builds it onto a node of the test scene and reads the result
// back from that node: its geometry, matrix, parameters and child groups. The boxes collect over
// all builds of one test.
class MarkupMeshesTest : public HostImportFixture {
protected:
    void SetUp() override {
        // The base comes first: NewNode makes the node through the scene's context, which has to
        // exist by then.
        HostImportFixture::SetUp();
        node = NewNode();
    }

    TestHostNode* NewNode() { return static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, "j5_node")); }
    // Null when the node has no geometry or one of another class, so callers check the result
    // before reading the mesh.
    static TestHostMesh* Geometry(const TestHostNode* n) { return dynamic_cast<TestHostMesh*>(n->geometry); }
    // The leader, when given, is a mesh made earlier by BuildLeaderMesh; without one the stream
    // alone decides what the node gets.
    void Build(MarkupStream& s, HostMesh* leader = nullptr) {
        BuildMarkupMesh(&context, node, markup.Get(), s.Get(), leader, &boxes);
    }
    static std::uint32_t TypeWord(TestHostNode* n) { return static_cast<std::uint32_t>(n->GetParam(513, 0, 1)); }

    ViewBuildContext context{nullptr};
    KvHandleT<KvMarkup> markup{new KvMarkup};
    TestHostNode* node = nullptr;
    KvArrayOfBoundingBox boxes;
};

TEST_F(MarkupMeshesTest, PolylineTakesTheCurrentColourAndFinishes) {
    MarkupStream s;
    // Twelve floats make four points, and neighbouring points are joined into three lines that
    // share the inner points: 0-1, 1-2, 2-3. Each line carries its own copy of the colour.
    s.Colour(kGreen).Polyline({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    Build(s);
    TestHostMesh* mesh = Geometry(node);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->pointCount, 4u);
    ASSERT_EQ(mesh->lineCount, 3u);
    EXPECT_EQ(mesh->triangleCount, 0u);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->lines, mesh->lines + 6), (std::vector<std::uint32_t>{0, 1, 1, 2, 2, 3}));
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<float>(mesh->lineColours + 3 * i, mesh->lineColours + 3 * i + 3),
                  (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(mesh->Op95Values(), (std::vector<int>{1, 1201, 1203, 0, 1202, 2}));
    ASSERT_EQ(boxes.GetCount(), 1u);
    EXPECT_EQ(boxes[0].max.x, 1.0);
    EXPECT_EQ(node->state.params.count(223), 1u);

    // A leader's stream draws the same polyline untransformed and unfinished.
    HostMesh* leader = BuildLeaderMesh(&context, s.Get());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->pointCount, 4u);
    EXPECT_EQ(leader->lineCount, 3u);
    EXPECT_TRUE(static_cast<TestHostMesh*>(leader)->Op95Values().empty());
    leader->Release();
}

TEST_F(MarkupMeshesTest, TrianglesIndexTheirDistinctColours) {
    MarkupStream s;
    // Three triangles in two colours: the colour table holds red once, as entry 0, and blue as
    // entry 1, and each corner of a triangle names its entry.
    s.Colour(kRed).Triangles({0, 0, 0, 1, 0, 0, 0, 1, 0}).Triangles({1, 0, 0, 1, 1, 0, 0, 1, 0});
    s.Colour(kBlue).Triangles({0, 0, 1, 1, 0, 1, 0, 1, 1});
    Build(s);
    TestHostMesh* mesh = Geometry(node);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->triangleCount, 3u);
    ASSERT_EQ(mesh->colourCount, 2u);
    EXPECT_EQ(std::vector<float>(mesh->colours, mesh->colours + 6), (std::vector<float>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->triangleColourIndices, mesh->triangleColourIndices + 9),
              (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1}));
    // Corners are not merged: the first two triangles have two corners in common, yet the third
    // still starts at point 6.
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->triangles + 6, mesh->triangles + 9),
              (std::vector<std::uint32_t>{6, 7, 8}));
}

TEST_F(MarkupMeshesTest, PolygonFansAroundItsCentre) {
    MarkupStream s;
    // Five corners plus a centre, which is stored last as point 5. Each triangle joins a corner,
    // the next one and the centre, and the last wraps round to corner 0.
    s.Polygon({0, 0, 0, 2, 0, 0, 3, 2, 0, 1, 3, 0, -1, 2, 0});
    Build(s);
    TestHostMesh* mesh = Geometry(node);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->pointCount, 6u);
    ASSERT_EQ(mesh->triangleCount, 5u);
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->triangles, mesh->triangles + 3), (std::vector<std::uint32_t>{0, 1, 5}));
    EXPECT_EQ(std::vector<std::uint32_t>(mesh->triangles + 12, mesh->triangles + 15),
              (std::vector<std::uint32_t>{4, 0, 5}));
    // The centre is the mean of the corners: x is (0+2+3+1-1)/5 = 1 and y is (0+0+2+3+2)/5 = 1.4.
    // Float 15 is the x of point 5.
    EXPECT_FLOAT_EQ(mesh->positions[15], 1.0f);
    EXPECT_FLOAT_EQ(mesh->positions[16], 1.4f);
}

TEST_F(MarkupMeshesTest, MatrixCodesPlaceThePointsUntilTheyClose) {
    MarkupStream s;
    // The translation stands in elements 12 to 14, so (1, 0, 0) lands at (11, 20, 30). After the
    // pop the same coordinates, now from float 6 on, stay where they are.
    s.Matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}).Polyline({1, 0, 0, 2, 0, 0}).PopMatrix();
    s.Polyline({1, 0, 0, 2, 0, 0});
    Build(s);
    TestHostMesh* mesh = Geometry(node);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->pointCount, 4u);
    EXPECT_EQ(std::vector<float>(mesh->positions, mesh->positions + 3), (std::vector<float>{11, 20, 30}));
    EXPECT_EQ(std::vector<float>(mesh->positions + 6, mesh->positions + 9), (std::vector<float>{1, 0, 0}));
}

// The flag is off in this process: a markup's stippled line is dashed with the standard pattern, a leader's solid.
TEST_F(MarkupMeshesTest, StippleWithTheFlagOff) {
    SetRegistryContentsForTesting("");
    // A length of 1 followed by a length of 0 makes a pattern without a visible break, which tells
    // this style apart from the standard pattern.
    KvgArrayOfFloat lengths;
    lengths.Append(1.0f);
    lengths.Append(0.0f);
    const std::uint16_t style =
        GetStepSession().GetLineStyles().FindOrAdd(KvCategory1LineStyle(-1, false, lengths, 1.0f, 0, false), nullptr);
    MarkupStream s;
    // The stream names the solid style, so a line that comes out broken can't have been dashed
    // with it.
    s.Colour(kRed).Stipple(true, style).Polyline({0, 0, 0, 20, 0, 0});
    Build(s);

    const float points[6] = {0, 0, 0, 20, 0, 0};
    const std::uint32_t pair[2] = {0, 1};
    // The expected number of dashes is worked out with the same dashing function on the same
    // 20-unit line, so the test holds no count of its own. More than one line is required, or the
    // comparison would prove nothing.
    HostMesh* solid = MakeLineMesh(scene->context, points, 2, pair, 1);
    HostMesh* standard = MakeDashedStyleLine(scene->context, solid, 0xFFFF, 1.0f);
    ASSERT_TRUE(standard && standard->lineCount > 1);
    // The style's pattern is solid: dashing with it gives nothing.
    ASSERT_EQ(MakeDashedStyleLine(scene->context, solid, style, 1.0f), nullptr);
    TestHostMesh* mesh = Geometry(node);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->lineCount, standard->lineCount);
    EXPECT_EQ(std::vector<float>(mesh->lineColours, mesh->lineColours + 3), (std::vector<float>{1, 0, 0}));

    // The same stream built as a leader keeps its two points and single line.
    HostMesh* leader = BuildLeaderMesh(&context, s.Get());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->pointCount, 2u);
    EXPECT_EQ(leader->lineCount, 1u);
    // The dashed mesh is a separate object from the solid one it was made from, so each needs its
    // own release.
    for (HostMesh* m : {leader, solid, standard})
        m->Release();
    SetRegistryContentsForTesting(nullptr);
}

// The flag is read once per process, so the case with the flag on runs in a process of its own.
TEST_F(MarkupMeshesTest, StippleWithTheFlagOnTakesTheLastStyleNamed) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Runs in the child process. The threadsafe style starts the test program anew for it, so the
    // registry contents are in place before the flag is first read; a plain fork could inherit a
    // value already read by an earlier test.
    auto run = [this]() {
        SetRegistryContentsForTesting("[HKEY_LOCAL_MACHINE\\Software\\Veltrin\\Calyxa Reader\\Tarvo\\FeatureState]\n"
                                      "\"4410503\"=dword:00000001\n");
        KvgArrayOfFloat lengths;
        lengths.Append(1.0f);
        lengths.Append(0.0f);
        const std::uint16_t style = GetStepSession().GetLineStyles().FindOrAdd(
            KvCategory1LineStyle(-1, false, lengths, 1.0f, 0, false), nullptr);
        MarkupStream s;
        // The order matters: the standard pattern is named first and the solid style last. Were
        // each polyline dashed with the style in force when it was drawn, the first would break
        // into more than one line.
        s.Stipple(true, 0xFFFF).Polyline({0, 0, 0, 20, 0, 0}).Stipple(true, style).Polyline({0, 1, 0, 20, 1, 0});
        // Both stippled polylines take the last style named, whose pattern is solid: they stay two lines.
        HostMesh* leader = BuildLeaderMesh(&context, s.Get());
        Build(s);
        const TestHostMesh* mesh = Geometry(node);
        // A leader's stippled line is dashed too, here with the standard pattern.
        MarkupStream dashed;
        dashed.Stipple(true, 0xFFFF).Polyline({0, 0, 0, 20, 0, 0});
        HostMesh* dashedLeader = BuildLeaderMesh(&context, dashed.Get());
        // A failed expectation inside the child would not reach the parent as such, so all results
        // are folded into the exit code.
        const bool ok = leader && mesh && leader->lineCount == 2 && mesh->lineCount == 2 && dashedLeader &&
                        dashedLeader->lineCount > 1;
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MarkupMeshesTest, TextMergesIntoTheMarkupMesh) {
    KvFontHandle font;
    ASSERT_TRUE(LoadBoxFont(font));

    MarkupStream s;
    s.Polyline({0, 0, 0, 1, 0, 0}).Font(font).Text(u"AB", 10, 10);
    Build(s);
    TestHostMesh* mesh = Geometry(node);
    ASSERT_NE(mesh, nullptr);
    // The polyline brings 2 points; the two letters bring 4 points and 2 triangles each, which
    // makes 10 points and 4 triangles. The text adds no lines.
    EXPECT_EQ(mesh->pointCount, 10u);
    EXPECT_EQ(mesh->triangleCount, 4u);
    EXPECT_EQ(mesh->lineCount, 1u);
    EXPECT_EQ(mesh->Op95Values().size() >= 6u, true);
    // The families belong to the font manager, not to the fixture, so the box font would otherwise
    // still be there for later tests.
    KvFontManager::ClearFamilies();
}

TEST_F(MarkupMeshesTest, BlockFacingDecidesTheSavedBox) {
    // A frame block normally sets bit 0x10 and saves its box. With behaviour 0x08 it ends up like
    // a face block, with bit 8 and no saved box.
    struct Case {
        std::uint32_t kind;
        std::uint8_t behaviour;
        std::uint32_t flag;
        bool saved;
    } cases[] = {{KvMarkupTessCode::kFrameBlock, 0, 0x10, true},
                 {KvMarkupTessCode::kFrameBlock, 0x08, 8, false},
                 {KvMarkupTessCode::kFaceBlock, 0, 8, false}};
    for (const Case& c : cases) {
        // A fresh node per case, since the saved box, the flags and the recorded calls of the last
        // one would blur the checks.
        node = NewNode();
        MarkupStream s;
        s.OpenBlock(c.kind, {1, 2, 3}).Polyline({0, 0, 0, 4, 1, 0}).CloseBlock(c.kind);
        s.Get()->SetBehaviour(c.behaviour);
        Build(s);
        SCOPED_TRACE(c.kind * 100 + c.behaviour);
        // The mask covers both facing bits, so this also proves that the other one is not set.
        EXPECT_EQ(TypeWord(node) & 0x18, c.flag);
        EXPECT_EQ(node->savedBox != nullptr, c.saved);
        // 24 bytes are six floats, the lower corner and then the upper one. They are in the
        // block's own coordinates: the anchor (1, 2, 3) is not added.
        EXPECT_EQ(node->savedBoxSize, c.saved ? 24u : 0u);
        if (c.saved) {
            EXPECT_EQ(std::vector<float>(node->savedBox, node->savedBox + 6), (std::vector<float>{0, 0, 0, 4, 1, 0}));
        }
        TestHostMesh* mesh = Geometry(node);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->flagWord, c.saved ? 0x10000u : 0u);
        EXPECT_EQ(mesh->pointCount, 2u);
        // The anchor goes into the node's matrix, in elements 12 to 14, while the points stay
        // relative to it.
        EXPECT_EQ(node->Matrix()[12], 1.0);
        EXPECT_EQ(node->Matrix()[14], 3.0);
        EXPECT_EQ(node->size[0], 4.0f);
        // With a block and nothing else to show, the mesh sits on the node itself; groups appear
        // when there is a leader or main mesh beside it.
        EXPECT_TRUE(node->Children().empty());
        EXPECT_EQ(std::count(node->state.calls.begin(), node->state.calls.end(), 35), 1);
    }
}

TEST_F(MarkupMeshesTest, LeaderAndBlockGoToGroupsOneAndTwo) {
    MarkupStream leaderStream;
    // The leader has a stream of its own and is built first. It is handed to Build below and not
    // released here, unlike the leaders that other tests keep to themselves.
    leaderStream.Polyline({0, 0, 0, 5, 5, 5});
    HostMesh* leader = BuildLeaderMesh(&context, leaderStream.Get());
    ASSERT_NE(leader, nullptr);

    MarkupStream s;
    s.Polyline({9, 9, 9, 8, 8, 8});
    s.OpenBlock(KvMarkupTessCode::kFaceBlock, {5, 6, 7}).Polyline({0, 0, 0, 3, 0, 0});
    s.Polygon({0, 0, 0, 1, 0, 0, 1, 1, 0}).CloseBlock(KvMarkupTessCode::kFaceBlock);
    s.Triangles({0, 0, 0, 1, 0, 0, 0, 1, 0});
    Build(s, leader);

    const std::vector<TestHostNode*> groups = node->Children();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->Name(), u"1");
    EXPECT_EQ(groups[1]->Name(), u"2");
    // With two groups the parent carries no geometry; everything hangs on the children.
    EXPECT_EQ(node->geometry, nullptr);
    EXPECT_EQ(TypeWord(groups[0]) & 0x1000, 0x1000u);
    // The leader, then the main mesh with the 3D polyline drawn before the block (and the entries counted for
    // the rest of the stream).
    TestHostMesh* first = Geometry(groups[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->pointCount, 2u + 11);
    // Reading starts at the second point, the leader's (5, 5, 5), so the polyline's points
    // following it show that the leader comes first.
    EXPECT_EQ(std::vector<float>(first->positions + 3, first->positions + 12),
              (std::vector<float>{5, 5, 5, 9, 9, 9, 8, 8, 8}));
    // The screen polyline and the polygon, in screen units at the anchor; the triangles after the block draw
    // nothing.
    TestHostMesh* second = Geometry(groups[1]);
    ASSERT_NE(second, nullptr);
    // The polyline takes 2 points, and 3 are counted for each of the polygon's three triangles, 11
    // in all.
    EXPECT_EQ(second->pointCount, 2u + 3 * 3);
    EXPECT_EQ(second->lineCount, 1u);
    EXPECT_EQ(second->triangleCount, 3u);
    // The polygon's corners follow the polyline as points 2 to 4 with the centre at 5, so the last
    // triangle closes from corner 4 back to 2.
    EXPECT_EQ(std::vector<std::uint32_t>(second->triangles + 6, second->triangles + 9),
              (std::vector<std::uint32_t>{4, 2, 5}));
    // The y of the block's anchor (5, 6, 7).
    EXPECT_EQ(groups[1]->Matrix()[13], 6.0);
    EXPECT_EQ(TypeWord(groups[1]) & 8, 8u);
}

TEST_F(MarkupMeshesTest, MalformedStreamsDrawSafely) {
    // A polygon without a whole point inside a block, a text past the texts, a block never closed.
    MarkupStream s;
    // Two floats are less than the three a point needs, so this polygon has no corner to draw.
    s.OpenBlock(KvMarkupTessCode::kFaceBlock, {0, 0, 0}).PolygonFloats({1, 2});
    s.CloseBlock(KvMarkupTessCode::kFaceBlock).Polygon({}).TextIndex(5, 1, 1);
    s.OpenBlock(KvMarkupTessCode::kFrameBlock, {0, 0, 0}).Polyline({0, 0, 0, 1, 1, 1});
    Build(s);
    // Even the complete polyline in the unclosed block leaves no mesh on the node.
    EXPECT_EQ(node->geometry, nullptr);

    // A refused count operation attaches nothing and releases the leader mesh.
    for (int slot : {70, 67, 74, 73}) {
        // The list is replaced on each pass, so a single operation is refused at a time, and the
        // new node shows what that one refusal leads to.
        scene->refused["mesh"] = {slot};
        node = NewNode();
        MarkupStream t;
        // Coloured triangles and a line together, so that the build needs each of the operations
        // refused in turn.
        t.Colour(kRed).Triangles({0, 0, 0, 1, 0, 0, 0, 1, 0}).Polyline({0, 0, 0, 1, 0, 0});
        Build(t);
        EXPECT_EQ(node->geometry, nullptr) << slot;
    }
}

} // namespace
