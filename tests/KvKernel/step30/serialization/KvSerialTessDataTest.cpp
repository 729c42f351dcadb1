/*
 * Feeds hand-built bit streams of 3D and wire tessellations to ReadTessellation and
 * ReadVertexColours and checks the objects that come out. A test fills a Tess3D or TessWire
 * description, or writes raw fields itself; the writer turns it into bits for one file version and
 * a reader takes them back. The cases cover version-dependent fields, normals put back into index
 * lists, colour runs, faces emptied by the check and input that must be refused. A marker behind
 * the data shows whether exactly the right number of bits was consumed, which catches a skipped
 * field even when the values look right.
 */
#include "TessStream.h"
#include "tests/support/CutStream.h"
#include "tests/support/PrcTestReader.h"

#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/serialization/KvSerialTess.h"
#include "KvKernel/step30/serialization/KvSerialTessData.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tessstream;

namespace {

// The three overloads copy a kernel array into a std::vector, so that gtest can compare whole
// contents and print the elements when they differ.
std::vector<std::uint32_t> Values(const KvgArrayOfUInt& array) {
    return {array.begin(), array.end()};
}
std::vector<float> Values(const KvgArrayOfFloat& array) {
    return {array.begin(), array.end()};
}
std::vector<std::uint8_t> Values(const KvgArrayOfByte& array) {
    return {array.begin(), array.end()};
}

// Reads one entity with ReadTessellation; null when the read failed.
KvHandleT<KvBaseTessData> ReadOne(SchemaReader& reader) {
    KvHandleT<KvBaseTessData> out;
    // A type that the schema merely skips succeeds with an empty handle and so gives null here as
    // well. Tests that need the return value or the status call ReadTessellation directly.
    if (!ReadTessellation(reader, out))
        return nullptr;
    return out;
}

// Writes the 3D tessellation at version 8137 and reads it back; null when the read failed.
KvHandleT<KvBaseTessData> WriteAndReadBack(const Tess3D& t) {
    PrcTestWriter w;
    Write3D(w, t, 8137);
    // The reader ends with this function while the returned tessellation lives on. A test that
    // also needs the marker, the hook counts or the status has to keep a reader of its own.
    auto reader = Finish(w, 8137);
    return ReadOne(*reader);
}

TEST(KvSerialTessData, VersionLayouts) {
    struct VersionCase {
        std::uint32_t version;
        bool recalculate;
        bool hasLoopsRead; // the has-loops Boolean is in the file
        float angle;       // what the reader keeps
    };
    const std::vector<VersionCase> cases = {
        {7038, false, false, 30.0f}, // has loops from has faces; angle after the texture coordinates
        {7046, false, true, 30.0f},  {7047, false, true, -1.0f}, // no recalculation: no angle at all
        {7047, true, true, 30.0f},                               // right after the recalculation flags
        {8137, true, true, 30.0f},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << (c.recalculate ? " recalculated" : ""));
        Tess3D t = Square();
        t.calculated = true;
        t.hasFaces = true;
        // Faces true and loops false tell the two sources of the loops flag apart: version 7038
        // derives it from the faces and reports kHasLoops, the later ones take the false from the
        // file.
        t.hasLoops = false;
        t.textures = {0.25, 0.75};
        // The same angle is asked for in every case. Version 7047 without recalculation has no
        // place for it, and the reader must then report -1 instead of 30.
        t.smoothingAngle = 30.0;
        t.recalculate = c.recalculate;
        // Set even without recalculation, so the expected 0 further down shows that the value is
        // kept only when the normals are to be recalculated.
        t.recalculationFlags = 5;
        // With recalculation the file holds point indices alone, six here against twelve in the
        // expanded list. The reader puts normal index 0 before each of them, so 0, 3, 6 becomes 0,
        // 0, 0, 3, 0, 6 and both layouts end in the same index array.
        if (c.recalculate) {
            t.normals.clear();
            t.stored = {0, 3, 6, 0, 6, 9};
        }
        PrcTestWriter w;
        Write3D(w, t, c.version);
        auto reader = Finish(w, c.version);
        KvHandleT<KvBaseTessData> read = ReadOne(*reader);
        ASSERT_TRUE(read);
        ASSERT_TRUE(reader->AtMarker());
        Kv3DTessData& tess = static_cast<Kv3DTessData&>(*read);
        EXPECT_EQ(tess.GetFlags(), KvBaseTessData::kIsCalculated | KvBaseTessData::kHasFaces |
                                       (c.hasLoopsRead ? 0 : KvBaseTessData::kHasLoops));
        EXPECT_EQ(tess.GetSmoothingAngle(), c.angle);
        EXPECT_EQ(tess.MustRecalculateNormals(), c.recalculate);
        EXPECT_EQ(tess.GetNormalsRecalculationFlags(), c.recalculate ? 5 : 0);
        EXPECT_EQ(Values(tess.GetTextureArray()), (std::vector<float>{0.25f, 0.75f}));
        EXPECT_EQ(Values(tess.GetTriangulatedIndexArray()),
                  (std::vector<std::uint32_t>{0, 0, 0, 3, 0, 6, 0, 0, 0, 6, 0, 9}));
        // The recalculated case brings no normals from the file. One zero vector takes their
        // place, and the inserted normal indices refer to it.
        EXPECT_EQ(Values(tess.GetNormalArray()), (std::vector<float>{0, 0, c.recalculate ? 0.0f : 1.0f}));
        EXPECT_EQ(tess.GetNumberOfTriangles(), 2u);
        EXPECT_EQ(reader->hooks[171], 1);
        EXPECT_EQ(reader->hooks[172], 1);
        EXPECT_EQ(reader->hooks[174], 1);
    }
}

TEST(KvSerialTessData, RecalculatedNormalsAreReinsertedAroundTheStoredIndices) {
    // A textured fan (t = 1) of four vertices: per vertex (N, T, P), 12 positions of which 4 normals; then a
    // one-normal triangle: N, P, P, P.
    Tess3D t;
    t.recalculate = true;
    t.coordinates.assign(12 * 3, 0.0);
    t.textures = {0, 0, 1, 1};
    FaceRecord fan;
    fan.usedEntities = 0x0400;
    fan.sizes = {1, 4};
    fan.texturesPerVertex = 1;
    FaceRecord triangle;
    triangle.usedEntities = 0x0020;
    triangle.sizes = {1};
    // Start positions count in the expanded list, not in the stored one: the fan fills 4 * 3 = 12
    // positions there but has only 8 stored entries.
    triangle.startTriangulated = 12;
    t.faces = {fan, triangle};
    // Eleven stored entries and five inserted normals make the sixteen expected ones. The first
    // fan vertex, stored as 2, 0, becomes 0, 2, 0; the triangle, stored as 12, 15, 18, gets a
    // single normal and becomes 0, 12, 15, 18.
    t.stored = {2, 0, 0, 3, 2, 6, 0, 9, 12, 15, 18};
    PrcTestWriter w;
    Write3D(w, t, 8137);
    auto reader = Finish(w, 8137);
    KvHandleT<KvBaseTessData> read = ReadOne(*reader);
    ASSERT_TRUE(read);
    Kv3DTessData& tess = static_cast<Kv3DTessData&>(*read);
    EXPECT_EQ(Values(tess.GetTriangulatedIndexArray()),
              (std::vector<std::uint32_t>{0, 2, 0, 0, 0, 3, 0, 2, 6, 0, 0, 9, 0, 12, 15, 18}));
    EXPECT_EQ(Values(tess.GetNormalArray()), (std::vector<float>{0, 0, 0}));

    // Walking the fan checks that the expanded list has the layout an iterator expects. The first
    // triangle uses the first three vertices: its normal and point pairs arrive in values, its
    // texture indices 2, 0, 2 apart from them.
    KvTessDataIteratorTriangleNormal walk(&tess.GetFaces()[0], tess, KvTessDataIterator::kFaceStyle, 1);
    std::uint32_t values[6], textures[3];
    const std::uint8_t* colours[3];
    ASSERT_EQ(walk.NextTriangleTextured(values, textures, colours), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(values, values + 6), (std::vector<std::uint32_t>{0, 0, 3, 0, 6, 0}));
    EXPECT_EQ(std::vector<std::uint32_t>(textures, textures + 3), (std::vector<std::uint32_t>{2, 0, 2}));
}

TEST(KvSerialTessData, RecalculatedNormalsOfPlainAndTexturedTriangleFaces) {
    // A plain triangle (N, P per vertex) and two textured triangles with two layers (N, T, T, P per vertex).
    Tess3D t;
    t.recalculate = true;
    t.coordinates.assign(9, 0.0);
    t.textures = {0, 0, 1, 1, 2, 2};
    FaceRecord plain;
    plain.usedEntities = 0x0002;
    plain.sizes = {1};
    FaceRecord textured;
    textured.usedEntities = 0x0200;
    textured.sizes = {2};
    textured.texturesPerVertex = 2;
    textured.startTriangulated = 6;
    t.faces = {plain, textured};
    // The plain face stores 3 entries and fills 6 positions; the textured one stores 2 * 3 * (2 +
    // 1) = 18 and fills 24. So 21 entries grow to 30, and the second face starts at position 6
    // although its stored entries begin at 3.
    t.stored = {0, 3, 6, 0, 2, 0, 2, 4, 3, 4, 0, 6, 2, 2, 6, 4, 4, 3, 0, 0, 0};
    KvHandleT<KvBaseTessData> read = WriteAndReadBack(t);
    ASSERT_TRUE(read);
    const Kv3DTessData& tess = static_cast<const Kv3DTessData&>(*read);
    EXPECT_EQ(Values(tess.GetTriangulatedIndexArray()),
              (std::vector<std::uint32_t>{0, 0, 0, 3, 0, 6, 0, 0, 2, 0, 0, 2, 4, 3, 0,
                                          4, 0, 6, 0, 2, 2, 6, 0, 4, 4, 3, 0, 0, 0, 0}));
}

TEST(KvSerialTessData, RecalculatedNormalsAcrossSeveralMaskWordsDropAStoredSurplus) {
    // 23 plain triangles: 138 positions, the last word of marks partly used; the stored list has one entry more
    // than the faces take, and the expanded list ends at the last position.
    Tess3D t;
    t.recalculate = true;
    t.coordinates.assign(3 * 69, 0.0);
    FaceRecord plain;
    plain.usedEntities = 0x0002;
    plain.sizes = {23};
    t.faces = {plain};
    std::vector<std::uint32_t> expected;
    for (std::uint32_t corner = 0; corner < 69; ++corner) {
        // The last corner stores 3 * 68 = 204, which is the last point in 3 * 69 = 207
        // coordinates. No index is out of range, so the check has no reason to empty the face.
        t.stored.push_back(3 * corner);
        expected.insert(expected.end(), {0, 3 * corner});
    }
    // The surplus entry is a valid point index in itself, so only the count of positions taken by
    // the faces can tell that it has to go.
    t.stored.push_back(3);
    KvHandleT<KvBaseTessData> read = WriteAndReadBack(t);
    ASSERT_TRUE(read);
    const Kv3DTessData& tess = static_cast<const Kv3DTessData&>(*read);
    EXPECT_EQ(Values(tess.GetTriangulatedIndexArray()), expected);
    EXPECT_EQ(tess.GetNumberOfTriangles(), 23u);
}

TEST(KvSerialTessData, EmptiedFaceBeforeOthersWithRecalculatedNormalsEmptiesTheTessellation) {
    // The first face names a point outside the coordinates: the check empties it, the expansion of the second
    // face then runs past the stored list.
    Tess3D t;
    t.recalculate = true;
    t.coordinates.assign(9, 0.0);
    FaceRecord first;
    first.usedEntities = 0x0002;
    first.sizes = {1};
    FaceRecord second = first;
    second.startTriangulated = 6;
    t.faces = {first, second};
    // Index 99 lies beyond the nine coordinates. Two intact faces need 6 stored entries and 6
    // normals, 12 positions in all; without the three normals of the first face only 9 come
    // together, too few for a second face that covers positions 6 to 11.
    t.stored = {0, 3, 99, 0, 3, 6};
    PrcTestWriter w;
    Write3D(w, t, 8137);
    auto reader = Finish(w, 8137);
    // The counter is not reset between reads, so the test compares against its value before the
    // first one.
    const std::uint32_t warnings = GetReportState().warningCount;
    KvHandleT<KvBaseTessData> read = ReadOne(*reader);
    ASSERT_TRUE(read) << "the read still succeeds";
    EXPECT_EQ(GetReportState().warningCount, warnings + 1);
    Kv3DTessData& tess = static_cast<Kv3DTessData&>(*read);
    // Both face records stay in the list; what goes is their triangles and the shared index array.
    EXPECT_EQ(tess.GetFaces().GetCount(), 2u);
    EXPECT_EQ(tess.GetNumberOfTriangles(), 0u);
    EXPECT_TRUE(tess.GetTriangulatedIndexArray().IsEmpty());

    // Emptied last, it shifts nothing: the first face keeps its triangle.
    t.stored = {0, 3, 6, 0, 3, 99};
    PrcTestWriter w2;
    Write3D(w2, t, 8137);
    auto reader2 = Finish(w2, 8137);
    read = ReadOne(*reader2);
    ASSERT_TRUE(read);
    // The count has not moved since the first read, although a face was emptied again. Emptying a
    // face is therefore silent, and the one warning belongs to the emptied tessellation.
    EXPECT_EQ(GetReportState().warningCount, warnings + 1);
    EXPECT_EQ(read->GetNumberOfTriangles(), 1u);
}

TEST(KvSerialTessData, ColourRunWithRepeats) {
    // k = 3, four colours, the second and the fourth repeating the one before.
    PrcTestWriter w;
    for (std::uint8_t b : {10, 20, 30})
        w.WriteCharacter(b);
    // After the first colour a Boolean stands before each further one: true repeats the colour
    // before, false is followed by k new bytes. Six bytes and three Booleans make 6 * 8 + 3 = 51
    // bits.
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    for (std::uint8_t b : {40, 50, 60})
        w.WriteCharacter(b);
    w.WriteBoolean(true);
    const std::uint64_t bits = w.GetBitCount();
    EXPECT_EQ(bits, 51u);
    auto reader = Finish(w, 8137);
    KvgArrayOfByte colours;
    // The number of colours is not passed on its own, so the array must have its final size before
    // the call: 1 + 4 * 3 = 13 bytes. The first byte is not part of a colour and stays 0 here.
    colours.Resize(13);
    ASSERT_EQ(ReadVertexColours(*reader, 3, colours), 1);
    EXPECT_EQ(Values(colours), (std::vector<std::uint8_t>{0, 10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60}));
    EXPECT_TRUE(reader->AtMarker());
}

TEST(KvSerialTessData, ColourRunsReadTheSameWhereverAPieceEnds) {
    // Forty RGB and forty RGBA colours, runs of repeats among them, read over data cut at every byte (and again
    // a few bytes on): colours are taken from the held bits while a whole one is held, else field by field.
    for (const std::uint32_t k : {3u, 4u}) {
        std::vector<Colour> colours;
        // Indices with i % 5 == 2 or i % 7 == 0 repeat the colour before them, which gives single
        // repeats and also runs of two, as at 21 and 22 or at 27 and 28. The very first has
        // nothing to repeat and takes a fixed colour.
        for (std::uint8_t i = 0; i < 40; ++i)
            colours.push_back(i % 5 == 2 || i % 7 == 0 ? colours.empty() ? Colour{1, 2, 3, 4} : colours.back()
                                                       : Colour{i, std::uint8_t(3 * i), std::uint8_t(255 - i), 9});
        PrcTestWriter w;
        WriteColours(w, k, colours);
        w.WriteUnsignedInteger(SchemaReader::kMarker);
        const std::vector<std::uint8_t> bytes = w.Finish();
        // The leading 0 is the byte in front of the colours. For k = 3 the fourth component of
        // each Colour is left out of the expected bytes.
        std::vector<std::uint8_t> expected = {0};
        for (const Colour& c : colours)
            expected.insert(expected.end(), c.begin(), c.begin() + k);
        // Both ends are included, so the data is also cut before its first byte and after its
        // last. A gap of 1 puts the two cuts a single byte apart, less than one colour.
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            for (const std::size_t gap : {1, 4}) {
                SCOPED_TRACE(testing::Message() << "k " << k << " cut " << cut << "+" << gap);
                PrcTestReader reader(new CutStream(bytes, {cut, cut + gap}));
                KvgArrayOfByte read;
                read.Resize(static_cast<std::uint32_t>(expected.size()));
                ASSERT_EQ(ReadVertexColours(reader, k, read), 1);
                EXPECT_EQ(Values(read), expected);
                // The marker only comes out right when the colours took exactly their own bits,
                // whichever way each of them was read.
                std::uint32_t marker = 0;
                EXPECT_TRUE(reader.ReadUnsignedInteger(marker));
                EXPECT_EQ(marker, SchemaReader::kMarker);
            }
        }
    }
}

TEST(KvSerialTessData, FaceRecordsAndTheirColours) {
    Tess3D t = Square();
    FaceRecord& f = t.faces[0];
    f.lineAttributes = {0, 3};
    f.behaviour = 0x12345;
    f.wireSizes = {0x18002};
    t.wireIndices = {0, 3};
    f.startWire = 0;
    f.hasColours = true;
    f.rgba = true;
    // One colour for each corner of the square's two triangles. The result has 1 + 6 * 4 = 25
    // bytes, and its first byte is 1 for RGBA, where the RGB wire further down expects 2.
    f.colours = {Colour{1, 2, 3, 4}, Colour{1, 2, 3, 4}, Colour{5, 6, 7, 8},
                 Colour{5, 6, 7, 8}, Colour{5, 6, 7, 8}, Colour{9, 9, 9, 9}};
    PrcTestWriter w;
    Write3D(w, t, 8137);
    auto reader = Finish(w, 8137);
    KvHandleT<KvBaseTessData> read = ReadOne(*reader);
    ASSERT_TRUE(read);
    ASSERT_TRUE(reader->AtMarker());
    const KvFaceTessData& face = static_cast<Kv3DTessData&>(*read).GetFaces()[0];
    EXPECT_EQ(face.GetLineAttributes().GetCount(), 2u);
    EXPECT_EQ(face.GetLineAttributes()[0], 0xFFFF) << "file index 0 names no style";
    EXPECT_EQ(face.GetBehaviour(), 0x2345) << "low 16 bits";
    EXPECT_EQ(face.GetWireSizes()[0], 0x8002) << "low 16 bits";
    EXPECT_EQ(Values(face.GetVertexColours()),
              (std::vector<std::uint8_t>{1, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7, 8, 9, 9, 9, 9}));
}

TEST(KvSerialTessData, ColourBlockOfAFaceWithoutVerticesKeepsTheStreamInStep) {
    // Used entities 0 leave no vertex: the block still holds its first colour, which must not be written anywhere.
    Tess3D t = Square();
    FaceRecord empty;
    empty.hasColours = true;
    empty.colours = {Colour{7, 8, 9, 0}};
    t.faces.push_back(empty);
    PrcTestWriter w;
    Write3D(w, t, 8137);
    auto reader = Finish(w, 8137);
    KvHandleT<KvBaseTessData> read = ReadOne(*reader);
    ASSERT_TRUE(read);
    // A missing colour list alone would also pass if the block had been ignored. The marker proves
    // that its first colour was consumed.
    EXPECT_TRUE(reader->AtMarker());
    const Kv3DTessData& tess = static_cast<Kv3DTessData&>(*read);
    EXPECT_TRUE(tess.GetFaces()[1].GetVertexColours().IsEmpty()) << "the check drops a one-byte colour list";
    EXPECT_EQ(tess.GetFaces()[0].GetTriangleCount(), 2u);

    TessWire wire;
    wire.coordinates = {0, 0, 0, 1, 1, 1};
    wire.wireIndices = {0}; // a zero head: no colour entry
    wire.hasColours = true;
    wire.colours = {Colour{1, 2, 3, 0}};
    PrcTestWriter w2;
    WriteWire(w2, wire);
    auto reader2 = Finish(w2, 8137);
    read = ReadOne(*reader2);
    ASSERT_TRUE(read);
    EXPECT_TRUE(reader2->AtMarker());
    EXPECT_TRUE(static_cast<Kv3DWireTessData&>(*read).GetWireColours().IsEmpty());
}

TEST(KvSerialTessData, WireTessellation) {
    TessWire t;
    t.coordinates = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    // Each wire is a head followed by its point indices. The head carries the number of points, 3
    // and then 2, and the bit 0x10000000 closes the wire. The closed one has three segments and
    // the open one a single segment, four colours in all.
    t.wireIndices = {3 | 0x10000000, 0, 3, 6, 2, 9, 12};
    t.hasColours = true;
    t.perSegment = true;
    // Per segment: 3 (closed) + 1.
    t.colours = {Colour{1, 1, 1}, Colour{2, 2, 2}, Colour{2, 2, 2}, Colour{3, 3, 3}};
    PrcTestWriter w;
    WriteWire(w, t);
    auto reader = Finish(w, 8137);
    KvHandleT<KvBaseTessData> read = ReadOne(*reader);
    ASSERT_TRUE(read);
    ASSERT_TRUE(reader->AtMarker());
    const Kv3DWireTessData& wire = static_cast<Kv3DWireTessData&>(*read);
    EXPECT_EQ(wire.GetPRCType(), 175u);
    EXPECT_EQ(wire.GetCoordinates().GetCount(), 15u);
    EXPECT_EQ(Values(wire.GetWireIndexArray()), t.wireIndices);
    // The repeated colour is written out in full: 1 + 4 * 3 = 13 bytes.
    EXPECT_EQ(Values(wire.GetWireColours()), (std::vector<std::uint8_t>{2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3}));
    EXPECT_EQ(reader->hooks[175], 1);
}

// A 172 up to its face-record count: no coordinates, normals, wires or stored indices, version 8137.
void EmptyHead(PrcTestWriter& w) {
    // With recalculation off, neither its flags nor an angle follow the Booleans. The caller must
    // continue with the face-record count. Since the lists before it are empty and well formed, a
    // later failure comes from what the caller adds.
    w.WriteUnsignedInteger(172);
    w.WriteBoolean(false); // is calculated
    WriteDoubles(w, {});
    w.WriteBoolean(false); // has faces
    w.WriteBoolean(false); // has loops
    w.WriteBoolean(false); // must recalculate normals
    WriteDoubles(w, {});
    WriteUInts(w, {});
    WriteUInts(w, {});
}

TEST(KvSerialTessData, ReadFailures) {
    struct FailureCase {
        const char* name;
        std::function<void(PrcTestWriter&)> write;
        std::uint32_t status;
    };
    const std::vector<FailureCase> cases = {
        {"a true optimised Boolean",
         [](PrcTestWriter& w) {
             Tess3D t = Square();
             t.faces[0].hasColours = true;
             t.faces[0].optimised = true;
             // Six colours for six corners keep the block complete, so the optimised Boolean is
             // the only thing left to refuse.
             t.faces[0].colours.assign(6, Colour{1, 2, 3});
             Write3D(w, t, 8137);
         },
         1},
        {"a true optimised Boolean of a wire",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(175);
             w.WriteBoolean(false);
             WriteDoubles(w, {0, 0, 0});
             WriteUInts(w, {});
             // The first of these four Booleans announces colours and the last is the optimised
             // one. The fields before them are valid, so the read gets as far as that.
             w.WriteBoolean(true);
             w.WriteBoolean(false);
             w.WriteBoolean(false);
             w.WriteBoolean(true);
         },
         1},
        {"2^32 - 1 face records in a few bytes",
         [](PrcTestWriter& w) {
             EmptyHead(w);
             w.WriteUnsignedInteger(0xFFFFFFFFu);
         },
         1},
        {"2^32 - 1 coordinates",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(172);
             w.WriteBoolean(false);
             w.WriteUnsignedInteger(0xFFFFFFFFu);
         },
         1},
        {"2^32 - 1 triangulated sizes of a face",
         [](PrcTestWriter& w) {
             EmptyHead(w);
             // The record is well formed up to the count of its sizes, so the read has to pass all
             // these fields before it meets the count.
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(174);
             WriteUInts(w, {});         // line attributes
             w.WriteUnsignedInteger(0); // start wire
             WriteUInts(w, {});         // wire sizes
             w.WriteUnsignedInteger(2); // used entities
             w.WriteUnsignedInteger(0); // start triangulated
             w.WriteUnsignedInteger(0xFFFFFFFFu);
         },
         1},
        {"a colour block of 2^30 vertices",
         [](PrcTestWriter& w) {
             Tess3D t = Square();
             // The face claims 0x3FFFFFFF triangles while the stream carries a single colour. A
             // colour list sized from that claim alone would take gigabytes.
             t.faces[0].sizes = {0x3FFFFFFF};
             t.faces[0].hasColours = true;
             t.faces[0].colours = {Colour{1, 2, 3}};
             Write3D(w, t, 8137);
         },
         1},
        {"a face record of another type that the schema does not know",
         [](PrcTestWriter& w) {
             EmptyHead(w);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(999);
         },
         1},
        {"the end of the data inside the entity",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(172);
             w.WriteBoolean(false);
             // Three coordinates are announced and only one follows.
             w.WriteUnsignedInteger(3);
             w.WriteDouble(1.0);
         },
         1},
        {"a type the schema does not know", [](PrcTestWriter& w) { w.WriteUnsignedInteger(999); }, 1},
        {"a markup tessellation cut short", [](PrcTestWriter& w) { w.WriteUnsignedInteger(176); }, 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        c.write(w);
        // No marker is added here, so the data ends exactly where the case stopped writing. The
        // cases that run out of data depend on this.
        auto reader = std::make_unique<SchemaReader>(w.Finish(), 8137);
        // The 1 MiB limit turns an allocation sized from a huge count into a prompt failure. It is
        // set after the reader has its data, so it bears on the read alone.
        KvgScopedAllocationLimit limit(1 << 20);
        KvHandleT<KvBaseTessData> out(nullptr);
        EXPECT_EQ(ReadTessellation(*reader, out), 0);
        // A failed read must not hand out a partly filled entity.
        EXPECT_FALSE(out);
        EXPECT_EQ(reader->GetStatus(), c.status);
    }
}

TEST(KvSerialTessData, DispatchWithoutEntities) {
    // A code the schema reads past gives success and no entity.
    PrcTestWriter w;
    w.WriteUnsignedInteger(999);
    w.WriteUnsignedInteger(77);
    auto reader = Finish(w, 8137);
    // Without this registration the same code fails with status 1, as in ReadFailures. The 77 is
    // the content of the foreign entity, which has to be skipped for the marker to come next.
    reader->AddForeign(999);
    KvHandleT<KvBaseTessData> out(new Kv3DTessData());
    EXPECT_EQ(ReadTessellation(*reader, out), 1);
    EXPECT_FALSE(out) << "the previous content is released";
    EXPECT_TRUE(reader->AtMarker());
    EXPECT_EQ(reader->GetStatus(), 0u);

    // An entity object that cannot be allocated: status 2.
    PrcTestWriter w2;
    Write3D(w2, Square(), 8137);
    auto reader2 = Finish(w2, 8137);
    // One byte less than the object needs is the largest limit that still refuses it. The reader
    // is built beforehand because the limit would otherwise apply to its allocations too. Status 2
    // keeps this failure apart from the 1 given for bad data.
    KvgScopedAllocationLimit limit(sizeof(Kv3DTessData) - 1);
    EXPECT_EQ(ReadTessellation(*reader2, out), 0);
    EXPECT_EQ(reader2->GetStatus(), 2u);
}

} // namespace
