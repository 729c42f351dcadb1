/*
 * Exercises the stream that reads a file of blocks through host callbacks and inflates each
 * compressed block as a zlib stream of its own. BuildCompressedBlocks makes the file image,
 * KvMemoryStreamAdapter serves it, FaultInjectingStream records the host reads and can cut them
 * short, and the reader on top decodes values. A value read does not cross from one block into the
 * next: ResetStream has to come between them, and the block table has to be set first. The status
 * tells failures apart: 1 for reading past the data, 3 for a short host read, 5 for a missing
 * block or bad compressed data.
 */
#include "tests/support/FaultInjectingStream.h"
#include "tests/support/PrcTestReader.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationGzip.h"
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/serialization/KvPrcTextReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

// A reader over a file image in memory, with host faults injectable between the two.
struct BlockReader {
    explicit BlockReader(std::vector<std::uint8_t> image, std::uint32_t compression = kKvCompressionZlib)
        : memory(std::move(image)), faults(memory.GetCallbacks()),
          reader(new KvDeserializationCallback(faults.GetCallbacks(), 0, compression)) {}
    KvDeserializationCallback& Stream() { return *reader.GetCallbackStream(); }
    // Seek works out the current block from the table, so SetBlocks has to come before it. A test
    // may call Start again on a used reader to go back to the first block.
    void Start(const PrcTestBlocks& blocks) {
        Stream().SetBlocks(blocks.baseOffset, blocks.sizes.data(), static_cast<std::uint32_t>(blocks.sizes.size()));
        Stream().Seek(blocks.baseOffset, kKvSeekSet);
        reader.ResetStream();
    }
    // Members are built in this order: faults wraps the callbacks of memory, and the stream in
    // reader uses those of faults. Another order would pass on callbacks of an object that is not
    // built yet. Destruction runs in reverse, so the lower layers outlive the reader.
    KvMemoryStreamAdapter memory;
    FaultInjectingStream faults;
    PrcTestReader reader;
};

// A small section: its type code and a few values.
std::vector<std::uint8_t> Section(std::uint32_t code, std::uint32_t values) {
    // Section(303, 10) holds 303 and then 303000 to 303009, so a value from the wrong section, or
    // one read out of step, is noticed.
    PrcTestWriter writer;
    writer.WriteUnsignedInteger(code);
    for (std::uint32_t i = 0; i < values; ++i)
        writer.WriteUnsignedInteger(code * 1000 + i);
    return writer.Finish();
}

// An ASSERT leaves only this helper, not the test that called it. The helper stops behind the last
// value and does not reset, so the caller must call ResetStream before the next section.
void ExpectSection(PrcTestReader& reader, std::uint32_t code, std::uint32_t values) {
    std::uint32_t v = 0;
    ASSERT_TRUE(reader.ReadUnsignedInteger(v));
    EXPECT_EQ(v, code);
    for (std::uint32_t i = 0; i < values; ++i) {
        ASSERT_TRUE(reader.ReadUnsignedInteger(v));
        EXPECT_EQ(v, code * 1000 + i);
    }
}

// Built once on first use and shared by several tests, hence const; a test that damages or changes
// its blocks builds its own.
const PrcTestBlocks& ThreeSections() {
    static const PrcTestBlocks blocks =
        BuildCompressedBlocks({Section(303, 10), Section(304, 20), Section(305, 30)}, 40);
    return blocks;
}

TEST(BlockStream, SectionsReadInOrderWithAResetBetweenThem) {
    BlockReader in(ThreeSections().bytes);
    in.Start(ThreeSections());
    for (std::uint32_t i = 0; i < 3; ++i) {
        ExpectSection(in.reader, 303 + i, 10 * (i + 1));
        // Such a small block is inflated to its end by the first fill, so the index already points
        // to the next block while the values are still being read from the buffer.
        EXPECT_EQ(in.Stream().GetCurrentBlock(), i + 1) << "the stream of block " << i << " has ended";
        in.reader.ResetStream();
    }
    // Resetting after the last block is no error in itself; only the read that follows sets the
    // status.
    EXPECT_EQ(in.reader.GetStatus(), 0u);
    std::uint32_t v = 0;
    EXPECT_FALSE(in.reader.ReadBits(1, v)) << "no block is left";
    EXPECT_EQ(in.reader.GetStatus(), 5u);
}

TEST(BlockStream, ReadingPastASectionBeforeTheResetFailsWithStatusOne) {
    BlockReader in(ThreeSections().bytes);
    in.Start(ThreeSections());
    ExpectSection(in.reader, 303, 10);
    // The number of host reads so far. If it is unchanged after the failure, the reader gave up on
    // its buffered data alone.
    const std::size_t reads = in.faults.GetReadSizes().size();
    std::uint32_t v = 0;
    EXPECT_FALSE(in.reader.ReadBits(16, v));
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_EQ(in.faults.GetReadSizes().size(), reads) << "the next block was not touched";
}

TEST(BlockStream, ZeroBitsAtABlockEndNeedNoRefillAndPaddingCountsAsEnd) {
    PrcTestWriter writer;
    writer.WriteBits(0x5, 3); // three bits, then five bits of padding
    const PrcTestBlocks blocks = BuildCompressedBlocks({writer.Finish(), Section(304, 1)});
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    std::uint32_t v = 0;
    EXPECT_FALSE(in.Stream().IsAtEnd()) << "the block has not begun";
    ASSERT_TRUE(in.reader.ReadBits(3, v));
    EXPECT_EQ(v, 5u);
    EXPECT_TRUE(in.Stream().IsAtEnd());
    const std::size_t reads = in.faults.GetReadSizes().size();
    v = 99;
    // A read of zero bits succeeds even with nothing left to deliver. If it asked for a refill, it
    // would fail here, because the block has ended and no reset has taken place.
    EXPECT_TRUE(in.reader.ReadBits(0, v));
    EXPECT_EQ(v, 99u);
    ASSERT_TRUE(in.reader.ReadBits(5, v));
    EXPECT_TRUE(in.reader.ReadBits(0, v));
    EXPECT_EQ(in.faults.GetReadSizes().size(), reads);
    EXPECT_EQ(in.reader.GetStatus(), 0u);
}

TEST(BlockStream, ACloneHasNoBlocksUntilTheyAreSet) {
    BlockReader in(ThreeSections().bytes);
    in.Start(ThreeSections());
    PrcTestReader clone(static_cast<KvDeserializationStream*>(in.Stream().Clone()));
    EXPECT_EQ(clone.GetStream()->GetOwner(), &clone);
    std::uint32_t v = 0;
    EXPECT_FALSE(clone.ReadBits(1, v));
    EXPECT_EQ(clone.GetStatus(), 5u);
    EXPECT_EQ(in.reader.GetStatus(), 0u) << "the status belongs to the clone";

    // A second clone, taken through the same three steps as in Start: table, position, reset.
    PrcTestReader second(static_cast<KvDeserializationStream*>(in.Stream().Clone()));
    const PrcTestBlocks& blocks = ThreeSections();
    second.GetStream()->SetBlocks(blocks.baseOffset, blocks.sizes.data(), 3);
    second.GetStream()->Seek(blocks.baseOffset, kKvSeekSet);
    second.ResetStream();
    ExpectSection(second, 303, 10);
}

TEST(BlockStream, SeekSelectsTheBlockHoldingTheTarget) {
    const PrcTestBlocks& blocks = ThreeSections();
    const std::uint32_t third = blocks.baseOffset + blocks.sizes[0] + blocks.sizes[1];
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    // A target inside a block selects that block from its beginning: three bytes into the third
    // block, the bytes left are still its full size, since a zlib stream can't be entered in the
    // middle.
    in.Stream().Seek(third + 3, kKvSeekSet);
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 2u);
    EXPECT_EQ(in.Stream().GetBlockBytesLeft(), blocks.sizes[2]) << "the whole block is left";

    // Read the first section in part, then pass over the second as a skipped section does.
    in.Start(blocks);
    std::uint32_t v = 0;
    ASSERT_TRUE(in.reader.ReadUnsignedInteger(v));
    // Draining leaves the host position at the end of block 0. The relative seek by the size of
    // block 1 therefore lands exactly on the start of block 2; from anywhere else it would miss.
    ASSERT_TRUE(in.Stream().ReadToBlockEnd());
    in.reader.ResetStream();
    in.Stream().Seek(blocks.sizes[1], kKvSeekCurrent);
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 2u);
    EXPECT_EQ(in.memory.GetPosition(), third);
    ExpectSection(in.reader, 305, 30);

    // The byte just before the first block and the one just behind the last. Both give block index
    // 3, the number of blocks, which means that none is selected.
    for (std::uint32_t outside : {blocks.baseOffset - 1, static_cast<std::uint32_t>(blocks.bytes.size())}) {
        BlockReader out(blocks.bytes);
        out.Start(blocks);
        out.Stream().Seek(outside, kKvSeekSet);
        EXPECT_EQ(out.Stream().GetCurrentBlock(), 3u);
        EXPECT_FALSE(out.reader.ReadBits(1, v)) << outside;
        EXPECT_EQ(out.reader.GetStatus(), 5u) << outside;
    }
}

// A section of random doubles, integers and strings; the reads check it back in the same order.
struct MixedSection {
    // The fixed seed makes the section the same in each run. Strings have 0 to 23 characters, so
    // empty ones occur, and the characters run from '!' to '~' (33 + 93 = 126). The vectors keep
    // what was written, in the order in which it must be read.
    explicit MixedSection(std::uint32_t count) {
        std::mt19937_64 random(99);
        PrcTestWriter writer;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t d = random();
            const std::int32_t n = static_cast<std::int32_t>(random());
            std::string s(random() % 24, ' ');
            for (char& c : s)
                c = static_cast<char>('!' + random() % 94);
            writer.WriteDoubleBits(d);
            writer.WriteInteger(n);
            writer.WriteString(s);
            doubles.push_back(d);
            integers.push_back(n);
            strings.push_back(s);
        }
        bytes = writer.Finish();
    }
    std::vector<std::uint64_t> doubles;
    std::vector<std::int32_t> integers;
    std::vector<std::string> strings;
    std::vector<std::uint8_t> bytes;
};

TEST(BlockStream, ALargeSectionStraddlesRefillsThroughOneDecompressor) {
    const MixedSection mixed(160000);
    const PrcTestBlocks blocks = BuildCompressedBlocks({mixed.bytes, Section(304, 3)}, 7);
    ASSERT_GT(blocks.sizes[0], 1500000u);
    // Rounded up: 1500001 bytes would make (1500001 + 499999) / 500000 = 4 chunks. The assertion
    // above thus guarantees at least four, enough for values to lie across several refills.
    const std::uint32_t chunks = (blocks.sizes[0] + 499999) / 500000;
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    KvPrcTextReader texts;
    for (std::size_t i = 0; i < mixed.doubles.size(); ++i) {
        double d = 0;
        std::int32_t n = 0;
        KvString s;
        ASSERT_TRUE(in.reader.ReadDouble(d)) << i;
        ASSERT_TRUE(in.reader.ReadInteger(n)) << i;
        ASSERT_TRUE(texts.ReadString(in.reader, s)) << i;
        std::uint64_t bits = 0;
        // The doubles are random bit patterns and some may be NaN, which is unequal even to
        // itself, so the bits are compared and not the numbers.
        std::memcpy(&bits, &d, sizeof bits);
        ASSERT_EQ(bits, mixed.doubles[i]) << i;
        ASSERT_EQ(n, mixed.integers[i]) << i;
        ASSERT_EQ(std::u16string(s.GetText()), std::u16string(mixed.strings[i].begin(), mixed.strings[i].end())) << i;
        // The end of the zlib stream lies in the last chunk, so until that one has been read the
        // block has to stay open and current.
        if (in.faults.GetReadSizes().size() < chunks) {
            ASSERT_EQ(in.Stream().GetCurrentBlock(), 0u) << "the block index moves only at the stream end";
            ASSERT_TRUE(in.Stream().IsBlockOpen());
        }
    }
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 1u);
    EXPECT_TRUE(in.Stream().IsAtEnd());
    // Every chunk but the last is 500000 bytes.
    const std::vector<std::uint32_t>& reads = in.faults.GetReadSizes();
    // Counted before the reset, because reading the next section adds a host read of its own.
    ASSERT_EQ(reads.size(), chunks);
    for (std::uint32_t i = 0; i + 1 < chunks; ++i)
        EXPECT_EQ(reads[i], 500000u);
    in.reader.ResetStream();
    ExpectSection(in.reader, 304, 3);
    EXPECT_EQ(in.reader.GetStatus(), 0u);
}

TEST(BlockStream, AVeryCompressibleSectionComesBackWholeFromOneChunk) {
    // Deflate shrinks data by at most about 1032 to 1, so ten million zeros become roughly ten
    // thousand bytes and fit into one chunk. After zlib has taken that input there is still output
    // to fetch; stopping at "no input left" would lose it.
    const std::vector<std::uint8_t> zeros(10 * 1000 * 1000, 0);
    const PrcTestBlocks blocks = BuildCompressedBlocks({zeros, Section(307, 1)});
    ASSERT_LT(blocks.sizes[0], 500000u);
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    ASSERT_TRUE(in.Stream().ReadNextBlock());
    EXPECT_EQ(in.Stream().GetBufferedByteCount(), zeros.size()) << "zlib held output after taking all input";
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 1u);
    EXPECT_EQ(in.faults.GetReadSizes().size(), 1u);
    in.reader.ResetStream();
    ExpectSection(in.reader, 307, 1);
}

TEST(BlockStream, OutputThatGrowsWithinOneChunkKeepsEveryByte) {
    // Ten megabytes of a short repeating pattern inflate from one chunk into an output buffer that grows nine
    // times; every byte must survive the moves (fresh memory would hide lost zeros, so the bytes are not zero).
    std::vector<std::uint8_t> pattern(10 * 1000 * 1000);
    // The bytes run from 1 to 251 and repeat. As 251 is prime, a shift by a power of two, the
    // likely size of a buffer step, never matches the pattern and shows up in the comparison.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(1 + i % 251);
    const PrcTestBlocks blocks = BuildCompressedBlocks({pattern, Section(307, 1)});
    ASSERT_LT(blocks.sizes[0], 500000u);
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    ASSERT_TRUE(in.Stream().ReadNextBlock());
    ASSERT_EQ(in.Stream().GetBufferedByteCount(), pattern.size());
    EXPECT_EQ(std::memcmp(in.Stream().GetBufferedData(), pattern.data(), pattern.size()), 0);
}

TEST(BlockStream, BytesAfterTheStreamEndInsideItsBlockAreSkipped) {
    // Random bytes hardly compress, so the first stream stays about 900000 bytes long and ends
    // between the 500000 and 1000000 marks.
    std::vector<std::uint8_t> large(900000);
    std::mt19937 random(5);
    for (auto& b : large)
        b = static_cast<std::uint8_t>(random());
    PrcTestBlocks blocks = BuildCompressedBlocks({large, Section(305, 4)});
    // 450000 bytes of garbage after the first stream, inside its block: the stream ends in the second chunk.
    blocks.bytes.insert(blocks.bytes.begin() + blocks.sizes[0], 450000, 0xAB);
    // The table has to grow along with the image, or the second block would be looked for inside
    // the garbage. The reader must go on at the block's end as the table gives it, not where the
    // zlib stream stopped.
    blocks.sizes[0] += 450000;
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    std::vector<std::uint8_t> back(large.size());
    ASSERT_TRUE(in.reader.ReadBytes(0, back.data()));
    for (auto& b : back) {
        std::uint32_t v = 0;
        ASSERT_TRUE(in.reader.ReadBits(8, v));
        b = static_cast<std::uint8_t>(v);
    }
    EXPECT_EQ(back, large);
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 1u);
    in.reader.ResetStream();
    ExpectSection(in.reader, 305, 4);
}

TEST(BlockStream, DrainingPassesTheRestOfABlock) {
    const MixedSection mixed(40000);
    const PrcTestBlocks blocks = BuildCompressedBlocks({mixed.bytes, Section(306, 2)});
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    double d = 0;
    ASSERT_TRUE(in.reader.ReadDouble(d));
    std::uint64_t drained = 0;
    // The count is in inflated bytes. With one double already read, it must come within 16 bytes
    // of the size of the whole section.
    ASSERT_TRUE(in.Stream().ReadToBlockEnd(&drained));
    EXPECT_GT(drained, mixed.bytes.size() - 16);
    EXPECT_LE(drained, mixed.bytes.size());
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 1u);
    in.reader.ResetStream();
    ExpectSection(in.reader, 306, 2);
}

TEST(BlockStream, BoundsOfWhatTheStreamCanStillDeliver) {
    const PrcTestBlocks& blocks = ThreeSections();
    BlockReader in(blocks.bytes);
    in.Start(blocks);
    // Nothing is inflated yet, so the bound is the compressed size times 1032, the most that
    // deflate can expand, times 8 bits.
    EXPECT_EQ(in.Stream().GetRemainingBitsBound(), std::uint64_t(blocks.sizes[0]) * 1032 * 8);
    std::uint32_t v = 0;
    ASSERT_TRUE(in.reader.ReadUnsignedInteger(v));
    const std::uint64_t exact = in.Stream().GetBufferedBits();
    EXPECT_EQ(in.Stream().GetRemainingBitsBound(), exact) << "the stream has ended: only buffered bits remain";
    // CheckCount takes a number of items and the bits that each needs at least. The exact number
    // of buffered bits passes; one more is refused and sets the status before anything is read.
    EXPECT_TRUE(in.reader.CheckCount(exact, 1));
    EXPECT_FALSE(in.reader.CheckCount(exact + 1, 1));
    EXPECT_EQ(in.reader.GetStatus(), 1u);

    BlockReader raw(blocks.bytes);
    // Moves the host position directly, past the stream, since raw counts are measured from there
    // to the end of the file.
    raw.memory.GetCallbacks()->seek(10, kKvSeekSet, raw.memory.GetCallbacks()->user);
    EXPECT_EQ(raw.Stream().GetRemainingRawBytes(), blocks.bytes.size() - 10);
    EXPECT_EQ(raw.memory.GetPosition(), 10u) << "the size probe seeks back";
    // The division rounds down, so this many four-byte items surely fit; the next check asks for
    // ten bytes more than are left.
    EXPECT_TRUE(raw.reader.CheckRawCount((blocks.bytes.size() - 10) / 4, 4));
    EXPECT_FALSE(raw.reader.CheckRawCount(blocks.bytes.size(), 1));
}

TEST(BlockStream, RawReadsTakeTheBytesAsTheyStand) {
    std::vector<std::uint8_t> image = {'P', 'R', 'C', 0xC9, 0x1F, 0x00, 0x00, 0x7E};
    BlockReader in(image);
    std::uint8_t magic[3] = {};
    std::uint32_t version = 0;
    // Raw reads need neither a block table nor a reset. The bytes C9 1F 00 00, lowest first, make
    // 0x1FC9 = 8137.
    ASSERT_TRUE(in.reader.ReadBytes(3, magic));
    EXPECT_EQ(std::memcmp(magic, "PRC", 3), 0);
    ASSERT_TRUE(in.reader.ReadUInt32LittleEndian(version));
    EXPECT_EQ(version, 8137u);
    EXPECT_FALSE(in.reader.ReadUInt32LittleEndian(version)) << "one byte is left";
    EXPECT_EQ(version, 8137u);
}

TEST(BlockStream, PassThroughBlocksAreReadInChunks) {
    std::vector<std::uint8_t> raw(1200000);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>(i * 7);
    BlockReader in(raw, kKvCompressionNone);
    const std::uint32_t size = static_cast<std::uint32_t>(raw.size());
    // The block starts at offset 0, where the host already stands, so the first block needs no
    // Seek and no ResetStream here.
    in.Stream().SetBlocks(0, &size, 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::uint32_t v = 0;
        ASSERT_TRUE(in.reader.ReadBits(8, v));
        ASSERT_EQ(v, raw[i]) << i;
    }
    // 1200000 bytes are two full chunks and a rest of 200000; the host is never asked for more
    // than the block holds.
    EXPECT_EQ(in.faults.GetReadSizes(), (std::vector<std::uint32_t>{500000, 500000, 200000}));
    EXPECT_EQ(in.Stream().GetCurrentBlock(), 1u);
}

TEST(BlockStream, HostAndZlibFailures) {
    struct Case {
        const char* name;
        std::uint32_t status;
    };
    // The second member is the status expected after the failure. An unknown compression kind
    // makes reads fail but leaves the status at 0, so a caller can't rely on the status alone and
    // must look at the result of the read.
    for (const Case& c : {Case{"short host read", 3}, Case{"flipped byte", 5}, Case{"bad zlib header", 5},
                          Case{"block cut before its stream end", 5}, Case{"unknown compression kind", 0}}) {
        const MixedSection mixed(3000);
        PrcTestBlocks blocks = BuildCompressedBlocks({mixed.bytes}, 12);
        std::uint32_t compression = kKvCompressionZlib;
        const std::string name = c.name;
        // A changed byte may still decode to something, but then the checksum at the end of the
        // zlib stream doesn't match, so the failure can come many records after the damage.
        if (name == "flipped byte")
            blocks.bytes[blocks.baseOffset + blocks.sizes[0] / 2] ^= 0xFF;
        if (name == "bad zlib header")
            blocks.bytes[blocks.baseOffset] = 0x00;
        // Only the table entry shrinks. The host still has the bytes, but the stream must not read
        // beyond the block's stated size to finish it.
        if (name == "block cut before its stream end")
            blocks.sizes[0] /= 2;
        if (name == "unknown compression kind")
            compression = 7;
        BlockReader in(blocks.bytes, compression);
        if (name == "short host read")
            in.faults.SetShortReadAfter(blocks.baseOffset + 100);
        in.Start(blocks);
        bool ok = true;
        // The limit equals the number of records in the section, so a stream that failed to notice
        // the fault would finish with ok still true.
        for (int i = 0; i < 3000 && ok; ++i) {
            double d = 0;
            std::int32_t n = 0;
            std::string text;
            ok = in.reader.ReadDouble(d) && in.reader.ReadInteger(n) && in.reader.ReadRawString(text);
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(in.reader.GetStatus(), c.status) << c.name;
    }
}

TEST(Inflate, AWholeBufferOfVeryCompressibleDataComesBackWhole) {
    const std::vector<std::uint8_t> zeros(10 * 1000 * 1000, 0);
    const std::vector<std::uint8_t> packed = PrcTestWriter::Deflate(zeros, 9);
    ASSERT_LT(packed.size(), 20000u);
    KvDeserializationGzip gzip;
    std::uint8_t* out = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(gzip.InflateBuffer(packed.data(), static_cast<std::uint32_t>(packed.size()), out, size), 0u);
    // InflateBuffer allocates the output and the caller owns it, to be released with delete[].
    std::unique_ptr<std::uint8_t[]> owned(out);
    ASSERT_EQ(size, zeros.size());
    EXPECT_EQ(std::memcmp(out, zeros.data(), size), 0);

    // A cut stream and a stream with a bad header are inflate errors.
    std::uint8_t* none = nullptr;
    // These codes are InflateBuffer's own: a cut stream is 3 here, whereas the block stream
    // reports 5 for it. On failure the output pointer stays null, so there is nothing to release.
    EXPECT_EQ(gzip.InflateBuffer(packed.data(), static_cast<std::uint32_t>(packed.size() / 2), none, size), 3u);
    EXPECT_EQ(none, nullptr);
    std::vector<std::uint8_t> bad = packed;
    bad[0] = 0;
    EXPECT_EQ(gzip.InflateBuffer(bad.data(), static_cast<std::uint32_t>(bad.size()), none, size), 3u);
    KvDeserializationCompressNone pass;
    // The pass-through kind has no whole-buffer form and answers 5, even for a single byte.
    EXPECT_EQ(pass.InflateBuffer(packed.data(), 1, none, size), 5u);
}

} // namespace
