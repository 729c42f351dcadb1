// Texture coordinates of the compressed tessellation: per triangle corner a repeat of a (u, v) stored for its
// vertex, or a new one as raw floats or as a quantised offset from the mean of the triangle's known corners.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/serialization/QZBitArray.h"
#include "KvKernel/step30/serialization/QZTessTopology.h"

#include <cstdint>

class KvQZDeserialization;

struct QZTessTextureSection {
    KvgArrayOfDouble rawValues; // used when the quantum is 0
    QZBitArray reuseBits;       // one bit per corner, in decoding order
    KvgArrayOfUInt reuseIndexes;
    double quantum = 0.0;
    QZBitArray widthBits; // Huffman-coded widths of the quantised values
    KvgArrayOfInt quantisedValues;
};

// Reads the section. 0; -1 when the widths fail to decode (no quantised values then); -2 when a field cannot be
// read or a count is more than the stream can hold.
int ReadTextureSection(QZTessTextureSection& section, KvQZDeserialization& stream);

// The (u, v) of the corners lo, hi and new of one triangle with the given layer count, appended to the texture
// list corner after corner; the cursors run over the reuse indexes and the values from triangle to triangle.
// 0, or -1 when a reuse names no stored value, a new value repeats a stored one, or the section runs out.
int DecodeTriangleUV(QZTessTextureSection& section, QZTessVertex& lo, QZTessVertex& hi, QZTessVertex& added,
                     std::uint32_t layers, std::uint32_t& reuseCursor, std::uint32_t& valueCursor,
                     KvgArrayOfDouble& textures);

// Appends the chain to the vertex's list unless an equal one is there: found is its position, or -1 when added.
int AddVertexUV(QZTessVertex& vertex, QZTessUV* chain, std::int32_t& found);

// Equal when both chains have as many records and every u and v agree within single-precision tolerance.
bool UVChainsEqual(const QZTessUV* a, const QZTessUV* b);
