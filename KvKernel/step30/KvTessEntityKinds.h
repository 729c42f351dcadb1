// The twelve entity kinds of a face record's triangulated data and the layout of their index entries.
#pragma once

#include <cstdint>

// Flags of a face record's used entities. A face lists its kinds in this order, ascending by bit.
enum : std::uint16_t {
    kKvTessTriangles = 0x0002,
    kKvTessFans = 0x0004,
    kKvTessStrips = 0x0008,
    kKvTessOneNormalTriangles = 0x0020,
    kKvTessOneNormalFans = 0x0040,
    kKvTessOneNormalStrips = 0x0080,
    kKvTessTexturedTriangles = 0x0200,
    kKvTessTexturedFans = 0x0400,
    kKvTessTexturedStrips = 0x0800,
    kKvTessOneNormalTexturedTriangles = 0x2000,
    kKvTessOneNormalTexturedFans = 0x4000,
    kKvTessOneNormalTexturedStrips = 0x8000,
};

// Every kind that has entries; 0x0001, 0x0010, 0x0100 and 0x1000 have none.
inline constexpr std::uint16_t kKvTessAllEntityKinds = 0xEEEE;

// The kinds in walk order.
inline constexpr std::uint16_t kKvTessEntityKindOrder[12] = {
    kKvTessTriangles,
    kKvTessFans,
    kKvTessStrips,
    kKvTessOneNormalTriangles,
    kKvTessOneNormalFans,
    kKvTessOneNormalStrips,
    kKvTessTexturedTriangles,
    kKvTessTexturedFans,
    kKvTessTexturedStrips,
    kKvTessOneNormalTexturedTriangles,
    kKvTessOneNormalTexturedFans,
    kKvTessOneNormalTexturedStrips,
};

// A triangulated size entry: bits 0 to 29 a count, bit 30 the single-normal mark of one-normal fans and strips.
inline constexpr std::uint32_t kKvTessSizeMask = 0x3FFFFFFFu;
inline constexpr std::uint32_t kKvTessSingleNormalBit = 0x40000000u;

inline constexpr bool KvTessIsTriangleKind(std::uint16_t kind) {
    return (kind & 0x2222) != 0;
}
inline constexpr bool KvTessIsStripKind(std::uint16_t kind) {
    return (kind & 0x8888) != 0;
}
inline constexpr bool KvTessIsOneNormalKind(std::uint16_t kind) {
    return (kind & 0xE0E0) != 0;
}
inline constexpr bool KvTessIsTexturedKind(std::uint16_t kind) {
    return (kind & 0xEE00) != 0;
}

// Where the index entries of one entity (a triangle, fan or strip) stand, relative to its first entry. A vertex is
// (N, T x t, P); with a shared normal the entity starts with its one N and each vertex is (T x t, P).
struct KvTessEntityLayout {
    bool sharedNormal = false;
    std::uint32_t textures = 0; // t for the textured kinds, 0 otherwise

    // The layout of an entity of the kind whose size entry is the given one (triangle kinds: any entry).
    static KvTessEntityLayout For(std::uint16_t kind, std::uint32_t sizeEntry, std::uint32_t texturesPerVertex) {
        KvTessEntityLayout layout;
        layout.textures = KvTessIsTexturedKind(kind) ? texturesPerVertex : 0;
        if (KvTessIsOneNormalKind(kind))
            layout.sharedNormal = KvTessIsTriangleKind(kind) || (sizeEntry & kKvTessSingleNormalBit) != 0;
        return layout;
    }

    std::uint64_t VertexStart(std::uint64_t v) const {
        return sharedNormal ? 1 + v * (1 + std::uint64_t(textures)) : v * (2 + std::uint64_t(textures));
    }
    std::uint64_t NormalOffset(std::uint64_t v) const { return sharedNormal ? 0 : VertexStart(v); }
    std::uint64_t TextureOffset(std::uint64_t v, std::uint32_t layer) const {
        return VertexStart(v) + (sharedNormal ? 0 : 1) + layer;
    }
    std::uint64_t PointOffset(std::uint64_t v) const { return VertexStart(v) + (sharedNormal ? 0 : 1) + textures; }
    // Entries of an entity of n vertices.
    std::uint64_t Size(std::uint64_t n) const { return VertexStart(n); }
};
