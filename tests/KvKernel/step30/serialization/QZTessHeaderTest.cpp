// The header of the compressed tessellation, and damaged headers and streams.
#include "tests/support/CutStream.h"
#include "tests/support/QZTessTestEncoder.h"
#include "tests/support/QZTestCoding.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"
#include "KvKernel/step30/serialization/QZTessNormals.h"
#include "KvKernel/step30/serialization/QZTessPools.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Encodes small meshes into compressed tessellation headers, alters or cuts those headers, and
// checks how the reader takes them. One group of tests calls ReadHeader, and at times Decode, on a
// reader of its own, so that it can look at the arrays as read. Another runs the whole path
// through ReadCompressed3DTessData or ReadTessellationSection and looks at the result and the
// filled tessellation. Tolerance, quantum and angle bit count are read through free functions
// rather than from the reader, so a test checks them before it reads another header.
QZTestMesh OneTriangle() {
    QZTestMesh mesh;
    mesh.points = {{0.1, 0.2, 0.3}, {1.1, 0.2, 0.3}, {0.1, 1.2, 0.3}};
    QZTestMesh::Triangle t;
    t.v = {0, 1, 2};
    t.normal = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    mesh.triangles.push_back(t);
    return mesh;
}

// The reader works on the qz object inside the stream, so the stream is declared first and is
// destroyed last. Both are held by pointer, which keeps their addresses the same when the struct
// is returned. A result of -1 stands until ReadHeader has run.
struct HeaderRead {
    std::unique_ptr<QZTestStream> in;
    std::unique_ptr<QZKv3DTessDataReader> reader;
    std::uint64_t written = 0;
    int result = -1;
};

// The bit count is taken before Finish closes the buffer, so it can be compared bit for bit with
// what the reader consumed. The reader gets no tessellation to fill: its arrays and decoded points
// are read through its own getters.
HeaderRead ReadHeaderOf(const QZTestHeader& header, const QZTestCut* cut = nullptr) {
    HeaderRead r;
    PrcTestWriter writer;
    WriteQZTessHeader(writer, header, cut);
    r.written = writer.GetBitCount();
    r.in = std::make_unique<QZTestStream>(writer.Finish(), header.version);
    r.reader = std::make_unique<QZKv3DTessDataReader>(r.in->qz, nullptr);
    r.result = r.reader->ReadHeader();
    return r;
}

// The two versions lie on either side of the change. At 7030 no origin is stored and it stays 0,
// while at 7031 it comes back as single-precision words, hence the comparison with double(0.1f)
// and not 0.1. Equal consumed and written bits show that the origin words are neither skipped nor
// read by mistake.
TEST(QZTessHeader, OriginWordsFromVersion7031) {
    for (std::uint32_t version : {7030u, 7031u}) {
        QZTestEncodeOptions options;
        options.version = version;
        const QZTestEncoding encoding = EncodeQZTess(OneTriangle(), options);
        HeaderRead r = ReadHeaderOf(encoding.header);
        ASSERT_EQ(r.result, 0) << version;
        EXPECT_EQ(r.in->Consumed(), r.written) << version;
        const PrcPt& origin = r.reader->GetOrigin();
        EXPECT_EQ(origin.x, version < 7031 ? 0.0 : double(0.1f)) << version;
        EXPECT_EQ(origin.y, version < 7031 ? 0.0 : double(0.2f)) << version;
        EXPECT_EQ(origin.z, version < 7031 ? 0.0 : double(0.3f)) << version;
        EXPECT_EQ(*GetQZTolerance(), options.tolerance);
        EXPECT_EQ(*GetQZQuantum(), options.tolerance / 100);
        ASSERT_EQ(r.reader->Decode(), 0);
        EXPECT_EQ(r.reader->GetPointsDecoded(), 3u);
        // The third point has y = 1.2 in both versions, so the decoded position must not depend on
        // whether an origin was stored.
        EXPECT_NEAR(r.reader->GetPoints()[2].y, 1.2, options.tolerance);
    }
}

// Each case changes a copy of a good one-triangle header and reads only the header. The arrays
// therefore need to agree in their counts but do not have to describe a mesh that could be
// decoded.
TEST(QZTessHeader, ArraysAndTheirCounts) {
    const QZTestHeader base = EncodeQZTess(OneTriangle(), QZTestEncodeOptions()).header;
    struct Case {
        const char* name;
        std::function<void(QZTestHeader&)> change;
        bool reads;
        std::function<void(const QZKv3DTessDataReader&)> check;
    };
    const Case cases[] = {
        {"three reused indexes take a raw width list",
         [](QZTestHeader& h) {
             // Three of the four flags are set, one for each reused index. The coding of this list
             // follows from its length alone: the huffman switch in the loop below does not touch
             // it, so three and four indexes are tried on either side of the change.
             h.reuseFlags = {true, false, true, true};
             h.reusedIndexes = {5, 2, 9};
         },
         true,
         [](const QZKv3DTessDataReader& r) {
             ASSERT_EQ(r.GetReusedIndexes().GetCount(), 3u);
             EXPECT_EQ(r.GetReusedIndexes()[2], 9u);
         }},
        {"four reused indexes take a Huffman-coded one",
         [](QZTestHeader& h) {
             h.reuseFlags = {true, true, true, true};
             h.reusedIndexes = {5, 2, 9, 0};
         },
         true,
         [](const QZKv3DTessDataReader& r) {
             ASSERT_EQ(r.GetReusedIndexes().GetCount(), 4u);
             EXPECT_EQ(r.GetReusedIndexes()[1], 2u);
             EXPECT_EQ(r.GetReusedIndexes()[3], 0u);
         }},
        {"face indexes 0, 0, 2, 1 give three faces",
         [](QZTestHeader& h) {
             // The face count is the largest index plus one, here 2 + 1 = 3, and not the number of
             // entries, which is 4. The colour and texture arrays must have three entries too,
             // although this case sets only singleNormal.
             h.faceIndexes = {0, 0, 2, 1};
             h.singleNormal = {false, true, false};
         },
         true,
         [](const QZKv3DTessDataReader& r) {
             EXPECT_EQ(r.GetFaceCount(), 3u);
             EXPECT_EQ(r.GetFaceIndexes()[2], 2);
             EXPECT_EQ(r.GetFaceSingleNormalFlags().GetCount(), 3u);
             EXPECT_EQ(r.GetFaceSingleNormalFlags()[1], 1u);
             EXPECT_EQ(r.GetFaceColourFlags().GetCount(), 3u);
             EXPECT_EQ(r.GetFaceTextureLayers().GetCount(), 3u);
         }},
        {"without has faces the per-face arrays have one entry",
         [](QZTestHeader& h) {
             // The face count still comes from the indexes and is 3, and the single-normal flags
             // stay one per face. Only the colour, line attribute and texture arrays shrink to one
             // entry, so code that indexes them by face has to allow for that.
             h.hasFaces = false;
             h.faceIndexes = {0, 0, 2, 1};
             h.singleNormal = {false, false, false};
             h.faceColour = {false};
             h.faceTextured = {false};
         },
         true,
         [](const QZKv3DTessDataReader& r) {
             EXPECT_EQ(r.GetFaceCount(), 3u);
             EXPECT_EQ(r.GetFaceSingleNormalFlags().GetCount(), 3u);
             EXPECT_EQ(r.GetFaceColourFlags().GetCount(), 1u);
             EXPECT_EQ(r.GetFaceLineAttributeFlags().GetCount(), 1u);
             EXPECT_EQ(r.GetFaceTextureLayers().GetCount(), 1u);
         }},
        {"negative face indexes give one face",
         [](QZTestHeader& h) {
             // The largest index plus one would be -1 + 1 = 0, but the count never falls below one
             // face here, just as for an empty index list.
             h.faceIndexes = {-1, -5};
         },
         true, [](const QZKv3DTessDataReader& r) { EXPECT_EQ(r.GetFaceCount(), 1u); }},
        {"no face indexes give one face", [](QZTestHeader& h) { h.faceIndexes.clear(); }, true,
         [](const QZKv3DTessDataReader& r) { EXPECT_EQ(r.GetFaceCount(), 1u); }},
        {"faces without triangles, within the bound",
         [](QZTestHeader& h) {
             // Index 65536 gives 65537 faces for a header with a single triangle, the highest
             // count these cases accept. The per-face flags have to be written for all 65537
             // faces, or the fields after them would be read from the wrong place.
             h.faceIndexes = {0, 65536};
             h.singleNormal.assign(65537, false);
             h.faceColour.assign(65537, false);
             h.faceTextured.assign(65537, false);
         },
         true, [](const QZKv3DTessDataReader& r) { EXPECT_EQ(r.GetFaceCount(), 65537u); }},
        {"faces without triangles beyond the bound",
         [](QZTestHeader& h) {
             // One index higher means 65538 faces, which must be refused.
             h.faceIndexes = {0, 65537};
         },
         false, nullptr},
        {"angle bit count 1",
         [](QZTestHeader& h) {
             // With one bit the largest angle value is 2^1 - 1 = 1, so the angles are cut down to
             // 1 and 0 to fit. Bit counts from 1 to 15 are accepted, and 0 and 16 are tried as the
             // nearest refused ones.
             h.angleBits = 1;
             h.angles = {1, 0};
         },
         true, [](const QZKv3DTessDataReader&) { EXPECT_EQ(GetNormalAngleMax(), 1u); }},
        {"angle bit count 15", [](QZTestHeader& h) { h.angleBits = 15; }, true,
         [](const QZKv3DTessDataReader&) { EXPECT_EQ(GetNormalAngleBits(), 15u); }},
        {"angle bit count 0",
         [](QZTestHeader& h) {
             h.angleBits = 0;
             h.angles = {0, 0};
         },
         false, nullptr},
        {"angle bit count 16", [](QZTestHeader& h) { h.angleBits = 16; }, false, nullptr},
        {"normals to recalculate: orientation flags, smoothing angle and flags instead of angles",
         [](QZTestHeader& h) {
             // The angles copied from the base header are still in the struct, but with this flag
             // set the reader must come back with none, since the orientation flags, smoothing
             // angle and flags stand in their place.
             h.recalculateNormals = true;
             h.orientation = {true};
             h.smoothingAngle = 12.5;
             h.recalculationFlags = 6;
         },
         true,
         [](const QZKv3DTessDataReader& r) {
             EXPECT_TRUE(r.MustRecalculateNormals());
             EXPECT_EQ(r.GetNormalAngles().GetCount(), 0u);
             EXPECT_EQ(r.GetFaceSingleNormalFlags().GetCount(), 1u);
         }},
        {"colours, line attributes, texture and behaviours",
         [](QZTestHeader& h) {
             h.hasColours = true;
             h.faceColour = {true};
             h.colourBytes = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12};
             h.hasLineAttributeFlags = true;
             h.faceLineAttribute = {true};
             // 40000 does not fit a signed 16-bit number, so reading it back unchanged shows that
             // line values are taken as unsigned.
             h.lineValues = {3, 40000};
             h.hasTexture = true;
             h.allTextured = false;
             h.faceTextured = {true};
             // Three clear reuse bits mean three new coordinate pairs, which is why six raw values
             // follow and the check expects six.
             h.uvReuseBits = {false, false, false};
             h.uvRawValues = {0, 0, 1, 0, 0, 1};
             h.hasBehaviours = true;
             h.behaviours = {-3};
         },
         true,
         [](const QZKv3DTessDataReader& r) {
             EXPECT_EQ(r.GetFaceColourFlags()[0], 1u);
             EXPECT_EQ(r.GetFaceLineAttributeFlags()[0], 1u);
             ASSERT_EQ(r.GetLineAttributeValues().GetCount(), 2u);
             EXPECT_EQ(r.GetLineAttributeValues()[1], 40000u);
             EXPECT_EQ(r.GetFaceTextureLayers()[0], 1u);
             EXPECT_EQ(r.GetTextureSection().rawValues.GetCount(), 6u);
             ASSERT_EQ(r.GetFaceBehaviours().GetCount(), 1u);
             // The cast brings the stored element back to a signed byte, so that the written -3
             // can be compared whatever the sign of the array's element type.
             EXPECT_EQ(static_cast<std::int8_t>(r.GetFaceBehaviours()[0]), -3);
         }},
    };
    for (bool huffman : {true, false}) {
        for (const Case& c : cases) {
            QZTestHeader h = base;
            // Every array with a selectable coding is switched together, so each case is read once
            // with Huffman-coded arrays and once with raw ones. The switch comes before the case's
            // change, which lets a case override it.
            h.coordinatesHuffman = h.masksHuffman = h.faceIndexesHuffman = h.anglesHuffman = h.colourBytesHuffman =
                h.lineValuesHuffman = h.behavioursHuffman = huffman;
            c.change(h);
            HeaderRead r = ReadHeaderOf(h);
            // A refused header has no check function, and its arrays are not looked at. For an
            // accepted one the consumed bits must equal the written bits, which shows that no
            // field was read too short or too long.
            EXPECT_EQ(r.result == 0, c.reads) << c.name << (huffman ? " (Huffman)" : " (raw)");
            if (r.result == 0 && c.reads) {
                EXPECT_EQ(r.in->Consumed(), r.written) << c.name;
                if (c.check)
                    c.check(*r.reader);
            }
        }
    }
}

// A header cut at a field, with other bits in its place.
struct Damage {
    // The name labels a failure, the field says where the good header stops, and the function
    // writes what stands there instead.
    const char* name;
    const char* field;
    std::function<void(PrcTestWriter&)> write;
};

TEST(QZTessHeader, DamagedFieldsFailBeforeAnythingLargeIsReserved) {
    QZTestEncodeOptions options;
    // The face is textured so that the header has texture fields at all; the cuts at
    // uvReuseIndexes and uvValues need them.
    options.faces.resize(1);
    options.faces[0].textured = true;
    const QZTestHeader textured = EncodeQZTess(OneTriangle(), options).header;
    const auto huge = [](PrcTestWriter& w) { w.WriteUnsignedInteger(0xFFFFFFFFu); };
    const Damage cases[] = {
        {"raw width list of 2^32 - 1 bytes", "coordinates",
         [&](PrcTestWriter& w) {
             w.WriteBoolean(false);
             huge(w);
         }},
        {"Huffman symbol count of 2^32 - 1", "coordinates",
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             QZTestBitArray bits;
             bits.PutBits(1, 7);
             bits.PutBits(1, 8);
             bits.PutBits(3, 6);
             bits.PutBits(1, 1);
             bits.PutBits(1, 1);
             // A symbol takes at least one bit and only eight bits follow, so a count of 2^32 - 1
             // cannot be met by the data and can be refused before an array is sized.
             bits.PutBits(0xFFFFFFFFu, 32);
             bits.PutBits(0xFF, 8);
             WriteQZBitArray(w, bits);
         }},
        {"bit array of 2^32 - 1 words", "masks",
         [&](PrcTestWriter& w) {
             w.WriteBoolean(true);
             huge(w);
         }},
        {"2^32 - 1 reuse flags", "reuseFlags", huge},
        {"2^32 - 1 normal control bits", "normalBits", huge},
        {"2^32 - 1 raw angles", "angles",
         [&](PrcTestWriter& w) {
             w.WriteBoolean(false);
             huge(w);
         }},
        {"2^32 - 1 texture reuse indexes", "uvReuseIndexes", huge},
        {"2^32 - 1 raw texture values", "uvValues", huge},
        {"a width of 0", "coordinates",
         [](PrcTestWriter& w) {
             // A coordinate field is one sign bit followed by width - 1 magnitude bits, so its
             // width runs from 1 to 32. A width of 0 has no room even for the sign. The eight bits
             // after it make sure that the width is what fails, not the end of the data.
             w.WriteBoolean(false);
             WriteQZTestRawBytes(w, {0});
             w.WriteBits(0, 8);
         }},
        {"a width of 33", "coordinates",
         [](PrcTestWriter& w) {
             w.WriteBoolean(false);
             // A width of 33 would need 32 magnitude bits beside the sign. The 40 bits written
             // after it are more than the field asks for, so again the width itself must be
             // refused.
             WriteQZTestRawBytes(w, {33});
             w.WriteBits(0, 32);
             w.WriteBits(0, 8);
         }},
        {"face index widths that fall to 0", "faceIndexes",
         [](PrcTestWriter& w) {
             w.WriteBoolean(false);
             // Face index widths are stored as differences from the one before: 2 and then -2 give
             // widths of 2 and 0. The check therefore has to be made on the running sum, not on
             // the stored byte.
             WriteQZTestRawBytes(w, {2, static_cast<std::uint8_t>(-2)});
             w.WriteBits(0, 8);
         }},
        {"the stream ends inside the coordinates", "coordinates",
         [](PrcTestWriter& w) {
             w.WriteBoolean(false);
             // Three widths of 20 announce 60 bits of fields, and none are written.
             WriteQZTestRawBytes(w, {20, 20, 20});
         }},
    };
    for (const Damage& c : cases) {
        // The limit of 1 MiB turns an oversized request into an exception. A reader that sized an
        // array from the stored count would throw out of ReadHeader instead of returning -1, so
        // the test also shows that the count is checked first. The limit is renewed for each case.
        KvgScopedAllocationLimit limit(1u << 20);
        const QZTestCut cut{c.field, c.write};
        HeaderRead r = ReadHeaderOf(textured, &cut);
        EXPECT_EQ(r.result, -1) << c.name;
    }
}

// Runs header and decode in one call into the caller's tessellation and returns 0 on success or -1
// on failure. The stream lives only for the call, so a caller can look at nothing but the result
// and tess.
int DecodeBytes(const std::vector<std::uint8_t>& bytes, Kv3DTessData& tess) {
    QZTestStream in(bytes);
    return ReadCompressed3DTessData(in.reader, tess);
}

std::vector<std::uint8_t> Encoded(const QZTestMesh& mesh, const QZTestEncodeOptions& options) {
    PrcTestWriter writer;
    WriteQZTessHeader(writer, EncodeQZTess(mesh, options).header);
    return writer.Finish();
}

// One face with texture coordinates and vertex colours.
QZTestEncodeOptions TexturedAndColoured() {
    QZTestEncodeOptions options;
    options.faces.resize(1);
    options.faces[0].textured = true;
    options.faces[0].coloured = true;
    options.uvQuantum = 1.0 / 1024;
    return options;
}

TEST(QZTessDamage, StreamsCutShortFail) {
    QZTestEncodeOptions options = TexturedAndColoured();
    for (bool huffman : {true, false}) {
        options.huffman = huffman;
        const std::vector<std::uint8_t> bytes = Encoded(MakeQZTestGrid(6), options);
        Kv3DTessData whole;
        // The uncut bytes must decode first; otherwise the failures below could come from the
        // encoding and not from the cut.
        ASSERT_EQ(DecodeBytes(bytes, whole), 0);
        for (int percent = 5; percent < 100; percent += 5) {
            const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() * percent / 100);
            Kv3DTessData tess;
            EXPECT_EQ(DecodeBytes(cut, tess), -1) << percent << "%" << (huffman ? " Huffman" : " raw");
        }
        // Nothing is written after the header, so the last byte still holds bits of its final
        // field, and losing that one byte has to be noticed.
        const std::vector<std::uint8_t> lastByte(bytes.begin(), bytes.end() - 1);
        Kv3DTessData tess;
        EXPECT_EQ(DecodeBytes(lastByte, tess), -1) << "the last byte missing";
    }
}

TEST(QZTessDamage, InconsistentArraysFailTheDecode) {
    // A closed tetrahedron and a fin on one of its edges: that edge would border a third triangle.
    QZTestMesh mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    // Edge 0-1 belongs to the first, second and last triangle. Point 4 is used only by the last
    // one, the fin.
    const std::array<std::uint32_t, 3> faces[] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}, {0, 1, 4}};
    for (const auto& f : faces) {
        QZTestMesh::Triangle t;
        t.v = f;
        const auto& a = mesh.points[f[0]];
        const auto& b = mesh.points[f[1]];
        const auto& c = mesh.points[f[2]];
        // The normal is the cross product of two edges from the first corner, so it follows the
        // winding. For {0, 2, 1} the edges are (0, 1, 0) and (1, 0, 0), which gives (0, 0, -1),
        // pointing out of the tetrahedron. No triangle here is degenerate, so the length divided
        // by is never 0.
        const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        std::array<double, 3> n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& x : n)
            x /= l;
        t.normal = {n, n, n};
        mesh.triangles.push_back(t);
    }
    QZTestEncodeOptions options;
    Kv3DTessData tess;
    EXPECT_EQ(DecodeBytes(Encoded(mesh, options), tess), -1);
    // Only the fin is removed; point 4 stays in the list unused. Since the rest then decodes, the
    // failure above is down to the third triangle on the edge.
    mesh.triangles.pop_back();
    Kv3DTessData closed;
    EXPECT_EQ(DecodeBytes(Encoded(mesh, options), closed), 0) << "the tetrahedron alone";

    // Arrays the traversal runs out of, or that name what is not there.
    struct Case {
        const char* name;
        std::function<void(QZTestHeader&)> change;
    };
    const Case cases[] = {
        {"a reused index naming a point not decoded yet",
         [](QZTestHeader& h) {
             // At the third corner only points 0 and 1 have been decoded, so index 2 is just one
             // too high: a bound of "not above the count" instead of "below the count" would let
             // it through.
             h.reuseFlags[2] = true;
             h.reusedIndexes = {2};
         }},
        {"too few masks", [](QZTestHeader& h) { h.masks.pop_back(); }},
        {"too few face indexes", [](QZTestHeader& h) { h.faceIndexes.pop_back(); }},
        {"a face index outside the faces", [](QZTestHeader& h) { h.faceIndexes.back() = -1; }},
        {"too few angles", [](QZTestHeader& h) { h.angles.pop_back(); }},
        {"too few control bits", [](QZTestHeader& h) { h.normalBits.resize(2); }},
        {"too few coordinates", [](QZTestHeader& h) { h.coordinates.resize(h.coordinates.size() - 3); }},
        {"too few line attribute values", [](QZTestHeader& h) { h.lineValues.clear(); }},
    };
    const QZTestHeader base = EncodeQZTess(OneTriangle(), options).header;
    for (const Case& c : cases) {
        QZTestHeader h = base;
        c.change(h);
        PrcTestWriter writer;
        WriteQZTessHeader(writer, h);
        Kv3DTessData damaged;
        EXPECT_EQ(DecodeBytes(writer.Finish(), damaged), -1) << c.name;
    }
}

TEST(QZTessDamage, CompressedEntitiesInTheTessellationSection) {
    QZTestEncodeOptions options;
    const QZTestHeader good = EncodeQZTess(MakeQZTestCube(), options).header;
    QZTestHeader bad = good;
    // The cube has 12 triangles, so three masks leave the traversal short part of the way through.
    bad.masks.resize(3);
    for (bool damaged : {false, true}) {
        PrcTestWriter writer;
        writer.WriteUnsignedInteger(2);
        writer.WriteUnsignedInteger(173);
        WriteQZTessHeader(writer, good);
        writer.WriteUnsignedInteger(173);
        WriteQZTessHeader(writer, damaged ? bad : good);
        QZTestStream in(writer.Finish());
        KvTessellationSerializationHelper helper;
        // The section reader returns 1 for success and 0 for failure, unlike the entity reader
        // with its 0 and -1. A failed second entity also sets the stream's status, while the first
        // entity stays available in the helper and the second position stays null.
        EXPECT_EQ(ReadTessellationSection(helper, in.reader), damaged ? 0 : 1) << damaged;
        EXPECT_EQ(in.reader.GetStatus(), damaged ? 1u : 0u);
        const KvBaseTessData* first = helper.GetTessellation(0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->HasFlag(KvBaseTessData::kStoredCompressed));
        EXPECT_EQ(first->GetCoordinates().GetCount(), 24u);
        EXPECT_EQ(helper.GetTessellation(1) != nullptr, !damaged);
    }
}

// The header's arrays as read, and what a decode after it gives.
struct HeaderArrays {
    // The elements are 64 bits wide so that signed and unsigned 32-bit values and flags all
    // convert without changing value. The fields are filled by position and share one type, so a
    // change of their order must be made in both ArraysOf functions as well, and a new field must
    // also join the comparison.
    std::vector<std::int64_t> coordinates, masks, faceIndexes, reuseFlags, reusedIndexes, angles, singleNormal,
        faceColour, faceLineAttribute, lineValues, uvReuseIndexes, uvValues;
    bool operator==(const HeaderArrays& o) const {
        return coordinates == o.coordinates && masks == o.masks && faceIndexes == o.faceIndexes &&
               reuseFlags == o.reuseFlags && reusedIndexes == o.reusedIndexes && angles == o.angles &&
               singleNormal == o.singleNormal && faceColour == o.faceColour &&
               faceLineAttribute == o.faceLineAttribute && lineValues == o.lineValues &&
               uvReuseIndexes == o.uvReuseIndexes && uvValues == o.uvValues;
    }
};

template <class Array> std::vector<std::int64_t> Values(const Array& array) {
    return std::vector<std::int64_t>(array.begin(), array.end());
}

HeaderArrays ArraysOf(const QZKv3DTessDataReader& r) {
    return {Values(r.GetCoordinateValues()),
            Values(r.GetTraversalMasks()),
            Values(r.GetFaceIndexes()),
            Values(r.GetReuseFlags()),
            Values(r.GetReusedIndexes()),
            Values(r.GetNormalAngles()),
            Values(r.GetFaceSingleNormalFlags()),
            Values(r.GetFaceColourFlags()),
            Values(r.GetFaceLineAttributeFlags()),
            Values(r.GetLineAttributeValues()),
            Values(r.GetTextureSection().reuseIndexes),
            Values(r.GetTextureSection().quantisedValues)};
}

HeaderArrays ArraysOf(const QZTestHeader& h) {
    return {Values(h.coordinates),       Values(h.masks),      Values(h.faceIndexes),    Values(h.reuseFlags),
            Values(h.reusedIndexes),     Values(h.angles),     Values(h.singleNormal),   Values(h.faceColour),
            Values(h.faceLineAttribute), Values(h.lineValues), Values(h.uvReuseIndexes), Values(h.uvQuantisedValues)};
}

// The member order matters: qz is taken from reader and must come after it, and context comes
// before reader so that it outlives the reader that was given its address. The version is set
// before Begin hands the context over.
struct OwnStream {
    explicit OwnStream(KvDeserializationStream* stream) : reader(stream), qz(reader.GetQZDeserialization()) {
        context.GetVersionRecord().authoring = KvgSerialization::kCurrentVersion;
        reader.Begin(&context, nullptr);
    }
    KvFileStructureContext context;
    KvDeserialization reader;
    KvQZDeserialization& qz;
};

// A result of -1 means that the step failed or was not run. All results are copies, because the
// reader, the tessellation and the stream are gone when ReadInPieces returns.
struct PieceRead {
    int header = -1;
    int decode = -1;
    HeaderArrays arrays;
    std::vector<float> points, normals, textures;
    std::vector<std::uint32_t> indices;
    std::uint64_t consumed = 0;
};

PieceRead ReadInPieces(KvDeserializationStream* stream, bool decode) {
    PieceRead p;
    OwnStream in(stream);
    Kv3DTessData tess;
    QZKv3DTessDataReader reader(in.qz, &tess);
    p.header = reader.ReadHeader();
    // The arrays are copied before Decode, and even when the header failed, so they show the
    // header as it was read.
    p.arrays = ArraysOf(reader);
    if (decode && p.header == 0)
        p.decode = reader.Decode();
    p.points.assign(tess.GetCoordinates().begin(), tess.GetCoordinates().end());
    p.normals.assign(tess.GetNormalArray().begin(), tess.GetNormalArray().end());
    p.textures.assign(tess.GetTextureArray().begin(), tess.GetTextureArray().end());
    p.indices.assign(tess.GetTriangulatedIndexArray().begin(), tess.GetTriangulatedIndexArray().end());
    p.consumed = in.reader.GetStream()->GetBitsConsumed();
    return p;
}

TEST(QZTessHeader, CodedArraysReadTheSameWhereverAPieceEnds) {
    // A cut at every byte and a second a few bytes on: pieces shorter than a word, and values across two refills.
    // A textured, coloured grid decodes as from one buffer; a header with the widest and narrowest fields and
    // flag counts that are not whole bytes reads the arrays it was written with.
    QZTestEncodeOptions options = TexturedAndColoured();
    for (bool huffman : {true, false}) {
        options.huffman = huffman;
        const QZTestHeader grid = EncodeQZTess(MakeQZTestGrid(3), options).header;
        QZTestHeader extremes = EncodeQZTess(OneTriangle(), options).header;
        // A Huffman-coded width is a 6-bit symbol from -32 to 31: 32-bit fields only have raw widths.
        const std::int32_t widest = huffman ? (1 << 30) - 1 : 2147483647;
        // A width counts the sign bit: 2147483647 has 31 magnitude bits and needs width 32, while
        // the largest Huffman-coded width, 31, leaves 30 bits and so 2^30 - 1. Ten values do not
        // make whole points, which is no matter, as this header is never decoded.
        extremes.coordinates = {0, 1, -1, widest, -widest, 65535, -65536, 1 << 29, 3, -2};
        // Thirteen flags fill one byte and five bits. Four of them are set, matching the four
        // reused indexes below, which is enough for that list to be Huffman-coded.
        extremes.reuseFlags = {true, false, false, true, false, false, false, false, true, false, false, false, true};
        extremes.reusedIndexes = {0, 7, 3, 100000};
        extremes.normalBits.assign(19, true);
        extremes.normalBits[4] = extremes.normalBits[17] = false;
        extremes.angles = {0, 4095, 17};
        extremes.hasLineAttributeFlags = true;
        extremes.faceLineAttribute = {true};
        extremes.lineValues = {0, 65535, 258};
        extremes.uvReuseIndexes = {0, 5, 0x7FFFFFFF, 1, 0, 1u << 30};
        extremes.uvQuantisedValues = {0, -1, (1 << 30) - 1, 1 - (1 << 30), 2, 0};
        extremes.coordinatesHuffman = extremes.masksHuffman = extremes.faceIndexesHuffman = extremes.anglesHuffman =
            extremes.lineValuesHuffman = huffman;
        for (const QZTestHeader* h : {&grid, static_cast<const QZTestHeader*>(&extremes)}) {
            const bool decode = h == &grid;
            PrcTestWriter writer;
            WriteQZTessHeader(writer, *h);
            const std::vector<std::uint8_t> bytes = writer.Finish();
            // The read from one undivided buffer is the reference for all the cuts. For the
            // extremes it is itself checked against the values written, so the pieces are not
            // merely compared with an equally wrong read.
            const PieceRead whole = ReadInPieces(
                new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())), decode);
            ASSERT_EQ(whole.header, 0) << huffman;
            if (decode) {
                ASSERT_EQ(whole.decode, 0) << huffman;
            } else {
                EXPECT_TRUE(whole.arrays == ArraysOf(*h)) << huffman;
            }
            // The cuts start at 0, an empty first piece, and run to the size itself, where the
            // second cut lies beyond the end. With a gap of 1 the middle piece is a single byte,
            // so a 32-bit field that starts before it is gathered from three pieces.
            for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
                for (std::size_t gap : {1, 5, 9}) {
                    const PieceRead p = ReadInPieces(new CutStream(bytes, {cut, cut + gap}), decode);
                    const std::string where = std::string(decode ? "grid" : "extremes") +
                                              (huffman ? " Huffman" : " raw") + " cuts " + std::to_string(cut) + "+" +
                                              std::to_string(gap);
                    ASSERT_EQ(p.header, 0) << where;
                    // For the extremes both results are the untouched -1, so this comparison only
                    // says something for the grid.
                    ASSERT_EQ(p.decode, whole.decode) << where;
                    ASSERT_TRUE(p.arrays == whole.arrays) << where;
                    ASSERT_EQ(p.points, whole.points) << where;
                    ASSERT_EQ(p.normals, whole.normals) << where;
                    ASSERT_EQ(p.textures, whole.textures) << where;
                    ASSERT_EQ(p.indices, whole.indices) << where;
                    ASSERT_EQ(p.consumed, whole.consumed) << where;
                }
            }
        }
    }
}

TEST(QZTessDamage, CoordinatesCutShortKeepTheValuesBeforeTheCut) {
    // Raw widths and fields written by hand, so that each field's end is known; the data then ends at every byte
    // inside the fields. The fields read whole are kept, the one cut and those after it stay 0, and every bit up
    // to the end has been taken.
    const std::vector<std::int32_t> values = {0, 1, -1, 2147483647, -2147483647, 300, -70000, 5, 1 << 20, -3, 7, 0};
    std::vector<std::uint64_t> ends;
    const QZTestCut cut{"coordinates", [&](PrcTestWriter& w) {
                            std::vector<std::uint8_t> widths;
                            for (std::int32_t v : values) {
                                std::uint32_t magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
                                std::uint32_t width = 1;
                                // Finds the magnitude's bit count plus one for the sign: 0 gives
                                // 1, 1 gives 2, 300 gives 10 and 2147483647 gives 32, where the
                                // shift by 31 is still defined. Negating v holds for every value
                                // listed, but the smallest 32-bit integer could not be added to
                                // them.
                                while (magnitude >> (width - 1))
                                    ++width;
                                widths.push_back(static_cast<std::uint8_t>(width));
                            }
                            w.WriteBoolean(false);
                            WriteQZTestRawBytes(w, widths);
                            for (std::size_t i = 0; i < values.size(); ++i) {
                                const std::uint32_t magnitude = static_cast<std::uint32_t>(std::abs(values[i]));
                                w.WriteBits(values[i] < 0 ? 1 : 0, 1);
                                w.WriteBits(magnitude, widths[i] - 1u);
                                // Ends are counted from the start of the stream, not of the
                                // fields, so they can be compared directly with a shortened size
                                // in bits.
                                ends.push_back(w.GetBitCount());
                            }
                        }};
    PrcTestWriter writer;
    WriteQZTessHeader(writer, EncodeQZTess(OneTriangle(), QZTestEncodeOptions()).header, &cut);
    const std::vector<std::uint8_t> bytes = writer.Finish();
    ASSERT_EQ(ends.size(), values.size());
    // The first value is 0 with a width of 1, so its field starts one bit before its end. Another
    // first value would need its own width subtracted here.
    const std::uint64_t firstField = ends[0] - 1;
    // Starts with the smallest size that holds at least one bit of the fields and stops while the
    // last field is still cut.
    for (std::size_t size = firstField / 8 + 1; size * 8 < ends.back(); ++size) {
        const std::vector<std::uint8_t> shortened(bytes.begin(), bytes.begin() + size);
        std::size_t whole = 0;
        // Counts the fields that end within the data. The first ones end 1, 3, 5, 37 and 69 bits
        // into the fields, so 40 bits leave four whole and cut the fifth. The loop needs no bound
        // of its own, because the last end always lies beyond the shortened size.
        while (ends[whole] <= size * 8)
            ++whole;
        for (bool pieces : {false, true}) {
            const std::string where = "size " + std::to_string(size) + (pieces ? " in pieces" : "");
            OwnStream in(
                pieces ? new CutStream(shortened, {size / 2, size - 1})
                       : new KvDeserializationStream(shortened.data(), static_cast<std::uint32_t>(shortened.size())));
            QZKv3DTessDataReader reader(in.qz, nullptr);
            EXPECT_EQ(reader.ReadHeader(), -1) << where;
            const KvgArrayOfInt& read = reader.GetCoordinateValues();
            // Fewer bits left than fields: the count is refused before anything is sized or read.
            if (size * 8 - firstField < values.size()) {
                // Twelve fields need at least twelve bits. With the fields starting at bit 100, 13
                // bytes leave 4 bits and the count is refused with nothing consumed, while 14
                // bytes leave exactly 12 and reading begins.
                EXPECT_EQ(read.GetCount(), 0u) << where;
                EXPECT_EQ(in.reader.GetStream()->GetBitsConsumed(), firstField) << where;
                continue;
            }
            ASSERT_EQ(read.GetCount(), values.size()) << where;
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(read[static_cast<int>(i)], i < whole ? values[i] : 0) << where << " value " << i;
            EXPECT_EQ(in.reader.GetStream()->GetBitsConsumed(), size * 8) << where;
            if (!pieces) {
                // The status is asserted only for the single buffer; for the pieces the test
                // relies on the result, the values and the consumed bits.
                EXPECT_EQ(in.reader.GetStatus(), 1u) << where;
            }
        }
    }
}

} // namespace

namespace {

// The limit is set after encoding and after the stream is built, so it bears on the decode alone.
// Running out of memory leaves as an exception, not as the -1 of damaged data, and the pools,
// which are reached through a free function, must be gone afterwards. A change of grid size or of
// an element's size means choosing the limit again.
TEST(QZTessDamage, AFailedAllocationUnwindsAndReleasesThePools) {
    const std::vector<std::uint8_t> bytes = Encoded(MakeQZTestGrid(40), QZTestEncodeOptions());
    QZTestStream in(bytes);
    Kv3DTessData tess;
    // Enough for the header's arrays and the 1,681 points (40 KB at most), too little for the edge table (about
    // 5,950 edges of 12 bytes).
    KvgScopedAllocationLimit limit(50000);
    EXPECT_THROW(ReadCompressed3DTessData(in.reader, tess), KvgMallocException);
    EXPECT_EQ(GetQZTessPools(), nullptr);
}

} // namespace
