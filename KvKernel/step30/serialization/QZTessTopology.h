// Vertex, edge, normal and (u, v) records of the compressed tessellation decoder; vertices are addressed by point
// index, the other records come from the decoder's block pools.
#pragma once

#include "KvKernel/step30/serialization/QZTessGeometry.h"

#include <cstdint>

struct QZTessEdge {
    // The triangle bordering the edge on one side, with its face index; triangle -1 when the slot is empty.
    struct Slot {
        std::int32_t triangle = -1;
        std::int32_t face = -1;
    };
    static constexpr std::uint8_t kPushed = 0x01;

    std::int32_t endA = -1; // the end with the lower point index
    std::int32_t endB = -1;
    Slot slots[2];
    std::uint8_t flags = 0;
};

// Edge list of a vertex: ends with a node whose edge is null.
struct QZTessEdgeNode {
    QZTessEdge* edge = nullptr;
    QZTessEdgeNode* next = nullptr;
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

// One normal of a vertex. A record decoded from angles is an own record (back-reference -1); a repeat names an
// earlier own record.
struct QZTessNormal {
    PrcPt normal;
    QZTessNormal* next = nullptr;
    QZTessNormal* previous = nullptr;
    std::int32_t corner = -1; // -1 while empty
    std::int32_t backReference = -1;
    std::uint8_t orientation = 0;
    std::uint8_t used = 0;
    std::uint8_t severalNormals = 0;     // first record only: 0 = every corner repeats the first normal
    QZTessNormal* previousOwn = nullptr; // own records: the own record before this one
    // First record only: the list's last record, its most recent own record and the number of own records.
    QZTessNormal* last = nullptr;
    QZTessNormal* lastOwn = nullptr;
    std::uint32_t ownCount = 0;
};

struct QZTessVertex {
    QZTessEdgeNode edges;
    QZTessEdgeNode* edgeTail = nullptr; // the list's terminal node
    std::uint32_t edgeCount = 0;
    QZTessNormal firstNormal;
    QZTessUVNode* uvList = nullptr;
    std::int32_t pointIndex = -1;
    std::uint8_t decoded = 0;
};
