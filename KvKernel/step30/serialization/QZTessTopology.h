// Vertex, edge, normal and (u, v) records of the compressed tessellation decoder. Edges, vertex states and normal
// records live in tables of the decoder addressed by index; (u, v) records come from the decoder's block pools.
#pragma once

#include "KvKernel/step30/serialization/QZTessGeometry.h"

#include <cstdint>

// No record: the end of a list.
inline constexpr std::uint32_t kQZTessNone = 0xFFFFFFFFu;

// An edge and its place in the edge lists of its two ends. The ends are kept as their exclusive or: an edge is
// always reached through the list of one of its ends, which gives the other. The top bits of the two links hold
// the flags, so edge indices stay below 2^30 (the edge table's capacity is below that).
struct QZTessEdge {
    static constexpr std::uint32_t kFlag = 0x80000000u;         // in A: pushed to grow across; in B: a second triangle
    static constexpr std::uint32_t kBorderedFlag = 0x40000000u; // in A: a first triangle borders the edge
    static constexpr std::uint32_t kLink = 0x3FFFFFFFu;
    static constexpr std::uint32_t kNoLink = kLink;

    std::uint32_t ends;    // the point index of end A (the lower) exclusive-or that of end B
    std::uint32_t nextAtA; // the next edge in the list of end A, and the flags of A
    std::uint32_t nextAtB; // the next edge in the list of end B, and the flag of B

    // The end that is not the given one (the end itself for an edge from a point to itself).
    std::uint32_t OtherEnd(std::uint32_t end) const { return ends ^ end; }
    // The link of the given end's list: A's when the end is the lower one.
    std::uint32_t& LinkAt(std::uint32_t end) { return end <= OtherEnd(end) ? nextAtA : nextAtB; }
    std::uint32_t NextAt(std::uint32_t end) const { return (end <= OtherEnd(end) ? nextAtA : nextAtB) & kLink; }
    bool IsPushed() const { return (nextAtA & kFlag) != 0; }
    bool IsBordered() const { return (nextAtA & kBorderedFlag) != 0; }
    bool HasSecondTriangle() const { return (nextAtB & kFlag) != 0; }
};

// An edge to grow across and the triangle that pushed it: the only triangle bordering it when it is taken (an
// edge that has a second triangle by then is dropped).
struct QZTessPush {
    std::uint32_t edge;
    std::uint32_t triangle;
};

// One own normal beyond a vertex's first: decoded from angles, the one before it among the vertex's own normals
// (kQZTessNone: the first normal).
struct QZTessNormal {
    PrcPt normal;
    std::uint32_t previousOwn = kQZTessNone;
};

// A corner keeps which normal it has: the first normal of a vertex (the vertex index) or, with this bit set, a
// further own normal (its index in the table of them).
inline constexpr std::uint32_t kQZTessOwnRef = 0x80000000u;

// The normals of a vertex: its first normal, the most recent of its further own normals and how many own normals
// it has (0 before its first corner).
struct QZTessVertexNormals {
    static constexpr std::uint32_t kSeveral = 0x80000000u; // in ownCount: corners do not all repeat the first

    PrcPt first;
    std::uint32_t lastOwn;
    std::uint32_t ownCount;
};

// One (u, v) of a vertex; next is the record of the next texture layer.
struct QZTessUV {
    double u = 0.0;
    double v = 0.0;
    QZTessUV* next = nullptr;
};

struct QZTessUVNode {
    QZTessUV* uv = nullptr;
    QZTessUVNode* next = nullptr;
};

// The (u, v) records of a vertex.
struct QZTessVertex {
    QZTessUVNode* uvList = nullptr;
};
