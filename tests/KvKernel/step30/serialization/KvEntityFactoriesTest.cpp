#include "KvKernel/step30/serialization/KvEntityFactories.h"
#include "HeadReader.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"

#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "support/PrcGeometryWriter.h"
#include "support/PrcPmiStreams.h"
#include "support/PrcTreeStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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

TEST(EntityFactoriesTest, KernelCodesWithoutARecordReaderFail) {
    // Kernel codes whose class has no record reader yet: their rows reach the geometry readers, which refuse them.
    std::vector<std::uint32_t> kernel;
    for (std::uint32_t code = 12; code <= 93; ++code) {
        const KvEntityFactoryRow* row = FindEntityFactoryRow(code);
        if (row && row->family == KvEntityFamily::kKernel && !FindGeometryReader(KvgGeometryKind::kCurve, code) &&
            !FindGeometryReader(KvgGeometryKind::kSurface, code))
            kernel.push_back(code);
    }
    for (std::uint32_t code : kernel) {
        SCOPED_TRACE(code);
        PrcTestWriter w;
        w.WriteBits(0, 32);
        HeadReader in(w, 8137);
        bool done = false;
        EXPECT_FALSE(SkipKernelEntityByCode(in.reader, code, done));
        EXPECT_TRUE(done);
        EXPECT_EQ(in.reader.GetStatus(), 1u);
        EXPECT_EQ(in.Consumed(), 0u);
    }
    // Every listed code has its reader.
    for (std::uint32_t code = 0; code < 1000; ++code) {
        const KvEntityFactoryRow* row = FindEntityFactoryRow(code);
        if (row) {
            EXPECT_NE(row->read, nullptr) << code;
        }
    }
}

TEST(EntityFactoriesTest, TreeReferenceAndPmiRowsSkipTheirEntityToTheNextOne) {
    // One stream of whole records, each after its type code; the annotation item names the markup read before it,
    // so that its reference resolves the way it does in a file.
    using namespace prctree;
    const std::vector<std::pair<std::uint32_t, PrcRecordWriter>> records = {
        {205, [](PrcTestWriter& w) { WriteRef(w, 502, 7); }},
        {205,
         [](PrcTestWriter& w) {
             // Another file structure's entity.
             w.WriteUnsignedInteger(205);
             w.WriteUnsignedInteger(310);
             w.WriteBoolean(false);
             for (std::uint32_t word : {1u, 2u, 3u, 4u})
                 w.WriteUnsignedInteger(word);
             w.WriteUnsignedInteger(9);
         }},
        {310, [](PrcTestWriter& w) { WriteOccurrence(w, Occ("occurrence"), 11, 8137); }},
        {320,
         [](PrcTestWriter& w) {
             WriteFilter(w, 12, true, true, {3, 5});
         }},
        {501,
         [](PrcTestWriter& w) {
             ViewFields view;
             view.id = 13;
             view.annotationView = true;
             WriteView(w, view);
         }},
        {502, [](PrcTestWriter& w) { WriteMarkup(w, MarkupDesc(7)); }},
        {503, [](PrcTestWriter& w) { WriteLeader(w, 14, 0); }},
        {504, [](PrcTestWriter& w) { WriteAnnotationItem(w, 15, 502, 7); }},
        {505,
         [](PrcTestWriter& w) {
             WriteSetHead(w, 16, 1);
             WriteAnnotationItem(w, 17, 502, 7);
             WriteNoUserData(w);
         }},
        {506,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(506);
             WriteStepHead(w, "frame", 18);
             w.WriteUnsignedInteger(0); // linked items
             WriteNoUserData(w);
         }},
    };
    PrcTestWriter w;
    std::vector<std::uint64_t> ends;
    for (const auto& record : records) {
        record.second(w);
        ends.push_back(w.GetBitCount());
    }
    w.WriteBits(0x2A, 6);
    TreeFile file;
    file.Start(w);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i << ", type " << records[i].first);
        std::uint32_t type = 0;
        ASSERT_TRUE(file.reader->ReadUnsignedInteger(type));
        ASSERT_EQ(type, records[i].first);
        bool done = false;
        EXPECT_TRUE(SkipEntityByType(*file.reader, type, done));
        EXPECT_TRUE(done);
        EXPECT_EQ(file.reader->GetStatus(), 0u);
        ASSERT_EQ(file.Consumed(), ends[i]);
    }
    std::uint32_t next = 0;
    ASSERT_TRUE(file.reader->ReadBits(6, next));
    EXPECT_EQ(next, 0x2Au);

    // A record cut short fails, reported with status 1.
    for (std::uint32_t code : {205u, 310u, 320u, 501u, 502u, 503u, 504u, 505u, 506u}) {
        SCOPED_TRACE(code);
        PrcTestWriter cut;
        cut.WriteBits(1, 1);
        TreeFile empty;
        empty.Start(cut);
        bool done = false;
        EXPECT_FALSE(SkipEntityByType(*empty.reader, code, done));
        EXPECT_TRUE(done);
        EXPECT_EQ(empty.reader->GetStatus(), 1u);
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
