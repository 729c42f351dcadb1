// The structure-aware mutation of corpus files: every block of the exact files is read to its end with the
// numbers located, a number replaced in place reads back as the new value with every other number unchanged, and
// a file rewritten with its numbers unchanged imports to the same scene as the original.
#include "support/CorpusDump.h"
#include "support/PrcMutator.h"

#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const char* const kExactFiles[] = {
    "asy_patches_exact.prc",        "asy_nurbs_surface.prc",      "asy_sphere_nurbs.prc",
    "asy_sphere_analytic.prc",      "asy_cylinder_disk.prc",      "asy_curves_exact.prc",
    "prclib_analytic_surfaces.prc", "asy_patches_compressed.prc", "asy_cube_tessellated.prc"};

PrcFileBlocks Load(const std::string& name) {
    PrcFileBlocks file;
    EXPECT_TRUE(file.Parse(ReadWholeFile(FindCorpusFile(name)))) << name;
    return file;
}

TEST(PrcMutation, EveryBlockOfTheExactFilesIsReadToItsEnd) {
    for (const char* name : kExactFiles) {
        const PrcFileBlocks file = Load(name);
        ASSERT_EQ(file.GetBlocks().size(), 6u) << name;
        for (const PrcBlock& block : file.GetBlocks()) {
            SCOPED_TRACE(std::string(name) + " " + PrcBlockName(block.kind));
            PrcTracedBlock traced;
            ASSERT_TRUE(TracePrcBlock(file, block, traced));
            // The model file names file structures that a standalone read does not hold: it fails at its end.
            EXPECT_TRUE(traced.read || block.kind == PrcBlockKind::ModelFile);
            ASSERT_FALSE(traced.trace.empty());
            // Numbers follow each other without overlap, and the last one ends near the end (Booleans, names
            // and the padding follow it).
            for (std::size_t i = 1; i < traced.trace.size(); ++i)
                ASSERT_GE(traced.trace[i].start, traced.trace[i - 1].start + traced.trace[i - 1].length) << i;
            const KvPrimitiveRecord& last = traced.trace.back();
            EXPECT_GT(last.start + last.length + 64, traced.inflated.size() * 8);
        }
    }
}

TEST(PrcMutation, ANumberReplacedReadsBackWithTheOthersUnchanged) {
    const PrcFileBlocks file = Load("asy_patches_compressed.prc");
    PrcTracedBlock before;
    ASSERT_TRUE(TracePrcBlock(file, *file.Find(PrcBlockKind::Geometry), before));
    // A double whose coding shrinks (an origin coordinate to NaN), an UnsignedInteger written anew, and a
    // quantised coordinate of a compressed body.
    const std::size_t origin = FindPrimitive(before.trace, KvPrimitiveKind::Double, std::size_t(-1), 3,
                                             [](const KvPrimitiveRecord&) { return true; });
    const std::size_t field = FindPrimitive(before.trace, KvPrimitiveKind::BitField, origin, 2,
                                            [](const KvPrimitiveRecord& r) { return r.length == 12; });
    const std::size_t count = FindPrimitive(before.trace, KvPrimitiveKind::UnsignedInteger, std::size_t(-1), 3,
                                            [](const KvPrimitiveRecord&) { return true; });
    ASSERT_NE(field, std::size_t(-1));
    const std::uint64_t nan = DoubleBits(std::numeric_limits<double>::quiet_NaN());
    const std::uint64_t fieldValue = before.trace[field].value ^ 1;
    const std::vector<std::uint8_t> mutant =
        ChangePrcBlock(file, before, {{field, fieldValue}, {origin, nan}, {count, before.trace[count].value}});

    PrcFileBlocks changed;
    ASSERT_TRUE(changed.Parse(mutant));
    PrcTracedBlock after;
    ASSERT_TRUE(TracePrcBlock(changed, *changed.Find(PrcBlockKind::Geometry), after));
    ASSERT_EQ(after.trace.size(), before.trace.size());
    for (std::size_t i = 0; i < before.trace.size(); ++i) {
        const std::uint64_t expected = i == origin ? nan : i == field ? fieldValue : before.trace[i].value;
        ASSERT_EQ(after.trace[i].value, expected) << i;
        ASSERT_EQ(after.trace[i].kind, before.trace[i].kind) << i;
    }
    // The blocks before the geometry keep their bytes; those after it moved with it.
    for (std::size_t b = 0; b < file.GetBlocks().size(); ++b) {
        const PrcBlock& old = file.GetBlocks()[b];
        const PrcBlock& now = changed.GetBlocks()[b];
        if (old.kind == PrcBlockKind::Geometry)
            continue;
        std::vector<std::uint8_t> a, c;
        ASSERT_TRUE(file.Inflate(old, a));
        ASSERT_TRUE(changed.Inflate(now, c));
        EXPECT_EQ(a, c) << PrcBlockName(old.kind);
    }
}

TEST(PrcMutation, AFileRewrittenWithItsOwnValuesImportsAsBefore) {
    TestHost host;
    std::string error;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN, &error)) << error;
    for (const char* name : {"asy_curves_exact.prc", "asy_nurbs_surface.prc", "asy_patches_compressed.prc"}) {
        SCOPED_TRACE(name);
        const PrcFileBlocks file = Load(name);
        std::vector<std::uint8_t> bytes = file.GetFile();
        // Every block deflated anew at another level (every offset behind it moves), five numbers of each written anew
        // with their own values.
        for (std::size_t b = 0; b < file.GetBlocks().size(); ++b) {
            PrcFileBlocks current;
            ASSERT_TRUE(current.Parse(bytes));
            PrcTracedBlock traced;
            ASSERT_TRUE(TracePrcBlock(current, current.GetBlocks()[b], traced));
            std::vector<PrcValueChange> same;
            for (std::size_t i = 0; i < traced.trace.size(); i += traced.trace.size() / 5 + 1)
                same.push_back({i, traced.trace[i].value});
            bytes = ChangePrcBlock(current, traced, same, 9);
        }
        EXPECT_NE(bytes, file.GetFile());
        const std::string expected = TestHost::Dump(host.Import(file.GetFile(), name), TestHost::DumpDetail::Full);
        EXPECT_EQ(TestHost::Dump(host.Import(bytes, name), TestHost::DumpDetail::Full), expected);
    }
}

TEST(PrcMutation, TheSameSeedMakesTheSameMutants) {
    const std::vector<std::uint8_t> source = ReadWholeFile(FindCorpusFile("asy_sphere_nurbs.prc"));
    PrcMutator first(7), second(7);
    for (int i = 0; i < 20; ++i) {
        std::vector<std::uint8_t> a, b;
        std::vector<PrcMutation> madeA, madeB;
        ASSERT_TRUE(first.MutateFile(source, a, madeA));
        ASSERT_TRUE(second.MutateFile(source, b, madeB));
        EXPECT_EQ(a, b);
        ASSERT_FALSE(madeA.empty());
        ASSERT_LE(madeA.size(), 5u);
        PrcFileBlocks parsed;
        EXPECT_TRUE(parsed.Parse(a));
    }
}

} // namespace
