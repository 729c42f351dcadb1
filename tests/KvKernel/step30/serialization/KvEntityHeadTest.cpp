#include "HeadReader.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvModellerInformation.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/serialization/KvAttributeReader.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvGraphicsReader.h"
#include "KvKernel/step30/serialization/KvPRCBaseReader.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Entities of a chosen PRC type on both bases.
class LineStyle : public KvPRCBase {
public:
    std::uint32_t GetPRCType() const override { return 701; }
};
class Item : public KvStep {
public:
    std::uint32_t GetPRCType() const override { return 232; }
};

std::u16string Text(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

TEST(EntityHeadTest, HeadsOnBothSidesOfVersion7043) {
    for (std::uint32_t version : {7042u, 7043u}) {
        SCOPED_TRACE(version);
        PrcTestWriter w;
        const bool cadIds = version >= 7043;
        // A line style: PRC base with identifiers.
        w.WriteUnsignedInteger(0);
        w.WriteName("Dash");
        if (cadIds) {
            w.WriteUnsignedInteger(11);
            w.WriteUnsignedInteger(12);
        }
        w.WriteUnsignedInteger(13);
        // A representation item: PRC base with graphics.
        w.WriteUnsignedInteger(0);
        w.WriteSameName();
        if (cadIds) {
            w.WriteUnsignedInteger(21);
            w.WriteUnsignedInteger(22);
        }
        w.WriteUnsignedInteger(23);
        WriteGraphics(w, 3, 0, 0x0105);
        // A file structure: PRC base without identifiers.
        w.WriteUnsignedInteger(0);
        w.WriteName("FS");
        const std::uint64_t bits = w.GetBitCount();
        HeadReader in(w, version);

        KvHandle style(new LineStyle);
        ASSERT_EQ(static_cast<LineStyle*>(style.Get())->Read(in.reader), 1);
        const KvIdentifierTriple& ids = static_cast<LineStyle*>(style.Get())->GetIdentifiers();
        EXPECT_EQ(ids.cadId1, cadIds ? 11u : 0u);
        EXPECT_EQ(ids.cadId2, cadIds ? 12u : 0u);
        EXPECT_EQ(ids.uniqueId, 13u);
        EXPECT_EQ(in.context.GetEntityIndex().Find(701, 13), style.Get());

        KvHandle item(new Item);
        ASSERT_EQ(static_cast<Item*>(item.Get())->Read(in.reader), 1);
        const KvNameInfo* info = static_cast<Item*>(item.Get())->GetNameInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Text(info->name.Get()), u"Dash");
        EXPECT_EQ(info->ids.cadId1, cadIds ? 21u : 0u);
        EXPECT_EQ(info->ids.uniqueId, 23u);
        EXPECT_EQ(info->layer, 2);
        EXPECT_EQ(info->style, 0xFFFF);
        EXPECT_EQ(info->behaviour, 0x0105);
        // Entities with graphics are registered by their own readers, after the head.
        EXPECT_EQ(in.context.GetEntityIndex().Find(232, 23), nullptr);

        KvFileStructure fs;
        ASSERT_EQ(fs.KvPRCBase::Read(in.reader), 1);
        EXPECT_EQ(Text(fs.GetName()), u"FS");
        EXPECT_EQ(fs.GetUniqueId(), 0u);
        EXPECT_EQ(in.Consumed(), bits);
        EXPECT_EQ(in.reader.GetStatus(), 0u);
    }
}

TEST(EntityHeadTest, AttributeBlockReplacesTheAdditionalData) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(0);
    w.WriteNullString();
    HeadReader in(w, 8137);
    KvFileStructure fs;
    fs.AddAdditionalData(new KvPointerAttribute(500, nullptr, true, false));
    ASSERT_EQ(fs.KvPRCBase::Read(in.reader), 1);
    EXPECT_EQ(fs.GetAdditionalDataList(), nullptr);
    EXPECT_EQ(fs.GetName(), nullptr);
}

TEST(EntityHeadTest, GraphicsRecords) {
    PrcTestWriter w;
    w.WriteBoolean(true); // same as current before any record
    WriteGraphics(w, 0, 2, 0x2001);
    w.WriteBoolean(true); // the second entity repeats the first in one bit
    WriteGraphics(w, 1, 9, 0);
    HeadReader in(w, 8137);
    in.context.GetLineStyleTable() = {4, 17};
    KvGraphicsRecord g;
    ASSERT_EQ(in.reader.ReadGraphics(g), 1);
    EXPECT_EQ(g.layer, 0xFFFF);
    EXPECT_EQ(g.style, 0xFFFF);
    EXPECT_EQ(g.behaviour, 1);
    ASSERT_EQ(in.reader.ReadGraphics(g), 1);
    EXPECT_EQ(g.layer, 0xFFFF);
    EXPECT_EQ(g.style, 17);
    EXPECT_EQ(g.behaviour, 0x2001);
    const std::uint64_t before = in.Consumed();
    KvGraphicsRecord repeated;
    ASSERT_EQ(in.reader.ReadGraphics(repeated), 1);
    EXPECT_EQ(in.Consumed() - before, 1u);
    EXPECT_EQ(repeated.style, 17);
    EXPECT_EQ(repeated.behaviour, 0x2001);
    ASSERT_EQ(in.reader.ReadGraphics(g), 1);
    EXPECT_EQ(g.layer, 0);
    EXPECT_EQ(g.style, 0xFFFF);
    // A failed read leaves the current record alone.
    ASSERT_EQ(in.reader.ReadGraphics(g), 0);
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_EQ(in.reader.GetCurrentGraphics().layer, 0);
    in.reader.ResetStream();
    EXPECT_EQ(in.reader.GetCurrentGraphics().layer, 0xFFFF);
}

TEST(EntityHeadTest, OldBehaviourBytes) {
    EXPECT_EQ(ConvertOldBehaviourFlags(0x7F), 0x0AAB);
    EXPECT_EQ(ConvertOldBehaviourFlags(0x80), 0);
    EXPECT_EQ(ConvertOldBehaviourFlags(0x04), 0x0008);
    for (std::uint32_t version : {7030u, 7031u}) {
        SCOPED_TRACE(version);
        PrcTestWriter w;
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
        w.WriteCharacter(0x7F);
        w.WriteCharacter(0x01);
        const std::uint64_t bits = w.GetBitCount();
        HeadReader in(w, version);
        KvGraphicsRecord g;
        ASSERT_EQ(ReadGraphicsRecord(g, in.reader), 1);
        EXPECT_EQ(g.behaviour, version < 7031 ? 0x0AAB : 0x017F);
        EXPECT_EQ(in.Consumed(), version < 7031 ? bits - 8 : bits);
    }
}

TEST(EntityHeadTest, AdditionalDataRecords) {
    struct Case {
        std::uint32_t id;
        bool ok;
        std::uint32_t status;
    } cases[] = {{12070, false, 2}, {10000, false, 1}, {1000000, false, 1}, {12071, true, 0},
                 {12072, true, 0},  {12073, true, 0},  {12074, true, 0},    {1001002, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PrcTestWriter w;
        w.WriteTypeIdentifier(c.id);
        w.WriteUnsignedInteger(110); // header: type id, copy mode
        w.WriteInteger(2);
        if (c.id == 12071)
            w.WriteInteger(-5);
        if (c.id == 12072)
            for (double v : {1.0, 2.0, 3.0})
                w.WriteDouble(v);
        if (c.id == 12073) {
            w.WriteUnsignedInteger(1);
            w.WriteInteger(7);
            w.WriteUnsignedInteger(0);
            w.WriteUnsignedInteger(0);
        }
        const std::uint64_t bits = w.GetBitCount();
        HeadReader in(w, 8137);
        KvgAdditionalData* record = nullptr;
        EXPECT_EQ(in.reader.ReadAdditionalData(record), c.ok);
        EXPECT_EQ(in.reader.GetStatus(), c.status);
        if (!c.ok) {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        KvgAdditionalDataHandle held(record);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(in.Consumed(), bits);
        EXPECT_EQ(record->GetTypeId(), 110);
        EXPECT_FALSE(record->GetCopyFlag());
        if (c.id == 12071) {
            EXPECT_EQ(static_cast<KvgAdditionalDataBaseTypes*>(record)->GetIntegers()[0], -5);
        } else if (c.id == 12072) {
            EXPECT_EQ(static_cast<KvgAdditionalDataBaseTypes*>(record)->GetDoubles()[2], 3.0);
        } else if (c.id == 1001002) {
            EXPECT_TRUE(record->IsKindOf(KvArrayOfModellerAttributes::kClassId));
        }
    }
}

TEST(EntityHeadTest, AttributesOfEveryValueType) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(3);
    // Keyed title 12, no values.
    w.WriteUnsignedInteger(201);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(12);
    w.WriteUnsignedInteger(0);
    // A plain title and every value type, unknown types stored as none.
    w.WriteUnsignedInteger(201);
    w.WriteBoolean(false);
    w.WriteString("Props");
    w.WriteUnsignedInteger(7);
    const auto entry = [&w](const char* title, std::int32_t type) {
        w.WriteBoolean(false);
        w.WriteString(title);
        w.WriteInteger(type);
    };
    entry("i", 1);
    w.WriteInteger(-70000);
    entry("d", 2);
    w.WriteDouble(0.25);
    entry("t", 3);
    w.WriteUnsignedInteger(0xFFFFFFF0u);
    entry("s", 4);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(2);
    w.WriteCharacter('o');
    w.WriteCharacter('k');
    entry("none", 0);
    entry("seven", 7);
    entry("minus", -1);
    // A null title.
    w.WriteUnsignedInteger(201);
    w.WriteBoolean(false);
    w.WriteNullString();
    w.WriteUnsignedInteger(0);
    const std::uint64_t bits = w.GetBitCount();
    HeadReader in(w, 8137);
    KvgArrayOfHandle* list = nullptr;
    ASSERT_EQ(ReadAttributes(list, in.reader), 1);
    std::unique_ptr<KvgArrayOfHandle> owned(list);
    EXPECT_EQ(in.Consumed(), bits);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1u);
    auto* attributes = static_cast<KvArrayOfModellerAttributes*>((*list)[0].Get());
    ASSERT_EQ(attributes->GetCount(), 3u);
    EXPECT_EQ(std::u16string(attributes->GetAt(0).GetTitle().GetText()), u"Create Time/Date");
    EXPECT_EQ(attributes->GetAt(0).GetCount(), 0u);
    const KvModellerAttribute& props = attributes->GetAt(1);
    ASSERT_EQ(props.GetCount(), 7u);
    EXPECT_EQ(props.GetAt(0).GetInteger(), -70000);
    EXPECT_EQ(props.GetAt(1).GetDouble(), 0.25);
    EXPECT_EQ(props.GetAt(2).GetTime(), 0xFFFFFFF0u);
    EXPECT_STREQ(props.GetAt(3).GetString(), "ok");
    for (int i = 4; i < 7; ++i)
        EXPECT_EQ(props.GetAt(i).GetType(), kKvAttributeNone) << i;
    EXPECT_TRUE(attributes->GetAt(2).GetTitle().IsNull());
}

TEST(EntityHeadTest, AnAttributeOfAnotherTypeNeedsTheSchema) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(2);
    w.WriteUnsignedInteger(201);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(4);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(202);
    HeadReader in(w, 8137);
    KvFileStructure fs;
    EXPECT_EQ(fs.KvPRCBase::Read(in.reader), 0);
    EXPECT_EQ(in.reader.GetStatus(), 1u);

    // With an entry for 202 that names no newer version, there is nothing to read past.
    PrcTestWriter w2;
    w2.WriteUnsignedInteger(1);
    w2.WriteUnsignedInteger(202);
    w2.WriteNullString();
    HeadReader in2(w2, 8137);
    KvSchemaEntry entry;
    entry.type = 202;
    entry.tokens = {20, 8000, 3, 21};
    entry.versions = {8000};
    in2.context.GetSchemaMap().AddEntry(entry);
    EXPECT_EQ(fs.KvPRCBase::Read(in2.reader), 1);
    EXPECT_EQ(in2.reader.GetStatus(), 0u);
}

TEST(EntityHeadTest, CountsInsideACompressedBlockGrowWithTheData) {
    // Inside a zlib block larger than one refill the stream's bound allows far more elements than the data holds:
    // counts that pass it are read element by element instead of reserving for them. An attribute count, an
    // entry count and a modeller code count of 2^27 over 600 KB of data that does not compress.
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        PrcTestWriter w;
        if (which == 0) {
            w.WriteUnsignedInteger(0x08000000u);
        } else if (which == 1) {
            w.WriteUnsignedInteger(1);
            w.WriteUnsignedInteger(201);
            w.WriteBoolean(true);
            w.WriteUnsignedInteger(4);
            w.WriteUnsignedInteger(0x08000000u);
        } else {
            w.WriteInteger(0x08000000);
        }
        std::uint32_t noise = 12345;
        for (int i = 0; i < 600000; ++i) {
            noise = noise * 1103515245u + 12345u;
            w.WriteCharacter(static_cast<std::uint8_t>(noise >> 24));
        }
        const PrcTestBlocks blocks = BuildCompressedBlocks({w.Finish()});
        KvMemoryStreamAdapter adapter(blocks.bytes);
        KvDeserialization reader(adapter.GetCallbacks(), 0);
        reader.GetStream()->SetBlocks(blocks.baseOffset, blocks.sizes.data(),
                                      static_cast<std::uint32_t>(blocks.sizes.size()));
        KvFileStructureContext context;
        context.GetVersionRecord().authoring = 8137;
        reader.Begin(&context, nullptr);
        KvgScopedAllocationLimit limit(16 << 20);
        if (which < 2) {
            KvgArrayOfHandle* list = nullptr;
            EXPECT_EQ(ReadAttributes(list, reader), 0);
            EXPECT_EQ(list, nullptr);
        } else {
            KvHandle held(new KvModellerInformation);
            EXPECT_EQ(static_cast<KvModellerInformation*>(held.Get())->Read(reader), 0);
        }
        EXPECT_NE(reader.GetStatus(), 0u);
    }
}

TEST(EntityHeadTest, ModellerInformationCodes) {
    struct Case {
        std::uint32_t version;
        std::int32_t count; // written only from 3148
        bool ok;
        std::uint32_t codes;
    } cases[] = {
        {3147, 0, true, 1}, {3148, 2, true, 2}, {3148, 0, true, 0}, {3148, -1, false, 0}, {3148, 0x7FFFFFFF, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.count);
        PrcTestWriter w;
        if (c.version >= 3148) {
            w.WriteInteger(c.count);
            for (std::int32_t i = 0; c.count > 0 && c.count < 100 && i < c.count; ++i)
                w.WriteInteger(40 + i);
        } else {
            w.WriteInteger(-3);
        }
        w.WriteString("CAD");
        HeadReader in(w, c.version);
        KvHandle held(new KvModellerInformation);
        auto* info = static_cast<KvModellerInformation*>(held.Get());
        EXPECT_EQ(info->Read(in.reader), c.ok ? 1 : 0);
        EXPECT_EQ(in.reader.GetStatus(), c.ok ? 0u : 1u);
        if (!c.ok)
            continue;
        EXPECT_EQ(info->GetCodes().GetCount(), c.codes);
        EXPECT_EQ(info->GetFirstArrayEntry(), c.version < 3148 ? -3 : c.codes ? 40 : 0);
        EXPECT_EQ(std::u16string(info->GetName().GetText()), u"CAD");
    }
}

TEST(EntityHeadTest, PointerAttributeRecords) {
    PrcTestWriter w;
    w.WriteTypeIdentifier(1000042);
    w.WriteUnsignedInteger(10403);
    w.WriteInteger(0);
    w.WriteBoolean(false);
    w.WriteTypeIdentifier(1000042);
    w.WriteUnsignedInteger(10403);
    w.WriteInteger(0);
    w.WriteBoolean(true);
    HeadReader in(w, 8137);
    KvgAdditionalData* record = nullptr;
    ASSERT_TRUE(in.reader.ReadAdditionalData(record));
    KvgAdditionalDataHandle held(record);
    EXPECT_EQ(record->GetTypeId(), 10403);
    EXPECT_TRUE(record->GetCopyFlag());
    EXPECT_EQ(static_cast<KvPointerAttribute*>(record)->GetObject(), nullptr);
    // An embedded representation item is not readable yet: the record fails.
    KvgAdditionalData* second = nullptr;
    EXPECT_FALSE(in.reader.ReadAdditionalData(second));
    EXPECT_EQ(second, nullptr);
}

TEST(EntityHeadTest, UserDataAndUniqueIds) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(70);
    for (int i = 0; i < 70; ++i)
        w.WriteBoolean(i % 3 == 0);
    for (std::uint32_t word : {1u, 0x80000000u, 0u, 0xFFFFFFFFu})
        w.WriteUnsignedInteger(word);
    w.WriteUnsignedInteger(33);
    const std::uint64_t bits = w.GetBitCount();
    HeadReader in(w, 8137);
    EXPECT_EQ(in.reader.SkipUserData(), 1);
    EXPECT_EQ(in.Consumed(), 1u);
    EXPECT_EQ(in.reader.SkipUserData(), 1);
    KvUniqueId id;
    ASSERT_EQ(ReadUniqueId(id, in.reader), 1);
    EXPECT_EQ(id.words[1], 0x80000000u);
    EXPECT_EQ(id.words[3], 0xFFFFFFFFu);
    EXPECT_EQ(in.Consumed(), bits - 10);
    // A bit count past the data fails.
    EXPECT_EQ(in.reader.SkipUserData(), 0);
    EXPECT_EQ(in.reader.GetStatus(), 1u);
    EXPECT_TRUE(in.reader.HasReportedError());
}

TEST(EntityHeadTest, TypesWithIdentifiers) {
    for (std::uint32_t type : {203u, 204u, 232u, 240u, 310u, 311u, 320u, 501u, 506u, 701u,
                               702u, 711u, 712u, 721u, 723u, 726u, 731u, 734u, 741u, 742u})
        EXPECT_TRUE(IsPRCTypeWithIdentifiers(type)) << type;
    for (std::uint32_t type :
         {0u, 1u, 2u, 202u, 205u, 231u, 241u, 301u, 302u, 303u, 500u, 507u, 703u, 713u, 722u, 735u})
        EXPECT_FALSE(IsPRCTypeWithIdentifiers(type)) << type;
}

} // namespace
