// The bridge's own growable arrays: RGB byte triples (the colour stack) and the face records of a cached host mesh.
#pragma once

#include "KvKernel/base/KvgArray.h"

#include <cstdint>

struct KvRgbTriple {
    std::uint8_t rgb[3];
};
static_assert(sizeof(KvRgbTriple) == 3, "an RGB triple is three bytes");

// RGB triples under the kernel growth rule; fresh storage is filled with 255 (white) before the old triples are
// copied into it.
class KvgArrayOfRgb {
public:
    KvgArrayOfRgb() = default;
    KvgArrayOfRgb(const KvgArrayOfRgb&) = delete;
    KvgArrayOfRgb& operator=(const KvgArrayOfRgb&) = delete;
    ~KvgArrayOfRgb() { Clear(); }

    // Appends a triple and answers its index.
    int AppendRgbTriple(const KvRgbTriple& colour);

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    const KvRgbTriple* GetData() const { return m_data; }
    KvRgbTriple& operator[](int index);
    // Drops the last triple (storage kept).
    void RemoveLast() {
        if (m_count)
            --m_count;
    }
    // Frees the storage; count and capacity 0.
    void Clear();

private:
    KvRgbTriple* m_data = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
};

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
