// Views in whole files from the test writer, imported by vorq-host in a process of its own and judged on the
// scene dump: view groups, cameras from scene display parameters and annotation planes, and the view states.
#include "support/CommandOutput.h"
#include "support/PrcPmiStreams.h"
#include "support/PrcSceneFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The PRC base of an entity without graphics: no attributes, the name, the identifiers.
void WriteBase(PrcTestWriter& w, const std::string& name, std::uint32_t id) {
    w.WriteUnsignedInteger(0);
    w.WriteName(name);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(id);
}

// Scene display parameters (741) with their type code: active, a camera (742), nothing else.
void WriteSceneWithCamera(PrcTestWriter& w, std::uint32_t id, bool orthographic, const std::vector<double>& position,
                          const std::vector<double>& lookAt, double x, double y) {
    w.WriteUnsignedInteger(741);
    WriteBase(w, "scene", id);
    w.WriteBoolean(true); // active
    w.WriteUnsignedInteger(0);
    w.WriteBits(1, 1);
    w.WriteUnsignedInteger(742);
    WriteBase(w, "camera", id + 1);
    w.WriteBoolean(orthographic);
    WriteVector(w, position[0], position[1], position[2]);
    WriteVector(w, lookAt[0], lookAt[1], lookAt[2]);
    WriteVector(w, 0, 1, 0);
    for (double value : {x, y, 1.0, 0.5, 100.0, 1.0})
        w.WriteDouble(value);
    w.WriteBits(0, 1);         // no rotation centre
    w.WriteUnsignedInteger(0); // clipping planes
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(false); // late flag
}

// A linked item (204) on the item of the unique id whose graphics hide it.
void WriteHidingLinkedItem(PrcTestWriter& w, std::uint32_t id, std::uint32_t itemId) {
    w.WriteUnsignedInteger(204);
    WriteStepHead(w, "", id, KvgSerialization::kCurrentVersion, 0);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(true);
    WriteRef(w, 237, itemId);
    w.WriteBoolean(false);
    for (bool flag : {true, false, true, false})
        w.WriteBoolean(flag);
    WriteNoUserData(w);
}

std::string RunHost(const std::vector<std::uint8_t>& file, const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    const std::string out =
        ReadCommandOutput(std::string(VORQ_HOST) + " import " + path + " --plugin " + VORQ_PLUGIN + " 2>/dev/null");
    std::remove(path.c_str());
    return out;
}

bool Has(const std::string& dump, const std::string& text) {
    return dump.find(text) != std::string::npos;
}

} // namespace

TEST(ViewSceneFileTest, CamerasAndViewStatesOfAFile) {
    PrcTestScene scene;
    scene.items.push_back([](PrcTestWriter& w) { WritePolyBrepItem(w, 10, 0); });
    scene.linkedItems.push_back([](PrcTestWriter& w) { WriteHidingLinkedItem(w, 20, 10); });
    // A perspective view at (0, 0, 10), an orthographic one with angles 4 and 6, an annotation view facing its
    // plane whose linked item hides the item.
    scene.views.push_back([](PrcTestWriter& w) {
        ViewFields v;
        v.id = 30;
        v.scene = [](PrcTestWriter& s) { WriteSceneWithCamera(s, 40, false, {0, 0, 10}, {0, 0, 0}, 0.5, 0.7); };
        WriteView(w, v);
    });
    scene.views.push_back([](PrcTestWriter& w) {
        ViewFields v;
        v.id = 31;
        v.scene = [](PrcTestWriter& s) { WriteSceneWithCamera(s, 50, true, {0, 0, 10}, {0, 0, 0}, 4, 6); };
        WriteView(w, v);
    });
    scene.views.push_back([](PrcTestWriter& w) {
        ViewFields v;
        v.id = 32;
        v.references = {{204, 20}};
        v.surface = [](PrcTestWriter& s) { WritePlaneSurface(s, 0, 0, 0); };
        v.annotationView = true;
        WriteView(w, v);
    });
    const std::string dump = RunHost(BuildPrcSceneFile(scene), "views.prc");
    ASSERT_TRUE(Has(dump, "PRODUCT VIEWS")) << dump;
    EXPECT_TRUE(Has(dump, "ANNOTATIONS VIEWS")) << dump;
    EXPECT_FALSE(Has(dump, "3D PMI")) << dump;
    // Three cameras, each registered with the host's view state.
    EXPECT_TRUE(Has(dump, "502=0.2")) << dump;
    EXPECT_TRUE(Has(dump, "502=0.125")) << dump;
    EXPECT_TRUE(Has(dump, "502=3.4")) << dump;
    // The annotation view's state holds the hidden item; the others do not.
    std::vector<std::string> lines;
    for (size_t at = dump.find("\nview node#"); at != std::string::npos; at = dump.find("\nview node#", at + 1))
        lines.push_back(dump.substr(at + 1, dump.find('\n', at + 1) - at - 1));
    ASSERT_EQ(lines.size(), 3u) << dump;
    EXPECT_FALSE(Has(lines[0], " vis=0")) << lines[0];
    EXPECT_FALSE(Has(lines[1], " vis=0")) << lines[1];
    EXPECT_TRUE(Has(lines[2], " vis=0")) << lines[2];
    // Outside the views the item is shown, and every view and group node is hidden.
    EXPECT_TRUE(Has(dump, "\"mesh.")) << dump;
    EXPECT_TRUE(Has(dump, "100=1 513=0x20700000")) << dump;
    EXPECT_FALSE(Has(dump, "100=1 513=0x1001")) << dump;
    EXPECT_FALSE(Has(dump, "100=1 513=0x1008")) << dump;
}
