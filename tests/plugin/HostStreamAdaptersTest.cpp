#include "plugin/HostStreamAdapters.h"

#include "platform/testhost/TestHostObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Records what the adapters hand to the host stream.
class RecordingStream : public TestHostStream {
public:
    RecordingStream() : TestHostStream({}) {}
    std::uint32_t Seek(std::int64_t offset, int origin) override {
        lastOffset = offset;
        lastOrigin = origin;
        return seekAnswer;
    }
    std::uint32_t Tell() override { return 77; }
    std::uint64_t Read(void* buffer, std::uint64_t size, std::uint64_t count) override {
        lastSize = size;
        lastCount = count;
        std::memset(buffer, 0xAB, size);
        return readAnswer;
    }
    std::int64_t lastOffset = 0;
    int lastOrigin = -1;
    std::uint32_t seekAnswer = 0;
    std::uint64_t lastSize = 0, lastCount = 0, readAnswer = 1;
};

TEST(HostStreamAdaptersTest, SeekMapsOriginsAndWidensTheOffsetWithItsSign) {
    struct Case {
        std::uint32_t offset;
        std::int32_t origin;
        std::int64_t hostOffset;
        int hostOrigin;
    };
    const Case cases[] = {
        {10, 0, 10, 1},
        {0xFFFFFFF6u, 1, -10, 2},
        {0x80000000u, 2, -2147483648LL, 0},
        {0x7FFFFFFFu, 2, 2147483647LL, 0},
        {5, 7, 5, 0},
        {5, -1, 5, 0},
    };
    for (const Case& c : cases) {
        RecordingStream s;
        s.seekAnswer = 0x1234;
        EXPECT_EQ(HostStreamSeek(c.offset, c.origin, &s), 0x1234u);
        EXPECT_EQ(s.lastOffset, c.hostOffset) << c.origin;
        EXPECT_EQ(s.lastOrigin, c.hostOrigin) << c.origin;
    }
}

TEST(HostStreamAdaptersTest, ReadAnswersTheSizeOrAllOnes) {
    RecordingStream s;
    std::vector<std::uint8_t> buffer(16);
    EXPECT_EQ(HostStreamRead(16, buffer.data(), &s), 16u);
    EXPECT_EQ(s.lastSize, 16u);
    EXPECT_EQ(s.lastCount, 1u);
    EXPECT_EQ(buffer[15], 0xAB);
    for (std::uint64_t answer : {0ull, 2ull}) {
        s.readAnswer = answer;
        EXPECT_EQ(HostStreamRead(16, buffer.data(), &s), 0xFFFFFFFFu);
    }
    EXPECT_EQ(HostStreamTell(&s), 77u);
}

} // namespace
