#include "plugin/ItemClassifiers.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvModelFile.h"
#include "plugin/ImportSummary.h"

#include <gtest/gtest.h>

namespace {

TEST(CountStoredTessellationTest, FlagsAndCountsByKindAndFlagsByte) {
    struct Case {
        bool wire;
        std::uint8_t tessFlags;
        std::uint32_t flags;
        std::uint32_t compressed;
    };
    const std::uint32_t base = kItemFlagClassified | kItemFlagStoredTessellation;
    const Case cases[] = {
        {false, 0, base, 0},
        {false, KvBaseTessData::kStoredCompressed, base | kItemFlagTessellationCompressed, 1},
        {false, KvBaseTessData::kIsCalculated, base | kItemFlagTessellationCalculated, 0},
        {false, 0x82, base | kItemFlagTessellationCompressed | kItemFlagTessellationCalculated, 1},
        {true, 0x82, base, 0}, // a wire tessellation is counted, never as compressed
    };
    for (const Case& c : cases) {
        ImportSummary summary;
        KvHandleT<KvBaseTessData> tess(c.wire ? static_cast<KvBaseTessData*>(new Kv3DWireTessData())
                                              : new Kv3DTessData());
        tess->SetFlags(c.tessFlags);
        std::uint32_t flags = 0x1000;
        CountStoredTessellation(summary, tess.Get(), flags);
        EXPECT_EQ(flags, c.flags | 0x1000) << int(c.tessFlags) << c.wire;
        EXPECT_EQ(summary.tessellatedItems, 1u);
        EXPECT_EQ(summary.tessellationsCompressed, c.compressed);
    }
    ImportSummary summary;
    std::uint32_t flags = 0;
    CountStoredTessellation(summary, nullptr, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(summary.tessellatedItems, 0u);
}

} // namespace

namespace {

TEST(CompressionErrorDataTest, OneDoubleGivesItsValueOtherRecordsZero) {
    struct Case {
        int records; // 0 none, 1 base types of id 110, 2 base types of another id
        int doubles;
        bool present;
        double value;
    };
    const Case cases[] = {{0, 0, false, 0}, {1, 1, true, 0.25}, {1, 2, true, 0}, {1, 0, true, 0}, {2, 1, false, 0}};
    for (const Case& c : cases) {
        KvHandleT<KvModelFile> entity(new KvModelFile());
        if (c.records) {
            KvHandleT<KvgAdditionalDataBaseTypes> record(
                new KvgAdditionalDataBaseTypes(c.records == 1 ? 110 : 111, true));
            for (int k = 0; k < c.doubles; ++k)
                record->GetDoubles().Append(0.25 * (k + 1));
            entity->AddAdditionalData(record.Get());
        }
        double value = -1;
        EXPECT_EQ(GetCompressionErrorData(entity.Get(), value), c.present) << c.records << " " << c.doubles;
        EXPECT_EQ(value, c.value) << c.records << " " << c.doubles;
    }
}

} // namespace
