// The structure-aware mutation of corpus files: every block of the exact files is read to its end with the
// numbers located, a number replaced in place reads back as the new value with every other number unchanged, and
// a file rewritten with its numbers unchanged imports to the same scene as the original.
#include "support/CorpusDump.h"
#include "support/PrcMutator.h"
#include "support/PrcTestReader.h"
#include "support/PrcTestWriter.h"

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

// The reader's trace: each value read alone or in a run lies where the writer put it, with the length it was
// written in and the value it holds; a traced run reads the same values as an untraced one; a Boolean between
// them is not a number.
TEST(PrcMutation, TheTraceHoldsWhereEachNumberWasWritten) {
    const double doubles[] = {0.0,
                              -1.0,
                              16.061139336494371,
                              1e300,
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::infinity(),
                              5e-324,
                              0.5};
    PrcTestWriter w;
    struct Written {
        std::uint64_t start, length;
        KvPrimitiveKind kind;
        std::uint64_t value;
    };
    std::vector<Written> written;
    const auto note = [&](std::uint64_t start, KvPrimitiveKind kind, std::uint64_t value) {
        written.push_back({start, w.GetBitCount() - start, kind, value});
    };
    std::uint64_t at = w.GetBitCount();
    w.WriteUnsignedInteger(300000);
    note(at, KvPrimitiveKind::UnsignedInteger, 300000);
    w.WriteBoolean(true);
    at = w.GetBitCount();
    w.WriteInteger(-70000);
    note(at, KvPrimitiveKind::Integer, static_cast<std::uint64_t>(std::int64_t(-70000)));
    for (double d : doubles) {
        at = w.GetBitCount();
        w.WriteDouble(d);
        note(at, KvPrimitiveKind::Double, DoubleBits(d));
    }
    for (std::uint32_t u : {0u, 127u, 128u, 0xFFFFFFFFu}) {
        at = w.GetBitCount();
        w.WriteUnsignedInteger(u);
        note(at, KvPrimitiveKind::UnsignedInteger, u);
    }
    const std::vector<std::uint8_t> bits = w.Finish();

    const auto read = [&bits, &doubles](KvPrimitiveTrace* trace, std::vector<std::uint64_t>& values) {
        PrcTestReader reader(new KvDeserializationStream(bits.data(), static_cast<std::uint32_t>(bits.size())));
        reader.SetPrimitiveTrace(trace);
        std::uint32_t u = 0;
        std::int32_t i = 0;
        std::uint8_t flag = 0;
        ASSERT_TRUE(reader.ReadUnsignedInteger(u) && reader.ReadBoolean(flag) && reader.ReadInteger(i));
        double first = 0;
        ASSERT_TRUE(reader.ReadDouble(first));
        values = {u, static_cast<std::uint64_t>(std::int64_t(i)), DoubleBits(first)};
        ASSERT_TRUE(reader.ReadDoubles(sizeof doubles / sizeof doubles[0] - 1,
                                       [&values](double d) { values.push_back(DoubleBits(d)); }));
        ASSERT_TRUE(reader.ReadUnsignedIntegers(4, [&values](std::uint32_t v) { values.push_back(v); }));
    };
    KvPrimitiveTrace trace;
    std::vector<std::uint64_t> traced, plain;
    read(&trace, traced);
    read(nullptr, plain);
    EXPECT_EQ(traced, plain);
    ASSERT_EQ(trace.size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        EXPECT_EQ(trace[k].start, written[k].start) << k;
        EXPECT_EQ(trace[k].length, written[k].length) << k;
        EXPECT_EQ(trace[k].kind, written[k].kind) << k;
        EXPECT_EQ(trace[k].value, written[k].value) << k;
    }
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
    // A double whose coding shrinks (an origin coordinate to 0, a value the readers take), an UnsignedInteger
    // written anew, and a quantised coordinate of a compressed body.
    const std::size_t origin = FindPrimitive(before.trace, KvPrimitiveKind::Double, std::size_t(-1), 3,
                                             [](const KvPrimitiveRecord&) { return true; });
    const std::size_t field = FindPrimitive(before.trace, KvPrimitiveKind::BitField, origin, 2,
                                            [](const KvPrimitiveRecord& r) { return r.length == 12; });
    const std::size_t count = FindPrimitive(before.trace, KvPrimitiveKind::UnsignedInteger, std::size_t(-1), 3,
                                            [](const KvPrimitiveRecord&) { return true; });
    ASSERT_NE(field, std::size_t(-1));
    const std::uint64_t zero = DoubleBits(0.0);
    ASSERT_NE(before.trace[origin].value, zero);
    const std::uint64_t fieldValue = before.trace[field].value ^ 1;
    const std::vector<std::uint8_t> mutant =
        ChangePrcBlock(file, before, {{field, fieldValue}, {origin, zero}, {count, before.trace[count].value}});

    PrcFileBlocks changed;
    ASSERT_TRUE(changed.Parse(mutant));
    PrcTracedBlock after;
    ASSERT_TRUE(TracePrcBlock(changed, *changed.Find(PrcBlockKind::Geometry), after));
    ASSERT_EQ(after.trace.size(), before.trace.size());
    for (std::size_t i = 0; i < before.trace.size(); ++i) {
        const std::uint64_t expected = i == origin ? zero : i == field ? fieldValue : before.trace[i].value;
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
