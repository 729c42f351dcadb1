/*
 * Checks two services that the deserialization reader offers to geometry: the tables through which
 * curves and surfaces are shared by index, and the base information block in front of an object.
 * The tables belong to a topology context, so BeginContextSerialData has to come before an Add
 * call can store anything. Reference counts show what a table really holds, and bit counts show
 * that a block was read to its end.
 */
#include "HeadReader.h"
#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvSourceForKvg.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "support/PrcTestReader.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shape : KvgGeometry {};

TEST(SharedGeometryTest, TablesAppendReplaceAndLookUpByOneBasedIndex) {
    PrcTestWriter w;
    HeadReader in(w, 8137);
    KvgDeserialization& reader = in.reader;
    KvHandleT<Shape> a(new Shape), b(new Shape), c(new Shape);
    // Outside a topology context there are no tables.
    EXPECT_EQ(reader.AddCurve(a.Get(), 0), 0u);
    EXPECT_EQ(reader.GetCurve(1), nullptr);
    EXPECT_EQ(a->GetReferenceCount(), 1u);
    KvContextSerializationHelper& helper = in.context.GetContextHelper();
    helper.BeginContextSerialData();
    // Index 0 appends, another index replaces the entry at that zero-based position, and the
    // result is the position. Lookups count from one, so c, put at position 2, is found under 3.
    // Each stored entry holds one reference.
    EXPECT_EQ(reader.AddCurve(a.Get(), 0), 0u);
    EXPECT_EQ(reader.AddCurve(nullptr, 0), 1u); // an empty entry keeps later positions aligned
    EXPECT_EQ(reader.AddCurve(b.Get(), 0), 2u);
    EXPECT_EQ(a->GetReferenceCount(), 2u);
    EXPECT_EQ(reader.AddCurve(c.Get(), 2), 2u); // replaces b
    EXPECT_EQ(b->GetReferenceCount(), 1u);
    EXPECT_EQ(reader.AddCurve(b.Get(), 9), 9u); // past the table: nothing changes
    struct Row {
        std::uint32_t index;
        KvgGeometry* curve;
    } rows[] = {{0, nullptr}, {1, a.Get()}, {2, nullptr}, {3, c.Get()}, {4, nullptr}, {10, nullptr}};
    // Index 10 would find b if the call with position 9 had made the table grow.
    for (const Row& row : rows)
        EXPECT_EQ(reader.GetCurve(row.index), row.curve) << row.index;
    // The surfaces have a table of their own.
    EXPECT_EQ(reader.GetSurface(1), nullptr);
    EXPECT_EQ(reader.AddSurface(b.Get(), 0), 0u);
    EXPECT_EQ(reader.GetSurface(1), b.Get());
    EXPECT_EQ(reader.GetCurve(1), a.Get());
    // Replacing reaches the first entry too; past the table nothing is replaced.
    EXPECT_TRUE(reader.ReplaceSurface(0, c.Get()));
    EXPECT_EQ(reader.GetSurface(1), c.Get());
    EXPECT_FALSE(reader.ReplaceSurface(1, a.Get()));

    // Each topology context has tables of its own; leaving it leaves none current.
    helper.BeginContextSerialData();
    // The first context has a at this index, so a null shows that the new context starts with an
    // empty table.
    EXPECT_EQ(reader.GetCurve(1), nullptr);
    EXPECT_EQ(reader.AddCurve(b.Get(), 0), 0u);
    EXPECT_EQ(reader.GetCurve(1), b.Get());
    helper.EndContextSerialData();
    EXPECT_EQ(reader.GetCurve(1), nullptr);
    EXPECT_FALSE(reader.ReplaceSurface(0, a.Get()));

    // Without a file-structure context, and for the kernel reader alone, there are no tables.
    static const std::uint8_t byte = 0;
    KvDeserialization unbound(new KvDeserializationStream(&byte, 1));
    PrcTestReader kernel(new KvDeserializationStream(&byte, 1));
    for (KvgDeserialization* r :
         {static_cast<KvgDeserialization*>(&unbound), static_cast<KvgDeserialization*>(&kernel)}) {
        EXPECT_EQ(r->AddCurve(a.Get(), 0), 0u);
        EXPECT_EQ(r->AddSurface(a.Get(), 0), 0u);
        EXPECT_EQ(r->GetCurve(1), nullptr);
        EXPECT_EQ(r->GetSurface(1), nullptr);
    }
    // One reference is the local handle's and one is held by the first context's curve table,
    // which keeps its entries after it stops being current. None of the refused calls took a
    // reference.
    EXPECT_EQ(a->GetReferenceCount(), 2u);
    EXPECT_FALSE(kernel.ReadBaseInformation(nullptr));
}

// The attributes become the object's additional data, followed by its source record: the name and the identifier.
TEST(SharedGeometryTest, BaseInformationGivesItsAttributesNameAndIdentifierToTheObject) {
    enum Form { kAbsent, kAttributes, kNoAttributes, kCountPastTheData };
    struct Row {
        Form form;
        bool withObject;
        bool read;
        std::uint32_t attributes; // modeller attribute records on the object
        bool source;
    } rows[] = {
        {kAbsent, true, true, 0, false},
        {kAttributes, true, true, 1, true},
        {kAttributes, false, true, 0, false},
        {kNoAttributes, true, true, 0, true},
        {kCountPastTheData, true, false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.form << " " << row.withObject);
        PrcTestWriter w;
        w.WriteBoolean(row.form != kAbsent);
        if (row.form != kAbsent) {
            if (row.form == kNoAttributes || row.form == kCountPastTheData) {
                // A count of 5000 with only a name and an identifier behind it cannot be met by
                // the data. The read fails with status 1 and the object stays without additional
                // data.
                w.WriteUnsignedInteger(row.form == kNoAttributes ? 0 : 5000);
            } else { // one attribute: keyed title 12, no values
                w.WriteUnsignedInteger(1);
                w.WriteUnsignedInteger(201);
                w.WriteBoolean(true);
                w.WriteUnsignedInteger(12);
                w.WriteUnsignedInteger(0);
            }
            w.WriteName("face");
            w.WriteUnsignedInteger(77);
        }
        // Taken before the writer is handed to HeadReader, so it counts the block's own bits only.
        const std::uint64_t bits = w.GetBitCount();
        HeadReader in(w, 8137);
        Shape shape;
        // With no object to fill, the block is still read in full; otherwise the next field in the
        // stream would be read from the wrong place.
        EXPECT_EQ(in.reader.ReadBaseInformation(row.withObject ? &shape : nullptr), row.read);
        if (row.read) {
            EXPECT_EQ(in.Consumed(), bits);
        } else {
            EXPECT_EQ(in.reader.GetStatus(), 1u);
        }
        KvgArrayOfHandle* list = shape.GetAdditionalDataList();
        // The source record adds one entry behind the attributes: kAttributes gives 1 + 1 = 2 and
        // kNoAttributes 0 + 1 = 1. An absent block or a failed read leaves the object with none.
        const std::uint32_t expected = row.attributes + (row.source ? 1u : 0u);
        ASSERT_EQ(list ? list->GetCount() : 0u, expected);
        if (row.attributes > 0) {
            EXPECT_TRUE(shape.GetAdditionalDataAt(0)->IsKindOf(KvArrayOfModellerAttributes::kClassId));
        }
        auto* source = static_cast<KvSourceForKvg*>(GetSourceForKvg(&shape));
        ASSERT_EQ(source != nullptr, row.source);
        if (row.source) {
            EXPECT_EQ(std::u16string(source->info.name.Get()), u"face");
            EXPECT_EQ(source->info.ids.uniqueId, 77u);
        }
    }
}

} // namespace
