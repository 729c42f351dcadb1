// Corner normals of the compressed tessellation: repeats of a vertex's earlier normals, or two quantised angles
// in a frame built from the triangle.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/serialization/QZBitSequence.h"
#include "KvKernel/step30/serialization/QZTessTopology.h"

#include <cstdint>

// Process-wide bit count n (1 to 15) of the quantised angles, set when a header is read; the largest angle value
// 2^n - 1 stands for a right angle.
void SetNormalAngleBits(std::uint32_t bits);
std::uint32_t GetNormalAngleBits();
std::uint32_t GetNormalAngleMax();

// The normal of one corner on the normals of the vertex of the given index; further own normals are appended to
// the decoder's table of them. p0, p1 and p2 are the points of lo, hi and new of the triangle whichever corner is
// decoded; the angle cursor advances past the angles taken. The normal comes with the corner's reference to it
// (the vertex index, or kQZTessOwnRef and the own normal's index). 0, or -1 when a control bit or angles are
// missing, a repeat names no earlier normal or the frame is degenerate.
int DecodeCornerNormalFromBits(QZTessVertexNormals& vertex, std::uint32_t vertexIndex, KvgArray<QZTessNormal>& own,
                               const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, QZBitSequence& bits,
                               const std::uint16_t* angles, std::uint32_t& cursor, std::uint32_t end, PrcPt& normal,
                               std::uint32_t& ref);
// The same, inline where the vertex has one normal that all its corners repeat (no bit to read).
inline int DecodeCornerNormal(QZTessVertexNormals& vertex, std::uint32_t vertexIndex, KvgArray<QZTessNormal>& own,
                              const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, QZBitSequence& bits,
                              const std::uint16_t* angles, std::uint32_t& cursor, std::uint32_t end, PrcPt& normal,
                              std::uint32_t& ref) {
    if (vertex.ownCount != 0 && !(vertex.ownCount & QZTessVertexNormals::kSeveral)) {
        normal = vertex.first;
        ref = vertexIndex;
        return 0;
    }
    return DecodeCornerNormalFromBits(vertex, vertexIndex, own, p0, p1, p2, bits, angles, cursor, end, normal, ref);
}

// The unit normal of angles a and b in the triangle's frame; sign bit 0 negates the X part, sign bit 1 the Y part.
int DecodeQuantisedNormal(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation,
                          std::uint32_t signs, std::uint16_t a, std::uint16_t b, QZTessNormal& record);
