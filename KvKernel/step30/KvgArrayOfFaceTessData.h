// The face record array of a 3D tessellation: records built and destroyed in place.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/KvFaceTessData.h"

#include <cstdint>

class KvgArrayOfFaceTessData : public KvgArray<KvFaceTessData> {
public:
    using KvgArray::KvgArray;

    // When n exceeds the capacity: new storage of exactly n default records, the current ones assigned into it in
    // order. The count is left to the caller.
    void Grow(std::uint32_t n) { Reserve(n); }
    // Takes over the other array's storage and count, destroying the records held before.
    void Attach(KvgArrayOfFaceTessData&& storage) { *this = static_cast<KvgArrayOfFaceTessData&&>(storage); }
    // Destroys the records and frees the storage.
    void Free() { Clear(); }
};
