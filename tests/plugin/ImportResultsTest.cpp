/*
 * Checks the figures an import leaves on its context: ComputeUnitScale picks the scale,
 * SetImportResults writes it with the summary's counts as numbered parameters, and Clear returns a
 * summary to its start values. The scene and context are test-host objects made by hand, so no
 * file is read and the recorded parameters show just what SetImportResults did.
 */
#include "plugin/ImportResults.h"

#include "platform/testhost/TestHost.h"
#include "plugin/ImportSummary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(UnitScaleTest, TypeThenKnownUnitThenZero) {
    // A type other than 0 decides alone; otherwise a known unit is divided by 1000 (25.4 gives
    // 0.0254), and an unknown one gives 0.
    struct Case {
        double type;
        bool known;
        double unit;
        float scale;
    };
    const Case cases[] = {
        {0, false, 25.4, 0.0f},      // no attribute, no unit key
        {0, true, 25.4, 0.0254f},    // the unit key
        {1000.0, false, 25.4, 1.0f}, // the type wins whatever the unit
        {1000.0, true, 0.35278, 1.0f}, {0, true, 1.0, 0.001f}, {0, true, 0.35277777777777775, 0.00035277777f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeUnitScale(c.type, c.known, c.unit), c.scale) << c.type << " " << c.unit;
}

TEST(ImportResultsTest, SetsTheCountsAndTheToleranceOnlyWhenMet) {
    TestHost::ImportResult r;
    r.scene.reset(new TestHostScene());
    r.scene->context = new TestHostImportContext(r.scene.get());
    ImportSummary summary;
    summary.exactItems = 3;
    summary.compressedItems = 2;
    summary.tessellatedItems = 1;
    summary.tessellationsCompressed = 4;
    summary.attributeCount = 5;
    SetImportResults(r.scene->context, summary, 0.001f);
    // No tolerance has been met yet, so 43010 is absent and six set calls are recorded.
    EXPECT_EQ(TestHost::Dump(r), "context 1025=0.001 43001=3 43002=2 43003=1 43004=4 43005=5 notify=[]\nlog=[]\n");
    EXPECT_EQ(r.scene->context->state.calls, (std::vector<int>{6, 6, 6, 6, 6, 6}));

    // Two meshes with 0.5 and 0.2 leave 0.2 as the smallest.
    summary.smallestTolerance = 0.2;
    // Same context again: the new scale replaces the old one, 1025 going from 0.001 to 0.
    SetImportResults(r.scene->context, summary, 0.0f);
    EXPECT_EQ(r.scene->context->state.params.at(43010).text, "0.2");
    EXPECT_EQ(r.scene->context->state.params.at(43010).type, 3);
    EXPECT_EQ(r.scene->context->state.params.at(1025).text, "0");
}

TEST(ImportSummaryTest, ClearRestoresTheStartValues) {
    ImportSummary s;
    s.flags = 7;
    s.exactItems = 2;
    s.smallestTolerance = 1.0;
    int node = 0;
    s.placeholderNodes.Append(&node);
    s.Clear();
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.exactItems, 0u);
    EXPECT_EQ(s.smallestTolerance, DBL_MAX);
    EXPECT_EQ(s.placeholderNodes.GetCount(), 0u);
}

} // namespace
