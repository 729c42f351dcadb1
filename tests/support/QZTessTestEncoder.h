// Test-only encoder of the compressed 3D tessellation (PRC type 173): it visits a known mesh in the decoder's
// order (seeds, edges pushed by masks, depth first) and writes the header with all its coded arrays. It uses plain
// double maths throughout; what it predicts of the decoder stays within rounding of it.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "tests/support/PrcTestWriter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct QZTestMesh {
    struct Triangle {
        std::array<std::uint32_t, 3> v{};
        std::int32_t face = 0;
        std::array<std::array<double, 3>, 3> normal{};     // per corner, unit length
        std::array<std::array<double, 2>, 3> uv{};         // per corner, on textured faces
        std::array<std::array<std::uint8_t, 4>, 3> rgba{}; // per corner, on coloured faces
        std::uint16_t lineAttribute = 0;                   // on faces with a line attribute per triangle
    };
    std::vector<std::array<double, 3>> points;
    std::vector<Triangle> triangles;
};

// Per face entry.
struct QZTestFaceOptions {
    bool coloured = false;
    bool lineAttributePerTriangle = false;
    std::uint16_t lineAttribute = 0; // the face's one line attribute
    bool textured = false;
    std::int8_t behaviour = 1;
};

struct QZTestEncodeOptions {
    std::uint32_t version = KvgSerialization::kCurrentVersion; // from 7031 on the header holds the origin
    bool isCalculated = true;
    bool hasFaces = true;
    double tolerance = 1e-3;
    bool huffman = true; // Huffman-code every array that may be
    bool recalculateNormals = false;
    std::uint32_t angleBits = 12;
    double smoothingAngle = 40.0;
    std::uint8_t recalculationFlags = 0;
    std::vector<bool> singleNormal;       // by face index value
    std::vector<QZTestFaceOptions> faces; // by face entry
    bool colourAlpha = false;
    double uvQuantum = 0.0;
    bool behaviours = false;
};

// Everything the header holds, in the order it is written; tests may alter it before writing.
struct QZTestHeader {
    bool isCalculated = true;
    bool hasFaces = true;
    double tolerance = 1e-3;
    std::uint32_t version = KvgSerialization::kCurrentVersion;
    std::array<float, 3> origin{};
    bool coordinatesHuffman = true;
    std::vector<std::int32_t> coordinates;
    bool masksHuffman = true;
    std::vector<std::uint8_t> masks;
    bool faceIndexesHuffman = true;
    std::vector<std::int32_t> faceIndexes;
    std::vector<bool> reuseFlags;
    std::vector<std::uint32_t> reusedIndexes;
    bool recalculateNormals = false;
    std::uint32_t angleBits = 12;
    std::vector<bool> normalBits;
    bool anglesHuffman = true;
    std::vector<std::uint16_t> angles;
    std::vector<bool> singleNormal; // by face index value
    std::vector<bool> orientation;  // by triangle
    double smoothingAngle = 40.0;
    std::uint8_t recalculationFlags = 0;
    bool hasColours = false;
    std::vector<bool> faceColour; // by face entry
    bool colourBytesHuffman = true;
    std::vector<std::uint8_t> colourBytes;
    bool hasLineAttributeFlags = false;
    std::vector<bool> faceLineAttribute;
    bool lineValuesHuffman = true;
    std::vector<std::uint16_t> lineValues;
    bool hasTexture = false;
    std::vector<bool> uvReuseBits;
    std::vector<std::uint32_t> uvReuseIndexes;
    double uvQuantum = 0.0;
    std::vector<float> uvRawValues;
    std::vector<std::int32_t> uvQuantisedValues;
    bool allTextured = false;
    std::vector<bool> faceTextured;
    bool hasBehaviours = false;
    bool behavioursHuffman = true;
    std::vector<std::int8_t> behaviours;
};

// What the encoder knows of the decoded mesh.
struct QZTestEncoding {
    QZTestHeader header;
    std::vector<std::uint32_t> meshVertexOfPoint;      // by decoded point index
    std::vector<std::uint32_t> meshTriangleOfTriangle; // by decoding order
    std::uint32_t seeds = 0;
    std::uint32_t grown = 0;
    std::uint32_t dropped = 0;
    std::uint32_t reusedVertices = 0;
};

// Visits the mesh as the decoder will and fills the header.
QZTestEncoding EncodeQZTess(const QZTestMesh& mesh, const QZTestEncodeOptions& options);
// A damaged header: at the named field the writer puts these bits instead and stops. Fields: "origin",
// "coordinates", "masks", "faceIndexes", "reuseFlags", "reusedIndexes", "normals", "normalBits", "angles",
// "colours", "lineValues", "texture", "uvReuseIndexes", "uvValues", "behaviours".
struct QZTestCut {
    std::string field;
    std::function<void(PrcTestWriter&)> write;
};

// Writes the header fields, from the is-calculated Boolean on (the entity's type code is the caller's).
void WriteQZTessHeader(PrcTestWriter& out, const QZTestHeader& header, const QZTestCut* cut = nullptr);

// Test meshes.
// The unit cube, faces 0 to 5 = -X, +X, -Y, +Y, -Z, +Z, two triangles each, corner normals the outward axes.
QZTestMesh MakeQZTestCube();
// n x n unit squares in the z = 0 plane, two triangles each, one face 0, normals +Z, uv = (x, y) / n.
QZTestMesh MakeQZTestGrid(std::uint32_t n);
