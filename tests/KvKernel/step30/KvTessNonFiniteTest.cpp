// Points and normals that are not finite: the triangles and wire segments that use them leave the tessellation, the
// rest is walked as before, with its own colours and texture indices.
#include "support/TessFaceBuilder.h"

#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/Kv3DTessData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

using namespace tessbuild;

std::string WalkOf(const Kv3DTessData& tess, const KvFaceTessData& face, bool textured) {
    KvTessDataIteratorTriangleNormal walk(&face, tess, KvTessDataIterator::kFaceStyle, textured ? 1 : 0);
    return Walk(walk, textured);
}

// The triangles of a walk whose points (or, for normals, whose normals) do not hold the letter.
std::string Without(const std::string& walk, char letter, bool normals) {
    std::istringstream in(walk);
    std::string out, triangle;
    while (in >> triangle) {
        const std::size_t slash = triangle.find('/');
        std::string points = triangle.substr(0, std::min<std::size_t>(3, triangle.size()));
        std::string used = normals && slash != std::string::npos ? triangle.substr(slash + 1, 3) : points;
        if (used.find(letter) != std::string::npos)
            continue;
        out += (out.empty() ? "" : " ") + triangle;
    }
    return out;
}

TEST(KvTessNonFinite, EveryKindLosesOnlyTheTrianglesOfTheBadValue) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case {
        const char* name;
        FaceDesc layout;
        char bad;
        bool normal;
        float value;
    } cases[] = {
        {"triangles", {{{kKvTessTriangles, {"abc", "bcd", "cde"}}}}, 'd', false, nan},
        {"a fan with colours", {{{kKvTessFans, {"abcde"}}}, 0, 3}, 'c', false, nan},
        {"a strip with RGBA colours", {{{kKvTessStrips, {"abcdef"}}}, 0, 4}, 'e', false, inf},
        {"a strip losing its first point", {{{kKvTessStrips, {"abcdef"}}}}, 'a', false, -inf},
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
        for (std::uint32_t i = 0; i < tess.GetCoordinates().GetCount(); ++i)
            tess.GetCoordinates()[int(i)] = float(i % 7);
        // A face before and after the damaged one, on the same bad point: untouched when it does not use it.
        AddFace(tess, {{{kKvTessTriangles, {"uvw"}}}});
        KvFaceTessData& face = AddFace(tess, c.layout);
        const bool textured = c.layout.textures != 0;
        const std::string before = WalkOf(tess, face, textured);
        if (c.normal)
            tess.GetNormalArray()[int(NormalOf(IdOf(c.bad)) + 1)] = c.value;
        else
            tess.GetCoordinates()[int(PointOf(IdOf(c.bad)) + 1)] = c.value;

        const std::uint32_t warnings = GetReportState().warningCount;
        tess.DropNonFiniteData();
        EXPECT_EQ(GetReportState().warningCount, warnings + 1);
        EXPECT_EQ(WalkOf(tess, tess.GetFaces()[1], textured), Without(before, c.bad, c.normal));
        EXPECT_EQ(WalkOf(tess, tess.GetFaces()[0], false), "uvw");
        EXPECT_EQ(tess.GetFaces()[0].GetStartTriangulated(), 0u);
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
    const KvgArrayOfUInt indices = tess.GetTriangulatedIndexArray();
    const std::uint32_t warnings = GetReportState().warningCount;
    tess.DropNonFiniteData();
    EXPECT_EQ(GetReportState().warningCount, warnings);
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
    tess.GetCoordinates()[int(PointOf(IdOf('b')))] = std::numeric_limits<float>::quiet_NaN();
    tess.GetCoordinates()[int(PointOf(IdOf('h')))] = std::numeric_limits<float>::quiet_NaN();
    tess.DropNonFiniteData();

    std::string wires;
    std::uint32_t w = face.GetStartWire();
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
    EXPECT_EQ(wires, "cde fg-");
    EXPECT_EQ(WalkOf(tess, face, false), "");
}

} // namespace
