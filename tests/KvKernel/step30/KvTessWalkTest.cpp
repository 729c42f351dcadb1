/*
 * Builds small tessellated faces from letter layouts and compares what the walkers hand out with
 * text written in the same letters. The usual path is to size the arrays, add a face, run the face
 * check, build a walker over the checked face and drain it until it answers -1. Triangles are read
 * in several forms: as values, with texture indices, as positions in the index list, and as
 * pointers into the arrays. The other tests cover the choice of texture layers, a walker moved on
 * to another face, and the outline of each entity. Layers can depend on styles in the process-wide
 * session, so the test that fills the session also resets it before and after.
 */
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTessDataIteratorEntitiesBounds.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/KvTessEntityKinds.h"
#include "KvKernel/step30/KvTextureApplication.h"

#include "support/TessFaceBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessbuild;

namespace {

// One row gives both the input face and the results expected of it, so a new kind or edge case
// needs only a new row. Members left out at the end of a layout take their defaults.
struct WalkCase {
    const char* name;
    // Each block pairs a kind with its strings, one string per entity, or per triangle for the
    // triangle kinds, and one letter per vertex. A leading '!' gives the whole fan or strip the
    // single normal of its first vertex: "!abcd" is expected back as "abc/aaa acd/aaa", while
    // "efgh" without the mark comes back as "efg egh".
    FaceDesc layout;
    // Counts of the record as built, before the check.
    std::uint64_t vertices, triangles, entities;
    // The walk after the check, and the entity of each triangle.
    const char* walk;
    // Holds one number per triangle walked, not per entity. Entities too short for a triangle
    // still use up a number: for fans "ab", "" and "cde" the only triangle belongs to entity 2.
    const char* entityOrder;
};

// The walk without textures is expected to match the textured one in all but the '+' marks, so one
// expected text serves both: "abc/aaa+" becomes "abc/aaa".
std::string StripTextureMarks(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '+')
            out += c;
    }
    return out;
}

// In the walk text the corners come first, then '/' and the normals where these differ from the
// corners, then '+' if the triangle is textured. A fan or strip of n vertices gives n - 2
// triangles. Every second strip triangle is turned to keep the winding, and its first corner
// depends on the kind: a plain strip gives "dcb", a textured one "bdc", which is the same cycle
// started elsewhere.
const std::vector<WalkCase>& WalkCases() {
    static const std::vector<WalkCase> cases = {
        {"triangles", {{{kKvTessTriangles, {"abc", "def"}}}}, 6, 2, 2, "abc def", "0 1"},
        {"fan of five", {{{kKvTessFans, {"abcde"}}}}, 5, 3, 1, "abc acd ade", "0 0 0"},
        {"strip of five", {{{kKvTessStrips, {"abcde"}}}}, 5, 3, 1, "abc dcb cde", "0 0 0"},
        {"one-normal triangles", {{{kKvTessOneNormalTriangles, {"abc"}}}}, 3, 1, 1, "abc/aaa", "0"},
        {"one-normal fans, single and not",
         {{{kKvTessOneNormalFans, {"!abcd", "efgh"}}}},
         8,
         4,
         2,
         "abc/aaa acd/aaa efg egh",
         "0 0 1 1"},
        {"one-normal strip, single",
         {{{kKvTessOneNormalStrips, {"!abcde"}}}},
         5,
         3,
         1,
         "abc/aaa dcb/aaa cde/aaa",
         "0 0 0"},
        {"textured triangles", {{{kKvTessTexturedTriangles, {"abc"}}}, 1}, 3, 1, 1, "abc+", "0"},
        {"textured fan", {{{kKvTessTexturedFans, {"abcd"}}}, 1, 4}, 4, 2, 1, "abc+ acd+", "0 0"},
        {"textured strip of five", {{{kKvTessTexturedStrips, {"abcde"}}}, 1}, 5, 3, 1, "abc+ bdc+ cde+", "0 0 0"},
        {"one-normal textured triangles",
         {{{kKvTessOneNormalTexturedTriangles, {"abc", "def"}}}, 1},
         6,
         2,
         2,
         "abc/aaa+ def/ddd+",
         "0 1"},
        {"one-normal textured fan, two layers",
         {{{kKvTessOneNormalTexturedFans, {"!abcd"}}}, 2, 3},
         4,
         2,
         1,
         "abc/aaa+ acd/aaa+",
         "0 0"},
        {"one-normal textured strips",
         {{{kKvTessOneNormalTexturedStrips, {"!abcde", "fghi"}}}, 1},
         9,
         5,
         2,
         "abc/aaa+ bdc/aaa+ cde/aaa+ fgh+ gih+",
         "0 0 0 1 1"},
        {"two triangles, then a fan of four",
         {{{kKvTessTriangles, {"abc", "def"}}, {kKvTessFans, {"ghij"}}}},
         10,
         4,
         3,
         "abc def ghi gij",
         "0 1 2 2"},
        {"triangle kinds one after another",
         {{{kKvTessTriangles, {"abc", "def", "ghi"}},
           {kKvTessOneNormalTriangles, {"jkl", "mno"}},
           {kKvTessTexturedTriangles, {"pqr", "stu"}}},
          1,
          3},
         21,
         7,
         7,
         "abc def ghi jkl/jjj mno/mmm pqr+ stu+",
         "0 1 2 3 4 5 6"},
        {"a fan of four, then one triangle",
         {{{kKvTessFans, {"abcd"}}, {kKvTessOneNormalTriangles, {"efg"}}}},
         7,
         3,
         2,
         "abc acd efg/eee",
         "0 0 1"},
        {"fans of two and none are passed over but counted",
         {{{kKvTessFans, {"ab", "", "cde"}}}, 0, 3},
         5,
         1,
         3,
         "cde",
         "2"},
        {"strips of two", {{{kKvTessStrips, {"ab", "cdef"}}}}, 6, 2, 2, "cde fed", "1 1"},
        {"one-normal strip, then textured triangles from the entry after its vertex count",
         {{{kKvTessOneNormalStrips, {"!abcd"}}, {kKvTessTexturedTriangles, {"efg"}}}, 1},
         7,
         3,
         2,
         "abc/aaa dcb/aaa efg+",
         "0 0 1"},
        {"all twelve kinds in table order",
         {{{kKvTessTriangles, {"abc"}},
           {kKvTessFans, {"def"}},
           {kKvTessStrips, {"ghij"}},
           {kKvTessOneNormalTriangles, {"klm"}},
           {kKvTessOneNormalFans, {"!nop"}},
           {kKvTessOneNormalStrips, {"qrst"}},
           {kKvTessTexturedTriangles, {"uvw"}},
           {kKvTessTexturedFans, {"xyz"}},
           {kKvTessTexturedStrips, {"ABCD"}},
           {kKvTessOneNormalTexturedTriangles, {"EFG"}},
           {kKvTessOneNormalTexturedFans, {"!HIJ"}},
           {kKvTessOneNormalTexturedStrips, {"KLMN"}}},
          1,
          3},
         40,
         16,
         12,
         "abc def ghi jih klm/kkk nop/nnn qrs tsr uvw+ xyz+ ABC+ BDC+ EFG/EEE+ HIJ/HHH+ KLM+ LNM+",
         "0 1 2 2 3 4 5 5 6 7 8 8 9 10 11 11"},
    };
    return cases;
}

// Each case builds its own tessellation, so the face under test is number 0 and the totals of the
// tessellation are those of that face.
TEST(KvTessWalk, EveryKindCountsAndWalksInTableOrder) {
    for (const WalkCase& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        Kv3DTessData tess;
        SizeArrays(tess);
        KvFaceTessData& face = AddFace(tess, c.layout);
        // The counts are read before the check because they describe the layout as built. Vertices
        // of entities without triangles count too: fans "ab", "" and "cde" give 5 vertices, 1
        // triangle and 3 entities.
        EXPECT_EQ(face.GetVertexCount(), c.vertices);
        EXPECT_EQ(face.GetTriangleCount(), c.triangles);
        EXPECT_EQ(face.GetEntityCount(), c.entities);

        // The check is given an array object of its own, made from the index list, rather than the
        // list inside the tessellation.
        KvgArrayOfUInt stored(tess.GetTriangulatedIndexArray());
        ASSERT_TRUE(tess.CheckFaceTessData(stored, false));
        // An emptied record would make the walks below end at once and fail with a less telling
        // message, so the case stops here.
        ASSERT_NE(tess.GetFaces()[0].GetUsedEntities(), 0) << "the check emptied the record";
        EXPECT_EQ(tess.GetNumberOfTriangles(), c.triangles);

        std::string entities;
        // The last argument, 1, asks for the multi-texture walk, which takes its layers from the
        // face and so needs no style from the session.
        KvTessDataIteratorTriangleNormal textured(&tess.GetFaces()[0], tess, KvTessDataIterator::kFaceStyle, 1);
        EXPECT_EQ(Walk(textured, true, &entities), c.walk);
        EXPECT_EQ(entities, c.entityOrder);
        EXPECT_EQ(textured.NextTriangleTextured(nullptr, nullptr, nullptr), -1) << "the walk stays at its end";

        // A second walker with multi-texture off reads the same face. It must give the same
        // triangles in the same order, with one-normal corners still showing the shared normal.
        KvTessDataIteratorTriangleNormal plain(&tess.GetFaces()[0], tess, KvTessDataIterator::kFaceStyle, 0);
        EXPECT_EQ(Walk(plain, false), StripTextureMarks(c.walk));
        plain.Restart();
        EXPECT_EQ(Walk(plain, false), StripTextureMarks(c.walk)) << "after Restart";
        std::uint32_t values[6];
        const std::uint8_t* colours[3];
        // Two triangles are taken so that longer cases stop inside an entity: in the fan "abcde"
        // the walker stands after "acd" with "ade" still to come. Restart has to drop that inner
        // position as well as the block it is in. In cases with one triangle the second call has
        // already reached the end.
        plain.Restart();
        for (int i = 0; i < 2; ++i)
            plain.NextTriangle(values, colours);
        plain.Restart();
        EXPECT_EQ(Walk(plain, false), StripTextureMarks(c.walk)) << "after Restart within the walk";
    }
}

// A record can be empty because it names no kind or because Empty was called on it. Both must end
// the walk on the first call.
TEST(KvTessWalk, EmptyFacesAnswerMinusOneAtOnce) {
    Kv3DTessData tess;
    SizeArrays(tess);
    KvFaceTessData& face = AddFace(tess, {{{kKvTessTriangles, {"abc"}}}});
    // The layout gave one triangle, so the counts would be 3, 1 and 1. With no kind named they
    // must all be 0.
    face.SetUsedEntities(0);
    EXPECT_EQ(face.GetVertexCount(), 0u);
    EXPECT_EQ(face.GetTriangleCount(), 0u);
    EXPECT_EQ(face.GetEntityCount(), 0u);
    KvTessDataIteratorTriangleNormal walker(&face, tess, KvTessDataIterator::kFaceStyle, 0);
    std::uint32_t values[6];
    const std::uint8_t* colours[3];
    EXPECT_EQ(walker.NextTriangle(values, colours), -1);
    EXPECT_EQ(walker.NextTriangle(values, colours), -1);
    // No triangle has been handed out, so there is no current entity, and -1 stands for that
    // rather than 0, which is a valid number.
    EXPECT_EQ(walker.GetCurrentEntity(), -1);

    // The kind is named again first, so that the -1 below is the work of Empty and not left over
    // from the zero set above.
    face.SetUsedEntities(kKvTessTriangles);
    face.Empty();
    walker.Restart();
    EXPECT_EQ(walker.NextTriangle(values, colours), -1);
}

// The expected numbers are places in the index list, not the values stored there, so they can be
// worked out from the start and the sizes alone.
TEST(KvTessWalk, PositionsCountEveryEntryWithoutReadingTheList) {
    // A textured strip (t = 1) from position 4: vertex v's N, T, P stand at 4 + 3v, 5 + 3v, 6 + 3v.
    KvFaceTessData face;
    face.SetUsedEntities(kKvTessTexturedStrips);
    face.SetTextureIndexesPerVertex(1);
    face.SetStartTriangulated(4);
    // For strips the sizes hold the number of strips first and then the vertex count of each, here
    // one strip of five.
    face.GetTriangulatedSizes().Append(1);
    face.GetTriangulatedSizes().Append(5);
    // Coordinates, normals and index list are all null: a walk by positions must not read through
    // any of them.
    KvTessDataIteratorTriangleNormal walker(&face, nullptr, nullptr, nullptr, KvTessDataIterator::kFaceStyle, 0);
    std::vector<std::vector<std::uint32_t>> got;
    std::uint32_t positions[6];
    while (walker.NextTrianglePositions(positions) == 0)
        got.emplace_back(positions, positions + 6);
    // Triangles (a, b, c), (b, d, c), (c, d, e) as P0, N0, P1, N1, P2, N2.
    const std::vector<std::vector<std::uint32_t>> expected = {
        {6, 4, 9, 7, 12, 10}, {9, 7, 15, 13, 12, 10}, {12, 10, 15, 13, 18, 16}};
    EXPECT_EQ(got, expected);
}

// Addresses are compared, not numbers, so the walker must point into the arrays of the
// tessellation itself rather than at copies.
TEST(KvTessWalk, PointersIntoTheCoordinateAndNormalArrays) {
    Kv3DTessData tess;
    SizeArrays(tess);
    AddFace(tess, {{{kKvTessOneNormalFans, {"!bcd"}}}});
    KvgArrayOfUInt stored(tess.GetTriangulatedIndexArray());
    tess.CheckFaceTessData(stored, false);
    KvTessDataIteratorTriangleNormal walker(&tess.GetFaces()[0], tess, KvTessDataIterator::kFaceStyle, 0);
    const float* pointers[6];
    ASSERT_EQ(walker.NextTrianglePointers(pointers), 0);
    const float* points = tess.GetCoordinates().GetData();
    const float* normals = tess.GetNormalArray().GetData();
    // Even entries point to the corners and odd ones to their normals. All three odd entries are
    // the normal of b, the one normal of this fan.
    EXPECT_EQ(pointers[0], points + PointOf(IdOf('b')));
    EXPECT_EQ(pointers[2], points + PointOf(IdOf('c')));
    EXPECT_EQ(pointers[4], points + PointOf(IdOf('d')));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pointers[2 * c + 1], normals + NormalOf(IdOf('b')));
    EXPECT_EQ(walker.NextTrianglePointers(pointers), -1);
}

// The face carries two texture indices per vertex, but its first triangle is of a kind without
// textures. This shows both how layers are chosen and what a corner without a texture receives.
TEST(KvTessWalk, TextureLayersAndKindsWithoutTextures) {
    Kv3DTessData tess;
    SizeArrays(tess);
    KvFaceTessData& face = AddFace(tess, {{{kKvTessTriangles, {"abc"}}, {kKvTessTexturedTriangles, {"def"}}}, 2});
    std::uint32_t values[6];
    const std::uint8_t* colours[3];

    // No line attributes, face style, no multi-texture: no layer, nothing written.
    KvTessDataIteratorTriangleNormal walker(&face, tess, KvTessDataIterator::kFaceStyle, 0);
    EXPECT_EQ(walker.GetTextureLayers().GetCount(), 0u);
    // The sevens are a marker: the walk passes over a textured triangle too, and with no layer
    // chosen it must still leave this array alone.
    std::uint32_t untouched[6] = {7, 7, 7, 7, 7, 7};
    while (walker.NextTriangleTextured(values, untouched, colours) == 0) {
    }
    for (std::uint32_t v : untouched)
        EXPECT_EQ(v, 7u);

    // Multi-texture: layers 0 and 1; the plain triangle's corners get 0xFFFFFFFF in every entry.
    walker.Reset(KvTessDataIterator::kFaceStyle, 1);
    ASSERT_EQ(walker.GetTextureLayers().GetCount(), 2u);
    std::uint32_t textures[6];
    ASSERT_EQ(walker.NextTriangleTextured(values, textures, colours), 0);
    for (std::uint32_t v : textures)
        EXPECT_EQ(v, 0xFFFFFFFFu);
    ASSERT_EQ(walker.NextTriangleTextured(values, textures, colours), 0);
    const std::uint32_t e = IdOf('e');
    // Texture indices are grouped by corner, one per layer, so with two layers corner e, the
    // second corner, owns entries 2 and 3 for layers 0 and 1.
    EXPECT_EQ(textures[2], 2 * (e * 2 + 0));
    EXPECT_EQ(textures[3], 2 * (e * 2 + 1));

    // A style that names no texture application gives no layer either.
    face.GetLineAttributes().Append(3);
    walker.Reset(KvTessDataIterator::kFaceStyle, 0);
    EXPECT_EQ(walker.GetTextureLayers().GetCount(), 0u);
}

// Without multi-texture the layer is found in steps: style, material, texture application, UV
// index. Each case changes one of these, and a break at any step must leave the walk without a
// layer but still running.
TEST(KvTessWalk, TextureLayerOfTheTextureApplicationAStyleNames) {
    KvStepSession& session = GetStepSession();
    // The session is shared by the whole process, so styles from other tests are cleared here, and
    // those added here are cleared at the end.
    session.Reset();
    KvTextureApplication* application = new KvTextureApplication();
    application->SetUVCoordinatesIndex(1);
    // The raw pointer is kept because the cases below change the UV index through it. That works
    // only while the session's material refers to this same object, so the closing Reset comes
    // after the last use.
    const std::int32_t material = session.GetMaterials().FindOrAddMaterial(application, 0, nullptr);
    KvgArrayOfFloat solid;
    // The flag after the first number tells how to read it: true for a material, false for a
    // colour. The second style therefore has no texture application to lead to.
    const std::uint16_t textured =
        session.GetLineStyles().FindOrAdd(KvCategory1LineStyle(material, true, solid, 1.0f, 255, false), nullptr);
    const std::uint16_t coloured =
        session.GetLineStyles().FindOrAdd(KvCategory1LineStyle(0, false, solid, 2.0f, 255, false), nullptr);

    Kv3DTessData tess;
    SizeArrays(tess);
    KvFaceTessData& face = AddFace(tess, {{{kKvTessTexturedTriangles, {"abc"}}}, 2});
    face.GetLineAttributes().Append(textured);
    // The UV index is put into the application before the walk, and the layers are what the walker
    // should then choose. The face has t = 2, so 0 and 1 are usable, while 2 and -1 give no layer.
    struct LayerCase {
        const char* name;
        std::uint16_t style;
        std::int32_t uv;
        std::vector<std::uint32_t> layers;
    };
    const std::vector<LayerCase> cases = {
        {"the face's first line attribute", KvTessDataIterator::kFaceStyle, 1, {1}},
        {"a style given for the walk", textured, 0, {0}},
        {"a style naming a colour", coloured, 1, {}},
        {"a UV index not below t", textured, 2, {}},
        {"no UV index", textured, -1, {}},
        {"a style beyond the session table", 999, 1, {}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This must come before the walker is built, as its layers are read straight after
        // construction.
        application->SetUVCoordinatesIndex(c.uv);
        KvTessDataIteratorTriangleNormal walker(&face, tess, c.style, 0);
        const KvgArrayOfUInt& layers = walker.GetTextureLayers();
        EXPECT_EQ(std::vector<std::uint32_t>(layers.begin(), layers.end()), c.layers);
        // At most one layer is expected here, so three entries, one per corner, are enough. The
        // multi-texture walk of a face with t = 2 needs six.
        std::uint32_t values[6], textures[3] = {7, 7, 7};
        const std::uint8_t* colours[3];
        // A missing layer must not end the walk: the triangle is still handed out.
        ASSERT_EQ(walker.NextTriangleTextured(values, textures, colours), 0);
        if (!c.layers.empty()) {
            EXPECT_EQ(textures[1], 2 * (IdOf('b') * 2 + c.layers[0])) << "corner b's index of that layer";
        }
    }
    session.Reset();
}

TEST(KvTessWalk, ColoursFollowTheFaceBeingWalked) {
    Kv3DTessData tess;
    SizeArrays(tess);
    AddFace(tess, {{{kKvTessStrips, {"abcd"}}}, 0, 4});
    AddFace(tess, {{{kKvTessStrips, {"efgh"}}}});
    KvgArrayOfUInt stored(tess.GetTriangulatedIndexArray());
    tess.CheckFaceTessData(stored, false);
    KvTessDataIteratorTriangleNormal walker(&tess.GetFaces()[0], tess, KvTessDataIterator::kFaceStyle, 0);
    EXPECT_EQ(Walk(walker, false), "abc dcb");
    // The second face has no colours: its corners get null colour pointers, not the first face's colours.
    walker.Start(&tess.GetFaces()[1], tess.GetCoordinates().GetData(), tess.GetNormalCoordinates(),
                 tess.GetTriangulatedIndexArray().GetData(), KvTessDataIterator::kFaceStyle, 0);
    EXPECT_EQ(Walk(walker, false), "efg hgf");
}

// An outline lists the border points of one entity in order. A triangle or fan gives its vertices
// as they stand. A strip goes up through its second, fourth and further even vertices and comes
// back through the odd ones: "abcdef" gives b d f, then e c a, and "abcde" gives b d, then e c a.
TEST(KvTessWalk, EntityOutlines) {
    Kv3DTessData tess;
    SizeArrays(tess);
    KvFaceTessData& face = AddFace(tess, {{{kKvTessTriangles, {"abc"}},
                                           {kKvTessFans, {"abcd", "xy"}},
                                           {kKvTessStrips, {"abcdef", "abcde"}},
                                           {kKvTessOneNormalTexturedStrips, {"!abcdef"}}},
                                          2});
    KvgArrayOfUInt stored(tess.GetTriangulatedIndexArray());
    tess.CheckFaceTessData(stored, false);
    // The outlines are made of points only, so no normals are passed.
    KvTessDataIteratorEntitiesBounds walker(&face, tess.GetCoordinates().GetData(), nullptr,
                                            tess.GetTriangulatedIndexArray().GetData(), KvTessDataIterator::kFaceStyle,
                                            0);
    std::vector<std::string> outlines;
    std::vector<int> entities;
    KvgArrayOfUInt outline;
    while (walker.NextEntity(outline) == 0) {
        std::string letters;
        // The outline holds offsets into the coordinates, three floats to a point, so dividing by
        // 3 gives the vertex number behind the letter.
        for (std::uint32_t p : outline)
            letters += LetterOf(p / 3);
        outlines.push_back(letters);
        entities.push_back(walker.GetCurrentEntity());
    }
    EXPECT_EQ(outlines, (std::vector<std::string>{"abc", "abcd", "bdfeca", "bdeca", "bdfeca"}));
    // The fan "xy" has no outline but keeps its number, so 2 is missing from the list.
    EXPECT_EQ(entities, (std::vector<int>{0, 1, 3, 4, 5}));
    // The call that answers -1 also empties the array, so the last outline does not linger in it.
    EXPECT_EQ(outline.GetCount(), 0u);
}

} // namespace
