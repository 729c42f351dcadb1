// Known meshes written by the test encoder and read back by the compressed tessellation reader; every result is
// judged against the mesh, never against another decode.
#include "tests/support/QZTessTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "QZTessMeshChecks.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvTessEntityKinds.h"
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"
#include "KvKernel/step30/serialization/QZTessGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

using qzvec::Cross;
using qzvec::Dot;
using qzvec::Length;
using qzvec::Sub;
using Vec = QZVec;
using Walked = QZWalked;

// A decoded point index is not a mesh vertex number, so the encoding is kept beside the
// tessellation: QZMeshVertex takes it to translate one into the other. The result starts at -1 so
// that it can't pass for the reader's success value 0 before the reader has run.
struct Decoded {
    QZTestEncoding encoding;
    std::unique_ptr<Kv3DTessData> tess = std::make_unique<Kv3DTessData>();
    int result = -1;
};

// Writes the entity's body with no type number in front, because Decode hands these bytes straight
// to the tessellation reader and not to the reader of a file section.
std::vector<std::uint8_t> Bytes(const QZTestHeader& header) {
    PrcTestWriter writer;
    WriteQZTessHeader(writer, header);
    return writer.Finish();
}

// Read with a file structure whose line-style table is given.
Decoded Decode(const QZTestMesh& mesh, const QZTestEncodeOptions& options,
               const std::vector<std::uint32_t>& lineStyles = {}) {
    Decoded d;
    d.encoding = EncodeQZTess(mesh, options);
    // The stream takes its version from the same options the encoder was given, so both sides
    // agree on the layout.
    QZTestStream in(Bytes(d.encoding.header), options.version);
    // The table has to be in place before the read, since line attributes come out of the reader
    // already mapped through it.
    in.context.GetLineStyleTable() = lineStyles;
    // The status is handed back unchecked, so that a test can assert it with the name of its own
    // case.
    d.result = ReadCompressed3DTessData(in.reader, *d.tess);
    return d;
}

TEST(QZTessRoundTrip, CubeWithSingleNormalFaces) {
    const QZTestMesh mesh = MakeQZTestCube();
    QZTestEncodeOptions options;
    options.angleBits = 10;
    // One entry per cube face: the two triangles of a face then share a single stored normal.
    options.singleNormal.assign(6, true);
    const Decoded d = Decode(mesh, options);
    ASSERT_EQ(d.result, 0);
    // 8 vertices of 3 coordinates each. A vertex is stored once although three faces meet in it,
    // so the count is 24 and not 72.
    EXPECT_EQ(d.tess->GetCoordinates().GetCount(), 24u);
    ExpectQZPointsNearMesh(d.encoding, *d.tess, mesh, options.tolerance);
    ExpectQZCubeFacesAndWinding(d.encoding, *d.tess, mesh);
    // A normal is stored as two angles, so 6 faces give 6 x 2 = 12.
    EXPECT_EQ(d.encoding.header.angles.size(), 12u) << "one normal per face";
    ExpectQZCubeStoredNormals(d.encoding, *d.tess, mesh, options.angleBits);
    EXPECT_TRUE(d.tess->HasFlag(KvBaseTessData::kHasFaces));
    EXPECT_TRUE(d.tess->HasFlag(KvBaseTessData::kIsCalculated));
}

// The 12 triangles have 36 corners but only 8 x 3 = 24 different pairs of vertex and normal. The
// encoder should store 24 normals, or 48 angles, and mark the other 12 corners as repeats.
TEST(QZTessRoundTrip, CubeWithCornerNormalsRepeatsEarlierNormalsOfAVertex) {
    const QZTestMesh mesh = MakeQZTestCube();
    // Huffman coding changes how the arrays are packed and not what they hold, so both passes
    // expect the same counts and the same mesh.
    for (bool huffman : {true, false}) {
        QZTestEncodeOptions options;
        options.huffman = huffman;
        options.tolerance = 1.0 / 1024;
        const Decoded d = Decode(mesh, options);
        ASSERT_EQ(d.result, 0) << huffman;
        ExpectQZPointsNearMesh(d.encoding, *d.tess, mesh, options.tolerance);
        ExpectQZCubeFacesAndWinding(d.encoding, *d.tess, mesh);
        // Every vertex meets three faces: three own normals, the other corners repeat them.
        EXPECT_EQ(d.encoding.header.angles.size(), 2u * 8 * 3) << huffman;
        ExpectQZCubeStoredNormals(d.encoding, *d.tess, mesh, options.angleBits);
    }
}

TEST(QZTessRoundTrip, CubeWithNormalsRecalculated) {
    const QZTestMesh mesh = MakeQZTestCube();
    QZTestEncodeOptions options;
    // No normals are taken from the file in this mode; the reader computes them, which is why
    // another check than ExpectQZCubeStoredNormals judges them.
    options.recalculateNormals = true;
    options.smoothingAngle = 35.5;
    options.recalculationFlags = 3;
    const Decoded d = Decode(mesh, options);
    ASSERT_EQ(d.result, 0);
    ExpectQZPointsNearMesh(d.encoding, *d.tess, mesh, options.tolerance);
    ExpectQZCubeFacesAndWinding(d.encoding, *d.tess, mesh);
    ExpectQZCubeRecalculatedNormals(d.encoding, *d.tess, mesh);
    // 35.5 has an exact single-precision value, so the angle can be compared without a tolerance.
    EXPECT_EQ(d.tess->GetSmoothingAngle(), 35.5f);
    EXPECT_EQ(d.tess->GetNormalsRecalculationFlags(), 3u);
}

TEST(QZTessRoundTrip, GridTraversalWithRawAndQuantisedTextureCoordinates) {
    // 24 x 24 cells give 625 vertices and 1152 triangles, the numbers behind the counts below:
    // 1250 angles, 1875 coordinates and 10368 indexes.
    const std::uint32_t n = 24;
    QZTestMesh mesh = MakeQZTestGrid(n);
    // Start in the middle, so that the depth-first walk comes back to edges already met from their other side.
    std::rotate(mesh.triangles.begin(), mesh.triangles.begin() + (n * n + n), mesh.triangles.end());
    // A quantum of 0 selects raw values, which must come back exactly; the other pass stores
    // multiples of 1/4096 and may be off by up to one step.
    for (double quantum : {0.0, 1.0 / 4096}) {
        QZTestEncodeOptions options;
        options.tolerance = 1.0 / 512;
        options.faces.resize(1);
        options.faces[0].textured = true;
        options.uvQuantum = quantum;
        const Decoded d = Decode(mesh, options);
        ASSERT_EQ(d.result, 0) << quantum;
        // The grid is connected through shared edges, so the walk reaches all of it from its first
        // triangle.
        EXPECT_EQ(d.encoding.seeds, 1u);
        EXPECT_EQ(d.encoding.header.angles.size(), 2u * (n + 1) * (n + 1))
            << "a vertex whose corners share one normal gives it once";
        // A lower bound is enough here, as the exact number depends on the path of the walk.
        EXPECT_GT(d.encoding.dropped, 10u) << "edges met from both sides are dropped";
        EXPECT_GT(d.encoding.reusedVertices, 10u);
        EXPECT_EQ(d.tess->GetCoordinates().GetCount(), 3u * (n + 1) * (n + 1));
        ExpectQZPointsNearMesh(d.encoding, *d.tess, mesh, options.tolerance);
        ASSERT_EQ(d.tess->GetFaces().GetCount(), 1u);
        const KvFaceTessData& face = d.tess->GetFaces()[0];
        EXPECT_EQ(face.GetUsedEntities(), kKvTessTexturedTriangles);
        EXPECT_EQ(face.GetTextureIndexesPerVertex(), 1u);
        // Nine indexes per triangle: a normal, a texture and a point index for each of its three
        // corners.
        EXPECT_EQ(d.tess->GetTriangulatedIndexArray().GetCount(), 9u * 2 * n * n);
        const std::vector<Walked> walked = WalkQZTess(*d.tess);
        ASSERT_EQ(walked.size(), 2u * n * n);
        for (const Walked& w : walked) {
            for (int j = 0; j < 3; ++j) {
                const Vec& p = mesh.points[QZMeshVertex(d.encoding, w.p[j])];
                // The texture index is an offset into the float array, not a pair number: u lies
                // at the offset and v right behind it.
                const float* uv = d.tess->GetTextureCoordinates() + w.t[j];
                if (quantum == 0.0) {
                    // The expected value is worked out in double and rounded once to float, as the
                    // decoded one is, so equality holds bit for bit.
                    EXPECT_EQ(uv[0], static_cast<float>(p[0] / n));
                    EXPECT_EQ(uv[1], static_cast<float>(p[1] / n));
                } else {
                    EXPECT_NEAR(uv[0], p[0] / n, quantum);
                    EXPECT_NEAR(uv[1], p[1] / n, quantum);
                }
                EXPECT_NEAR(QZNormal(*d.tess, w.n[j])[2], 1.0, 1e-6);
            }
            // The second edge starts where the first one ends, so their cross product has the
            // direction of the triangle's normal and twice its area as length. A positive z means
            // counter-clockwise seen from above.
            const Vec a = Sub(QZPoint(*d.tess, w.p[1]), QZPoint(*d.tess, w.p[0]));
            const Vec b = Sub(QZPoint(*d.tess, w.p[2]), QZPoint(*d.tess, w.p[1]));
            EXPECT_GT(Cross(a, b)[2], 0.0);
        }
    }
}

TEST(QZTessRoundTrip, GridWithVertexColoursAndLineAttributesInEmittedOrder) {
    const std::uint32_t n = 20;
    QZTestMesh mesh = MakeQZTestGrid(n);
    // The 441 vertices don't fit one byte, so the index is spread over two. Vertex 440 gets 184,
    // 1, 40 and 200: 440 is 256 + 184, and 3 x 440 = 1320 leaves 40 in a byte.
    const auto colourOf = [](std::uint32_t v) {
        return std::array<std::uint8_t, 4>{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(3 * v), 200};
    };
    // Keyed by the set of vertices, because the decoder returns triangles in the order of its walk
    // and may begin one at another corner.
    std::map<std::set<std::uint32_t>, std::uint16_t> lineOf;
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        auto& t = mesh.triangles[i];
        for (int j = 0; j < 3; ++j)
            t.rgba[j] = colourOf(t.v[j]);
        t.lineAttribute = static_cast<std::uint16_t>(i % 4); // file indexes 0 (none) to 3
        lineOf[{t.v[0], t.v[1], t.v[2]}] = t.lineAttribute;
    }
    // The file's styles 1 to 3 as the session's 10, none and 30.
    const std::vector<std::uint32_t> styles = {10, 0xFFFFFFFFu, 30};
    // Indexed by the file's line index, which counts from 1 into the styles: 1 gives styles[0] =
    // 10 and 3 gives styles[2] = 30. Index 0 and the style 0xFFFFFFFF both end up as the 16-bit
    // "none", 0xFFFF.
    const std::uint16_t mapped[4] = {0xFFFF, 10, 0xFFFF, 30};
    for (bool alpha : {false, true}) {
        QZTestEncodeOptions options;
        options.faces.resize(1);
        options.faces[0].coloured = true;
        options.faces[0].lineAttributePerTriangle = true;
        options.colourAlpha = alpha;
        const Decoded d = Decode(mesh, options, styles);
        ASSERT_EQ(d.result, 0) << alpha;
        const KvFaceTessData& face = d.tess->GetFaces()[0];
        const KvgArrayOfByte& colours = face.GetVertexColours();
        // One leading byte tells whether alpha is present, then the colours follow per corner. 800
        // triangles have 2400 corners, so the array holds 7201 bytes without alpha and 9601 with
        // it.
        ASSERT_EQ(colours.GetCount(), 1 + 2u * n * n * 3 * (alpha ? 4 : 3)) << alpha;
        EXPECT_EQ(colours[0], alpha ? 1 : 0);
        const std::vector<Walked> walked = WalkQZTess(*d.tess);
        ASSERT_EQ(face.GetLineAttributes().GetCount(), walked.size());
        for (std::size_t k = 0; k < walked.size(); ++k) {
            const Walked& w = walked[k];
            for (int j = 0; j < 3; ++j) {
                const auto want = colourOf(QZMeshVertex(d.encoding, w.p[j]));
                // A corner without colour has a null pointer, so this must stop the test before
                // the bytes are read.
                ASSERT_NE(w.colour[j], nullptr);
                for (int c = 0; c < (alpha ? 4 : 3); ++c)
                    EXPECT_EQ(w.colour[j][c], want[c]);
            }
            // A decoded triangle that the mesh doesn't have makes at() throw, which fails the test
            // instead of comparing with a made-up attribute.
            const std::uint16_t line = lineOf.at(
                {QZMeshVertex(d.encoding, w.p[0]), QZMeshVertex(d.encoding, w.p[1]), QZMeshVertex(d.encoding, w.p[2])});
            // The attributes lie in the order of the emitted triangles, so the k-th walked
            // triangle owns the k-th attribute, whatever its place in the mesh.
            EXPECT_EQ(face.GetLineAttributes()[static_cast<int>(k)], mapped[line]) << k;
        }
    }
}

// Faces of every kind in runs of varying length, in and out of face order, and all triangles in one record: every
// output triangle is a mesh triangle of its face record, wound up, with its vertices' normals, colours and texture
// indices of its face's kind, and each record holds its face's triangles. A face's further plain triangles take a
// shorter way out than its first and than those with colours, line attributes or textures: runs start and end on
// both, and hold seeds (a row of triangles that touch at corners below the grid, each a seed with reused points).
TEST(QZTessRoundTrip, FacesOfEveryKindInRunsAndOutOfOrder) {
    const std::uint32_t n = 12;
    const auto makeMesh = [] {
        QZTestMesh mesh = MakeQZTestGrid(n);
        // The row's first point gets index 169, the number of grid points. Its 21 base points take
        // 169 to 189 and the apexes 190 to 209, so an index below this value belongs to the grid.
        const std::uint32_t row = static_cast<std::uint32_t>(mesh.points.size());
        for (std::uint32_t i = 0; i <= 20; ++i)
            mesh.points.push_back({double(i), -2.0, 0.0});
        // Neighbouring triangles of the row share one base point and no edge. Triangle 0 is {190,
        // 169, 170} and triangle 1 is {191, 170, 171}: the walk can't step from one to the next,
        // and 170 is met again.
        for (std::uint32_t i = 0; i < 20; ++i) {
            mesh.points.push_back({i + 0.5, -1.0, 0.0});
            QZTestMesh::Triangle t;
            // The new apex first and the reused corner second: a seed whose first edge starts at its higher point.
            t.v = {static_cast<std::uint32_t>(mesh.points.size() - 1), row + i, row + i + 1};
            mesh.triangles.push_back(t);
        }
        // Every vertex its own normal, leaning a little from the grid's; the row's point down, against the
        // order of their corners.
        for (auto& t : mesh.triangles) {
            for (int j = 0; j < 3; ++j) {
                // The length of (0.2 sin a, 0.2 cos a, 1) is the root of 1.04, so dividing by it
                // gives a unit vector. A negative divisor turns all three components round, which
                // makes the row's normals point down.
                const double a = 0.7 * t.v[j], l = std::sqrt(1.0 + 0.04) * (t.v[j] < row ? 1 : -1);
                t.normal[j] = {0.2 * std::sin(a) / l, 0.2 * std::cos(a) / l, 1.0 / l};
            }
        }
        return mesh;
    };
    // The face function is a plain pointer, which works because none of the lambdas below captures
    // anything; it gets the triangle count as an argument instead.
    struct Case {
        const char* name;
        bool hasFaces;
        std::int32_t (*faceOf)(std::size_t triangle, std::size_t count);
    };
    // In the first case triangles 0 to 2 go to face 0, 3 and 4 to face 1, 5 to face 2, 6 to 8 to
    // face 3 and 9 to face 0 again, so runs last one to three triangles there. In the second case
    // the 308 triangles form four runs of 77.
    const Case cases[] = {
        {"interleaved runs", true, [](std::size_t t, std::size_t) { return std::int32_t((t / 5 + t / 3) % 4); }},
        {"in face order", true, [](std::size_t t, std::size_t count) { return std::int32_t(4 * t / count); }},
        {"one record", false, [](std::size_t, std::size_t) { return std::int32_t(0); }},
    };
    for (const Case& k : cases) {
        QZTestMesh mesh = makeMesh();
        std::map<std::set<std::uint32_t>, std::size_t> triangleOf;
        std::vector<std::uint32_t> perFace(4, 0);
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
            auto& t = mesh.triangles[i];
            t.face = k.faceOf(i, mesh.triangles.size());
            for (int j = 0; j < 3; ++j)
                t.rgba[j] = {std::uint8_t(t.v[j]), std::uint8_t(t.v[j] >> 8), 7, 255};
            // The values 0 to 2 fit the two line styles handed to Decode: 0 is none, 1 and 2 name
            // a style.
            t.lineAttribute = static_cast<std::uint16_t>(i % 3);
            triangleOf[{t.v[0], t.v[1], t.v[2]}] = i;
            // Without face records all triangles are counted under record 0, as the reader puts
            // them there.
            ++perFace[k.hasFaces ? t.face : 0];
        }
        QZTestEncodeOptions options;
        options.tolerance = 1.0 / 512;
        options.hasFaces = k.hasFaces;
        options.faces.resize(k.hasFaces ? 4 : 1);
        // Face 0 is left plain, so every kind stands next to the others in the same mesh.
        if (k.hasFaces) {
            options.faces[1].coloured = true;
            options.faces[2].lineAttributePerTriangle = true;
            options.faces[3].textured = true;
        }
        const Decoded d = Decode(mesh, options, {10, 20});
        ASSERT_EQ(d.result, 0) << k.name;
        ASSERT_EQ(d.tess->GetFaces().GetCount(), options.faces.size()) << k.name;
        const std::vector<Walked> walked = WalkQZTess(*d.tess);
        // Checked ahead of the loop: a lost or added triangle would otherwise show up as a
        // puzzling mismatch further down.
        ASSERT_EQ(walked.size(), mesh.triangles.size()) << k.name;
        std::vector<std::uint32_t> walkedPerFace(4, 0);
        for (const Walked& w : walked) {
            const std::uint32_t v[3] = {QZMeshVertex(d.encoding, w.p[0]), QZMeshVertex(d.encoding, w.p[1]),
                                        QZMeshVertex(d.encoding, w.p[2])};
            // The lookup ignores corner order, since the decoder may start at another corner and
            // has to turn the row's triangles round to agree with their normals.
            const auto found = triangleOf.find({v[0], v[1], v[2]});
            ASSERT_NE(found, triangleOf.end()) << k.name;
            const QZTestMesh::Triangle& t = mesh.triangles[found->second];
            ASSERT_EQ(w.face, k.hasFaces ? std::uint32_t(t.face) : 0u) << k.name << " " << found->second;
            ++walkedPerFace[w.face];
            const Vec a = Sub(QZPoint(*d.tess, w.p[1]), QZPoint(*d.tess, w.p[0]));
            const Vec b = Sub(QZPoint(*d.tess, w.p[2]), QZPoint(*d.tess, w.p[1]));
            // Winding is measured against the decoded normal and not against the mesh's corner
            // order, because for the row these two disagree and the normal decides.
            EXPECT_GT(Dot(Cross(a, b), QZNormal(*d.tess, w.n[0])), 0.0) << k.name << " " << found->second;
            for (int j = 0; j < 3; ++j) {
                // Finds which corner of the mesh triangle this decoded corner is, so that normals
                // are compared vertex by vertex. The search can't miss: both triangles have the
                // same vertex set.
                const int corner = static_cast<int>(std::find(t.v.begin(), t.v.end(), v[j]) - t.v.begin());
                // Normals are stored as quantised angles, so they are compared within a small
                // angle and not for equality.
                EXPECT_LT(QZAngleBetween(QZNormal(*d.tess, w.n[j]), t.normal[corner]), 2e-3)
                    << k.name << " " << found->second;
                const bool coloured = k.hasFaces && t.face == 1, textured = k.hasFaces && t.face == 3;
                // The pointer must be null for the other kinds too, so colours that spill over
                // from a neighbouring run are caught as well as missing ones.
                ASSERT_EQ(w.colour[j] != nullptr, coloured) << k.name << " " << found->second;
                if (coloured) {
                    EXPECT_EQ(w.colour[j][0], std::uint8_t(v[j]));
                    EXPECT_EQ(w.colour[j][1], std::uint8_t(v[j] >> 8));
                }
                // 0xFFFFFFFF marks a corner without a texture index.
                EXPECT_EQ(w.t[j] != 0xFFFFFFFFu, textured) << k.name << " " << found->second;
            }
        }
        EXPECT_EQ(walkedPerFace, perFace) << k.name;
        for (std::uint32_t f = 0; f < options.faces.size(); ++f) {
            const KvFaceTessData& face = d.tess->GetFaces()[static_cast<int>(f)];
            EXPECT_EQ(face.GetTriangulatedSizes()[0], perFace[f]) << k.name << " " << f;
            // The record with the per-triangle flag has an attribute for each of its triangles;
            // the others hold a single one for the whole face.
            EXPECT_EQ(face.GetLineAttributes().GetCount(), f == 2 ? perFace[f] : 1u) << k.name << " " << f;
        }
    }
}

// Corners with their vertex's one normal and, scattered among them, triangles whose corners have normals of their
// own: each corner decodes to its own normal in the mesh, whichever kind its triangle's neighbours are.
TEST(QZTessRoundTrip, CornerNormalsOfTheirVertexAndOfTheirOwnMixed) {
    const std::uint32_t n = 10;
    QZTestMesh mesh = MakeQZTestGrid(n);
    // 0.3 squared is 0.09, so the divisor makes the vector a unit one for any angle.
    const auto leaning = [](double a) {
        const double l = std::sqrt(1.0 + 0.09);
        return Vec{0.3 * std::sin(a) / l, 0.3 * std::cos(a) / l, 1.0 / l};
    };
    std::map<std::set<std::uint32_t>, std::size_t> triangleOf;
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        auto& t = mesh.triangles[i];
        // Triangles 3, 10, 17 and so on, 29 of the 200, lean by an angle made from triangle and
        // corner number, so their corners disagree with the vertex. The rest lean by vertex number
        // alone, which gives all their corners at a vertex the same normal.
        for (int j = 0; j < 3; ++j)
            t.normal[j] = i % 7 == 3 ? leaning(1.3 * i + j) : leaning(0.7 * t.v[j]);
        triangleOf[{t.v[0], t.v[1], t.v[2]}] = i;
    }
    QZTestEncodeOptions options;
    options.tolerance = 1.0 / 512;
    const Decoded d = Decode(mesh, options);
    ASSERT_EQ(d.result, 0);
    // One normal for each of the 121 vertices would make 242 angles; more than that shows that
    // further normals were really stored for some vertices.
    EXPECT_GT(d.encoding.header.angles.size(), 2 * mesh.points.size()) << "own normals beyond the vertices' first";
    const std::vector<Walked> walked = WalkQZTess(*d.tess);
    ASSERT_EQ(walked.size(), mesh.triangles.size());
    for (const Walked& w : walked) {
        const std::uint32_t v[3] = {QZMeshVertex(d.encoding, w.p[0]), QZMeshVertex(d.encoding, w.p[1]),
                                    QZMeshVertex(d.encoding, w.p[2])};
        const auto found = triangleOf.find({v[0], v[1], v[2]});
        ASSERT_NE(found, triangleOf.end());
        const QZTestMesh::Triangle& t = mesh.triangles[found->second];
        for (int j = 0; j < 3; ++j) {
            const int corner = static_cast<int>(std::find(t.v.begin(), t.v.end(), v[j]) - t.v.begin());
            EXPECT_LT(QZAngleBetween(QZNormal(*d.tess, w.n[j]), t.normal[corner]), 2e-3) << found->second << " " << j;
        }
    }
}

// Triangles given by their corner points, each its own face unless faces are given.
QZTestMesh Triangles(const std::vector<Vec>& points, const std::vector<std::array<std::uint32_t, 3>>& corners,
                     const std::vector<std::int32_t>& faces = {}) {
    QZTestMesh mesh;
    mesh.points = points;
    // A triangle needs some area, because its normal is divided by the length of the cross
    // product. When faces are given, there must be one entry per triangle.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        QZTestMesh::Triangle t;
        t.v = corners[i];
        // Without a face list, face index 0 goes to every triangle.
        t.face = faces.empty() ? 0 : faces[i];
        const Vec normal = [&] {
            const Vec c = Cross(Sub(points[corners[i][1]], points[corners[i][0]]),
                                Sub(points[corners[i][2]], points[corners[i][1]]));
            const double l = Length(c);
            return Vec{c[0] / l, c[1] / l, c[2] / l};
        }();
        // The flat normal is repeated at all three corners, so a test may judge the winding by the
        // first corner alone.
        t.normal = {normal, normal, normal};
        mesh.triangles.push_back(t);
    }
    return mesh;
}

TEST(QZTessRoundTrip, SeedsAndReusedVertices) {
    struct Case {
        const char* name;
        QZTestMesh mesh;
        std::uint32_t seeds;
        std::uint32_t reused;
    };
    // Vertex 0 is the centre and 1 to 6 the rim. Every second rim point is raised by 0.25, so the
    // fan's triangles lie in different planes.
    std::vector<Vec> hexagon{{0, 0, 0}};
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0.25 * (i % 2)});
    // Triangles (i, i + 1, i + 3) around a ring share points but no edge: every triangle a seed of three edges,
    // more edges than points and triangles together.
    std::vector<Vec> ring;
    std::vector<std::array<std::uint32_t, 3>> disjoint;
    const std::uint32_t ringSize = 2000;
    // The edges of a triangle span 1, 2 and 3 steps of the ring, so no two triangles have one in
    // common. That makes 6000 edges against 4000 points and triangles together. Of the 6000
    // corners 2000 meet their point for the first time and 4000 reuse it.
    for (std::uint32_t i = 0; i < ringSize; ++i) {
        ring.push_back(
            {100 * std::cos(i * 2 * M_PI / ringSize), 100 * std::sin(i * 2 * M_PI / ringSize), double(i % 2)});
        disjoint.push_back({i, (i + 1) % ringSize, (i + 3) % ringSize});
    }
    // The two numbers are seeds and reused vertices. Vertices reached over a shared edge don't
    // count as reused: two triangles on one edge give 0. The closed fan gives 1, as its first
    // triangle brings three vertices, the next four bring one each, and the sixth meets vertex 1
    // again.
    const Case cases[] = {
        {"one triangle", Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), 1, 0},
        {"triangles sharing points but no edge", Triangles(ring, disjoint), ringSize, 2 * ringSize},
        {"two triangles sharing an edge",
         Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5}}, {{0, 1, 2}, {2, 1, 3}}), 1, 0},
        {"two disjoint triangles: a second seed",
         Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{0, 1, 2}, {3, 4, 5}}), 2, 0},
        {"a bowtie: the second seed reuses the shared vertex",
         Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {{0, 1, 2}, {0, 3, 4}}), 2, 1},
        {"a seed of three reused vertices",
         Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {0, 3, 0}, {1, 3, 0}, {0, 4, 0}},
                   {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}}),
         4, 3},
        {"a closed fan: its last triangle reuses its first outer vertex",
         Triangles(hexagon, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}}), 1, 1},
    };
    for (const Case& c : cases) {
        QZTestEncodeOptions options;
        options.tolerance = 1e-4;
        const Decoded d = Decode(c.mesh, options);
        ASSERT_EQ(d.result, 0) << c.name;
        EXPECT_EQ(d.encoding.seeds, c.seeds) << c.name;
        EXPECT_EQ(d.encoding.reusedVertices, c.reused) << c.name;
        ExpectQZPointsNearMesh(d.encoding, *d.tess, c.mesh, options.tolerance);
        const std::vector<Walked> walked = WalkQZTess(*d.tess);
        ASSERT_EQ(walked.size(), c.mesh.triangles.size()) << c.name;
        // Sets of vertex sets leave out triangle order and corner order. As the number of
        // triangles was checked before, equal sets also rule out a triangle that came twice in
        // place of another.
        std::set<std::set<std::uint32_t>> want, got;
        for (const auto& t : c.mesh.triangles)
            want.insert({t.v[0], t.v[1], t.v[2]});
        for (const Walked& w : walked) {
            got.insert(
                {QZMeshVertex(d.encoding, w.p[0]), QZMeshVertex(d.encoding, w.p[1]), QZMeshVertex(d.encoding, w.p[2])});
            const Vec normal = QZNormal(*d.tess, w.n[0]);
            const Vec a = Sub(QZPoint(*d.tess, w.p[1]), QZPoint(*d.tess, w.p[0]));
            const Vec b = Sub(QZPoint(*d.tess, w.p[2]), QZPoint(*d.tess, w.p[1]));
            EXPECT_GT(Dot(Cross(a, b), normal), 0.0) << c.name << ": wound with its normals";
        }
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST(QZTessRoundTrip, FaceRecordsInFaceIndexOrder) {
    // Three disjoint triangles decoded in order with face indexes 1, 0, 1.
    const QZTestMesh mesh =
        Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {4, 0, 0}, {3, 1, 0}, {6, 0, 0}, {7, 0, 0}, {6, 1, 0}},
                  {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}, {1, 0, 1});
    QZTestEncodeOptions options;
    options.faces.resize(2);
    options.faces[0].lineAttribute = 7;
    options.faces[1].lineAttribute = 9;
    options.behaviours = true;
    options.faces[0].behaviour = 5;
    options.faces[1].behaviour = -2;
    const Decoded d = Decode(mesh, options);
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.tess->GetFaces().GetCount(), 2u);
    const KvFaceTessData& f0 = d.tess->GetFaces()[0];
    const KvFaceTessData& f1 = d.tess->GetFaces()[1];
    // Record 0 comes first although the walk meets a triangle of face 1 before it: records and
    // their triangles are sorted by face index.
    EXPECT_EQ(f0.GetStartTriangulated(), 0u);
    EXPECT_EQ(f0.GetTriangulatedSizes()[0], 1u);
    // Record 0 holds one triangle, which takes six entries, a normal and a point index for each
    // corner, so record 1 starts at 6.
    EXPECT_EQ(f1.GetStartTriangulated(), 6u);
    EXPECT_EQ(f1.GetTriangulatedSizes()[0], 2u);
    EXPECT_EQ(f0.GetBehaviour(), 5u);
    // The file keeps the behaviour in a signed byte: -2 is 0xFE there and becomes 0xFFFE with its
    // sign extended to 16 bits.
    EXPECT_EQ(f1.GetBehaviour(), 0xFFFEu) << "the signed byte widened";
    ASSERT_EQ(f0.GetLineAttributes().GetCount(), 1u);
    ASSERT_EQ(f1.GetLineAttributes().GetCount(), 1u) << "one line attribute per face without the flag";
    const std::vector<Walked> walked = WalkQZTess(*d.tess);
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(QZMeshVertex(d.encoding, walked[0].p[0]), 3u) << "record 0 holds the second triangle";
    // Inside a record the order of decoding stays: mesh triangle 0 comes before triangle 2, whose
    // first vertex is 6.
    EXPECT_EQ(QZMeshVertex(d.encoding, walked[1].p[0]), 0u);
    EXPECT_EQ(QZMeshVertex(d.encoding, walked[2].p[0]), 6u);

    // Without has faces, every triangle goes to record 0 whatever its face index.
    options.hasFaces = false;
    // The mesh still carries the face indexes 1, 0, 1, so this shows that they are ignored and
    // that one record is enough.
    options.faces.resize(1);
    const Decoded single = Decode(mesh, options);
    ASSERT_EQ(single.result, 0);
    ASSERT_EQ(single.tess->GetFaces().GetCount(), 1u);
    EXPECT_EQ(single.tess->GetFaces()[0].GetTriangulatedSizes()[0], 3u);
    EXPECT_EQ(single.tess->GetFaces()[0].GetLineAttributes().GetCount(), 1u);
    EXPECT_FALSE(single.tess->HasFlag(KvBaseTessData::kHasFaces));
}

} // namespace
