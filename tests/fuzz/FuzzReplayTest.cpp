// Every input a fuzzer crashed on, and every seed, through its target: it must end, without a crash. Under the
// sanitized build a memory fault or a leak fails the run.
#include "tests/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of folder/<target>, in name order.
std::vector<fs::path> Inputs(const std::string& folder, const std::string& target) {
    std::vector<fs::path> out;
    const fs::path dir = fs::path(VORQ_FUZZ_INPUTS) / folder / target;
    if (!fs::is_directory(dir))
        return out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SavedInputsEndWithoutACrash) {
    const FuzzTargetFunction target = FindFuzzTarget(GetParam());
    ASSERT_NE(target, nullptr);
    std::size_t replayed = 0;
    for (const char* folder : {"regressions", "seeds"}) {
        for (const fs::path& input : Inputs(folder, GetParam())) {
            SCOPED_TRACE(input.string());
            const std::vector<std::uint8_t> bytes = ReadBytes(input);
            target(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    // Each target has its seeds.
    EXPECT_GT(replayed, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values("primitives", "section", "qztess", "qzwire", "geometry", "import"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
