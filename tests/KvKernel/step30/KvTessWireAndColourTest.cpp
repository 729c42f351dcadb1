// Face wires, the segment walk of wire tessellations, the colour map, and boundary wires from triangles.
#include "KvKernel/step30/Kv3DTessDataColorAndTextureMap.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/Kv3DWireTessDataCursor.h"
#include "KvKernel/step30/KvTessBoundaryEdgeSet.h"
#include "KvKernel/step30/KvTessDataIteratorWire.h"
#include "support/TessFaceBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using tessbuild::AddFace;
using tessbuild::Block;
using tessbuild::FaceDesc;

// Segments as "a-b" point offsets, colours as the first byte of each end's colour ('-' for none).
std::string Segments(const Kv3DWireTessData& wires, std::string* colours = nullptr) {
    // A new cursor is made for each call, so the text covers the whole walk from the first wire.
    Kv3DWireTessDataCursor cursor(wires);
    std::string out;
    std::uint32_t ends[2];
    const std::uint8_t* c[2];
    while (cursor.NextSegment(ends, c) == 0) {
        out += (out.empty() ? "" : " ") + std::to_string(ends[0]) + "-" + std::to_string(ends[1]);
        // The colour text is added to, not cleared, so a caller must pass an empty string. Each
        // end is tested on its own, because a segment may come without colours.
        if (colours)
            *colours += (colours->empty() ? "" : " ") + (c[0] ? std::to_string(c[0][0]) : "-") + "," +
                        (c[1] ? std::to_string(c[1][0]) : "-");
    }
    return out;
}

// The words go in raw: a head holding the point count and flags, then that many point offsets, as
// in 3, 0, 3, 6 for one wire of three points. The coordinates are only sized, since the tests
// compare offsets and not places.
void SetWires(Kv3DWireTessData& wires, std::vector<std::uint32_t> words, std::uint32_t points) {
    wires.GetCoordinates().Resize(3 * points);
    for (std::uint32_t w : words)
        wires.GetWireIndexArray().Append(w);
}

// Colours 0, 1, 2 ... as RGB entries whose first byte is their number.
void SetColours(Kv3DWireTessData& wires, int count, std::uint8_t flags) {
    // The flag byte stands once, ahead of all colours. As everything is appended, this function
    // must be called only once for each tessellation.
    wires.GetWireColours().Append(flags);
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 3; ++b)
            wires.GetWireColours().Append(std::uint8_t(b == 0 ? i : 7));
}

} // namespace

// Each size word carries the point count in its low bits and two flags in its top bits. The walk
// gives the wire's number, start, count, the 0x8000 flag and the 0x4000 flag. Starts are running
// sums: the first wire begins at 10 and has 3 points, so the second begins at 13. The tessellation
// has no wire indices, so all of this comes from the face's sizes.
TEST(KvTessDataIteratorWireTest, HandsOutTheFaceWiresWithTheirFlags) {
    Kv3DTessData tess;
    KvFaceTessData face;
    face.SetStartWire(10);
    face.GetWireSizes().Append(0x8003);
    face.GetWireSizes().Append(0x4002);
    KvTessDataIteratorWire walk(&face, tess);
    std::uint32_t w[5];
    ASSERT_EQ(walk.NextWire(w), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(w, w + 5), (std::vector<std::uint32_t>{0, 10, 3, 1, 0}));
    ASSERT_EQ(walk.NextWire(w), 0);
    EXPECT_EQ(std::vector<std::uint32_t>(w, w + 5), (std::vector<std::uint32_t>{1, 13, 2, 0, 1}));
    EXPECT_EQ(walk.NextWire(w), -1);
}

TEST(Kv3DWireTessDataCursorTest, SegmentsTotalsAndColours) {
    // Colours here go by point, and a closed or continuous wire takes one more than its head
    // counts. The closed wire of 3 uses 4, its closing end having a colour of its own rather than
    // the first one again. The continuous wire of 2 starts from the previous wire's last point,
    // yet with a new colour: 2,3 follows 0,1.
    const std::uint32_t closed = Kv3DWireTessData::kHeadClosed, continuous = Kv3DWireTessData::kHeadContinuous;
    struct Case {
        std::vector<std::uint32_t> words;
        // The number of colours to supply, which in the first five rows is just what the wires
        // use: 2 + (2 + 1) = 5 for the open wire followed by the continuous one.
        int colours;
        const char* segments;
        std::uint32_t total;
        const char* colourPairs;
    } cases[] = {
        {{3, 0, 3, 6}, 3, "0-3 3-6", 2, "0,1 1,2"},
        {{closed | 3, 0, 3, 6}, 4, "0-3 3-6 6-0", 3, "0,1 1,2 2,3"},
        {{2, 0, 3, continuous | 2, 6, 9}, 5, "0-3 3-6 6-9", 3, "0,1 2,3 3,4"},
        {{1, 0}, 1, "", 0, ""},
        {{closed | 1, 6}, 2, "6-6", 1, "0,1"},
        // A zero head: the colour count stops at it while the walk goes on; the ends past the list get none.
        {{2, 0, 3, 0, 2, 6, 9}, 2, "0-3 6-9", 2, "0,1 -,-"},
    };
    for (const Case& c : cases) {
        Kv3DWireTessData wires;
        SetWires(wires, c.words, 4);
        SetColours(wires, c.colours, 0);
        std::string colours;
        EXPECT_EQ(Segments(wires, &colours), c.segments) << c.segments;
        EXPECT_EQ(colours, c.colourPairs) << c.segments;
        // The total is asked of a new cursor that has not moved, so it must be known without
        // walking. A closed wire of 3 counts 3 segments, and a single open point counts none.
        EXPECT_EQ(Kv3DWireTessDataCursor(wires).GetTotalSegments(), c.total) << c.segments;
    }
}

// The same closed wire is walked without colours and then with one colour per segment, where both
// ends share it. Three segments need three colours here, against four when colours go by point.
TEST(Kv3DWireTessDataCursorTest, PerSegmentColoursAndNoColours) {
    Kv3DWireTessData wires;
    SetWires(wires, {Kv3DWireTessData::kHeadClosed | 3, 0, 3, 6}, 3);
    std::string none;
    EXPECT_EQ(Segments(wires, &none), "0-3 3-6 6-0");
    EXPECT_EQ(none, "-,- -,- -,-");
    // The colours are added only after the first walk, which has to see an empty colour array.
    SetColours(wires, 3, Kv3DWireTessData::kColoursPerSegment);
    std::string colours;
    Segments(wires, &colours);
    EXPECT_EQ(colours, "0,0 1,1 2,2");
}

TEST(Kv3DTessDataColorAndTextureMapTest, SortedDistinctColoursAndLookups) {
    Kv3DTessData tess;
    // Adds a face holding nothing but colours: a first byte telling RGB from RGBA, then the colour
    // bytes. Build needs no triangles to collect them.
    auto face = [&](std::vector<std::uint8_t> bytes, bool rgba) {
        KvFaceTessData f;
        f.GetVertexColours().Append(rgba ? KvFaceTessData::kColoursRGBA : 0);
        for (std::uint8_t b : bytes)
            f.GetVertexColours().Append(b);
        tess.GetFaces().Append(f);
    };
    // Red occurs twice but is kept once. Colours are packed as R, G, B, A from the high byte down,
    // with alpha 255 for RGB, so blue, 0x0000FFFF, sorts before red, 0xFF0000FF.
    face({255, 0, 0}, false);
    face({0, 0, 255}, false);
    face({255, 0, 0}, false);
    Kv3DTessDataColorAndTextureMap map;
    ASSERT_EQ(map.Build(tess), 0);
    ASSERT_EQ(map.GetColors().GetCount(), 2u);
    EXPECT_EQ(map.GetColors()[0], 0x0000FFFFu);
    const std::uint8_t red[] = {255, 0, 0}, blue[] = {0, 0, 255}, green[] = {0, 255, 0};
    EXPECT_EQ(map.FindColor(red, false), 1u);
    EXPECT_EQ(map.FindColor(blue, false), 0u);
    EXPECT_EQ(map.FindColor(green, false), 0xFFFFFFFFu);
    EXPECT_FALSE(map.HasAlpha());

    // With an RGBA face the map has alpha; an RGB face's colour is still found with alpha 255.
    face({10, 20, 30, 40}, true);
    // Build starts the table afresh, and numbers from the earlier build no longer hold: the new
    // colour, 0x0A141E28, sorts between blue and red and moves red from 1 to 2.
    ASSERT_EQ(map.Build(tess), 0);
    EXPECT_TRUE(map.HasAlpha());
    EXPECT_EQ(map.FindColor(red, false), 2u);
    const std::uint8_t rgba[] = {10, 20, 30, 40};
    const std::uint32_t i = map.FindColor(rgba, true);
    ASSERT_NE(i, 0xFFFFFFFFu);
    EXPECT_EQ(map.GetColors()[int(i)], (10u << 24) + (20u << 16) + (30u << 8) + 40u);
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    map.GetColorRGBA(i, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 40}));
    // A number beyond the table leaves the outputs as they were, so r still holds the 10 from the
    // call before.
    map.GetColorRGBA(99, r, g, b, a);
    EXPECT_EQ(r, 10);
}

// Since the colours differ in their first two bytes, which hold k, the table must end with exactly
// 5000 entries although 15000 are added.
TEST(Kv3DTessDataColorAndTextureMapTest, ManyColoursAreNumberedInAscendingOrderThroughTheHash) {
    // Thousands of colours, each several times over, in a scattered order: the table grows many times and
    // colours that share hash slots must still answer their own numbers.
    Kv3DTessData tess;
    KvFaceTessData f;
    f.GetVertexColours().Append(0);
    std::vector<std::uint32_t> packed;
    for (std::uint32_t round = 0; round < 3; ++round)
        for (std::uint32_t i = 0; i < 5000; ++i) {
            // 7919 shares no factor with 5000, so every k turns up once in each round.
            const std::uint32_t k = (i * 7919u) % 5000u; // a permutation of 0..4999
            // The third byte is only ever 0, 64 or 128. For k = 258 the colour is 1, 2, 0 and
            // packs to 0x010200FF.
            const std::uint8_t rgb[3] = {std::uint8_t(k >> 8), std::uint8_t(k), std::uint8_t(k % 3 * 64)};
            for (std::uint8_t b : rgb)
                f.GetVertexColours().Append(b);
            // One round is enough for the expected values, as the other two repeat the same
            // colours.
            if (round == 0)
                packed.push_back(std::uint32_t(rgb[0]) << 24 | std::uint32_t(rgb[1]) << 16 |
                                 std::uint32_t(rgb[2]) << 8 | 255u);
        }
    tess.GetFaces().Append(f);
    Kv3DTessDataColorAndTextureMap map;
    ASSERT_EQ(map.Build(tess), 0);
    ASSERT_EQ(map.GetColors().GetCount(), 5000u);
    // Strictly less also proves that no colour is listed twice.
    for (std::uint32_t i = 1; i < 5000; ++i)
        ASSERT_LT(map.GetColors()[int(i - 1)], map.GetColors()[int(i)]);
    for (std::uint32_t value : packed) {
        const std::uint8_t rgb[3] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8)};
        const std::uint32_t number = map.FindColor(rgb, false);
        ASSERT_LT(number, 5000u);
        EXPECT_EQ(map.GetColors()[int(number)], value);
        // Raising the third byte by one gives 1, 65 or 129, which no colour in the table has. The
        // look-up must therefore fail even though red and green match an entry.
        const std::uint8_t other[3] = {rgb[0], rgb[1], std::uint8_t(rgb[2] + 1)};
        EXPECT_EQ(map.FindColor(other, false), 0xFFFFFFFFu);
    }
}

TEST(Kv3DTessDataColorAndTextureMapTest, TablesOfEverySizeAgreeWithASortedSet) {
    // RGBA colours with every byte varying (0 and 0xFFFFFFFF among them), each repeated at scattered places: the
    // table is ascending and each colour once whatever its size (small tables and large ones sort differently), and
    // every look-up answers the colour's own number, in the face's order (the one the map met the colours in) and
    // then in another, mixed with colours the table lacks, however the colours share the map's small cache.
    for (std::uint32_t distinct : {1u, 255u, 256u, 3000u}) {
        // Seeding with the size gives the same colours on every run, so a failure can be repeated.
        std::mt19937 random(distinct);
        // 0xFFFFFFFF is also the answer for a missing colour, and 0 could pass for an empty slot,
        // so both are put in as real colours.
        std::vector<std::uint32_t> values = {0u, 0xFFFFFFFFu};
        while (values.size() < distinct)
            values.push_back(static_cast<std::uint32_t>(random()));
        // Matters only for size 1, where the two starting values are already too many and just 0
        // is kept.
        values.resize(distinct);
        Kv3DTessData tess;
        KvFaceTessData f;
        f.GetVertexColours().Append(KvFaceTessData::kColoursRGBA);
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < values.size(); ++i) {
                // None of the four sizes is divisible by 7, so each round meets every value once,
                // in steps of seven, and the next round begins one place further on.
                const std::uint32_t v = values[(i * 7 + std::size_t(round)) % values.size()];
                for (int b = 3; b >= 0; --b)
                    f.GetVertexColours().Append(std::uint8_t(v >> (8 * b)));
            }
        tess.GetFaces().Append(f);
        Kv3DTessDataColorAndTextureMap map;
        ASSERT_EQ(map.Build(tess), 0);
        std::vector<std::uint32_t> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Random values may repeat, so the reference is the set of distinct values, and the table
        // is compared with its size rather than with the number asked for.
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        ASSERT_EQ(map.GetColors().GetCount(), sorted.size()) << distinct;
        EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), map.GetColors().GetData())) << distinct;
        // Works out the expected answer apart from the map: the place in the sorted set, or
        // 0xFFFFFFFF if the value is not there.
        auto numberOf = [&](std::uint32_t v) {
            const auto it = std::lower_bound(sorted.begin(), sorted.end(), v);
            return it == sorted.end() || *it != v ? 0xFFFFFFFFu : static_cast<std::uint32_t>(it - sorted.begin());
        };
        // In the face's own order first (as the mesh builder looks them up), then scattered.
        const KvgArrayOfByte& bytes = tess.GetFaces()[0].GetVertexColours();
        // Starts at 1 to step over the flag byte, then moves one RGBA colour at a time.
        for (std::uint32_t at = 1; at + 4 <= bytes.GetCount(); at += 4) {
            const std::uint8_t* c = bytes.GetData() + at;
            const std::uint32_t v =
                std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | c[3];
            ASSERT_EQ(map.FindColor(c, true), numberOf(v)) << distinct << " at " << at;
        }
        for (int k = 0; k < 20000; ++k) {
            // Two look-ups in three use a colour from the table. The third is random and might be
            // in the table by chance, so the expected answer still comes from the reference set.
            const bool present = k % 3 != 0;
            const std::uint32_t v = present ? values[random() % values.size()] : static_cast<std::uint32_t>(random());
            const std::uint8_t rgba[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                          std::uint8_t(v)};
            ASSERT_EQ(map.FindColor(rgba, true), numberOf(v)) << distinct << " " << v;
        }
    }
}

// The -1 speaks only of colours. A face with a textured kind and no colours still sets the
// textured flag, so that flag has to be read even when Build answers -1.
TEST(Kv3DTessDataColorAndTextureMapTest, NothingToMapAnswersMinusOne) {
    Kv3DTessData tess;
    Kv3DTessDataColorAndTextureMap map;
    EXPECT_EQ(map.Build(tess), -1);
    KvFaceTessData face;
    face.SetUsedEntities(kKvTessTexturedTriangles);
    tess.GetFaces().Append(face);
    EXPECT_EQ(map.Build(tess), -1);
    EXPECT_TRUE(map.HasTexturedEntities());
}

namespace {

// A face of plain triangles over point offsets (normal index 0 before each point).
void AddTriangles(Kv3DTessData& tess, const std::vector<std::uint32_t>& points) {
    KvgArrayOfUInt& indices = tess.GetTriangulatedIndexArray();
    KvFaceTessData face;
    // The start must be taken before the indices are appended, or the face would begin behind its
    // own triangles.
    face.SetStartTriangulated(indices.GetCount());
    face.SetUsedEntities(kKvTessTriangles);
    // Plain triangles need a single size, their number. The points must come in threes, as a
    // remainder would be lost in the division.
    face.GetTriangulatedSizes().Append(std::uint32_t(points.size() / 3));
    for (std::uint32_t p : points) {
        indices.Append(0);
        indices.Append(p);
    }
    tess.GetFaces().Append(face);
}

// Gives the first wire's size word, or 0 without wires, and every index from the face's start to
// the end of the array. It therefore suits only a face whose wires come last.
std::vector<std::uint32_t> WireIndices(const Kv3DTessData& tess, const KvFaceTessData& face, std::uint32_t& size) {
    size = face.GetWireSizes().GetCount() ? face.GetWireSizes()[0] : 0;
    const KvgArrayOfUInt& w = tess.GetWireIndexArray();
    return std::vector<std::uint32_t>(w.GetData() + face.GetStartWire(), w.GetData() + w.GetCount());
}

} // namespace

// The triangles share the edge between offsets 3 and 6, which each runs in the opposite direction.
// Of the six sides that leaves four on the boundary.
TEST(KvTessBoundaryEdgeSetTest, TwoTrianglesGiveOneClosedChain) {
    Kv3DTessData tess;
    tess.GetCoordinates().Resize(30);
    tess.GetNormalArray().Resize(3);
    AddTriangles(tess, {0, 3, 6, 3, 9, 6});
    KvTessBoundaryEdgeSet set;
    KvFaceTessData& face = tess.GetFaces()[0];
    // Collecting comes first: it fills the set from which the wires are then made.
    face.CollectBoundaryEdges(tess, 0, set);
    EXPECT_EQ(set.edges.GetCount(), 4u);
    face.AppendBoundaryWires(tess, 0, set);
    std::uint32_t size = 0;
    const std::vector<std::uint32_t> chain = WireIndices(tess, face, size);
    // A closed chain repeats its first point at the end, so four edges give five points, with
    // 0x8000 marking the wire as closed.
    EXPECT_EQ(size, 0x8000u | 5u);
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(chain.front(), chain.back());
}

TEST(KvTessBoundaryEdgeSetTest, ARingGivesTwoClosedWires) {
    // Outer square 0..3, inner square 4..7 (offsets 3k), eight triangles between them.
    Kv3DTessData tess;
    tess.GetCoordinates().Resize(24);
    tess.GetNormalArray().Resize(3);
    std::vector<std::uint32_t> points;
    // Each step covers one side of the ring with two triangles. For k = 0 they are 0, 3, 15 and 0,
    // 15, 12; at k = 3 the remainder leads back to the first corners.
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint32_t o0 = 3 * k, o1 = 3 * ((k + 1) % 4), i0 = 3 * (4 + k), i1 = 3 * (4 + (k + 1) % 4);
        points.insert(points.end(), {o0, o1, i1, o0, i1, i0});
    }
    AddTriangles(tess, points);
    KvTessBoundaryEdgeSet set;
    KvFaceTessData& face = tess.GetFaces()[0];
    face.CollectBoundaryEdges(tess, 0, set);
    face.AppendBoundaryWires(tess, 0, set);
    // Of the 24 triangle sides, 16 pair up inside the ring. The other 8 form two loops that share
    // no point, so each becomes a wire of its own with 4 + 1 points.
    ASSERT_EQ(face.GetWireSizes().GetCount(), 2u);
    EXPECT_EQ(face.GetWireSizes()[0], 0x8000u | 5u);
    EXPECT_EQ(face.GetWireSizes()[1], 0x8000u | 5u);
    EXPECT_EQ(tess.GetWireIndexArray().GetCount(), 10u);
}

TEST(KvTessBoundaryEdgeSetTest, AChainLongerThanAWireSizeIsSplit) {
    // A strip of triangles between two rows of n points: one closed boundary of 2n points.
    const std::uint32_t n = 9000;
    Kv3DTessData tess;
    tess.GetCoordinates().Resize(3 * 2 * n);
    tess.GetNormalArray().Resize(3);
    std::vector<std::uint32_t> points;
    for (std::uint32_t k = 0; k + 1 < n; ++k) {
        // a and b lie on the first row, c and d opposite them on the second. Both triangles keep
        // the same winding, so the diagonal from a to d is run once each way and is not a
        // boundary.
        const std::uint32_t a = 3 * k, b = 3 * (k + 1), c = 3 * (n + k), d = 3 * (n + k + 1);
        points.insert(points.end(), {a, b, d, a, d, c});
    }
    AddTriangles(tess, points);
    KvTessBoundaryEdgeSet set;
    KvFaceTessData& face = tess.GetFaces()[0];
    face.CollectBoundaryEdges(tess, 0, set);
    face.AppendBoundaryWires(tess, 0, set);
    const KvgArrayOfUShort& sizes = face.GetWireSizes();
    ASSERT_EQ(sizes.GetCount(), 2u);
    // The low 14 bits hold the count, so one wire can have at most 16383 points, while this chain
    // has 18001.
    const std::uint32_t first = sizes[0] & 0x3FFF, second = sizes[1] & 0x3FFF;
    EXPECT_EQ(first, 16383u);
    // The first piece is open at both ends and carries neither flag. Only the last piece, which
    // returns to the start, is marked with 0x8000.
    EXPECT_EQ(sizes[0] & 0xC000, 0);
    EXPECT_EQ(sizes[1] & 0x8000, 0x8000);
    // The chain of 2n + 1 points (its start repeated) goes on from the first piece's last point.
    EXPECT_EQ(first + second, 2 * n + 1 + 1);
    const KvgArrayOfUInt& w = tess.GetWireIndexArray();
    // The pieces repeat the point where they meet, so no segment is lost at the cut. The second
    // has 18001 - 16383 + 1 = 1619 points.
    EXPECT_EQ(w[int(first - 1)], w[int(first)]);
    EXPECT_EQ(w[0], w[int(w.GetCount() - 1)]);
}
