// Corpus files with one number changed, each a kind of value that once kept the host busy for minutes, took
// gigabytes or gave non-finite points: the polyline range reversed to -1e300, the globals' tessellation angle 0
// and chord-height ratio 1e300, a radius 0, a pole 1e300 or 1e12, a NaN or nudged last knot. Each mutant is made
// at test time from the committed corpus copy: the number is found by the record it belongs to (a record's PRC
// type code, then its n-th double) and checked to hold the value the file was written with. vorq-host imports it
// in a process of its own, killed when it runs past a generous limit: it must end by itself with a warning or a
// failure status, and nothing in its scene may be non-finite.
#include "support/CorpusDump.h"
#include "support/PrcMutator.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct MutatedValue {
    const char* name;
    const char* file;
    PrcBlockKind block;
    std::uint32_t typeCode; // the record's PRC type, an UnsignedInteger of the block
    std::size_t nthDouble;  // the double of the record, counted from 0 after its type code
    double written;         // what the file holds there
    double value;           // what the mutant holds
    bool invalid;           // a value that makes no sense for its field: the import must say so
};

// The case by its name in test output.
void PrintTo(const MutatedValue& value, std::ostream* out) {
    *out << value.name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// PRC types: 303 globals, 25 polyline, 80 NURBS surface, 88 sphere, 92 torus.
const MutatedValue kCases[] = {
    {"PolylineRangeReversedFar", "asy_curves_exact.prc", PrcBlockKind::Geometry, 25, 1, 1.0, -1e300, true},
    {"TessellationAngleZero", "asy_sphere_nurbs.prc", PrcBlockKind::Globals, 303, 1, 40.0, 0.0, true},
    {"ChordHeightRatioHuge", "asy_sphere_nurbs.prc", PrcBlockKind::Globals, 303, 0, 2000.0, 1e300, true},
    {"SphereRadiusZero", "asy_sphere_analytic.prc", PrcBlockKind::Geometry, 88, 8, 1.0, 0.0, true},
    {"TorusMinorRadiusZero", "prclib_analytic_surfaces.prc", PrcBlockKind::Geometry, 92, 9, 0.3, 0.0, true},
    {"PoleHuge", "asy_nurbs_surface.prc", PrcBlockKind::Geometry, 80, 0, -36.716755267561538, 1e300, true},
    // Values past 1e9 once left the triangulator's vertex grid; such a surface is valid and may be meshed.
    {"PolePast1e9", "asy_patches_exact.prc", PrcBlockKind::Geometry, 80, 1, 47.50429799280974, 1e12, false},
    {"LastKnotNaN", "asy_nurbs_surface.prc", PrcBlockKind::Geometry, 80, 70, 1.0, kNaN, true},
    // A last knot one ulp further out still makes a sound surface; once it made the library throw and leak.
    {"LastKnotNudged", "asy_nurbs_surface.prc", PrcBlockKind::Geometry, 80, 70, 1.0, 1.0000000000000002, false},
};

// Where a number printed as nan or inf (either sign, any case) starts in the text; npos when there is none.
std::size_t FindNonFinite(const std::string& text) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const std::string word{lower(text[i]), lower(text[i + 1]), lower(text[i + 2])};
        if (word != "nan" && word != "inf")
            continue;
        // A number starts after a separator of the dump or a sign, and ends at one.
        const char before = i == 0 ? ' ' : text[i - 1];
        const char after = i + 3 < text.size() ? text[i + 3] : ' ';
        if (std::strchr(" [|(,=-\n", before) && !std::isalnum(static_cast<unsigned char>(after)))
            return i;
    }
    return std::string::npos;
}

struct HostRun {
    bool endedByItself = false;
    int exitCode = -1;
    std::string tail;      // the last bytes of the output, where the log line is
    std::string nonFinite; // the text around the first number of the dump that is not finite; empty: none
    bool warned = false;   // the kernel printed a warning or an error
};

// vorq-host import with the full dump and a ceiling of 1 GB, killed after the limit. The dump is scanned as it
// arrives (a mutant may give millions of triangles): for a number (positions, normals, boxes, matrices) that is
// not finite, and its end is kept.
HostRun Import(const std::string& file) {
    HostRun run;
    const std::string command =
        "timeout -s KILL 120 '" + std::string(VORQ_HOST) + "' import '" + file + "' --dump full --memory-mb 1024 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    constexpr std::size_t kTail = 65536;
    char buffer[65536];
    std::size_t n = 0;
    std::string carry;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        std::string text = carry + std::string(buffer, n);
        const std::size_t at = run.nonFinite.empty() ? FindNonFinite(text) : std::string::npos;
        if (at != std::string::npos)
            run.nonFinite = text.substr(at > 80 ? at - 80 : 0, 160);
        run.warned =
            run.warned || text.find("  WARNING ") != std::string::npos || text.find("  ERROR ") != std::string::npos;
        carry = text.substr(text.size() > 16 ? text.size() - 16 : 0);
        run.tail.append(buffer, n);
        if (run.tail.size() > 2 * kTail)
            run.tail.erase(0, run.tail.size() - kTail);
    }
    const int status = pclose(pipe);
    // timeout answers 137 for a child it killed.
    run.endedByItself = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 137;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class MutatedCorpus : public ::testing::TestWithParam<MutatedValue> {};

TEST_P(MutatedCorpus, EndsWithAWarningOrFailureAndFiniteOutput) {
    const MutatedValue& c = GetParam();
    PrcFileBlocks file;
    ASSERT_TRUE(file.Parse(ReadWholeFile(FindCorpusFile(c.file))));
    PrcTracedBlock traced;
    ASSERT_TRUE(TracePrcBlock(file, *file.Find(c.block), traced));
    const std::size_t head = FindPrimitive(traced.trace, KvPrimitiveKind::UnsignedInteger, std::size_t(-1), 0,
                                           [&c](const KvPrimitiveRecord& r) { return r.value == c.typeCode; });
    ASSERT_NE(head, std::size_t(-1));
    const std::size_t at = FindPrimitive(traced.trace, KvPrimitiveKind::Double, head, c.nthDouble,
                                         [](const KvPrimitiveRecord&) { return true; });
    ASSERT_NE(at, std::size_t(-1));
    ASSERT_EQ(BitsDouble(traced.trace[at].value), c.written);

    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / (std::string(c.name) + ".prc");
    {
        const std::vector<std::uint8_t> mutant = ChangePrcBlock(file, traced, {{at, DoubleBits(c.value)}});
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(mutant.data()), static_cast<std::streamsize>(mutant.size()));
        ASSERT_TRUE(out.good());
    }
    const HostRun run = Import(path.string());
    ASSERT_TRUE(run.endedByItself) << "still running when killed";
    // 0 with the scene, or 4: the import failed and said so.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 4) << run.exitCode << "\n" << run.tail.substr(0, 2000);
    const std::size_t log = run.tail.rfind("log=[");
    ASSERT_NE(log, std::string::npos);
    if (c.invalid) {
        EXPECT_TRUE(run.exitCode == 4 || run.warned || run.tail.compare(log, 6, "log=[]") != 0)
            << "imported without a word: " << run.tail.substr(log, 400);
    }
    EXPECT_EQ(run.nonFinite, "") << "a number of the scene is not finite";
}

INSTANTIATE_TEST_SUITE_P(Values, MutatedCorpus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MutatedValue>& info) { return info.param.name; });

} // namespace
