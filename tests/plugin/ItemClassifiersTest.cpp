/*
 * Checks how single items feed the import summary. CountStoredTessellation adds a tessellation's
 * flag bits and counts, GetCompressionErrorData reads the error attached to an entity as a record
 * of id 110, and ClassifyItemForSummary sorts B-rep models and curves into exact and compressed by
 * that error or, without one, by their body. Flags, counts and tolerance come back through
 * references, so each case starts from fresh values and compares what was added.
 */
#include "plugin/ItemClassifiers.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPlane.h"
#include "plugin/ImportSummary.h"

#include <gtest/gtest.h>

namespace {

TEST(CountStoredTessellationTest, FlagsAndCountsByKindAndFlagsByte) {
    // The expected flags leave out the 0x1000 that the loop sets beforehand.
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
        // A bit set beforehand must survive: the function adds its bits to the caller's flags and
        // does not overwrite them.
        std::uint32_t flags = 0x1000;
        CountStoredTessellation(summary, tess.Get(), flags);
        EXPECT_EQ(flags, c.flags | 0x1000) << int(c.tessFlags) << c.wire;
        EXPECT_EQ(summary.tessellatedItems, 1u);
        EXPECT_EQ(summary.tessellationsCompressed, c.compressed);
    }
    // A null tessellation changes neither the flags nor the counts.
    ImportSummary summary;
    std::uint32_t flags = 0;
    CountStoredTessellation(summary, nullptr, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(summary.tessellatedItems, 0u);
}

} // namespace

namespace {

TEST(CompressionErrorDataTest, OneDoubleGivesItsValueOtherRecordsZero) {
    // An id of 110 makes the record count as present; its value is taken when it holds exactly one
    // double. With two doubles, 0.25 and 0.5, it is still present but the value is 0.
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
        // Starts at -1 so that an expected 0 proves the function writes the value even when it
        // answers false.
        double value = -1;
        EXPECT_EQ(GetCompressionErrorData(entity.Get(), value), c.present) << c.records << " " << c.doubles;
        EXPECT_EQ(value, c.value) << c.records << " " << c.doubles;
    }
}

} // namespace

namespace {

TEST(ClassifyItemTest, BrepModelsAndCurvesCountByErrorOrBody) {
    enum Kind { Brep, Curve, Plane };
    // The tolerance is the error times the unit scale, for B-reps: 0.5 at scale 2.0 gives 1.0. A
    // curve's error of 0.1 at scale 3.0 leaves the tolerance at 0.
    struct Case {
        const char* what;
        Kind kind;
        int error; // 0 none, 1 a record with the value below
        double value;
        bool body;
        double unitScale;
        std::uint32_t flags;
        // A B-rep with an error above 0 counts in both columns, a curve with one as compressed
        // alone, although both get the exact and the compressed flag.
        std::uint32_t exact, compressed;
        double tolerance;
    };
    const std::uint32_t c31 = kItemFlagClassified, e = kItemFlagExact, z = kItemFlagCompressed;
    const Case cases[] = {
        {"B-rep with an error", Brep, 1, 0.5, false, 2.0, c31 | e | z, 1, 1, 1.0},
        {"B-rep with an error, unit scale 0 counts as 1", Brep, 1, 0.5, false, 0.0, c31 | e | z, 1, 1, 0.5},
        {"B-rep with an error of 0", Brep, 1, 0.0, true, 1.0, c31 | e, 1, 0, 0.0},
        {"B-rep with a body", Brep, 0, 0, true, 1.0, c31 | e, 1, 0, 0.0},
        {"B-rep without a body", Brep, 0, 0, false, 1.0, c31, 0, 0, 0.0},
        {"curve with an error of 0", Curve, 1, 0.0, false, 1.0, c31 | e, 1, 0, 0.0},
        {"curve with an error", Curve, 1, 0.1, false, 3.0, c31 | e | z, 0, 1, 0.0},
        {"curve with a wire body", Curve, 0, 0, true, 1.0, c31 | e, 1, 0, 0.0},
        {"empty curve", Curve, 0, 0, false, 1.0, c31, 0, 0, 0.0},
        {"plane, even with an error", Plane, 1, 0.5, false, 1.0, 0, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvRepresentationItem> item;
        // Both bodies are made for every case and attached where the case asks for one; the
        // handles keep them alive until the checks are done.
        KvHandleT<KvModelFile> body(new KvModelFile()); // any counted object stands for the body here
        KvHandleT<KvSingleWireBody> wireBody(new KvSingleWireBody());
        if (c.kind == Brep) {
            auto* b = new KvBrepModel();
            item.Assign(b);
            if (c.body)
                b->SetBody(body.Get());
        } else if (c.kind == Curve) {
            auto* curve = new KvCurve();
            item.Assign(curve);
            if (c.body)
                curve->SetWireBody(wireBody.Get());
        } else {
            // A plane is neither kind, so its flags stay 0, without even the classified bit, and
            // its error record is ignored.
            item.Assign(new KvPlane());
        }
        // A record holding 0 is not the same as no record: a curve without a wire body is exact
        // with the former and merely classified with the latter.
        if (c.error) {
            KvHandleT<KvgAdditionalDataBaseTypes> record(new KvgAdditionalDataBaseTypes(110, true));
            record->GetDoubles().Append(c.value);
            item->AddAdditionalData(record.Get());
        }
        ImportSummary summary;
        std::uint32_t flags = 0;
        double tolerance = 0;
        ClassifyItemForSummary(summary, item.Get(), c.unitScale, flags, tolerance);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(summary.exactItems, c.exact);
        EXPECT_EQ(summary.compressedItems, c.compressed);
        EXPECT_DOUBLE_EQ(tolerance, c.tolerance);
    }
    // A null item is accepted and leaves the flags as they were.
    ImportSummary summary;
    std::uint32_t flags = 0;
    double tolerance = 0;
    ClassifyItemForSummary(summary, nullptr, 1.0, flags, tolerance);
    EXPECT_EQ(flags, 0u);
}

} // namespace
