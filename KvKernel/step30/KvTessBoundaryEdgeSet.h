// Boundary edges of the triangles of face records, and their chaining into boundary wires.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

// An edge between two coordinate offsets (a < b) and the one or two faces it borders (face 2 0xFFFFFFFF for one).
struct KvTessBoundaryEdge {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t face1 = 0;
    std::uint32_t face2 = 0xFFFFFFFFu;
};

// By point a, then point b, as signed 32-bit values.
int CompareTessBoundaryEdges(const KvTessBoundaryEdge& x, const KvTessBoundaryEdge& y);

class KvgArrayOfTessBoundaryEdge : public KvgArray<KvTessBoundaryEdge, 0x0FFFFFFFu> {
public:
    using KvgArray::KvgArray;
};

class KvTessBoundaryEdgeSet {
public:
    // The candidates become the edges bordering the face, in edge order, all unused; their number.
    std::uint32_t SelectFaceEdges(std::uint32_t capacityHint, std::uint32_t face);
    // The next chain of candidates: its points appended to the list and counted. e is the end to go on from (-1
    // for a new chain) and becomes the chain's end (-1 after a closed chain). 0, or -1 when no chain is left.
    int NextChain(KvgArrayOfUInt& points, std::uint32_t& count, std::int64_t& e, bool& closed);

    KvgArrayOfTessBoundaryEdge edges;
    KvgArrayOfByte used;
    KvgArrayOfUInt candidates;
    std::uint32_t remaining = 0;
};
