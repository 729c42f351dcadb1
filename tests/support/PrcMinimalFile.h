// The smallest valid PRC file, written with the test-only PRC writer: a header, no file structure, and a model-file
// section with a unit and no root.
#pragma once

#include <cstdint>
#include <vector>

struct PrcMinimalFileOptions {
    std::uint32_t minimalVersion = 8137;
    std::uint32_t authoringVersion = 8137;
    bool unitFromCad = true;
    double unit = 1.0;
};

std::vector<std::uint8_t> BuildMinimalPrcFile(const PrcMinimalFileOptions& options = {});
