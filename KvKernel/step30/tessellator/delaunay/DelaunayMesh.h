// The face triangulator's mesh records and the oriented handles that walk them, with their tagged link words.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 8, "the triangulator's link words are 8-byte pointers");

// A link word: a record address with tags in its two low bits.
using DelaunayWord = std::uintptr_t;

// Bits a link word carries beside its address: edge number, subsegment side, periodic tags, mark bits.
inline constexpr DelaunayWord kDelaunayTagBits = 3;

// Pool items start on 8-byte boundaries, so an address leaves its two low bits free for tags.
static_assert(kDelaunayTagBits < 8, "the tags fit below the 8-byte item alignment");

// Mark of a vertex that was freed or dropped as a duplicate.
inline constexpr std::int32_t DeadVertexMark = static_cast<std::int32_t>(0xC0000000u);

// Nine words: the three neighbours (encoded oriented triangles), the three corners (vertex addresses with
// periodic tags) and the three subsegment links (encoded oriented subsegments; bit 1 of the first is the infected
// flag, bit 1 of the second the outside side mark). Corner k is the apex of edge k.
struct DelaunayTriangle {
    DelaunayWord neighbours[3];
    DelaunayWord corners[3];
    DelaunayWord subsegments[3];
};
static_assert(sizeof(DelaunayTriangle) == 72, "a triangle record takes nine words");

// Six words and a marker: the adjoining subsegments along the constraint, the two endpoints and the triangles on
// each side (encoded oriented triangles). Seen from side s, the origin is endpoint s.
struct DelaunaySubsegment {
    DelaunayWord adjacent[2];
    DelaunayWord endpoints[2];
    DelaunayWord triangles[2];
    std::int32_t marker;
};
static_assert(sizeof(DelaunaySubsegment) == 56, "a subsegment record takes six words and a marker");

// The scaled (u, v) position of a sample, its 3D point, its indices in the face's point pool and its serial.
struct DelaunayVertex {
    double x;
    double y;
    double point[3];
    std::int32_t normalIndex;
    std::int32_t pointIndex;
    std::int32_t mark;
};
static_assert(offsetof(DelaunayVertex, mark) == 48, "the mark follows six words of coordinates");
static_assert(sizeof(DelaunayVertex) == 56, "a vertex record takes seven words");
static_assert(alignof(DelaunayTriangle) <= 8 && alignof(DelaunaySubsegment) <= 8 && alignof(DelaunayVertex) <= 8,
              "8-byte pool items hold every record");

// Edge k runs from corner nextIndex[k] to corner previousIndex[k].
inline constexpr int kNextIndex[3] = {1, 2, 0};
inline constexpr int kPreviousIndex[3] = {2, 0, 1};

// The vertex address of a corner word, its tags masked off.
inline DelaunayVertex* VertexOfWord(DelaunayWord word) {
    return reinterpret_cast<DelaunayVertex*>(word & ~kDelaunayTagBits);
}
inline DelaunayWord WordOfVertex(const DelaunayVertex* vertex) {
    return reinterpret_cast<DelaunayWord>(vertex);
}
// A corner word of 0 to 3 stands for the vertex at infinity of a hull triangle.
inline bool IsAbsentCorner(DelaunayWord word) {
    return word <= kDelaunayTagBits;
}

// One edge of a triangle: its base edge. Origin, destination and apex run counterclockwise from it.
struct OrientedTriangle {
    DelaunayTriangle* triangle = nullptr;
    int edge = 0;

    bool operator==(const OrientedTriangle& other) const { return triangle == other.triangle && edge == other.edge; }
    bool operator!=(const OrientedTriangle& other) const { return !(*this == other); }

    DelaunayWord Encode() const { return reinterpret_cast<DelaunayWord>(triangle) | static_cast<DelaunayWord>(edge); }
    static OrientedTriangle Decode(DelaunayWord word) {
        return {reinterpret_cast<DelaunayTriangle*>(word & ~kDelaunayTagBits), static_cast<int>(word & 3)};
    }

    // The same edge seen from the neighbour across it.
    OrientedTriangle Opposite() const { return Decode(triangle->neighbours[edge]); }
    OrientedTriangle NextEdge() const { return {triangle, kNextIndex[edge]}; }
    OrientedTriangle PreviousEdge() const { return {triangle, kPreviousIndex[edge]}; }

    DelaunayWord OriginWord() const { return triangle->corners[kNextIndex[edge]]; }
    DelaunayWord DestinationWord() const { return triangle->corners[kPreviousIndex[edge]]; }
    DelaunayWord ApexWord() const { return triangle->corners[edge]; }
    DelaunayVertex* Origin() const { return VertexOfWord(OriginWord()); }
    DelaunayVertex* Destination() const { return VertexOfWord(DestinationWord()); }
    DelaunayVertex* Apex() const { return VertexOfWord(ApexWord()); }
    void SetOrigin(DelaunayWord word) const { triangle->corners[kNextIndex[edge]] = word; }
    void SetDestination(DelaunayWord word) const { triangle->corners[kPreviousIndex[edge]] = word; }
    void SetApex(DelaunayWord word) const { triangle->corners[edge] = word; }
};

// Each of two edges becomes the other's neighbour.
inline void Bond(const OrientedTriangle& a, const OrientedTriangle& b) {
    a.triangle->neighbours[a.edge] = b.Encode();
    b.triangle->neighbours[b.edge] = a.Encode();
}

// A subsegment and the side it is seen from.
struct OrientedSubsegment {
    DelaunaySubsegment* subsegment = nullptr;
    int side = 0;

    DelaunayWord Encode() const { return reinterpret_cast<DelaunayWord>(subsegment) | static_cast<DelaunayWord>(side); }
    static OrientedSubsegment Decode(DelaunayWord word) {
        return {reinterpret_cast<DelaunaySubsegment*>(word & ~kDelaunayTagBits), static_cast<int>(word & 1)};
    }
    DelaunayVertex* Origin() const { return VertexOfWord(subsegment->endpoints[side]); }
    DelaunayVertex* Destination() const { return VertexOfWord(subsegment->endpoints[1 - side]); }
};

// The subsegment link of a triangle edge.
inline OrientedSubsegment SubsegmentOf(const OrientedTriangle& t) {
    return OrientedSubsegment::Decode(t.triangle->subsegments[t.edge]);
}

// Writes a subsegment link into a triangle edge, keeping bit 1 of the word it replaces (the infected flag and
// the side mark live there).
inline void WriteSubsegmentLink(const OrientedTriangle& t, const OrientedSubsegment& s) {
    DelaunayWord& slot = t.triangle->subsegments[t.edge];
    slot = (slot & 2) | s.Encode();
}
