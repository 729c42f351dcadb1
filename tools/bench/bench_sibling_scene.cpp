// Imports scenes of 1,000, 10,000 and 100,000 sibling items (made by the test writer) through the plug-in in the
// test host; prints the time per item, which stays the same when the import is linear in the scene's size.
#include "platform/testhost/TestHost.h"
#include "tests/support/PrcSceneFile.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A part of `count` poly-B-rep items, none of them tessellated: each becomes one node under the part's node.
std::vector<std::uint8_t> SiblingScene(std::uint32_t count) {
    PrcTestScene scene;
    for (std::uint32_t i = 0; i < count; ++i)
        scene.items.push_back([i](PrcTestWriter& w) { WritePolyBrepItem(w, 100 + i, 0); });
    return BuildPrcSceneFile(scene);
}

} // namespace

int main(int argc, char** argv) {
    std::string plugin = VORQ_PLUGIN;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--plugin=", 0) == 0)
            plugin = a.substr(9);
    }
    TestHost host;
    std::string error;
    if (!host.Open(plugin, &error)) {
        std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
        return 1;
    }
    for (std::uint32_t count : {1000u, 10000u, 100000u}) {
        const std::vector<std::uint8_t> bytes = SiblingScene(count);
        double best = 1e30;
        std::size_t nodes = 0;
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            TestHost::ImportResult result = host.Import(bytes, "siblings.prc");
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            nodes = result.scene ? result.scene->nodes.size() : 0;
        }
        std::printf("%7u siblings  import %8.4f s (%zu nodes)  %6.2f us per item\n", count, best, nodes,
                    best / count * 1e6);
    }
    return 0;
}
