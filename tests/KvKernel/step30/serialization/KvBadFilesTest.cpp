#include "ModelFileRead.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(BadFilesTest, EveryDamagedCopyEndsWithTheLoadStatusOfItsPhase) {
    // Read on the main road with the reader's own section readers, as an import reads them.
    struct Row {
        const char* file;
        int result;
        std::int32_t loadStatus;
        const char* printed; // the message posted, "" for none
    } rows[] = {
        {"empty.prc", 0, -1006, "PRC file is corrupted"},
        {"magic_only.prc", 0, -1006, ""},
        {"wrong_magic_PRD.prc", 0, -1006, ""},
        {"wrong_magic_lowercase.prc", 0, -1006, ""},
        {"fs_header_bad_magic.prc", 0, -1006, ""},
        {"version_min_6299.prc", 0, -1006, ""},
        {"version_authoring_below_min.prc", 0, -1006, ""},
        {"fs_count_huge.prc", 0, -1006, "PRC file is corrupted"},
        {"fs_count_zero.prc", 0, -1006, "PRC file is corrupted"},
        {"one_section_offset.prc", 0, -1006, "PRC file is corrupted"},
        {"section_offset_past_eof.prc", 0, -1006, "PRC file is corrupted"},
        {"truncated_in_header.prc", 0, -1006, "PRC file is corrupted"},
        // Sounder than the rows of CASES.md: the end of file the header gives lies past the stream's size, which
        // the header checks before any section is read.
        {"truncated_half.prc", 0, -1006, "PRC file is corrupted"},
        {"truncated_last_byte.prc", 0, -1006, "PRC file is corrupted"},
        {"version_min_8138.prc", 0, -1007, ""},
        {"version_min_9000_fs_only.prc", 0, -1007, ""},
        {"version_authoring_9000.prc", 1, -1001, ""},
        {"zlib_trailing_garbage.prc", 1, -1001, ""},
        {"zlib_flip_geometry.prc", 0, -1011, "File decompression failed"},
        {"zlib_flip_adler.prc", 0, -1011, "File decompression failed"},
        {"zlib_header_bad.prc", 0, -1011, "File decompression failed"},
        {"zlib_stream_short.prc", 0, -1011, "File decompression failed"},
        // Code 0 where 306 belongs, and no schema entry that describes it.
        {"inflated_geometry_zeroed.prc", 0, -1006, "PRC file is corrupted"},
        {"inflated_tree_truncated.prc", 0, -1006, "PRC file is corrupted"},
        {"inflated_tess_type_flipped.prc", 0, -1006, "PRC file is corrupted"},
        // Read clean: the checks of the tessellation, run when it is used, are the ones that catch these.
        {"tess_triangle_index_out_of_range.prc", 1, -1001, ""},
        {"tess_point_index_out_of_range.prc", 1, -1001, ""},
    };
    // Every damaged copy has its row.
    std::set<std::string> listed;
    for (const Row& row : rows)
        listed.insert(row.file);
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VORQ_FIXTURES) + "/corpus/bad")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".prc") {
            EXPECT_EQ(listed.count(name), 1u) << name << " has no row";
        }
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string path = FindCorpusFile(std::string("bad/") + row.file);
        ASSERT_FALSE(path.empty());
        ModelFileReadOptions options;
        options.passContents = false;
        ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(path), options);
        EXPECT_EQ(read.result, row.result);
        EXPECT_EQ(read.loadStatus, row.loadStatus);
        if (*row.printed) {
            EXPECT_NE(read.printed.find(row.printed), std::string::npos) << read.printed;
        } else {
            EXPECT_EQ(read.printed, "");
        }
    }
}

} // namespace
