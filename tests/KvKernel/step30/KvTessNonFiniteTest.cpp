// Points and normals that are not finite: the triangles and wire segments that use them leave the tessellation, the
// rest is walked as before, with its own colours and texture indices.
#include "support/TessFaceBuilder.h"

#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tessbuild;

// Turns a face into text, one word per triangle, so results can be compared as strings. The last
// argument is 1 for a textured face however many texture indices each corner has.
std::string WalkOf(const Kv3DTessData& tess, const KvFaceTessData& face, bool textured) {
    KvTessDataIteratorTriangleNormal walk(&face, tess, KvTessDataIterator::kFaceStyle, textured ? 1 : 0);
    return Walk(walk, textured);
}

// The triangles of a walk whose points (or, for normals, whose normals) do not hold the letter.
std::string Without(const std::string& walk, char letter, bool normals) {
    // Computes the expected walk from the one taken before the damage: "abc bcd cde" without the
    // point d leaves "abc". The order and text of the remaining triangles are not changed, so a
    // changed colour or texture index would show up in the comparison.
    std::istringstream in(walk);
    std::string out, triangle;
    while (in >> triangle) {
        const std::size_t slash = triangle.find('/');
        std::string points = triangle.substr(0, std::min<std::size_t>(3, triangle.size()));
        // The three letters after the slash are the normals. A word without a slash is judged by
        // its point letters, also when normals are asked for.
        std::string used = normals && slash != std::string::npos ? triangle.substr(slash + 1, 3) : points;
        if (used.find(letter) != std::string::npos)
            continue;
        out += (out.empty() ? "" : " ") + triangle;
    }
    return out;
}

// Each layout gets one bad float, and only the triangles that use it may go. The strip "abcdef"
// with a bad e keeps the first two of its four triangles; the fan "abcde" with a bad c loses abc
// and acd and keeps ade.
TEST(KvTessNonFinite, EveryKindLosesOnlyTheTrianglesOfTheBadValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case {
        const char* name;
        FaceDesc layout;
        char bad;
        // Chooses the array that gets the bad value and, with it, the letters by which Without
        // selects triangles.
        bool normal;
        float value;
    } cases[] = {
        {"triangles", {{{kKvTessTriangles, {"abc", "bcd", "cde"}}}}, 'd', false, nan},
        {"a fan with colours", {{{kKvTessFans, {"abcde"}}}, 0, 3}, 'c', false, nan},
        {"a strip with RGBA colours", {{{kKvTessStrips, {"abcdef"}}}, 0, 4}, 'e', false, inf},
        {"a strip losing its first point", {{{kKvTessStrips, {"abcdef"}}}}, 'a', false, -inf},
        {"triangles with a NaN whose sign bit is set",
         {{{kKvTessTriangles, {"abc", "bcd"}}}},
         'b',
         false,
         std::copysign(nan, -1.0f)},
        {"one-normal fans with a shared normal", {{{kKvTessOneNormalFans, {"!abcd", "!efgh"}}}}, 'e', true, nan},
        {"one-normal strips with their own normals", {{{kKvTessOneNormalStrips, {"abcde"}}}}, 'c', true, nan},
        {"textured strips, two layers", {{{kKvTessTexturedStrips, {"abcdef"}}}, 2, 3}, 'd', false, nan},
        {"one-normal textured triangles", {{{kKvTessOneNormalTexturedTriangles, {"abc", "def"}}}, 1}, 'a', true, nan},
        {"triangles kept beside a strip that loses one",
         {{{kKvTessTriangles, {"xyz"}}, {kKvTessStrips, {"abcdef"}}, {kKvTessTexturedFans, {"ghij"}}}, 1, 3},
         'b',
         false,
         nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kv3DTessData tess;
        SizeArrays(tess);
        // Gives every coordinate a finite value from 0 to 6, so that the one planted below is the
        // only bad one among them.
        for (std::uint32_t i = 0; i < tess.GetCoordinates().GetCount(); ++i)
            tess.GetCoordinates()[int(i)] = float(i % 7);
        // A face before and after the damaged one, on the same bad point: untouched when it does not use it.
        AddFace(tess, {{{kKvTessTriangles, {"uvw"}}}});
        KvFaceTessData& face = AddFace(tess, c.layout);
        const bool textured = c.layout.textures != 0;
        // Has to be taken before the value is planted and dropped, since the expected result is
        // derived from it.
        const std::string before = WalkOf(tess, face, textured);
        // One bad float is enough to spoil a point or a normal; here it is the second of the
        // three.
        if (c.normal)
            tess.GetNormalArray()[int(NormalOf(IdOf(c.bad)) + 1)] = c.value;
        else
            tess.GetCoordinates()[int(PointOf(IdOf(c.bad)) + 1)] = c.value;

        // The counter is shared and keeps what earlier cases added, so only the difference counts:
        // one warning for the call, however many triangles go.
        const std::uint32_t warnings = GetReportState().warningCount;
        tess.DropNonFiniteData();
        EXPECT_EQ(GetReportState().warningCount, warnings + 1);
        // Face 1 is the damaged one. Face 0 holds "uvw", which none of the bad letters touch, so
        // it must keep both its triangle and its start.
        EXPECT_EQ(WalkOf(tess, tess.GetFaces()[1], textured), Without(before, c.bad, c.normal));
        EXPECT_EQ(WalkOf(tess, tess.GetFaces()[0], false), "uvw");
        EXPECT_EQ(tess.GetFaces()[0].GetStartTriangulated(), 0u);
        // Not only the indices are cleaned up: no bad float may stay in the arrays, even if
        // nothing refers to it any more.
        for (float v : tess.GetCoordinates())
            EXPECT_TRUE(std::isfinite(v));
        for (float v : tess.GetNormalArray())
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(KvTessNonFinite, FiniteDataStaysAsItIsWithoutAWarning) {
    Kv3DTessData tess;
    SizeArrays(tess);
    AddFace(tess, {{{kKvTessStrips, {"abcd"}}}});
    // The finite values next to the ones that are not: the largest of either sign and the smallest subnormal.
    const float edges[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(), -0.0f};
    // Points a to d and their normals get one edge value each. The negative zero has its sign bit
    // set like the NaN of the earlier case, but is finite and must stay.
    for (int i = 0; i < 4; ++i) {
        tess.GetCoordinates()[int(PointOf(IdOf('a' + i)) + 1)] = edges[i];
        tess.GetNormalArray()[int(NormalOf(IdOf('a' + i)) + 2)] = edges[i];
    }
    // A copy, because the call works on the tessellation itself.
    const KvgArrayOfUInt indices = tess.GetTriangulatedIndexArray();
    const std::uint32_t warnings = GetReportState().warningCount;
    tess.DropNonFiniteData();
    EXPECT_EQ(GetReportState().warningCount, warnings);
    // The strip must still be a strip with the same indices, so finite data is not rewritten into
    // another form.
    EXPECT_EQ(tess.GetFaces()[0].GetUsedEntities(), kKvTessStrips);
    ASSERT_EQ(tess.GetTriangulatedIndexArray().GetCount(), indices.GetCount());
    for (std::uint32_t i = 0; i < indices.GetCount(); ++i)
        EXPECT_EQ(tess.GetTriangulatedIndexArray()[int(i)], indices[int(i)]);
}

// A face wire through a bad point is cut there; runs of one point go, and a cut wire no longer closes a loop.
TEST(KvTessNonFinite, WiresAreCutAtTheBadPoint) {
    Kv3DTessData tess;
    SizeArrays(tess);
    AddFace(tess, {{{kKvTessTriangles, {"abc"}}}});
    KvFaceTessData& face = tess.GetFaces()[0];
    for (char letter : std::string("abcdefgh"))
        tess.GetWireIndexArray().Append(PointOf(IdOf(letter)));
    // "abcde" closing a loop, then "fgh" drawn as it is.
    face.GetWireSizes().Append(std::uint16_t(5 | KvFaceTessData::kWireClosesLoop));
    face.GetWireSizes().Append(std::uint16_t(3 | KvFaceTessData::kWireNotDrawn));
    // The bad b is inside the first wire and the bad h is the end of the second, which covers a
    // cut in the middle and one at the edge.
    tess.GetCoordinates()[int(PointOf(IdOf('b')))] = std::numeric_limits<float>::quiet_NaN();
    tess.GetCoordinates()[int(PointOf(IdOf('h')))] = std::numeric_limits<float>::quiet_NaN();
    tess.DropNonFiniteData();

    std::string wires;
    std::uint32_t w = face.GetStartWire();
    // Reads the wires back as letters, with * for a closed loop and - for one not drawn. Sizes are
    // masked before use, and w moves on by each size because the wires lie one after another from
    // the face's start.
    for (std::uint16_t size : face.GetWireSizes()) {
        wires += wires.empty() ? "" : " ";
        for (std::uint32_t i = 0; i < (size & KvFaceTessData::kWireSizeMask); ++i)
            wires += LetterOf(tess.GetWireIndexArray()[int(w + i)] / 3);
        w += size & KvFaceTessData::kWireSizeMask;
        if (size & KvFaceTessData::kWireClosesLoop)
            wires += "*";
        if (size & KvFaceTessData::kWireNotDrawn)
            wires += "-";
    }
    // Cutting "abcde" at b leaves a alone, which is dropped, and "cde", which has lost its loop
    // flag. "fgh" without h is "fg" and keeps its flag for not being drawn.
    EXPECT_EQ(wires, "cde fg-");
    // The only triangle, abc, uses the bad b as well, so nothing is left to walk.
    EXPECT_EQ(WalkOf(tess, face, false), "");
}

} // namespace

namespace {

// The wires of a wire tessellation as point numbers and colours: "0:10 1:11|3:13 4:14" (a colour's first byte).
std::string WiresOf(const Kv3DWireTessData& t) {
    std::string out;
    const KvgArrayOfUInt& words = t.GetWireIndexArray();
    const KvgArrayOfByte& colours = t.GetWireColours();
    // Starts after the flag byte of the colour list.
    std::uint32_t c = 1;
    for (std::uint32_t head = 0; head < words.GetCount();) {
        // The mask takes off the closed and continuous flags, so the text does not show whether a
        // wire is closed.
        const std::uint32_t n = words[int(head)] & Kv3DWireTessData::kHeadCountMask;
        out += out.empty() ? "" : "|";
        for (std::uint32_t i = 1; i <= n; ++i) {
            out += (i > 1 ? " " : "") + std::to_string(words[int(head + i)] / 3);
            // Moves 3 bytes for each printed point. This fits only colours without alpha, one per
            // vertex, on wires without closed or continuous heads, because those heads add colours
            // for the repeated vertices. Without colours just the point number is written.
            if (colours.GetCount() > c) {
                out += ":" + std::to_string(colours[int(c)]);
                c += 3;
            }
        }
        // Steps over the head word and its n indices to the next head.
        head += n + 1;
    }
    return out;
}

TEST(KvTessNonFinite, WireTessellationsAreCutAtTheBadPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        const char* name;
        std::vector<std::uint32_t> words; // empty: one polyline through every point
        bool colours;
        // Number of the bad point. The remaining points keep their numbers, so 3 and 4 are still
        // called that after 2 is gone, and their colours 13 and 14 go with them.
        std::uint32_t bad;
        // With no index list given, the expected "0 1 2 3" also means that the call has written
        // one, as WiresOf reads nothing else.
        const char* wires;
    } cases[] = {
        {"an open wire with vertex colours", {5, 0, 3, 6, 9, 12}, true, 2, "0:10 1:11|3:13 4:14"},
        {"a closed wire", {4 | Kv3DWireTessData::kHeadClosed, 0, 3, 6, 9}, false, 0, "1 2 3"},
        {"one polyline through the points", {}, false, 4, "0 1 2 3"},
        {"a bad first point", {3, 0, 3, 6, 2, 9, 12}, false, 0, "1 2|3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kv3DWireTessData t;
        // Five points of three floats, so the indices run from 0 to 12.
        t.GetCoordinates().Resize(15);
        for (std::uint32_t i = 0; i < 15; ++i)
            t.GetCoordinates()[int(i)] = float(i);
        for (std::uint32_t w : c.words)
            t.GetWireIndexArray().Append(w);
        if (c.colours) {
            // Flag 0 means 3-byte colours, one per vertex. Point n gets 10 + n as its first byte,
            // so the text shows if a colour ends up on the wrong point.
            t.GetWireColours().Append(0);
            for (std::uint8_t v = 10; v < 15; ++v)
                for (std::uint8_t b : {v, std::uint8_t(0), std::uint8_t(0)})
                    t.GetWireColours().Append(b);
        }
        t.GetCoordinates()[int(3 * c.bad)] = nan;
        const std::uint32_t warnings = GetReportState().warningCount;
        t.DropNonFiniteData();
        EXPECT_EQ(GetReportState().warningCount, warnings + 1);
        EXPECT_EQ(WiresOf(t), c.wires);
        for (float v : t.GetCoordinates())
            EXPECT_TRUE(std::isfinite(v));
    }
}

} // namespace
