// The face records of a cached host mesh, in a kernel array.
#pragma once

#include "KvKernel/base/KvgArray.h"

#include <cstdint>

// One face record of a cached host mesh: 24 bytes.
struct KvJ5MeshFaceRecord {
    std::uint32_t face = 0;
    std::uint16_t lineStyle = 0;
    std::uint32_t graphics[3] = {};
    std::uint16_t behaviour = 0;
};
static_assert(sizeof(KvJ5MeshFaceRecord) == 24, "face records are 24 bytes");

class KvJ5MeshFaceRecords : public KvgArray<KvJ5MeshFaceRecord> {
public:
    using KvgArray::KvgArray;
};
