// A stand-in for the compressed B-rep body reader's entry point, so that the readers that call it can be tested
// before bodies are decoded: it consumes nothing and fails or succeeds as the test asks.
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"

#include <gtest/gtest.h>

namespace {

bool g_succeed = false;
int g_calls = 0;

} // namespace

[[nodiscard]] bool ReadQZBrepData(KvDeserialization& reader, KvBrepData*) {
    ++g_calls;
    if (!g_succeed)
        reader.SetStatusOnce(1);
    return g_succeed;
}

namespace {

TEST(QZSeamTest, TheReaderOwnsItsCompressedStateAndTheEntryPointIsReachable) {
    static const std::uint8_t bytes[1] = {0x80};
    KvDeserialization reader(new KvDeserializationStream(bytes, 1));
    EXPECT_EQ(reader.GetQZDeserialization().GetDeserialization(), &reader);

    g_succeed = true;
    EXPECT_EQ(ReadQZBrepData(reader, nullptr), 1);
    EXPECT_EQ(reader.GetStatus(), 0u);
    g_succeed = false;
    EXPECT_EQ(ReadQZBrepData(reader, nullptr), 0);
    EXPECT_EQ(reader.GetStatus(), 1u);
    EXPECT_EQ(g_calls, 2);
    // Nothing was consumed: the set bit is still there.
    std::uint32_t bit = 0;
    reader.GetStream()->SetStatus(0);
    ASSERT_TRUE(reader.ReadBit(bit));
    EXPECT_EQ(bit, 1u);
}

} // namespace
