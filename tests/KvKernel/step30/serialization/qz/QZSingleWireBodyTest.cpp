// Compressed single-wire bodies written by the test encoder and read through the body entry point: the base part,
// the tolerance of either form, the one curve record and the wire edge that holds its curve.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvTopologyReader.h"
#include "KvKernel/step30/serialization/qz/KvQZBodyReaders.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "support/PrcTopologyWriter.h"
#include "tests/KvKernel/step30/serialization/HeadReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The body's base part as a body without base information and with behaviour 0 stores it.
void PutBasePart(PrcTestWriter& out) {
    // The presence flag of the base information comes first, then the behaviour character. The
    // failure test below cuts a body between these two.
    out.WriteBoolean(false);
    out.WriteCharacter(0);
}

QZTestCurveRecord QuarterArc() {
    // The line supplies the two ends; changing the form and adding the centre makes it an arc.
    // Both ends lie 3 from (0, 0, 1) in the plane z = 1, a quarter turn apart, so the centre fits
    // them.
    QZTestCurveRecord record = QZTestLine({3, 0, 1}, {0, 3, 1});
    record.form = QZTestCurveRecord::Form::ClassicalCircle;
    record.centre = {0, 0, 1};
    return record;
}

struct WireCase {
    const char* name;
    std::uint32_t version;
    bool withModel;
    double tolerance; // written from 6300
    // Used below 6300, where the stream holds a multiple instead of the tolerance itself. The
    // expected 0.02 from a count of 20 means that the model's value is 0.001.
    std::uint32_t count;
    bool reads;
    double expectedTolerance;
};

TEST(QZSingleWireBody, ReadsTheToleranceAndTheCurveIntoAWireEdge) {
    const WireCase cases[] = {
        {"6300: the tolerance as a Double", 6300, true, 0.05, 0, true, 0.05},
        {"6299: a count of the model's key-16 value", 6299, true, 0.0, 20, true, 0.02},
        {"6299 without a model file", 6299, false, 0.0, 20, false, 0.0},
    };
    for (const WireCase& c : cases) {
        // The tolerances are global and outlive a pass. Setting them to 1.0 first makes sure that
        // the values checked below come from this body and not from the row before.
        SetQZTolerances(1.0);
        PrcTestWriter writer;
        PutBasePart(writer);
        // The 6299 rows carry no tolerance of their own, so the encoder gets the expected value
        // together with the count that has to lead to it.
        PutQZSingleWireBody(writer, c.version, c.version >= 6300 ? c.tolerance : c.expectedTolerance, c.count,
                            QuarterArc());
        // Counts the bits of the whole body, for comparison with what the reader consumed.
        const std::uint64_t written = writer.GetBitCount();
        QZTestStream in(writer.Finish(), c.version);
        in.context.GetVersionRecord().legacy = c.version;
        KvModelFile model;
        // The model lives on the stack. This extra reference keeps the count from reaching zero,
        // and the model from being deleted, when a counted holder lets go of it.
        model.AddReference();
        if (c.withModel)
            in.reader.Begin(&in.context, &model);
        const KvHandleT<KvTopoContext> context(new KvTopoContext(3));
        // Has to be set before the read: the body takes its context from the reader, and the
        // context is where a successful read leaves its compressed-data mark.
        in.reader.SetCurrentTopoContext(context.Get());
        const KvHandleT<KvSingleWireBody> body(new KvSingleWireBody);

        ASSERT_EQ(ReadQZSingleWireBody(in.reader, body.Get()), c.reads) << c.name;
        EXPECT_EQ(QZCurveRecordList().GetCount(), 0u) << c.name << ": the records are released";
        // Checked ahead of the branch because the body has its context even when the read fails
        // later on.
        EXPECT_EQ(body->GetTopoContext(), context.Get()) << c.name;
        if (!c.reads) {
            EXPECT_EQ(body->GetWireEdge(), nullptr) << c.name;
            // The mark appears only after success; a failed body leaves the context as it was.
            EXPECT_EQ(context->IsFromCompressedData(), 0u) << c.name;
            continue;
        }
        EXPECT_EQ(in.Consumed(), written) << c.name;
        EXPECT_EQ(in.reader.GetStatus(), 0u) << c.name;
        EXPECT_NEAR(*GetQZTolerance(), c.expectedTolerance, 1e-15) << c.name;
        // The quantum is a hundredth of the tolerance: 0.05 gives 0.0005 and 0.02 gives 0.0002.
        EXPECT_NEAR(*GetQZQuantum(), c.expectedTolerance / 100, 1e-17) << c.name;
        EXPECT_NEAR(*GetQZVectorQuantum(), c.expectedTolerance / 100, 1e-17) << c.name;
        EXPECT_EQ(context->IsFromCompressedData(), 1u) << c.name;
        ASSERT_NE(body->GetWireEdge(), nullptr) << c.name;
        const KvgCurve* curve = body->GetWireEdge()->GetCurve();
        ASSERT_NE(curve, nullptr) << c.name;
        EXPECT_EQ(curve->GetClassId(), KvgCircle::kClassId) << c.name;
        KvgVector3d start, end;
        ASSERT_EQ(curve->GetEndPoints(start, end), kKvOk) << c.name;
        // The bound can be far below the quantum because the coordinates are whole numbers of
        // quanta: 3 is 6000 steps of 0.0005 or 15000 steps of 0.0002.
        EXPECT_LE((start - KvgVector3d{3, 0, 1}).Length(), 1e-12) << c.name;
        EXPECT_LE((end - KvgVector3d{0, 3, 1}).Length(), 1e-12) << c.name;
    }
}

TEST(QZSingleWireBody, ATopologyRecordOfType155IsReadAsACompressedWire) {
    // The file reader's road: the topology record's code, then the body as the compressed wire reader takes it.
    SetQZTolerances(1.0);
    PrcTestWriter w;
    PrcTopologyWriter t(w);
    t.New(155); // no base information
    // Only the behaviour character is written here, since the topology record above has already
    // stored the flag for absent base information; PutBasePart would write that flag twice.
    w.WriteCharacter(0);
    PutQZSingleWireBody(w, 6300, 0.04, 0, QuarterArc());
    w.WriteUnsignedInteger(77); // what follows the body stays unread
    HeadReader in(w, 6300);
    const KvHandleT<KvTopoContext> context(new KvTopoContext(3));
    // The topology road gets the context in two places, the serial data of the context helper and
    // the reader itself.
    in.context.GetContextHelper().BeginContextSerialData().SetTopoContext(context.Get());
    in.reader.SetCurrentTopoContext(context.Get());
    KvHandleT<KvTopoItem> item;
    ASSERT_TRUE(ReadTopologyItem(in.reader, item)) << in.reader.GetStatus();
    EXPECT_EQ(in.reader.GetStatus(), 0u);
    ASSERT_TRUE(item && item->IsKindOf(KvSingleWireBody::kClassId));
    const auto& body = static_cast<const KvSingleWireBody&>(*item);
    ASSERT_NE(body.GetWireEdge(), nullptr);
    const KvgCurve* curve = body.GetWireEdge()->GetCurve();
    ASSERT_NE(curve, nullptr);
    KvgVector3d start, end;
    ASSERT_EQ(curve->GetEndPoints(start, end), kKvOk);
    EXPECT_LE((start - KvgVector3d{3, 0, 1}).Length(), 1e-12);
    EXPECT_LE((end - KvgVector3d{0, 3, 1}).Length(), 1e-12);
    // Exact equality holds because from 6300 the tolerance is stored as a Double and taken over
    // without a multiplication.
    EXPECT_EQ(*GetQZTolerance(), 0.04);
    EXPECT_EQ(context->IsFromCompressedData(), 1u);
    EXPECT_EQ(QZCurveRecordList().GetCount(), 0u);
    std::uint32_t next = 0;
    // Reading 77 shows that the body ended on its last bit; one bit too many or too few would
    // shift this number.
    ASSERT_TRUE(in.reader.ReadUnsignedInteger(next));
    EXPECT_EQ(next, 77u);
}

TEST(QZSingleWireBody, FailuresOfTheBasePartAndOfTheRecord) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> put;
        std::uint32_t status;
    };
    const Case cases[] = {
        {"a body cut inside its base part", [](PrcTestWriter& w) { w.WriteBoolean(false); }, 1},
        {"a record whose presence bit is 0",
         [](PrcTestWriter& w) {
             // The base part is complete here, so the failure can only come from what follows it.
             PutBasePart(w);
             QZTestCurveRecord absent = QZTestLine({0, 0, 0}, {1, 0, 0});
             // In a wire body the single curve is required: a record marked absent fails the body
             // with status 1 instead of giving a body without an edge.
             absent.present = false;
             PutQZSingleWireBody(w, 6300, 0.01, 0, absent);
         },
         1},
    };
    for (const Case& c : cases) {
        PrcTestWriter writer;
        c.put(writer);
        // Format 6300 stores the tolerance itself, so these bodies need no model file to get as
        // far as the curve record.
        QZTestStream in(writer.Finish(), 6300);
        const KvHandleT<KvSingleWireBody> body(new KvSingleWireBody);
        EXPECT_FALSE(ReadQZSingleWireBody(in.reader, body.Get())) << c.name;
        EXPECT_EQ(in.reader.GetStatus(), c.status) << c.name;
        EXPECT_EQ(body->GetWireEdge(), nullptr) << c.name;
        EXPECT_EQ(QZCurveRecordList().GetCount(), 0u) << c.name;
    }
}

} // namespace
