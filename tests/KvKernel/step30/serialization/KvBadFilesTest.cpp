#include "ModelFileRead.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(BadFilesTest, EveryDamagedCopyEndsWithTheLoadStatusOfItsPhase) {
    struct Row {
        const char* file;
        std::int32_t loadStatus;
        const char* printed; // the message posted, "" for none
        // With the reader's own section readers: the file reads clean (else it ends with the same load status).
        bool ownReadsClean = false;
    } rows[] = {
        {"empty.prc", -1006, "PRC file is corrupted"},
        {"magic_only.prc", -1006, "PRC file is corrupted"},
        {"wrong_magic_PRD.prc", -1006, "PRC file is corrupted"},
        {"wrong_magic_lowercase.prc", -1006, "PRC file is corrupted"},
        {"fs_header_bad_magic.prc", -1006, "PRC file is corrupted"},
        {"version_min_6299.prc", -1006, "PRC file is corrupted"},
        {"version_authoring_below_min.prc", -1006, "PRC file is corrupted"},
        {"fs_count_huge.prc", -1006, "PRC file is corrupted"},
        {"fs_count_zero.prc", -1006, "PRC file is corrupted"},
        {"one_section_offset.prc", -1006, "PRC file is corrupted"},
        {"section_offset_past_eof.prc", -1006, "PRC file is corrupted"},
        {"truncated_in_header.prc", -1006, "PRC file is corrupted"},
        // Sounder than the rows of CASES.md: the end of file the header gives lies past the stream's size, which
        // the header checks before any section is read.
        {"truncated_half.prc", -1006, "PRC file is corrupted"},
        {"truncated_last_byte.prc", -1006, "PRC file is corrupted"},
        {"version_min_8138.prc", -1007, ""},
        {"version_min_9000_fs_only.prc", -1007, ""},
        // Sound files: with the tree passed their roots cannot be resolved; the tree reader reads them clean.
        {"version_authoring_9000.prc", -1006, "PRC file is corrupted", true},
        {"zlib_trailing_garbage.prc", -1006, "PRC file is corrupted", true},
        {"zlib_flip_geometry.prc", -1011, "File decompression failed"},
        {"zlib_flip_adler.prc", -1011, "File decompression failed"},
        {"zlib_header_bad.prc", -1011, "File decompression failed"},
        {"zlib_stream_short.prc", -1011, "File decompression failed"},
        // Code 0 where 306 belongs, and no schema entry that describes it.
        {"inflated_geometry_zeroed.prc", -1006, "PRC file is corrupted"},
        // Damage inside section contents that are passed here, so that these stop at root resolution as above. The
        // tree reader catches the cut tree and the tessellation reader the flipped types; its check repairs a normal
        // index out of range (it names the first normal), empties a face whose point index is out of range, and the
        // read goes on.
        {"inflated_tree_truncated.prc", -1006, "PRC file is corrupted"},
        {"inflated_tess_type_flipped.prc", -1006, "PRC file is corrupted"},
        {"tess_triangle_index_out_of_range.prc", -1006, "PRC file is corrupted", true},
        {"tess_point_index_out_of_range.prc", -1006, "PRC file is corrupted", true},
        // Trees that refer back to themselves or nest 100,000 deep: read clean; the scene build bounds them.
        {"tree_own_son.prc", -1006, "PRC file is corrupted", true},
        {"tree_own_prototype.prc", -1006, "PRC file is corrupted", true},
        {"tree_deep_100000.prc", -1006, "PRC file is corrupted", true},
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
        options.readGlobals = true;
        ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(path), options);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.loadStatus, row.loadStatus);
        // The reader's own section readers, the tree and tessellation readers among them, never end by an
        // exception.
        ModelFileReadOptions own;
        own.passContents = false;
        ModelFileReadResult ownRead = ReadModelFileBytes(ReadWholeFile(path), own);
        EXPECT_EQ(ownRead.result, row.ownReadsClean ? 1 : 0);
        if (!row.ownReadsClean) {
            EXPECT_EQ(ownRead.loadStatus, row.loadStatus);
        }
        if (*row.printed) {
            EXPECT_NE(read.printed.find(row.printed), std::string::npos) << read.printed;
        } else {
            EXPECT_EQ(read.printed, "");
        }
    }
}

} // namespace
