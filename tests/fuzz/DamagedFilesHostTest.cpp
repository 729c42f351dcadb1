// Every damaged corpus copy, and the files a user may hand the host by mistake, imported by vorq-host in a process
// of its own: the process ends normally with the exit code of the case, the one line that tells what went wrong, and
// a scene only for a file that reads (the reader-level test checks the status word itself).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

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

// The line that tells the user what happened: the host log of the import ("log=[...]"), or vorq-host's own line.
std::string MessageLine(const std::string& output) {
    const std::size_t log = output.find("\nlog=[");
    if (log != std::string::npos) {
        const std::size_t start = log + 6;
        return output.substr(start, output.find(']', start) - start);
    }
    const std::size_t own = output.find("vorq-host: ");
    return own == std::string::npos ? std::string() : output.substr(own, output.find('\n', own) - own);
}

constexpr const char* kCorrupted = "1: vorq: PRC file is corrupted; the file was not loaded";
constexpr const char* kDecompression = "1: vorq: File decompression failed; the file was not loaded";

TEST(DamagedFilesInTheHost, EachEndsWithItsExitCodeMessageAndScene) {
    // Files that are not PRC at all, named as if they were.
    const std::filesystem::path scratch = std::filesystem::path(testing::TempDir()) / "vorq-not-prc";
    std::filesystem::create_directories(scratch);
    {
        std::ofstream png(scratch / "picture.prc", std::ios::binary);
        png.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29);
        std::ofstream text(scratch / "notes.prc");
        text << "These are notes, not a model.\n";
    }
    const std::string folder = std::string(VORQ_FIXTURES) + "/corpus/bad/";
    const struct Row {
        std::string file;
        int exitCode;
        std::string message; // the one line; empty: none
        bool scene;
    } rows[] = {
        {folder, 1, "vorq-host: cannot read " + folder, false},
        {folder + "missing.prc", 1, "vorq-host: cannot read " + folder + "missing.prc", false},
        {(scratch / "picture.prc").string(), 4, kCorrupted, false},
        {(scratch / "notes.prc").string(), 4, kCorrupted, false},
        {std::string(VORQ_FIXTURES) + "/corpus/asy_cube_tessellated.prc", 0, "", true},
        {folder + "empty.prc", 4, kCorrupted, false},
        {folder + "magic_only.prc", 4, kCorrupted, false},
        {folder + "wrong_magic_PRD.prc", 4, kCorrupted, false},
        {folder + "wrong_magic_lowercase.prc", 4, kCorrupted, false},
        {folder + "fs_header_bad_magic.prc", 4, kCorrupted, false},
        // A newer format: the host is notified (131) and told nothing else.
        {folder + "version_min_8138.prc", 4, "", false},
        {folder + "version_min_9000_fs_only.prc", 4, "", false},
        {folder + "version_min_6299.prc", 4, kCorrupted, false},
        {folder + "version_authoring_below_min.prc", 4, kCorrupted, false},
        {folder + "version_authoring_9000.prc", 0, "", true},
        {folder + "fs_count_huge.prc", 4, kCorrupted, false},
        {folder + "fs_count_zero.prc", 4, kCorrupted, false},
        {folder + "one_section_offset.prc", 4, kCorrupted, false},
        {folder + "section_offset_past_eof.prc", 4, kCorrupted, false},
        {folder + "truncated_in_header.prc", 4, kCorrupted, false},
        // The header's end of file lies past the stream: corrupted before any section (sounder than a read error).
        {folder + "truncated_half.prc", 4, kCorrupted, false},
        {folder + "truncated_last_byte.prc", 4, kCorrupted, false},
        {folder + "zlib_flip_geometry.prc", 4, kDecompression, false},
        {folder + "zlib_flip_adler.prc", 4, kDecompression, false},
        {folder + "zlib_header_bad.prc", 4, kDecompression, false},
        {folder + "zlib_stream_short.prc", 4, kDecompression, false},
        {folder + "zlib_trailing_garbage.prc", 0, "", true},
        {folder + "inflated_tree_truncated.prc", 4, kCorrupted, false},
        {folder + "inflated_tess_type_flipped.prc", 4, kCorrupted, false},
        {folder + "inflated_geometry_zeroed.prc", 4, kCorrupted, false},
        // The tessellation check repairs the damaged normal index (it names the first normal): every triangle stays.
        {folder + "tess_triangle_index_out_of_range.prc", 0, "", true},
        {folder + "tess_point_index_out_of_range.prc", 0, "", true},
        // Trees made here from a corpus file: the repeat is passed over, the deep chain cut at the walk's depth.
        {folder + "tree_own_son.prc", 0, "", true},
        {folder + "tree_own_prototype.prc", 0, "", true},
        {folder + "tree_deep_100000.prc", 0, "", true},
    };
    std::set<std::string> listed;
    for (const Row& row : rows)
        listed.insert(row.file);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".prc") {
            EXPECT_EQ(listed.count(entry.path().string()), 1u) << entry.path() << " has no row";
        }
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const HostRun run = RunHost(row.file);
        ASSERT_TRUE(run.exitedNormally) << run.output;
        EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
        EXPECT_EQ(MessageLine(run.output), row.message) << run.output;
        const bool newer = Has(run.output, "notify=[131]");
        EXPECT_EQ(newer, row.file.find("version_min_") != std::string::npos && row.message.empty()) << run.output;
        const bool scene = Has(run.output, "\nnode#1 ") || run.output.rfind("node#1 ", 0) == 0;
        EXPECT_EQ(scene, row.scene) << run.output;
        EXPECT_FALSE(Has(run.output, "Not enough memory")) << run.output;
        EXPECT_FALSE(Has(run.output, "ended by an exception")) << run.output;
    }
}

// The damaged normal index of the first triangle names the first normal after the check: the face keeps its 1152
// triangles and the host sees no index past the normals.
TEST(DamagedFilesInTheHost, ARepairedNormalIndexKeepsEveryTriangle) {
    const HostRun run =
        RunHost(std::string(VORQ_FIXTURES) + "/corpus/bad/tess_triangle_index_out_of_range.prc", "--dump full");
    ASSERT_TRUE(run.exitedNormally);
    EXPECT_TRUE(Has(run.output, " pts=625 tri=1152 normals=625 ")) << run.output.substr(0, 600);
    // The first corner's normal is the first normal.
    EXPECT_TRUE(Has(run.output, "normal-indices=[0 25 26|")) << run.output.substr(0, 600);
}

// A file whose import needs more kernel memory than the host allows ends with the memory status, in a process that
// ends normally; under a generous ceiling the same file reads.
TEST(DamagedFilesInTheHost, AMemoryCeilingEndsTheImportWithTheMemoryStatus) {
    const std::string file = std::string(VORQ_FIXTURES) + "/corpus/asy_large_patches.prc";
    const HostRun tight = RunHost(file, "--memory-mb 1");
    ASSERT_TRUE(tight.exitedNormally) << tight.output;
    EXPECT_EQ(tight.exitCode, 4);
    EXPECT_TRUE(Has(tight.output, "Not enough memory to read PRC file")) << tight.output;
    EXPECT_FALSE(Has(tight.output, "node#1 ")) << tight.output;
    const HostRun generous = RunHost(file, "--memory-mb 4096");
    ASSERT_TRUE(generous.exitedNormally);
    EXPECT_FALSE(Has(generous.output, "Not enough memory")) << generous.output;
    EXPECT_TRUE(Has(generous.output, "node#1 ")) << generous.output;
}

} // namespace
