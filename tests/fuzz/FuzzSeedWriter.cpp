// Writes the compressed tessellation seeds from the test encoder's meshes into the folder that
// VORQ_WRITE_FUZZ_SEEDS names (run by hand when the encoder changes; skipped otherwise).
#include "tests/support/QZTessTestEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(FuzzSeeds, WriteCompressedTessellationSeeds) {
    const char* folder = std::getenv("VORQ_WRITE_FUZZ_SEEDS");
    if (!folder || !*folder)
        GTEST_SKIP() << "VORQ_WRITE_FUZZ_SEEDS names no folder";
    struct Seed {
        const char* name;
        QZTestMesh mesh;
        QZTestEncodeOptions options;
    };
    Seed seeds[6] = {{"cube", MakeQZTestCube(), {}},         {"cube_plain", MakeQZTestCube(), {}},
                     {"cube_recalc", MakeQZTestCube(), {}},  {"grid_textured", MakeQZTestGrid(3), {}},
                     {"grid_coloured", MakeQZTestGrid(2), {}}, {"cube_7030", MakeQZTestCube(), {}}};
    seeds[1].options.huffman = false;
    seeds[2].options.recalculateNormals = true;
    seeds[2].options.recalculationFlags = 3;
    seeds[3].options.faces.resize(1);
    seeds[3].options.faces[0].textured = true;
    seeds[3].options.uvQuantum = 1.0 / 64;
    seeds[4].options.faces.resize(1);
    seeds[4].options.faces[0].coloured = true;
    seeds[4].options.faces[0].lineAttributePerTriangle = true;
    seeds[4].options.behaviours = true;
    seeds[5].options.version = 7030;
    // The target's first byte picks the version: 0 for 8137, 6 for 6100 (its table), which reads as before 7031.
    for (const Seed& seed : seeds) {
        PrcTestWriter writer;
        WriteQZTessHeader(writer, EncodeQZTess(seed.mesh, seed.options).header);
        const std::vector<std::uint8_t> bits = writer.Finish();
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.put(static_cast<char>(seed.options.version >= 7031 ? 0 : 6));
        out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
        ASSERT_TRUE(out.good()) << seed.name;
    }
}

} // namespace
