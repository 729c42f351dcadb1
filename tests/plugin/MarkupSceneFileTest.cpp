// Markups in a whole test file through the test host: a markup with a leader and a markup with a screen-space block
// and a text, their type-176 tessellations, under the "3D PMI" group of the occurrence.
#include "support/MarkupTessFileForm.h"
#include "support/PrcPmiStreams.h"
#include "support/PrcSceneFile.h"

#include "KvKernel/step30/KvMarkupTessCode.h"
#include "platform/testhost/TestHost.h"
#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Code = KvMarkupTessCode;

// A markup (502) of the type with its leaders, waiting for tessellation index + 1.
void WriteMarkupWithLeaders(PrcTestWriter& w, std::uint32_t id, std::uint32_t type,
                            const std::vector<std::uint32_t>& leaders, std::uint32_t tessellationPlusOne) {
    w.WriteUnsignedInteger(502);
    WriteStepHead(w, "note", id);
    w.WriteUnsignedInteger(type);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(leaders.size()));
    for (std::uint32_t leader : leaders)
        WriteRef(w, 503, leader);
    w.WriteUnsignedInteger(tessellationPlusOne);
    WriteNoUserData(w);
}

// A leader (503) without linked item or next leader, waiting for tessellation index + 1.
void WriteTessellatedLeader(PrcTestWriter& w, std::uint32_t id, std::uint32_t tessellationPlusOne) {
    w.WriteUnsignedInteger(503);
    WriteStepHead(w, "", id);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(tessellationPlusOne);
    WriteNoUserData(w);
}

MarkupTessWord W(std::uint32_t value) {
    return {value};
}

// Two annotation views in the plane z = 0 show the two markups, one each, when asked.
std::vector<std::uint8_t> MarkupFile(bool withViews = false) {
    PrcTestScene scene;
    scene.globals.families = {{"Selvane Pro", 0, {{13, 0x00}}}};
    scene.globals.colours = {{0.1, 0.1, 0.1}, {1.0, 0.0, 0.0}};
    scene.leaders.push_back([](PrcTestWriter& w) { WriteTessellatedLeader(w, 30, 2); });
    scene.markups.push_back([](PrcTestWriter& w) { WriteMarkupWithLeaders(w, 20, 9, {30}, 1); });
    scene.markups.push_back([](PrcTestWriter& w) { WriteMarkupWithLeaders(w, 22, 1, {}, 3); });
    scene.annotations.push_back([](PrcTestWriter& w) { WriteMarkupAnnotation(w, 21, 20); });
    scene.annotations.push_back([](PrcTestWriter& w) { WriteMarkupAnnotation(w, 23, 22); });
    // The markup: red, a polyline of 4 points and one triangle.
    const MarkupTessEntity markup = MakeMarkupTessEntity(
        {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1},
        {W(Code::Make(Code::kColour, 1)), W(0), W(3), W(0), W(12), W(Code::Make(Code::kTriangles, 0)), W(9)});
    // The leader: one line.
    const MarkupTessEntity leader = MakeMarkupTessEntity({0, 0, 0, 5, 5, 5}, {W(0), W(6)});
    // A block of kind 6 at (7, 8, 9) holding a text "AB" and a screen polyline (the behaviour is 0x18).
    const MarkupTessEntity block = MakeMarkupTessEntity(
        {7, 8, 9, 10, 10, 0, 0, 0, 3, 0, 0},
        {W(Code::Make(Code::kFaceBlock, 0)), W(1), W(Code::Make(Code::kFont, 1)), W(0), W(1),
         W(Code::Make(Code::kText, 1)), W(2), W(0), W(0), W(6), W(Code::Make(Code::kFaceBlock, 0)), W(0)},
        -1, {"AB"});
    for (const MarkupTessEntity& e : {markup, leader, block})
        scene.tessellations.push_back([e](PrcTestWriter& w) { WriteMarkupTessEntity(w, e, true); });
    if (withViews) {
        for (std::uint32_t k = 0; k < 2; ++k) {
            ViewFields view;
            view.id = 40 + k;
            view.references = {{504, 21 + 2 * k}};
            view.surface = [](PrcTestWriter& w) { WritePlaneSurface(w, 0, 0, 0); };
            view.annotationView = true;
            scene.views.push_back([view](PrcTestWriter& w) { WriteView(w, view); });
        }
    }
    return BuildPrcSceneFile(scene);
}

TestHostNode* ChildNamed(TestHostNode* node, const std::string& part) {
    for (TestHostNode* child : node->Children()) {
        const std::u16string& name = child->Name();
        if (std::string(name.begin(), name.end()).find(part) != std::string::npos)
            return child;
    }
    return nullptr;
}

std::uint32_t TypeWord(TestHostNode* node) {
    return static_cast<std::uint32_t>(node->GetParam(513, 0, 1));
}

TEST(MarkupSceneFileTest, MarkupsWithALeaderAndABlockReachTheHost) {
    // Fonts made while VORQ_VF_BOXES is 1 draw every character as a box.
    ScopedEnvVar boxes("VORQ_VF_BOXES", "1");
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    TestHost::ImportResult r = host.Import(MarkupFile(), "markups.prc");
    ASSERT_TRUE(r.matched);
    ASSERT_FALSE(r.scene->nodes.empty());
    TestHostNode* root = r.scene->nodes[0];
    TestHostNode* pmi = ChildNamed(root, "3D PMI");
    ASSERT_NE(pmi, nullptr) << TestHost::Dump(r);
    EXPECT_EQ(TypeWord(pmi) & 0x10002000u, 0x10002000u);
    ASSERT_EQ(pmi->Children().size(), 2u) << TestHost::Dump(r);

    // Type 9 with its leader: one mesh of the leader's line, the red polyline and the triangle.
    TestHostNode* withLeader = pmi->Children()[0];
    EXPECT_EQ(TypeWord(withLeader) & 0x10000080u, 0x10000080u);
    const auto* mesh = dynamic_cast<const TestHostMesh*>(withLeader->geometry);
    ASSERT_NE(mesh, nullptr) << TestHost::Dump(r, TestHost::DumpDetail::Full);
    EXPECT_EQ(mesh->pointCount, 4u + 3 + 2);
    EXPECT_EQ(mesh->lineCount, 3u + 1);
    EXPECT_EQ(mesh->triangleCount, 1u);
    EXPECT_EQ(std::vector<float>(mesh->lineColours, mesh->lineColours + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(mesh->Op95Values(), (std::vector<int>{1, 1201, 1203, 0, 1202, 2}));
    // Behaviour bit 4 of the file's tessellations.
    EXPECT_EQ(TypeWord(withLeader) & 0x4000u, 0x4000u);

    // Type 1 with a block of kind 6: no groups without a leader or earlier geometry; the text and the screen line
    // in one mesh at the anchor, flag 8 and no saved box.
    TestHostNode* withBlock = pmi->Children()[1];
    EXPECT_EQ(TypeWord(withBlock) & 0x10000208u, 0x10000208u);
    EXPECT_TRUE(withBlock->Children().empty());
    EXPECT_EQ(withBlock->savedBox, nullptr);
    EXPECT_EQ(std::vector<double>(withBlock->Matrix() + 12, withBlock->Matrix() + 15), (std::vector<double>{7, 8, 9}));
    const auto* blockMesh = dynamic_cast<const TestHostMesh*>(withBlock->geometry);
    ASSERT_NE(blockMesh, nullptr) << TestHost::Dump(r, TestHost::DumpDetail::Full);
    EXPECT_EQ(blockMesh->lineCount, 1u);
    EXPECT_EQ(blockMesh->triangleCount, 4u);
    EXPECT_EQ(blockMesh->pointCount, 8u + 2);
}

// One markup with one leader, each drawing one stippled line of length 20 with no line style.
std::vector<std::uint8_t> StippleFile() {
    PrcTestScene scene;
    scene.globals.colours = {{0.1, 0.1, 0.1}};
    scene.leaders.push_back([](PrcTestWriter& w) { WriteTessellatedLeader(w, 30, 1); });
    scene.markups.push_back([](PrcTestWriter& w) { WriteMarkupWithLeaders(w, 20, 9, {30}, 1); });
    scene.annotations.push_back([](PrcTestWriter& w) { WriteMarkupAnnotation(w, 21, 20); });
    const MarkupTessEntity stippled =
        MakeMarkupTessEntity({0, 0, 0, 20, 0, 0}, {W(Code::Make(Code::kLineStipple, 1)), W(0), W(0), W(0), W(6)});
    scene.tessellations.push_back([stippled](PrcTestWriter& w) { WriteMarkupTessEntity(w, stippled, true); });
    return BuildPrcSceneFile(scene);
}

// The line count of the first mesh with lines that vorq-host prints, or -1.
int FirstMeshLines(const std::string& dump) {
    const std::size_t at = dump.find(" lines=");
    return at == std::string::npos ? -1 : std::atoi(dump.c_str() + at + 7);
}

// The flag is read once per process: one vorq-host process per value.
TEST(MarkupSceneFileTest, TheLinePatternFlagDashesLeadersToo) {
    ScopedTempFolder folder;
    const std::string file = folder.Path() + "/stipple.prc", registry = folder.Path() + "/flags.reg";
    const std::vector<std::uint8_t> bytes = StippleFile();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
    std::fclose(out);
    int lines[2] = {-1, -1};
    for (int on = 0; on < 2; ++on) {
        std::FILE* reg = std::fopen(registry.c_str(), "w");
        ASSERT_NE(reg, nullptr);
        std::fprintf(reg,
                     "[HKEY_LOCAL_MACHINE\\Software\\Veltrin\\Calyxa Reader\\Tarvo\\FeatureState]\n"
                     "\"4410503\"=dword:%08x\n",
                     on);
        std::fclose(reg);
        const std::string command = "VORQ_REGISTRY=" + registry + " " + VORQ_HOST + " import " + file + " --plugin " +
                                    VORQ_PLUGIN + " 2>/dev/null";
        std::string out;
        if (std::FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
                out.append(buffer, n);
            EXPECT_EQ(pclose(p), 0);
        }
        lines[on] = FirstMeshLines(out);
        SCOPED_TRACE(out);
    }
    // Off: the markup's line in D dashes of the standard pattern and the leader's line solid; on: both dashed.
    ASSERT_GT(lines[0], 2);
    EXPECT_EQ(lines[1], 2 * (lines[0] - 1));
}

// The extent of a mesh's points on each axis: minimum x, y, z, maximum x, y, z.
std::vector<float> PointExtent(const HostMesh& mesh) {
    std::vector<float> e = {1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f};
    for (std::uint32_t i = 0; i < mesh.pointCount; ++i)
        for (int k = 0; k < 3; ++k) {
            e[k] = std::min(e[k], mesh.positions[3 * i + k]);
            e[3 + k] = std::max(e[3 + k], mesh.positions[3 * i + k]);
        }
    return e;
}

TEST(MarkupSceneFileTest, EachAnnotationViewFramesItsOwnMarkups) {
    ScopedEnvVar boxes("VORQ_VF_BOXES", "1");
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    TestHost::ImportResult r = host.Import(MarkupFile(true), "views.prc");
    ASSERT_TRUE(r.matched);
    TestHostNode* product = ChildNamed(r.scene->nodes[0], "PRODUCT VIEWS");
    ASSERT_NE(product, nullptr) << TestHost::Dump(r);
    TestHostNode* annotationViews = ChildNamed(product, "ANNOTATIONS VIEWS");
    ASSERT_NE(annotationViews, nullptr) << TestHost::Dump(r);
    ASSERT_EQ(annotationViews->Children().size(), 2u) << TestHost::Dump(r);
    // The boxes (0, 0, 0)-(5, 5, 5) and, in screen units, (0, 0, 0)-(17.14, 10, 0), each a tenth of its diagonal
    // away.
    const float d0 = 0.1f * std::sqrt(50.0f), w1 = 8.0f * 0.6f * 10.0f / 2.8f, d1 = 0.1f * std::hypot(w1, 10.0f);
    const std::vector<float> expected[2] = {{-d0, -d0, 0, 5 + d0, 5 + d0, 0}, {-d1, -d1, 0, w1 + d1, 10 + d1, 0}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        TestHostNode* view = annotationViews->Children()[k];
        const auto* frame = dynamic_cast<const TestHostMesh*>(view->geometry);
        ASSERT_NE(frame, nullptr) << TestHost::Dump(r, TestHost::DumpDetail::Full);
        EXPECT_GT(frame->lineCount, 4u);
        EXPECT_EQ(std::vector<float>(frame->lineColours, frame->lineColours + 3), (std::vector<float>{0, 1, 0}));
        const std::vector<float> extent = PointExtent(*frame);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(extent[i], expected[k][i], 1e-4) << i;
    }
}

} // namespace
