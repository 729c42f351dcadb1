/*
 * Runs corpus files through the deserialization stream and compares what comes out with a recorded
 * dump of their blocks. KvFileStreamAdapter reads the file, FaultInjectingStream sits on top and
 * records the read sizes, and PrcTestReader decodes from there. A block must be set, sought and
 * reset before it is read, which CorpusReader::SetBlock does in that order. The tests go from
 * inflating whole blocks, through the first numbers of the sections and a field-by-field read of
 * the model-file data, to damaged copies. Corpus files that cannot be found are skipped, and the
 * inflating test limits how many may be missing.
 */
#include "tests/support/CorpusDump.h"
#include "tests/support/FaultInjectingStream.h"
#include "tests/support/PrcTestReader.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvFileStreamAdapter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

// The dump's blocks of a file: its sections, then the model-file data.
std::vector<CorpusBlock> BlocksOf(const CorpusFile& file) {
    // The model-file data comes last, so with five sections it has index 5, the number the damage
    // table uses for it.
    std::vector<CorpusBlock> blocks = file.sections;
    blocks.push_back(file.modelFile);
    return blocks;
}

std::vector<std::uint8_t> InflateOneShot(const std::vector<std::uint8_t>& image, const CorpusBlock& block) {
    // One spare byte makes an overlong block visible: one byte too many changes the size, and more
    // than that gives Z_BUF_ERROR.
    std::vector<std::uint8_t> out(block.inflated + 1);
    // Holds the capacity on entry and the number of bytes written on return, which the resize then
    // uses.
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, image.data() + block.offset, block.compressed), Z_OK) << block.name;
    out.resize(size);
    return out;
}

// A reader over a corpus file through the file adapter, with the reads recorded.
struct CorpusReader {
    // The order of the members matters: file is built before faults, which takes its callbacks,
    // and reader comes after both and so is destroyed before them. The result of opening is kept
    // in opened for the test to check.
    explicit CorpusReader(const std::string& path) : faults(file.GetCallbacks()) {
        opened = file.Open(path.c_str());
        reader.reset(new PrcTestReader(faults.GetCallbacks(), 0));
    }
    KvDeserializationCallback& Stream() { return *reader->GetCallbackStream(); }
    // Makes the block the only one of the stream and positions the stream at its start.
    void SetBlock(const CorpusBlock& block) {
        // A list of one block gives it index 0, whatever its place in the file.
        Stream().SetBlocks(block.offset, &block.compressed, 1);
        Stream().Seek(block.offset, kKvSeekSet);
        reader->ResetStream();
    }
    KvFileStreamAdapter file;
    FaultInjectingStream faults;
    std::unique_ptr<PrcTestReader> reader;
    bool opened = false;
};

TEST(CorpusStream, TheDumpListsEveryFileWithItsBlocks) {
    const std::vector<CorpusFile>& files = GetCorpusDump();
    ASSERT_EQ(files.size(), 28u);
    for (const CorpusFile& file : files) {
        EXPECT_EQ(file.sections.size(), 5u) << file.name;
        EXPECT_GT(file.modelFile.offset, 0u) << file.name;
    }
}

TEST(CorpusStream, EveryBlockInflatesThroughTheRefillsToTheDumpedBytes) {
    int large = 0, largeRead = 0;
    const char* largeFolder = std::getenv("VORQ_LARGE_CORPUS");
    for (const CorpusFile& file : GetCorpusDump()) {
        const std::string path = FindCorpusFile(file.name);
        if (path.empty()) {
            ++large; // kept out of the repository: read when VORQ_LARGE_CORPUS names their folder
            continue;
        }
        if (largeFolder && path.compare(0, std::strlen(largeFolder), largeFolder) == 0)
            ++largeRead;
        // A second copy of the file, read apart from the adapter, gives InflateOneShot a reference
        // that does not pass through the stream under test.
        const std::vector<std::uint8_t> image = ReadWholeFile(path);
        // The dumped offsets fit a file of the dumped size, so a mismatch stops the test before
        // they are used as positions in image.
        ASSERT_EQ(image.size(), file.size) << file.name;
        CorpusReader in(path);
        ASSERT_TRUE(in.opened);
        // The sections lie back to back: one block list for all five, read in order with a reset between.
        std::vector<std::uint32_t> sizes;
        for (std::size_t i = 0; i < file.sections.size(); ++i) {
            sizes.push_back(file.sections[i].compressed);
            if (i > 0) {
                // SetBlocks gets one start offset and the sizes, so a gap between two sections
                // would put the later ones at the wrong place.
                ASSERT_EQ(file.sections[i].offset, file.sections[i - 1].offset + file.sections[i - 1].compressed);
            }
        }
        in.Stream().SetBlocks(file.sections[0].offset, sizes.data(), static_cast<std::uint32_t>(sizes.size()));
        in.Stream().Seek(file.sections[0].offset, kKvSeekSet);
        const std::vector<CorpusBlock> blocks = BlocksOf(file);
        for (std::uint32_t b = 0; b < blocks.size(); ++b) {
            const CorpusBlock& block = blocks[b];
            if (b == file.sections.size())
                in.SetBlock(block); // the model-file data follows as a block of its own
            // The index counts within the current list: 0 to 4 for the sections, and 0 again for
            // the model-file data, which SetBlock puts in a list of its own.
            const std::uint32_t index = b < file.sections.size() ? b : 0;
            in.reader->ResetStream();
            // Marks where this block's reads begin in the record, which keeps growing over the
            // whole file.
            const std::size_t readsBefore = in.faults.GetReadSizes().size();
            std::vector<std::uint8_t> inflated;
            // ReadNextBlock delivers the block in pieces, and GetCurrentBlock moves off index once
            // the last piece has been given. The bytes are copied out before the next call refills
            // the buffer.
            do {
                ASSERT_TRUE(in.Stream().ReadNextBlock()) << file.name << " " << block.name;
                const std::uint8_t* data = in.Stream().GetBufferedData();
                inflated.insert(inflated.end(), data, data + in.Stream().GetBufferedByteCount());
                const std::size_t reads = in.faults.GetReadSizes().size() - readsBefore;
                // While the reads cover less than the compressed size, the block cannot be
                // finished. With 1200000 compressed bytes, two reads cover 1000000, so the stream
                // must still be in the block; after the third read the check no longer applies.
                if (reads * 500000 < block.compressed) {
                    ASSERT_EQ(in.Stream().GetCurrentBlock(), index) << "ended before its last chunk";
                }
            } while (in.Stream().GetCurrentBlock() == index);
            EXPECT_EQ(inflated.size(), block.inflated) << file.name << " " << block.name;
            // Compared inside EXPECT_TRUE so that a failure prints the names and not the bytes.
            EXPECT_TRUE(inflated == InflateOneShot(image, block)) << file.name << " " << block.name;
            // One decompressor took the block in chunks of at most 500000 bytes.
            const std::vector<std::uint32_t> reads(in.faults.GetReadSizes().begin() + readsBefore,
                                                   in.faults.GetReadSizes().end());
            // Rounds up: 1200000 bytes need 3 reads, and exactly 500000 need 1.
            ASSERT_EQ(reads.size(), (block.compressed + 499999) / 500000) << file.name << " " << block.name;
            // The last read may be shorter, so it is left out. Writing r + 1 < size() also avoids
            // the unsigned wrap of size() - 1 on an empty list.
            for (std::size_t r = 0; r + 1 < reads.size(); ++r)
                EXPECT_EQ(reads[r], 500000u);
        }
        EXPECT_EQ(in.reader->GetStatus(), 0u) << file.name;
    }
    if (large > 0 && largeFolder == nullptr)
        std::printf("[   NOTE   ] %d large corpus files not read: set VORQ_LARGE_CORPUS to their folder\n", large);
    if (largeFolder) {
        // A folder was named: every file of the dump must be found, the large ones in it.
        EXPECT_EQ(large, 0) << "VORQ_LARGE_CORPUS=" << largeFolder;
        std::printf("[   NOTE   ] large corpus files read: %d from %s\n", largeRead, largeFolder);
    }
    // Counts all files not found, whatever their size, so a third missing one fails the test even
    // when the variable is not set.
    EXPECT_LE(large, 2);
}

TEST(CorpusStream, BlocksOpenWithTheirTypeCodes) {
    const std::uint32_t expected[5] = {303, 304, 305, 306, 307};
    for (const CorpusFile& file : GetCorpusDump()) {
        const std::string path = FindCorpusFile(file.name);
        if (path.empty())
            continue;
        CorpusReader in(path);
        for (std::size_t s = 0; s < file.sections.size(); ++s) {
            in.SetBlock(file.sections[s]);
            // 99 is neither 0 nor one of the expected codes, so a value left unwritten would show.
            std::uint32_t v = 99;
            if (s == 0) { // the globals begin with the file structure's schema: no entry
                ASSERT_TRUE(in.reader->ReadUnsignedInteger(v)) << file.name;
                EXPECT_EQ(v, 0u) << file.name;
            }
            ASSERT_TRUE(in.reader->ReadUnsignedInteger(v)) << file.name << " " << s;
            EXPECT_EQ(v, expected[s]) << file.name << " " << s;
        }
    }
}

TEST(CorpusStream, TheModelFileDataReadByHandWithThePrimitives) {
    for (const CorpusFile& file : GetCorpusDump()) {
        const std::string path = FindCorpusFile(file.name);
        if (path.empty())
            continue;
        CorpusReader in(path);
        in.SetBlock(file.modelFile);
        // The reads depend on their order, as each begins at the bit where the one before it
        // ended. A failed read therefore stops the test, while a wrong value is reported and
        // reading goes on.
        PrcTestReader& r = *in.reader;
        std::uint32_t u = 0;
        std::int32_t i = 0;
        std::uint8_t flag = 9;
        std::string text;
        bool isNull = false;
        ASSERT_TRUE(r.ReadUnsignedInteger(u)); // schema of the model file: no entry
        EXPECT_EQ(u, 0u) << file.name;
        ASSERT_TRUE(r.ReadUnsignedInteger(u));
        EXPECT_EQ(u, 301u) << file.name;
        ASSERT_TRUE(r.ReadUnsignedInteger(u)); // one attribute
        EXPECT_EQ(u, 1u) << file.name;
        ASSERT_TRUE(r.ReadUnsignedInteger(u));
        EXPECT_EQ(u, 201u) << file.name;
        ASSERT_TRUE(r.ReadBoolean(flag)); // a plain title, not a semantic key
        EXPECT_EQ(flag, 0) << file.name;
        ASSERT_TRUE(r.ReadRawString(text, &isNull));
        EXPECT_EQ(text, "__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion") << file.name;
        ASSERT_TRUE(r.ReadUnsignedInteger(u)); // one entry
        EXPECT_EQ(u, 1u) << file.name;
        ASSERT_TRUE(r.ReadBoolean(flag));
        EXPECT_EQ(flag, 0) << file.name;
        ASSERT_TRUE(r.ReadRawString(text, &isNull));
        // A null string is told by the flag; text is not checked for this entry.
        EXPECT_TRUE(isNull) << file.name << ": the entry's title is null";
        ASSERT_TRUE(r.ReadInteger(i)); // integer entry
        EXPECT_EQ(i, 1) << file.name;
        ASSERT_TRUE(r.ReadInteger(i));
        EXPECT_EQ(i, 8137) << file.name;
        ASSERT_TRUE(r.ReadBoolean(flag)); // the name: not the same as the current one
        EXPECT_EQ(flag, 0) << file.name;
        ASSERT_TRUE(r.ReadRawString(text, &isNull));
        EXPECT_EQ(text, "PRC file") << file.name;
        ASSERT_TRUE(r.ReadBoolean(flag)); // unit from CAD
        EXPECT_EQ(flag, 1) << file.name;
        double unit = 0;
        ASSERT_TRUE(r.ReadDouble(unit));
        const double dumped = std::strtod(file.unitText.c_str(), nullptr);
        // The bits must match exactly, with no tolerance, after strtod has turned the dumped text
        // back into a double.
        EXPECT_EQ(std::memcmp(&unit, &dumped, sizeof unit), 0) << file.name << " " << file.unitText;
        // With position 0, rfind can match at the start alone, so this is a prefix test.
        const bool asy = file.name.rfind("asy_", 0) == 0;
        EXPECT_EQ(unit, asy ? 0.3527777777777778 : 1.0) << file.name;
    }
}

} // namespace

namespace {

// Damaged copies of asy_patches_exact.prc: each block drained in turn; the first failure sets the status.
TEST(CorpusStream, DamagedCopiesFailWithTheirStatus) {
    const CorpusFile* source = nullptr;
    for (const CorpusFile& file : GetCorpusDump())
        if (file.name == "asy_patches_exact.prc")
            source = &file;
    ASSERT_NE(source, nullptr);
    struct Case {
        const char* name;
        int grownBlock; // the block whose size the damage changed (-1 none)
        // Bytes added to that block's compressed size, negative when it shrank; the blocks behind
        // it move by the same amount.
        int delta;
        int failingBlock; // -1: every block reads
        std::uint32_t status;
    };
    // Indices follow BlocksOf: 0 to 4 are the sections and 5 is the model-file data. Extra bytes
    // after the stream of block 1 are no error, so in that case all blocks read and the status
    // stays 0.
    const Case cases[] = {
        {"bad/zlib_header_bad.prc", -1, 0, 0, 5},     {"bad/zlib_flip_adler.prc", -1, 0, 1, 5},
        {"bad/zlib_flip_geometry.prc", -1, 0, 3, 5},  {"bad/zlib_stream_short.prc", 3, -5574, 3, 5},
        {"bad/truncated_last_byte.prc", 5, -1, 5, 5}, {"bad/zlib_trailing_garbage.prc", 1, 16, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<CorpusBlock> blocks = BlocksOf(*source);
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            // The size is unsigned, so adding -5574 works by wrap-around and lowers it by 5574.
            if (int(b) == c.grownBlock)
                blocks[b].compressed += c.delta;
            if (c.grownBlock >= 0 && int(b) > c.grownBlock)
                blocks[b].offset += c.delta;
        }
        const std::string path = FindCorpusFile(c.name);
        ASSERT_FALSE(path.empty()) << c.name;
        CorpusReader in(path);
        int failed = -1;
        // Stops at the first failure, so the status checked below is the one that block left.
        for (std::size_t b = 0; b < blocks.size() && failed < 0; ++b) {
            in.SetBlock(blocks[b]);
            std::uint32_t code = 0;
            // Reading one number is not enough: a zlib stream ends with its checksum, so damage
            // there appears when the block is drained to its end.
            if (!in.reader->ReadUnsignedInteger(code) || !in.Stream().ReadToBlockEnd())
                failed = static_cast<int>(b);
        }
        EXPECT_EQ(failed, c.failingBlock) << c.name;
        EXPECT_EQ(in.reader->GetStatus(), c.status) << c.name;
    }
}

} // namespace
