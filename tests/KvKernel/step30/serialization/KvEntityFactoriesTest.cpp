#include "KvKernel/step30/serialization/KvEntityFactories.h"
#include "HeadReader.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"

#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "support/PrcGeometryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(EntityFactoriesTest, EntityTypeIds) {
    struct Case {
        std::uint32_t version;
        bool compact; // a compact type identifier (flag, value), else a PRC type
        std::uint32_t written;
        std::uint32_t expected;
        bool ok;
        std::uint32_t classId;
        std::uint32_t status;
    } cases[] = {
        {6300, false, 310, 1000901, true, 1000901, 0},
        // Another class than the one expected: reported, the status left alone.
        {6300, false, 311, 1000901, false, 1000902, 0},
        {8137, false, 172, 0, true, 1000228, 0},
        {8137, false, 506, 0, true, 1000711, 0},
        {8137, false, 232, 0, false, 0, 1},
        {6299, true, 901, 0, true, 1000901, 0},
        {6299, true, 901, 1000902, false, 1000901, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.written);
        PrcTestWriter w;
        if (c.compact) {
            w.WriteBoolean(true);
            w.WriteUnsignedInteger(c.written);
        } else {
            w.WriteUnsignedInteger(c.written);
        }
        HeadReader in(w, c.version);
        std::uint32_t classId = 0;
        EXPECT_EQ(in.reader.ReadEntityTypeId(classId, c.expected), c.ok);
        if (c.classId) {
            EXPECT_EQ(classId, c.classId);
        }
        EXPECT_EQ(in.reader.GetStatus(), c.status);
    }
}

TEST(EntityFactoriesTest, HeadRowsReadExactlyTheirHead) {
    // Code 1 reads into a line pattern, whose base carries identifiers; code 3 into a file structure, whose base
    // has none.
    struct Case {
        std::uint32_t code;
        bool identifiers;
        bool graphics; // the PRC base with graphics
    } cases[] = {{1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PrcTestWriter w;
        w.WriteUnsignedInteger(0);
        w.WriteName("Head");
        if (c.identifiers) {
            w.WriteUnsignedInteger(1);
            w.WriteUnsignedInteger(2);
            w.WriteUnsignedInteger(3);
        }
        if (c.graphics) {
            w.WriteUnsignedInteger(1);
            w.WriteUnsignedInteger(2);
            w.WriteUnsignedInteger(3);
            WriteGraphics(w, 1, 2, 3);
        }
        const std::uint64_t bits = w.GetBitCount();
        w.WriteBits(0x2A, 6);
        HeadReader in(w, 8137);
        bool done = false;
        EXPECT_TRUE(SkipEntityByType(in.reader, c.code, done));
        EXPECT_TRUE(done);
        EXPECT_EQ(in.Consumed(), bits);
        std::uint32_t next = 0;
        ASSERT_TRUE(in.reader.ReadBits(6, next));
        EXPECT_EQ(next, 0x2Au);
    }
}

TEST(EntityFactoriesTest, CodesOfEachFactory) {
    PrcTestWriter w;
    w.WriteBits(0xFFFFFFFFu, 32);
    HeadReader in(w, 8137);
    bool done = true;
    // Neither factory knows 500; the kernel factory does not read PRC types nor the PRC factory kernel codes.
    EXPECT_TRUE(SkipEntityByType(in.reader, 500, done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(SkipKernelEntityByCode(in.reader, 500, done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(SkipKernelEntityByCode(in.reader, 2, done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(SkipEntityByType(in.reader, 13, done));
    EXPECT_FALSE(done);
    EXPECT_EQ(in.Consumed(), 0u);
}

TEST(EntityFactoriesTest, CodesWithoutAReaderFail) {
    // Codes whose rows have no reader; a class that gets one fills its row and leaves this list.
    const std::vector<std::uint32_t> prc = {205, 310, 320, 501, 502, 503, 504, 505, 506};
    // Kernel codes whose class has no record reader yet: their rows reach the geometry readers, which refuse them.
    std::vector<std::uint32_t> kernel;
    for (std::uint32_t code = 12; code <= 93; ++code) {
        const KvEntityFactoryRow* row = FindEntityFactoryRow(code);
        if (row && row->family == KvEntityFamily::kKernel && !FindGeometryReader(KvgGeometryKind::kCurve, code) &&
            !FindGeometryReader(KvgGeometryKind::kSurface, code))
            kernel.push_back(code);
    }
    for (bool isKernel : {false, true}) {
        for (std::uint32_t code : isKernel ? kernel : prc) {
            SCOPED_TRACE(code);
            PrcTestWriter w;
            w.WriteBits(0, 32);
            HeadReader in(w, 8137);
            bool done = false;
            const bool ok =
                isKernel ? SkipKernelEntityByCode(in.reader, code, done) : SkipEntityByType(in.reader, code, done);
            EXPECT_FALSE(ok);
            EXPECT_TRUE(done);
            EXPECT_EQ(in.reader.GetStatus(), 1u);
            EXPECT_EQ(in.Consumed(), 0u);
        }
    }
    // Every listed code is one of these or has its reader.
    for (std::uint32_t code = 0; code < 1000; ++code) {
        const KvEntityFactoryRow* row = FindEntityFactoryRow(code);
        if (row && !row->read) {
            const std::vector<std::uint32_t>& list = row->family == KvEntityFamily::kKernel ? kernel : prc;
            EXPECT_NE(std::find(list.begin(), list.end(), code), list.end()) << code;
        }
    }
}

TEST(EntityFactoriesTest, ADroppedItemWaitingForItsBodyStaysValid) {
    // A B-rep model without unique id (not indexed) that names body 2 of topology context 1.
    PrcTestWriter w;
    w.WriteUnsignedInteger(0);
    w.WriteName("Model");
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    WriteGraphics(w, 1, 0, 1);
    w.WriteUnsignedInteger(0); // no local coordinate system
    w.WriteUnsignedInteger(0); // no tessellation
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(2);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0); // user data
    HeadReader in(w, 8137);
    bool done = false;
    ASSERT_TRUE(SkipEntityByType(in.reader, 232, done));
    EXPECT_TRUE(done);
    const auto& pending = in.context.GetContextHelper().GetPendingBodies();
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_TRUE(pending[0].item);
    EXPECT_EQ(pending[0].item->GetReferenceCount(), 1u);
    EXPECT_EQ(pending[0].bodyIndex, 2u);
    EXPECT_EQ(std::u16string(pending[0].item->GetName()), u"Model");
}

TEST(EntityFactoriesTest, KernelCodesThroughTheSchema) {
    // The generic curve reports its dimension through the first byte of the value; the hooks stand in for the
    // geometry readers.
    KvGeometryReadHooks& hooks = GetGeometryReadHooks();
    const KvGeometryReadHooks saved = hooks;
    hooks.readGenericCurve = [](KvDeserialization& reader, std::uint32_t& dimension) {
        return reader.ReadUnsignedInteger(dimension);
    };
    for (std::uint32_t dimension : {2u, 3u}) {
        PrcTestWriter w;
        w.WriteUnsignedInteger(dimension);
        HeadReader in(w, 8137);
        std::uint64_t value = 0x1234FF;
        EXPECT_TRUE(ReadKernelEntityBySchema(&in.reader, 10, value));
        EXPECT_EQ(value, dimension == 3 ? 0x123401u : 0x123400u);
    }
    hooks = saved;
    struct Case {
        const char* name;
        std::uint32_t code;
        bool described; // a schema entry for the code reads an UnsignedInteger
        bool ok;
        std::uint64_t consumed;
    } cases[] = {
        {"a generic curve without its reader", 10, false, false, 0},
        {"a generic surface without its reader", 75, false, false, 0},
        {"an unknown code its entry describes", 5000, true, true, 10},
        {"an unknown code with no entry reads nothing", 5000, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        w.WriteUnsignedInteger(77);
        HeadReader in(w, 8137);
        if (c.described)
            in.context.GetSchemaMap().AddEntry({c.code, {20, 9000, 3, 21}, {9000}});
        if (c.code == 10 || c.code == 75) {
            hooks.readGenericCurve = nullptr;
            hooks.readGenericSurface = nullptr;
        }
        std::uint64_t value = 0;
        EXPECT_EQ(ReadKernelEntityBySchema(&in.reader, c.code, value), c.ok);
        hooks = saved;
        EXPECT_EQ(in.reader.GetStatus(), c.ok ? 0u : 1u);
        EXPECT_EQ(in.Consumed(), c.consumed);
    }
    std::uint64_t value = 0;
    EXPECT_FALSE(ReadKernelEntityBySchema(nullptr, 22, value));

    // A listed curve with its class reads its whole record and drops it, taking no table position.
    PrcTestWriter w;
    WriteCurveHead(w);
    WriteCurveMapping(w);
    const std::uint64_t bits = w.GetBitCount();
    w.WriteUnsignedInteger(77);
    HeadReader in(w, 8137);
    in.context.GetContextHelper().BeginContextSerialData();
    bool done = false;
    EXPECT_TRUE(SkipKernelEntityByCode(in.reader, 22, done));
    EXPECT_TRUE(done);
    EXPECT_EQ(in.Consumed(), bits);
    EXPECT_EQ(in.reader.GetCurve(1), nullptr);
}

} // namespace
