// Every damaged corpus copy imported by vorq-host in a process of its own: the process ends normally, and what the
// host sees matches the load status of the file's row (the reader-level test checks the status word itself).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// What the host sees of each load status: -1006 posts "PRC file is corrupted" (or, when the file header fails,
// nothing), -1011 "File decompression failed", -1007 the newer-format notification 131; a file that reads gives
// a scene.
enum class Seen { Corrupted, HeaderRejected, Decompression, NewerFormat, Scene };

struct HostRun {
    bool exitedNormally = false;
    int exitCode = -1;
    std::string output;
};

HostRun RunHost(const std::string& file, const std::string& options = "") {
    HostRun run;
    const std::string command = std::string("'") + VORQ_HOST + "' import '" + file + "' " + options + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitedNormally = status != -1 && WIFEXITED(status);
    run.exitCode = run.exitedNormally ? WEXITSTATUS(status) : -1;
    return run;
}

bool Has(const std::string& text, const char* what) {
    return text.find(what) != std::string::npos;
}

TEST(DamagedFilesInTheHost, EachEndsWithItsLoadStatusAndTheHostSurvives) {
    const struct Row {
        const char* file;
        Seen seen;
    } rows[] = {
        {"empty.prc", Seen::Corrupted},
        {"magic_only.prc", Seen::HeaderRejected},
        {"wrong_magic_PRD.prc", Seen::HeaderRejected},
        {"wrong_magic_lowercase.prc", Seen::HeaderRejected},
        {"fs_header_bad_magic.prc", Seen::HeaderRejected},
        {"version_min_8138.prc", Seen::NewerFormat},
        {"version_min_9000_fs_only.prc", Seen::NewerFormat},
        {"version_min_6299.prc", Seen::HeaderRejected},
        {"version_authoring_below_min.prc", Seen::HeaderRejected},
        {"version_authoring_9000.prc", Seen::Scene},
        {"fs_count_huge.prc", Seen::Corrupted},
        {"fs_count_zero.prc", Seen::Corrupted},
        {"one_section_offset.prc", Seen::Corrupted},
        {"section_offset_past_eof.prc", Seen::Corrupted},
        {"truncated_in_header.prc", Seen::Corrupted},
        // The header's end of file lies past the stream: corrupted before any section (sounder than a read error).
        {"truncated_half.prc", Seen::Corrupted},
        {"truncated_last_byte.prc", Seen::Corrupted},
        {"zlib_flip_geometry.prc", Seen::Decompression},
        {"zlib_flip_adler.prc", Seen::Decompression},
        {"zlib_header_bad.prc", Seen::Decompression},
        {"zlib_stream_short.prc", Seen::Decompression},
        {"zlib_trailing_garbage.prc", Seen::Scene},
        {"inflated_tree_truncated.prc", Seen::Corrupted},
        {"inflated_tess_type_flipped.prc", Seen::Corrupted},
        {"inflated_geometry_zeroed.prc", Seen::Corrupted},
        // The tessellation check empties the face whose index is out of range; the rest of the file is kept.
        {"tess_triangle_index_out_of_range.prc", Seen::Scene},
        {"tess_point_index_out_of_range.prc", Seen::Scene},
        // Trees made here from a corpus file: the repeat is passed over, the deep chain cut at the walk's depth.
        {"tree_own_son.prc", Seen::Scene},
        {"tree_own_prototype.prc", Seen::Scene},
        {"tree_deep_100000.prc", Seen::Scene},
    };
    const std::string folder = std::string(VORQ_FIXTURES) + "/corpus/bad/";
    std::set<std::string> listed;
    for (const Row& row : rows)
        listed.insert(row.file);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".prc") {
            EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path() << " has no row";
        }
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const HostRun run = RunHost(folder + row.file);
        ASSERT_TRUE(run.exitedNormally) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const bool corrupted = Has(run.output, "PRC file is corrupted");
        const bool decompression = Has(run.output, "File decompression failed");
        const bool newer = Has(run.output, "notify=[131]");
        const bool scene = Has(run.output, "\nnode#1 ") || run.output.rfind("node#1 ", 0) == 0;
        EXPECT_EQ(corrupted, row.seen == Seen::Corrupted) << run.output;
        EXPECT_EQ(decompression, row.seen == Seen::Decompression) << run.output;
        EXPECT_EQ(newer, row.seen == Seen::NewerFormat) << run.output;
        EXPECT_EQ(scene, row.seen == Seen::Scene) << run.output;
        EXPECT_FALSE(Has(run.output, "Not enough memory")) << run.output;
        EXPECT_FALSE(Has(run.output, "ended by an exception")) << run.output;
    }
}

// A file whose import needs more kernel memory than the host allows ends with the memory status, in a process that
// ends normally; under a generous ceiling the same file reads.
TEST(DamagedFilesInTheHost, AMemoryCeilingEndsTheImportWithTheMemoryStatus) {
    const std::string file = std::string(VORQ_FIXTURES) + "/corpus/asy_large_patches.prc";
    const HostRun tight = RunHost(file, "--memory-mb 1");
    ASSERT_TRUE(tight.exitedNormally) << tight.output;
    EXPECT_EQ(tight.exitCode, 0);
    EXPECT_TRUE(Has(tight.output, "Not enough memory to read PRC file")) << tight.output;
    EXPECT_FALSE(Has(tight.output, "node#1 ")) << tight.output;
    const HostRun generous = RunHost(file, "--memory-mb 4096");
    ASSERT_TRUE(generous.exitedNormally);
    EXPECT_FALSE(Has(generous.output, "Not enough memory")) << generous.output;
    EXPECT_TRUE(Has(generous.output, "node#1 ")) << generous.output;
}

} // namespace
