// The smallest valid PRC file, written with the test-only PRC writer: a header, no file structure, and a model-file
// section with a unit and no root.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"

#include <cstdint>
#include <vector>

struct PrcMinimalFileOptions {
    std::uint32_t minimalVersion = KvgSerialization::kCurrentVersion;
    std::uint32_t authoringVersion = KvgSerialization::kCurrentVersion;
    bool unitFromCad = true;
    double unit = 1.0;
};

std::vector<std::uint8_t> BuildMinimalPrcFile(const PrcMinimalFileOptions& options = {});
