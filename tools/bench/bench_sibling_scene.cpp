// Imports scenes of 1,000, 10,000 and 100,000 sibling items (made by the test writer) through the plug-in in the
// test host; prints the time per item, which stays the same when the import is linear in the scene's size, and
// the spread of the three (the largest per-item time over the smallest). Each size is imported until about a
// million items have gone through, so that the small scenes' best time is not one of a few short runs.
#include "platform/testhost/TestHost.h"
#include "tests/support/PrcSceneFile.h"

#include <algorithm>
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
    double fastest = 1e30, slowest = 0.0;
    for (std::uint32_t count : {1000u, 10000u, 100000u}) {
        const std::vector<std::uint8_t> bytes = SiblingScene(count);
        double best = 1e30;
        std::size_t nodes = 0;
        const std::uint32_t rounds = std::max(3u, 1000000u / count);
        for (std::uint32_t round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            TestHost::ImportResult result = host.Import(bytes, "siblings.prc");
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            nodes = result.scene ? result.scene->nodes.size() : 0;
        }
        std::printf("%7u siblings  import %8.4f s (%zu nodes)  %6.2f us per item\n", count, best, nodes,
                    best / count * 1e6);
        fastest = std::min(fastest, best / count);
        slowest = std::max(slowest, best / count);
    }
    std::printf("per-item spread %.2f (largest over smallest)\n", slowest / fastest);
    return 0;
}
