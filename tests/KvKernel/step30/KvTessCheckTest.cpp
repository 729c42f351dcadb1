/*
 * Feeds malformed indices, sizes and colours to CheckFaceTessData and CheckWireIndices and
 * compares what is left with what must survive. A table case fills a Kv3DTessData and a separate
 * stored index list, the check runs on both, and each face record must then be kept or emptied as
 * the case says. Both checks return true even when they empty something, so the tests read the
 * data afterwards and not just the result. Further tests put bad values at every position of one
 * face, run a similar table over wire tessellations, and pin down class ids, defaults and what
 * Clear keeps.
 */
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvTessEntityKinds.h"

#include "support/TessFaceBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tessbuild;

namespace {

// Behaviour is not looked at here, because an emptied face keeps it: the case with one colour byte
// sets 7 and expects 7 afterwards.
bool IsEmptied(const KvFaceTessData& face) {
    return face.GetUsedEntities() == 0 && face.GetTriangulatedSizes().IsEmpty() && face.GetVertexColours().IsEmpty() &&
           face.GetLineAttributes().IsEmpty() && face.GetWireSizes().IsEmpty() && face.GetStartTriangulated() == 0 &&
           face.GetStartWire() == 0 && face.GetTextureIndexesPerVertex() == 0;
}

// One tessellation, its stored index list and what the check must leave of them.
struct CheckCase {
    const char* name;
    // Passed on to the check; true means the stored list holds no normal indices, so positions in
    // it are counted differently.
    bool recalculate;
    // Runs after SizeArrays, so it can shrink or clear arrays that already have their full size.
    std::function<void(Kv3DTessData&, KvgArrayOfUInt&)> prepare;
    std::vector<bool> kept; // per face record: passes (true) or emptied
    // Null where the kept flags already say everything about the result.
    std::function<void(const Kv3DTessData&, const KvgArrayOfUInt&)> verify;
};

// Two faces of one triangle each, stored without their normals: (a, b, c) and (d, e, f).
void TwoRecalculatedTriangles(Kv3DTessData& tess, KvgArrayOfUInt& stored) {
    // Six entries, one point index per corner and nothing else.
    for (char v : std::string("abcdef"))
        stored.Append(PointOf(IdOf(v)));
    // A face's start counts entries as if the normals were stored too: the first triangle takes 3
    // normals and 3 points, so the second starts at 6, although its first point is stored entry 3.
    for (std::uint32_t start : {0u, 6u}) {
        KvFaceTessData face;
        face.SetUsedEntities(kKvTessTriangles);
        face.GetTriangulatedSizes().Append(1);
        face.SetStartTriangulated(start);
        tess.GetFaces().Append(face);
    }
}

// Writes a normal, then any texture indices, then a point for each corner, so "abc" without
// textures has normals at entries 0, 2 and 4 and points at 1, 3 and 5. The stored list is replaced
// by a copy of the tessellation's whole index array: a second call covers both faces but drops
// earlier edits to the list, so damage has to be done after the last call.
void Triangle(Kv3DTessData& tess, KvgArrayOfUInt& stored, const char* letters, std::uint16_t kind = kKvTessTriangles,
              std::uint16_t textures = 0) {
    AddFace(tess, {{{kind, {letters}}}, textures});
    stored = tess.GetTriangulatedIndexArray();
}

const std::vector<CheckCase>& CheckCases() {
    // Built once on the first call; the lambdas capture nothing and work only on the objects
    // passed in, so no case depends on another.
    static const std::vector<CheckCase> cases = {
        {"normal index 6 without normals empties the face",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             // With no normals at all, index 0 would be out of range too, so there is nothing to
             // repair to and the face goes. The next case has normals and is repaired.
             stored[0] = 6;
             tess.GetNormalArray().Clear();
         },
         {false},
         nullptr},
        {"normal index 10 with 9 normal floats is repaired to 0",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "XYZ"); // normals 6, 3, 0
             stored[0] = 10;
             // Nine floats hold exactly the three normals at 0, 3 and 6, so the 10 is the only
             // index out of range.
             tess.GetNormalArray().Resize(9);
         },
         {true},
         [](const Kv3DTessData&, const KvgArrayOfUInt& stored) { EXPECT_EQ(stored[0], 0u); }},
        {"a normal index off the multiple of 3 is repaired too",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             // Entry 2 is the normal of the second corner. A 7 would begin in the middle of a
             // normal, since each one takes three floats from a multiple of 3.
             stored[2] = 7;
         },
         {true},
         [](const Kv3DTessData&, const KvgArrayOfUInt& stored) { EXPECT_EQ(stored[2], 0u); }},
        {"a bad point index empties the face",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             // Entry 5 is the third corner's point, and 3 * kVertices is the coordinate count, the
             // first value past the end. Unlike a normal, a point is not replaced by 0, which
             // would move the corner to another place.
             stored[5] = 3 * kVertices;
         },
         {false},
         nullptr},
        {"a bad texture index is repaired to 0",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc", kKvTessTexturedTriangles, 1);
             // Entry 1 is the texture index between the first normal and its point; texture
             // coordinates come in pairs, so an odd index is refused.
             stored[1] = 3; // odd
         },
         {true},
         [](const Kv3DTessData&, const KvgArrayOfUInt& stored) { EXPECT_EQ(stored[1], 0u); }},
        {"a texture index without texture coordinates empties the face",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc", kKvTessTexturedTriangles, 1);
             // As with the missing normals, no valid index 0 remains to fall back on.
             tess.GetTextureArray().Clear();
         },
         {false},
         nullptr},
        {"a wire index equal to the coordinate count empties the wire indices",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             // The first two indices are good, yet the whole wire list is cleared for the third,
             // while the face itself passes.
             for (std::uint32_t w : {0u, 3u, 3 * kVertices})
                 tess.GetWireIndexArray().Append(w);
         },
         {true},
         [](const Kv3DTessData& tess, const KvgArrayOfUInt&) { EXPECT_TRUE(tess.GetWireIndexArray().IsEmpty()); }},
        {"wire sizes count their low 14 bits against the wire indices",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             Triangle(tess, stored, "def");
             tess.GetWireIndexArray().Append(0);
             tess.GetWireIndexArray().Append(3);
             KvFaceTessData& first = tess.GetFaces()[0];
             // Only the low bits hold the size, so this reads as 2 and fits the two wire indices
             // from start 0. Taken with its flag bits, the number would run far past the list.
             first.GetWireSizes().Append(KvFaceTessData::kWireClosesLoop | KvFaceTessData::kWireNotDrawn | 2);
             KvFaceTessData& second = tess.GetFaces()[1];
             // Starting at 1 with size 2 needs three wire indices and there are two, so the second
             // face is emptied.
             second.SetStartWire(1);
             second.GetWireSizes().Append(2);
         },
         {true, false},
         nullptr},
        {"four vertices with RGB colours need 13 bytes",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             // One leading byte plus 4 vertices of 3 bytes makes 13. One byte less and one byte
             // more are both refused, so the length has to match exactly.
             for (int bytes : {12, 13, 14}) {
                 KvFaceTessData& face = AddFace(tess, {{{kKvTessFans, {"abcd"}}}, 0, 3});
                 face.GetVertexColours().Resize(std::uint32_t(bytes));
             }
             stored = tess.GetTriangulatedIndexArray();
         },
         {false, true, false},
         nullptr},
        {"a colour list of one byte empties the face",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             KvFaceTessData& face = AddFace(tess, {{{kKvTessTriangles, {"abc"}}}});
             // The leading byte alone, with no colour after it, is no valid list.
             face.GetVertexColours().Append(0);
             face.SetBehaviour(7);
             stored = tess.GetTriangulatedIndexArray();
         },
         {false},
         [](const Kv3DTessData& tess, const KvgArrayOfUInt&) { EXPECT_EQ(tess.GetFaces()[0].GetBehaviour(), 7); }},
        {"a fan of 2 gets size 0 and the fans after it start at the same position",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             // The sizes of a fan face begin with the number of fans, here 2, followed by the
             // point count of each. Two points make no triangle, so the list 2, 2, 3 becomes 2, 0,
             // 3: the entry stays in place as 0 and the count of fans is not lowered.
             AddFace(tess, {{{kKvTessFans, {"ab", "cde"}}}, 0, 3});
             stored = tess.GetTriangulatedIndexArray();
         },
         {true},
         [](const Kv3DTessData& tess, const KvgArrayOfUInt&) {
             const KvgArrayOfUInt& sizes = tess.GetFaces()[0].GetTriangulatedSizes();
             EXPECT_EQ(std::vector<std::uint32_t>(sizes.begin(), sizes.end()), (std::vector<std::uint32_t>{2, 0, 3}));
         }},
        {"indices running past the stored list empty the face",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             // Three corners of a normal and a point need 6 entries, so one missing entry is
             // enough to lose the face.
             stored.Resize(5);
         },
         {false},
         nullptr},
        {"a start past the stored list empties the face",
         false,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             Triangle(tess, stored, "abc");
             // The list has 6 entries, so 7 lies beyond even its end position.
             tess.GetFaces()[0].SetStartTriangulated(7);
         },
         {false},
         nullptr},
        {"recalculated normals: the second face's first point is stored entry 3",
         true,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             TwoRecalculatedTriangles(tess, stored);
             // No normal index is stored in this mode, so an empty normal array does no harm here,
             // unlike in the first case.
             tess.GetNormalArray().Clear();
         },
         {true, true},
         nullptr},
        {"recalculated normals: a bad entry 3 empties only the second face",
         true,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             TwoRecalculatedTriangles(tess, stored);
             // 1 is not a multiple of 3 and so is a bad point. Entry 3 belongs to the second face;
             // if the start of 6 were used unconverted, the damage would go unnoticed or hit the
             // wrong face.
             stored[3] = 1;
         },
         {true, false},
         nullptr},
        {"recalculated normals: a bad entry 2 empties only the first face",
         true,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             TwoRecalculatedTriangles(tess, stored);
             // Entry 2 is the last point of the first face, the other side of the border between
             // the two.
             stored[2] = 1;
         },
         {false, true},
         nullptr},
        {"recalculated normals: a second face that starts at stored entry 3 with no room for its normals fails",
         true,
         [](Kv3DTessData& tess, KvgArrayOfUInt& stored) {
             TwoRecalculatedTriangles(tess, stored);
             // The second face needs stored entries 3, 4 and 5, and entry 5 is gone; the first
             // uses 0 to 2 and is kept.
             stored.Resize(5);
         },
         {true, false},
         nullptr},
    };
    return cases;
}

TEST(KvTessCheck, MalformedRecordsAreRepairedOrEmptied) {
    for (const CheckCase& c : CheckCases()) {
        SCOPED_TRACE(c.name);
        Kv3DTessData tess;
        SizeArrays(tess);
        KvgArrayOfUInt stored;
        c.prepare(tess, stored);
        // The stored list is passed for writing: repairs to index 0 happen in it, and the verify
        // functions read them there.
        ASSERT_TRUE(tess.CheckFaceTessData(stored, c.recalculate));
        // An emptied face stays in the list as a record, so the count does not change and the
        // other faces keep their numbers. A mismatch here would make the loop below read past the
        // end.
        ASSERT_EQ(tess.GetFaces().GetCount(), c.kept.size());
        for (std::uint32_t i = 0; i < c.kept.size(); ++i) {
            const KvFaceTessData& face = tess.GetFaces()[int(i)];
            if (c.kept[i])
                EXPECT_NE(face.GetUsedEntities(), 0) << "face " << i << " was emptied";
            else
                EXPECT_TRUE(IsEmptied(face)) << "face " << i << " was kept";
        }
        if (c.verify)
            c.verify(tess, stored);
    }
}

// A face of five triangles with one stored value out of range, at every position in turn: whether the face holds
// its values in one pass or goes triangle by triangle, a normal or texture index is set to 0 and the face kept, a
// point empties the face, and no other value changes; the last entry of each array is kept as it is.
TEST(KvTessCheck, OneBadValueAnywhereInATriangleFace) {
    const std::uint32_t past = 12 * kVertices; // beyond every array, a multiple of 2 and 3
    for (const bool recalculate : {false, true}) {
        // Number of texture indices per corner. Over both modes and all three values the face has
        // 225 stored positions, each tried with seven values.
        for (const std::uint16_t t : {0, 1, 2}) {
            Kv3DTessData tess;
            SizeArrays(tess);
            const std::uint16_t kind = t == 0 ? kKvTessTriangles : kKvTessTexturedTriangles;
            AddFace(tess, {{{kind, {"abc", "bcd", "cde", "def", "efa"}}}, t});
            // Entries per corner: one normal, t texture indices, one point.
            const std::uint32_t corner = 2 + t;
            KvgArrayOfUInt good;
            const KvgArrayOfUInt& all = tess.GetTriangulatedIndexArray();
            for (std::uint32_t i = 0; i < all.GetCount(); ++i) {
                // For recalculated normals the first entry of each corner is left out, as the
                // stored list has it in that mode. Without textures, 30 entries become 15.
                if (!recalculate || i % corner != 0)
                    good.Append(all[int(i)]);
            }
            const std::uint32_t stride = recalculate ? corner - 1 : corner;
            // A copy and not a reference, because the check can empty the face and each round has
            // to begin with the intact record.
            const KvFaceTessData face = tess.GetFaces()[0];
            for (std::uint32_t p = 0; p < good.GetCount(); ++p) {
                // The point comes last in a corner and the normal, if stored, first; what is
                // neither is a texture index. With stride 1 every position is a point, since p % 1
                // is 0.
                const bool point = p % stride == stride - 1;
                const bool normal = !recalculate && p % stride == 0;
                // The bounds of the position's own array: its count (a multiple of its stride), the values just
                // past it, the largest values (2^32 - 1 is a multiple of 3, 2^32 - 2 of 2), and its last entry.
                const std::uint32_t count = point    ? tess.GetCoordinates().GetCount()
                                            : normal ? tess.GetNumberOfNormalCoordinates()
                                                     : tess.GetNumberOfTextureCoordinates();
                // The last valid start is one full element before the end, three floats for points
                // and normals and two for texture coordinates.
                const std::uint32_t last = count - (point || normal ? 3 : 2);
                // The two largest values also guard against wrapping: 0xFFFFFFFF + 2 is 1 in 32
                // bits, so a range test that adds to the index first would let it pass. The value
                // 1 is in range but a multiple of neither 2 nor 3.
                for (const std::uint32_t value : {past, 1u, count, count + 1, 0xFFFFFFFFu, 0xFFFFFFFEu, last}) {
                    SCOPED_TRACE(::testing::Message() << "recalculate " << recalculate << ", t " << t << ", position "
                                                      << p << ", value " << value);
                    const bool bad = value != last;
                    // Restores the face that the previous value may have emptied; the stored list
                    // is copied afresh for the same reason.
                    tess.GetFaces()[0].Assign(face);
                    KvgArrayOfUInt stored = good;
                    stored[int(p)] = value;
                    ASSERT_TRUE(tess.CheckFaceTessData(stored, recalculate));
                    EXPECT_EQ(IsEmptied(tess.GetFaces()[0]), point && bad);
                    // Entries other than p must be untouched. At p a bad normal or texture index
                    // has become 0, while a bad point stays as written, because only the face
                    // record is emptied and not its indices.
                    for (std::uint32_t i = 0; i < good.GetCount(); ++i)
                        EXPECT_EQ(stored[int(i)], i != p ? good[int(i)] : point || !bad ? value : 0u) << "entry " << i;
                }
            }
        }
    }
}

TEST(KvTessCheck, WireTessellationHeadsAndColours) {
    struct WireCase {
        const char* name;
        // A run of wires, each a head word followed by its indices. The low bits of the head give
        // the number of indices, and the flags share the same word.
        std::vector<std::uint32_t> wires;
        // Written as the first byte of the colour list: bit 0 makes a colour 4 bytes long instead
        // of 3, and the value 2 is used for one colour per segment.
        std::uint8_t colourFlags;
        std::uint32_t colours; // number of colours written after the flag byte
        bool wiresKept;
        // Also true for cases that write no colours, where the list is empty before and after.
        bool coloursKept;
    };
    constexpr std::uint32_t closed = Kv3DWireTessData::kHeadClosed;
    constexpr std::uint32_t continuous = Kv3DWireTessData::kHeadContinuous;
    // The coordinates hold 12 floats, so the valid indices are 0, 3, 6 and 9. A closed wire counts
    // its first vertex once more, and a continuous one counts the last vertex of the wire before
    // it. A zero head ends the count: 2, 0, 3, 0, 2, 6, 9 gives 2 colours and not 4, although the
    // wires themselves are kept.
    const std::vector<WireCase> cases = {
        // Per vertex: 2 + (3 + 1 closed) + (1 + 1 continuous).
        {"per-vertex colours count closed and continuous repeats",
         {2, 0, 3, 3 | closed, 0, 3, 6, 1 | continuous, 9},
         0,
         8,
         true,
         true},
        // Per segment: (2 - 1) + 3 + 1.
        {"per-segment colours", {2, 0, 3, 3 | closed, 0, 3, 6, 1 | continuous, 9}, 2, 5, true, true},
        {"a zero head in the middle passes the check; the colour count stops at it",
         {2, 0, 3, 0, 2, 6, 9},
         0,
         2,
         true,
         true},
        {"colours counted past a zero head are refused", {2, 0, 3, 0, 2, 6, 9}, 0, 4, true, false},
        {"an index equal to the coordinate count empties the wires", {2, 0, 12}, 0, 0, false, true},
        {"a head claiming more indices than follow empties the wires", {3, 0, 3}, 0, 0, false, true},
        {"without wire indices one colour a point", {}, 1, 4, true, true},
        {"one colour byte is emptied", {2, 0, 3}, 0, 0, true, false},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        Kv3DWireTessData wire;
        wire.GetCoordinates().Resize(12);
        for (std::uint32_t w : c.wires)
            wire.GetWireIndexArray().Append(w);
        // The flag byte is written even with no colours when the list is expected to go, which
        // produces the case of a single byte.
        if (c.colours || !c.coloursKept) {
            wire.GetWireColours().Append(c.colourFlags);
            // Four colours with flag 1 make 1 + 4 * 4 = 17 bytes, one colour for each of the 4
            // points.
            const std::uint32_t stride = 3 + (c.colourFlags & 1);
            for (std::uint32_t i = 0; i < c.colours * stride; ++i)
                wire.GetWireColours().Append(std::uint8_t(i));
        }
        // Taken before the check, which may empty the list.
        const std::uint32_t colourBytes = wire.GetWireColours().GetCount();
        ASSERT_TRUE(wire.CheckWireIndices());
        EXPECT_EQ(wire.GetWireIndexArray().GetCount(), c.wiresKept ? c.wires.size() : 0u);
        EXPECT_EQ(wire.GetWireColours().GetCount(), c.coloursKept ? colourBytes : 0u);
    }
}

TEST(KvTessEntities, ClassesSizesAndClear) {
    Kv3DTessData tess;
    Kv3DWireTessData wire;
    EXPECT_EQ(tess.GetClassId(), 1000228u);
    EXPECT_EQ(tess.GetPRCType(), 172u);
    // Both classes answer to the two shared ids, and each denies the id of the other.
    EXPECT_TRUE(tess.IsKindOf(1000227) && tess.IsKindOf(1000040) && !tess.IsKindOf(1000229));
    EXPECT_EQ(wire.GetClassId(), 1000229u);
    EXPECT_EQ(wire.GetPRCType(), 175u);
    EXPECT_TRUE(wire.IsKindOf(1000227) && wire.IsKindOf(1000040) && !wire.IsKindOf(1000228));
    EXPECT_EQ(tess.Reserved(), -1);
    // Data that belongs to the other kind of tessellation is answered with zero or null through
    // the same calls, whereas asking for a face that does not exist throws.
    EXPECT_EQ(wire.GetFaceTessDataCount(), 0u);
    EXPECT_EQ(wire.GetTriangulatedIndices(), nullptr);
    EXPECT_EQ(tess.GetWireTessIndices(), nullptr);
    EXPECT_EQ(tess.GetSmoothingAngle(), -1.0f);
    EXPECT_TRUE(tess.GetBoundingSphere().IsEmpty());
    EXPECT_THROW(tess.GetFaceTessData(0), KvStrongAssertFailed);

    KvFaceTessData face;
    EXPECT_EQ(face.GetBehaviour(), 1);
    EXPECT_EQ(face.GetPRCType(), 174u);
    // The high bits of a size are flags and must not reach the caller, so 5 and 7 come back.
    // Position 2 is past the two sizes and gives 0 instead of failing.
    face.GetTriangulatedSizes().Append(kKvTessSingleNormalBit | 5);
    face.GetTriangulatedSizes().Append(0x80000000u | 7);
    EXPECT_EQ(face.GetTriangulatedSize(0), 5u);
    EXPECT_EQ(face.GetTriangulatedSize(1), 7u);
    EXPECT_EQ(face.GetTriangulatedSize(2), 0u);

    SizeArrays(tess);
    AddFace(tess, {{{kKvTessFans, {"abcd"}}}});
    // This face has sizes but no used entities, so it counts as a face and adds neither triangles
    // nor entities. The two triangles come from the fan of four points, 4 - 2.
    tess.GetFaces().Append(face);
    EXPECT_EQ(tess.GetNumberOfFaceTessData(), 2u);
    EXPECT_EQ(tess.GetNumberOfTriangles(), 2u);
    EXPECT_EQ(tess.GetNumberOfTriangleEntities(), 1u);
    tess.SetFlags(KvBaseTessData::kIsCalculated | KvBaseTessData::kHasFaces);
    tess.SetMustRecalculateNormals(true);
    tess.SetNormalsRecalculationFlags(9);
    tess.SetSmoothingAngle(80.0f);
    // Clear empties points, normals, indices and faces but keeps the texture coordinates, the
    // flags and the settings for normals. Code that reuses a cleared tessellation has to reset
    // those itself.
    tess.Clear();
    EXPECT_TRUE(tess.GetCoordinates().IsEmpty() && tess.GetNormalArray().IsEmpty() &&
                tess.GetTriangulatedIndexArray().IsEmpty() && tess.GetFaces().IsEmpty());
    EXPECT_EQ(tess.GetNumberOfTextureCoordinates(), 2 * kVertices * 2);
    EXPECT_EQ(tess.GetSmoothingAngle(), 80.0f);
    EXPECT_TRUE(tess.MustRecalculateNormals());
    EXPECT_EQ(tess.GetNormalsRecalculationFlags(), 9);
    EXPECT_EQ(tess.GetFlags(), KvBaseTessData::kIsCalculated | KvBaseTessData::kHasFaces);
}

} // namespace
