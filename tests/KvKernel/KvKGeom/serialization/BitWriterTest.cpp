/*
 * Tests the writing side of the bit format: how bits are packed, how full blocks go to a target
 * through callbacks, and what happens when the target fails. WriteUnsignedInteger sends its bits
 * to the current stream of the KvgSerialization, a KvSerializationCallback gathers them into
 * blocks, and KvSmallSerialization keeps the result in memory. Flush has to follow the last write,
 * because a block that is only partly filled reaches the target no sooner.
 */
#include "tests/support/PrcTestReader.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvSerializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvSmallSerialization.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(BitWriter, BitsPackMostSignificantFirstAndFlushPadsWithZeros) {
    KvSmallSerialization sink;
    KvSerializationCallback stream(sink.GetCallbacks(), 50);
    EXPECT_TRUE(stream.IsEmpty());
    stream.WriteBits(0x5, 3);
    EXPECT_FALSE(stream.IsEmpty());
    EXPECT_EQ(stream.Flush(), 1u);
    EXPECT_EQ(sink.GetBytes(), (std::vector<std::uint8_t>{0xA0}));
    EXPECT_TRUE(stream.IsEmpty());
}

TEST(BitWriter, UnsignedIntegersReadBackThroughTheReader) {
    KvgSerialization writer;
    EXPECT_EQ(writer.GetCurrentVersion(), 8137u);
    EXPECT_FALSE(writer.IsBlockStream()) << "its own buffer is current at first";
    KvSmallSerialization sink;
    KvSerializationCallback stream(sink.GetCallbacks(), 50); // blocks of 50 bytes, as the identifier text uses
    writer.SetStream(&stream);
    EXPECT_TRUE(writer.IsBlockStream());
    std::vector<std::uint32_t> values = {511, 0, 1, 255, 256, 0xFFFFFFFF};
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i)
        values.push_back(random() >> (random() % 32));
    for (std::uint32_t v : values)
        WriteUnsignedInteger(writer, v);
    // Flush reports the bytes of the whole stream, not just those of the last block, hence the
    // comparison with the full size of the sink.
    const std::uint32_t total = stream.Flush();
    ASSERT_EQ(total, sink.GetBytes().size());
    ASSERT_GT(total, 100u) << "several blocks were handed on";
    // 511 is 1, 0xFF, 1, 0x01, 0: the bits 1111 1111 1100 0000 010...
    EXPECT_EQ(sink.GetBytes()[0], 0xFF);
    EXPECT_EQ(sink.GetBytes()[1], 0xC0);
    // The shift keeps the three bits that finish 511; the five below them belong to the next
    // values.
    EXPECT_EQ(sink.GetBytes()[2] >> 5, 0x2);
    std::vector<std::uint8_t> bytes = sink.GetBytes();
    PrcTestReader reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    for (std::uint32_t expected : values) {
        std::uint32_t v = 0;
        ASSERT_TRUE(reader.ReadUnsignedInteger(v));
        EXPECT_EQ(v, expected);
    }
}

TEST(BitWriter, AStreamIsOnlyTakenWhileTheOwnBufferIsUntouched) {
    KvgSerialization writer;
    // This value already sits in the writer's own buffer, and a switch of streams would leave it
    // behind, so the SetStream below has no effect.
    WriteUnsignedInteger(writer, 3);
    KvSmallSerialization sink;
    KvSerializationCallback stream(sink.GetCallbacks(), 8);
    writer.SetStream(&stream);
    EXPECT_NE(writer.GetStream(), &stream);
    EXPECT_FALSE(writer.IsBlockStream());
    EXPECT_EQ(writer.GetStream()->Flush(), 0u) << "the own buffer has no target";
}

std::uint32_t TakeHalf(std::uint32_t size, const std::uint8_t*, void*) {
    return size / 2;
}
std::uint32_t TellZero(void*) {
    return 0;
}

TEST(BitWriter, ATargetTakingFewerBytesFailsTheFlush) {
    KvSerializationCallbacks callbacks;
    callbacks.write = &TakeHalf;
    callbacks.tell = &TellZero;
    KvSerializationCallback stream(callbacks, 4);
    // Three bytes stay below the block size of 4, so the target is first asked in Flush, where it
    // takes 3 / 2 = 1 byte and the status becomes 3.
    for (int i = 0; i < 3; ++i)
        stream.WriteBits(0xAB, 8);
    EXPECT_EQ(stream.Flush(), 0u);
    EXPECT_EQ(stream.GetStatus(), 3u);

    KvSerializationCallback full(callbacks, 2); // the first full block already fails
    for (int i = 0; i < 3; ++i)
        full.WriteBits(0xCD, 8);
    EXPECT_EQ(full.GetStatus(), 3u);
    EXPECT_EQ(full.Flush(), 0u);
}

TEST(BitWriter, TheMemoryTargetWritesAtItsPosition) {
    KvSmallSerialization sink;
    const KvSerializationCallbacks& cb = sink.GetCallbacks();
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(cb.write(3, abc, cb.user), 3u);
    // The results show the origin codes: 1 counts back from the end (3 - 1 = 2), 2 is absolute and
    // 0 is relative to the current position. Writing three bytes at 2 replaces the old 'c' and
    // extends the data to five bytes.
    cb.seek(1, 1, cb.user); // size minus 1
    EXPECT_EQ(cb.tell(cb.user), 2u);
    EXPECT_EQ(cb.write(3, abc, cb.user), 3u);
    EXPECT_EQ(std::string(sink.GetBytes().begin(), sink.GetBytes().end()), "ababc");
    cb.seek(1, 2, cb.user);
    cb.write(1, abc + 2, cb.user);
    cb.seek(1, 0, cb.user);
    EXPECT_EQ(cb.tell(cb.user), 3u);
    EXPECT_EQ(std::string(sink.GetBytes().begin(), sink.GetBytes().end()), "acabc");
    // The stream takes its start from the target's present position, so output can begin behind
    // data that is already there.
    KvSerializationCallback stream(cb, 16);
    EXPECT_EQ(stream.GetStartPosition(), 3u);
}

} // namespace
