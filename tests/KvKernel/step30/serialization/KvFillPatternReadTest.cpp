/*
 * Writes fill-pattern entries into a bit stream with the test writer, reads them back through
 * ReadFillPattern and checks the patterns that come out. ReadEntry handles the entries expected to
 * be read cleanly, and the damaged ones call the reader directly so that its status can be
 * checked. The picture-pattern test builds its objects in memory instead, since it concerns
 * comparison alone. The hatching test also goes through the process's step session, which it
 * resets before and after use.
 */
#include "HeadReader.h"
#include "KvKernel/step30/KvDottingPattern.h"
#include "KvKernel/step30/KvHatchingPattern.h"
#include "KvKernel/step30/KvSolidPattern.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvVPicturePattern.h"
#include "KvKernel/step30/serialization/KvFillPatternReader.h"
#include "support/PrcGlobalsTestWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t kMarker = 0xABCD;

// Reads one fill-pattern list entry and the marker written after it.
KvHandleT<KvPattern> ReadEntry(HeadReader& in) {
    KvHandleT<KvPattern> pattern;
    EXPECT_EQ(ReadFillPattern(in.reader, pattern), 1);
    std::uint32_t marker = 0;
    // The marker proves that the entry was consumed to its exact end. A reader that stopped early
    // or ran on would find other bits here, even if the pattern itself looked right.
    EXPECT_TRUE(in.reader.ReadUnsignedInteger(marker));
    EXPECT_EQ(marker, kMarker);
    return pattern;
}

TEST(KvFillPatternReadTest, DottingRecordAndPitchTolerance) {
    PrcTestWriter w;
    WriteDottingEntry(w, 2.0, true, 6, 3);
    w.WriteUnsignedInteger(kMarker);
    HeadReader in(w, 8137);
    KvHandleT<KvPattern> read = ReadEntry(in);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetClassId(), KvDottingPattern::kClassId);
    const auto& dots = static_cast<const KvDottingPattern&>(*read);
    EXPECT_EQ(dots.pitch, 2.0);
    EXPECT_EQ(dots.zigzag, 1);
    EXPECT_EQ(dots.colorIndex, 6);
    EXPECT_EQ(dots.GetNextPattern(), 3);

    struct Case {
        double pitch;
        bool zigzag;
        bool same;
    } cases[] = {{2.0 + 1e-13, true, true}, {2.0001, true, false}, {2.0, false, false}};
    // A pitch off by 1e-13 still counts as the same and one off by 1e-4 does not, so the
    // comparison has a tolerance between the two. The zigzag flag has none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        KvDottingPattern other(dots);
        other.pitch = c.pitch;
        other.zigzag = c.zigzag;
        EXPECT_EQ(dots.IsSame(other), c.same);
    }
    // The colour index matches that of the dots on purpose, so what tells the two apart is the
    // kind of pattern.
    KvSolidPattern solid;
    solid.SetColorIndex(6);
    EXPECT_FALSE(dots.IsSame(solid));
}

// Intercepts at the special angles (the angle is kept as a float: pi/2 read from a file still counts as pi/2), and
// the repeat length from the dash lengths of the line's session style.
TEST(KvFillPatternReadTest, HatchingLines) {
    KvStepSession& session = GetStepSession();
    session.Reset();
    KvgArrayOfFloat lengths;
    lengths.Append(4.0f);
    lengths.Append(-1.5f);
    KvCategory1LineStyle dashed;
    dashed.SetLinePatternIndex(session.GetLinePatterns().FindOrAdd(KvLinePattern(lengths, 0.0f, 0), nullptr));
    const std::uint16_t dashedId = session.GetLineStyles().FindOrAdd(dashed, nullptr);

    // The expected intercepts are those of a line through (3, 2) at the given angle. At pi/4 that
    // is y = x - 1, which crosses the axes at x = 1 and y = -1. A line parallel to an axis reports
    // 0 for the intercept it lacks. The repeat is 4.0 + 1.5 = 5.5, the dash lengths summed without
    // their signs.
    struct Case {
        const char* what;
        double angle;
        std::uint32_t styleReference;
        float x, y, repeat;
    } cases[] = {
        {"angle 0", 0.0, 1, 0.0f, 2.0f, 5.5f},          {"angle pi", M_PI, 1, 0.0f, 2.0f, 5.5f},
        {"angle pi/2", M_PI / 2, 0, 3.0f, 0.0f, 0.0f},  {"angle -pi/2", -M_PI / 2, 0, 3.0f, 0.0f, 0.0f},
        {"angle pi/4", M_PI / 4, 2, 1.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestWriter w;
        WriteHatchingEntry(w, {{{1, 0}, {3, 2}, c.angle, c.styleReference}});
        w.WriteUnsignedInteger(kMarker);
        HeadReader in(w, 8137);
        // The file's style references count from 1. Reference 1 finds dashedId, 0 means no style,
        // and 2 lies past this one-entry table; the last two both give 0xFFFF and a repeat of 0.
        in.context.GetLineStyleTable() = {dashedId};
        KvHandleT<KvPattern> read = ReadEntry(in);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->GetClassId(), KvHatchingPattern::kClassId);
        const auto& hatching = static_cast<const KvHatchingPattern&>(*read);
        ASSERT_EQ(hatching.GetLineCount(), 1u);
        const KvHatchingPatternLine& line = hatching.GetLine(0);
        EXPECT_NEAR(line.xIntercept, c.x, 1e-5);
        EXPECT_NEAR(line.yIntercept, c.y, 1e-5);
        EXPECT_EQ(line.repeatLength, c.repeat);
        EXPECT_EQ(line.style, c.styleReference == 1 ? dashedId : 0xFFFFu);
        KvHandleT<KvPattern> clone(read->Clone());
        EXPECT_TRUE(hatching.IsSame(*clone));
    }
    // The session outlives the test, so the styles added here are cleared for whichever test runs
    // next.
    session.Reset();
}

TEST(KvFillPatternReadTest, SolidPatternsOfAColourOrAMaterial) {
    PrcTestWriter w;
    WriteSolidEntry(w, true, 4);
    w.WriteUnsignedInteger(kMarker);
    WriteSolidEntry(w, false, 6);
    w.WriteUnsignedInteger(kMarker);
    HeadReader in(w, 8137);
    KvHandleT<KvPattern> material = ReadEntry(in), colour = ReadEntry(in);
    ASSERT_TRUE(material && colour);
    KvgArrayOfUInt indices, old, replacement;
    // The list starts with an entry of its own so that both clearing it and appending to it would
    // show.
    indices.Append(99);
    material->GetColorIndices(indices);
    EXPECT_EQ(indices.GetCount(), 1u) << "a material pattern leaves the list as it is";
    old.Append(6);
    replacement.Append(9);
    EXPECT_EQ(material->ReplaceColorIndices(old, replacement), 20u);
    EXPECT_EQ(static_cast<const KvSolidPattern&>(*material).GetMaterialIndex(), 4);

    KvgArrayOfUInt listed;
    colour->GetColorIndices(listed);
    ASSERT_EQ(listed.GetCount(), 1u);
    EXPECT_EQ(listed[0], 6u);
    // Replacing pairs the two lists by position: 6 becomes 9 and the call returns 0. Running it
    // again finds no 6 and returns 20, the same result the material pattern gives.
    EXPECT_EQ(colour->ReplaceColorIndices(old, replacement), 0u);
    EXPECT_EQ(static_cast<const KvSolidPattern&>(*colour).GetColorIndex(), 9);
    EXPECT_EQ(colour->ReplaceColorIndices(old, replacement), 20u) << "6 is no longer its colour";
}

// Vector pictures compare their 2D vectors and tessellations too, so that two different pictures never merge.
TEST(KvFillPatternReadTest, VectorPicturePatternsCompareTheirVectors) {
    KvVPicturePattern a, b;
    a.vector = {1.0, 2.0};
    b.vector = {1.0, 2.0 + 1e-13};
    EXPECT_TRUE(a.IsSame(b));
    b.vector = {1.0, 2.5};
    EXPECT_FALSE(a.IsSame(b));
    b.vector = a.vector;
    b.kind = 9;
    EXPECT_FALSE(a.IsSame(b));
    b.kind = a.kind;

    // The tessellations' coordinates count, whatever the kind word (files never set it).
    const auto markup = [](std::vector<float> coordinates) {
        KvHandleT<KvMarkupTessData> tess(new KvMarkupTessData());
        for (float c : coordinates)
            tess->GetCoordinates().Append(c);
        return tess;
    };
    a.tessellation = markup({1, 2, 3});
    EXPECT_FALSE(a.IsSame(b)) << "one side without a tessellation";
    b.tessellation = markup({1, 2, 3});
    EXPECT_TRUE(a.IsSame(b));
    b.tessellation = markup({1, 2, 4});
    EXPECT_FALSE(a.IsSame(b));
    // The first three coordinates agree, so a comparison that stopped at the shorter list would
    // wrongly match.
    b.tessellation = markup({1, 2, 3, 4});
    EXPECT_FALSE(a.IsSame(b));
}

// A 722 entry is read past by the schema and gives no pattern; without a schema entry the list read fails. A
// hatching line count the stream cannot hold fails before any storage.
TEST(KvFillPatternReadTest, SkippedAndDamagedEntries) {
    {
        PrcTestWriter w;
        w.WriteUnsignedInteger(722);
        w.WriteUnsignedInteger(77);
        w.WriteUnsignedInteger(kMarker);
        HeadReader in(w, 8137);
        KvSchemaEntry entry;
        entry.type = 722;
        entry.tokens = {20, 9000, 3, 21};
        entry.versions = {9000};
        in.context.GetSchemaMap().AddEntry(entry);
        // ReadEntry still expects a result of 1 and the marker next, so the schema has to consume
        // the 77 and nothing more. The empty handle is the normal outcome for a skipped entry.
        EXPECT_FALSE(ReadEntry(in));
    }
    {
        PrcTestWriter w;
        w.WriteUnsignedInteger(722);
        HeadReader in(w, 8137);
        KvHandleT<KvPattern> pattern;
        EXPECT_EQ(ReadFillPattern(in.reader, pattern), 0);
        EXPECT_EQ(in.reader.GetStatus(), 1u);
    }
    {
        PrcTestWriter w;
        w.WriteUnsignedInteger(724);
        WritePrcBaseRecord(w);
        w.WriteUnsignedInteger(0);
        // The count is 2^31 - 1 and no line follows it, so the read must give up with status 1 and
        // leave the handle empty.
        w.WriteUnsignedInteger(0x7FFFFFFF);
        HeadReader in(w, 8137);
        KvHandleT<KvPattern> pattern;
        EXPECT_EQ(ReadFillPattern(in.reader, pattern), 0);
        EXPECT_EQ(in.reader.GetStatus(), 1u);
        EXPECT_FALSE(pattern);
    }
}

} // namespace
