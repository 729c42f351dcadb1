// Record kinds from the stream, the class ids and is-a sets of the compressed reader's records, the creation of
// face records by kind, the record lists and the attribute-array factory.
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTestStream.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvgArrayOfSingleModellerAttribute.h"
#include "KvKernel/step30/serialization/qz/KvQZBSplineHermiteCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZCompositeCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZCurveReading.h"
#include "KvKernel/step30/serialization/qz/KvQZFace.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"
#include "KvKernel/step30/serialization/qz/KvQZLineUpPointsCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordKind.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

// Checks how the compressed reader tells records apart and manages them. Kinds are decoded from
// hand-written bits and from the test encoder, then fed to the curve and face entry points, which
// have to refuse those without a record class. The record classes are compared by class id and
// is-a set, and their link to a target is tested. The later tests cover ownership, through the
// shared record lists and through a face's linked object, then face markers and the
// attribute-array factory. The record lists are state shared between tests, so a test that
// registers records has to release them before it ends.
TEST(QZRecordKinds, KindsFromHandWrittenBits) {
    struct Case {
        // The codes have two lengths. A first bit of 1 starts a three-bit code, except that 111
        // takes two more bits; a first bit of 0 is followed by four more. So 101 is 1001102 after
        // three bits, while 11101 is 1001105 after five.
        const char* bits;
        bool reads;
        std::uint32_t kind;
        std::uint64_t consumed;
    };
    const Case cases[] = {
        {"10", true, 1001101, 3},    {"101", true, 1001102, 3},   {"110", true, 1001104, 3},
        {"11100", true, 1001103, 5}, {"11101", true, 1001105, 5}, {"11110", true, 1001106, 5},
        {"11111", false, 0, 5},      {"00000", true, 1001148, 5}, {"00001", true, 1001149, 5},
        {"00010", true, 1001111, 5}, {"00111", true, 1001119, 5}, {"01000", true, 1001121, 5},
        {"01101", true, 1001129, 5}, {"01110", true, 1001131, 5}, {"01111", true, 1001130, 5},
    };
    for (const Case& c : cases) {
        // The padding supplies the bits after a short code. The row "10" relies on it: its third
        // bit is the first padding zero, so the code read is 100 and the count is 3.
        QZTestStream in(QZTestHandBits(std::string(c.bits) + "000"));
        // 7 is no record kind, so finding it again after the invalid code 11111 shows that a
        // failed read leaves the output alone.
        std::uint32_t kind = 7;
        EXPECT_EQ(ReadQZRecordKind(in.qz, kind), c.reads) << c.bits;
        EXPECT_EQ(kind, c.reads ? c.kind : 7u) << c.bits;
        // The invalid code is consumed as well: all five bits of 11111 are gone although the read
        // fails.
        EXPECT_EQ(in.Consumed(), c.consumed) << c.bits;
    }
    // Every kind the encoder knows reads back.
    for (std::uint32_t kind : {1001101u, 1001102u, 1001103u, 1001104u, 1001105u, 1001106u, 1001111u, 1001112u,
                               1001113u, 1001114u, 1001115u, 1001119u, 1001121u, 1001122u, 1001123u, 1001124u,
                               1001125u, 1001129u, 1001130u, 1001131u, 1001148u, 1001149u}) {
        // The round trip also covers kinds absent from the table above, such as 1001112 to 1001115
        // and 1001122 to 1001125.
        PrcTestWriter writer;
        PutQZRecordKind(writer, kind);
        QZTestStream in(writer.Finish());
        std::uint32_t read = 0;
        ASSERT_TRUE(ReadQZRecordKind(in.qz, read)) << kind;
        EXPECT_EQ(read, kind);
    }
    QZTestStream cut(QZTestHandBits("1"));
    // A length of 0 over the same bytes leaves no bit to read, so the failure comes from the end
    // of the data and not from a bad code.
    cut.reader.GetStream()->SetBuffer(cut.bytes.data(), 0);
    std::uint32_t kind = 0;
    EXPECT_FALSE(ReadQZRecordKind(cut.qz, kind));
}

TEST(QZRecordKinds, KindsWithoutARecordClassFailCreationWithStatusOne) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> put;
        // Selects the entry point. A curve record begins with a presence bit, hence the
        // WriteBoolean(true) in the curve rows; CreateQZFace starts directly at the kind, so the
        // face rows write none.
        bool face; // CreateQZFace, else ReadQZCurve
    };
    const Case cases[] = {
        {"curve kind 1001103",
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             // 1001103 decodes properly, as the first test shows, so the refusal has to come from
             // the step that picks a record class for the kind.
             PutQZRecordKind(w, 1001103);
         },
         false},
        {"curve kind 1001106",
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             PutQZRecordKind(w, 1001106);
         },
         false},
        {"a face kind as a curve",
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             PutQZRecordKind(w, 1001121);
         },
         false},
        {"the invalid curve code",
         [](PrcTestWriter& w) {
             w.WriteBoolean(true);
             // Unlike the other curve rows, this one already fails while the kind is decoded; the
             // caller sees the same status 1.
             PutQZInvalidCurveKind(w);
         },
         false},
        {"end of loop as a face", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001148); }, true},
        {"end of face as a face", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001149); }, true},
        {"face kind 1001130", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001130); }, true},
        {"a curve kind as a face", [](PrcTestWriter& w) { PutQZRecordKind(w, 1001101); }, true},
    };
    for (const Case& c : cases) {
        PrcTestWriter writer;
        c.put(writer);
        // The vectors leave data behind the kind. Without them a stream that simply ran out could
        // also end in a failure and hide a kind that was wrongly accepted.
        PutQZVector(writer, KvgVector3d{}, 40, 1.0);
        PutQZVector(writer, KvgVector3d{}, 40, 1.0);
        QZTestStream in(writer.Finish());
        bool ok = true;
        if (c.face) {
            std::uint8_t orientation = 0;
            ok = CreateQZFace(in.qz, nullptr, nullptr, orientation);
        } else {
            KvHandleT<KvgCurve> curve;
            ok = ReadQZCurve(in.qz, curve);
            EXPECT_TRUE(curve.IsNull()) << c.name;
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(in.reader.GetStatus(), 1u) << c.name;
        // A record registered before the kind was refused would stay in the shared list and show
        // up here. The check also needs the lists to be empty when the test starts.
        EXPECT_EQ(QZCurveRecordList().GetCount(), 0u) << c.name << ": nothing was created";
        EXPECT_EQ(QZFaceRecordList().GetCount(), 0u) << c.name;
    }
}

TEST(QZRecordClasses, ClassIdsAndIsASets) {
    struct Case {
        std::function<KvTarget*()> make;
        std::uint32_t id;
        std::set<std::uint32_t> kinds; // ids other than its own that it is
        int iso;                       // -1 for a curve record
    };
    const std::set<std::uint32_t> curve = {1001150, 1000040};
    const std::set<std::uint32_t> face = {1001142, 1000040};
    // The set is taken by value, so the additions go into a copy and the shared curve and face
    // sets stay as they are for the other rows.
    const auto with = [](std::set<std::uint32_t> s, std::initializer_list<std::uint32_t> more) {
        s.insert(more);
        return s;
    };
    const Case cases[] = {
        {[] { return new KvQZLine; }, 1001101, curve, -1},
        {[] { return new KvQZClassicalCircle; }, 1001155, with(curve, {1001102}), -1},
        {[] { return new KvQZSameVerticesCircle; }, 1001157, with(curve, {1001102, 1001155}), -1},
        {[] { return new KvQZLineUpPointsCircle; }, 1001156, with(curve, {1001102}), -1},
        {[] { return new KvQZBSplineHermiteCurve; }, 1001104, curve, -1},
        {[] { return new KvQZCompositeCurve; }, 1001105, curve, -1},
        {[] { return new KvQZIsoPlane; }, 1001111, with(face, {1001161}), 1},
        {[] { return new KvQZAnaPlane; }, 1001121, with(face, {1001161}), 0},
        {[] { return new KvQZIsoCylinder; }, 1001112, with(face, {1001162}), 1},
        {[] { return new KvQZAnaCylinder; }, 1001122, with(face, {1001162}), 0},
        {[] { return new KvQZIsoTorus; }, 1001113, with(face, {1001163}), 1},
        {[] { return new KvQZAnaTorus; }, 1001123, with(face, {1001163}), 0},
        {[] { return new KvQZIsoSphere; }, 1001114, with(face, {1001164}), 1},
        {[] { return new KvQZAnaSphere; }, 1001124, with(face, {1001164}), 0},
        {[] { return new KvQZIsoCone; }, 1001115, with(face, {1001165}), 1},
        {[] { return new KvQZAnaCone; }, 1001125, with(face, {1001165}), 0},
        {[] { return new KvQZIsoBSplineSurface; }, 1001119, with(face, {1001169}), 1},
        {[] { return new KvQZAnaBSplineSurface; }, 1001129, with(face, {1001169}), 0},
        {[] { return new KvQZAnaGenericFace; }, 1001131, with(face, {1001170}), 0},
    };
    // Every id of the tree, the kernel bases' ids and 0.
    std::set<std::uint32_t> probes = {0,       1000001, 1000041, 1001102, 1001142, 1001150, 1001155, 1001161, 1001162,
                                      1001163, 1001164, 1001165, 1001169, 1001170, 1000040, 1001130, 1001103};
    // With the records' own ids added, each record is also probed with the ids of all the others,
    // so a plane that claimed to be a cylinder would be caught.
    for (const Case& c : cases)
        probes.insert(c.id);
    for (const Case& c : cases) {
        // These records are not registered in a record list, so the unique_ptr is their sole owner
        // and deletes them at the end of the pass.
        std::unique_ptr<KvTarget> record(c.make());
        EXPECT_EQ(record->GetClassId(), c.id);
        EXPECT_EQ(record->GetPRCType(), 0u) << c.id;
        EXPECT_EQ(record->GetTarget(), nullptr) << c.id;
        for (std::uint32_t probe : probes) {
            // Both directions count: a missing is-a and a surplus one fail alike. Probe 1001155
            // has to be true for 1001155 and 1001157 but false for 1001156, which shares only
            // 1001102 and the curve ids with them.
            const bool expected = probe == c.id || c.kinds.count(probe) != 0;
            EXPECT_EQ(record->IsKindOf(probe), expected) << c.id << " is-a " << probe;
        }
        if (c.iso >= 0) {
            // The cast is valid only for face records. The -1 of the curve rows keeps them out of
            // this branch, so a new curve row has to keep that value.
            EXPECT_EQ(static_cast<KvQZFace*>(record.get())->IsIso(), c.iso == 1) << c.id;
        }
    }
}

TEST(QZRecordClasses, ATargetIsSetOnce) {
    KvQZLine record;
    // No co-edge lives at these addresses; they are only compared. The test therefore depends on
    // SetTarget storing the pointer without touching the object behind it.
    auto* first = reinterpret_cast<KvCoEdge*>(0x1000);
    auto* second = reinterpret_cast<KvCoEdge*>(0x2000);
    EXPECT_TRUE(record.SetTarget(first));
    // The second call reports false and keeps the first target, so a caller has to check the
    // result to know whether its co-edge was taken.
    EXPECT_FALSE(record.SetTarget(second));
    EXPECT_EQ(record.GetTarget(), first);
}

// A line record that tells when it is destroyed.
struct WatchedLine : KvQZLine {
    explicit WatchedLine(int& deaths) : deaths(deaths) {}
    ~WatchedLine() override { ++deaths; }
    // A reference to the test's own counter, which has to outlive the record because the
    // destructor writes to it.
    int& deaths;
};

TEST(QZRecordLists, ReleaseDeletesListedRecordsWhateverTheirCount) {
    int deaths = 0;
    auto* held = new WatchedLine(deaths);
    // The two references are never given back. One record with them and one without show that the
    // release does not wait for a count to drop.
    held->AddReference();
    held->AddReference();
    RegisterQZCurveRecord(held);
    RegisterQZCurveRecord(new WatchedLine(deaths));
    // Both pointers are dead after this call, held included, and the test must not delete them
    // itself.
    ReleaseQZRecords();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(QZCurveRecordList().GetCount(), 0u);
    EXPECT_EQ(QZFaceRecordList().GetCount(), 0u);
}

TEST(QZRecordLists, LinkedRecordsAndFaceMarkers) {
    const KvHandleT<KvFace> face(new KvFace);
    EXPECT_EQ(GetQZLinkedRecord(nullptr), nullptr);
    EXPECT_EQ(GetQZLinkedRecord(face.Get()), nullptr);
    auto* record = new KvQZAnaPlane;
    // The raw pointer is handed to the face's link, which takes the one reference checked below.
    SetLinkedObject(face.Get(), record);
    EXPECT_EQ(GetQZLinkedRecord(face.Get()), record);
    EXPECT_EQ(record->GetReferenceCount(), 1u) << "the link owns the record";
    // Clearing the link gives up the only reference, so record must not be used from here on.
    SetLinkedObject(face.Get(), nullptr);
    EXPECT_EQ(GetQZLinkedRecord(face.Get()), nullptr);

    const std::uint32_t value = 42;
    // A null value is allowed: it still adds a marker, only without an integer. The next call adds
    // a second marker and does not replace this one.
    EXPECT_EQ(AddQZFaceMarker(face.Get(), nullptr), 0);
    EXPECT_EQ(AddQZFaceMarker(face.Get(), &value), 0);
    ASSERT_NE(face->GetAdditionalDataList(), nullptr);
    std::vector<KvgAdditionalDataHandle> markers;
    for (std::uint32_t i = 0; i < face->GetAdditionalDataList()->GetCount(); ++i) {
        const KvgAdditionalDataHandle data = face->GetAdditionalDataAt(static_cast<int>(i));
        // Other data may hang on the face too, so the markers are picked out by their type id.
        if (data && data->GetTypeId() == 109)
            markers.push_back(data);
    }
    ASSERT_EQ(markers.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const KvgAdditionalDataHandle& marker = markers[i];
        EXPECT_TRUE(marker->GetCopyFlag());
        auto& types = static_cast<KvgAdditionalDataBaseTypes&>(*marker);
        ASSERT_EQ(types.GetBytes().GetCount(), 1u);
        EXPECT_EQ(types.GetBytes()[0], 73u);
        // The markers come in the order they were added: index 0 is the one without a value, index
        // 1 holds the 42.
        EXPECT_EQ(types.GetIntegers().GetCount(), i == 0 ? 0u : 1u);
    }
    EXPECT_EQ(static_cast<KvgAdditionalDataBaseTypes&>(*markers[1]).GetIntegers()[0], 42);
}

TEST(QZModellerAttributes, CreateSizesAndCopies) {
    KvSingleModellerAttribute source[2];
    source[0].SetType(kKvAttributeInteger);
    source[0].SetInteger(5);
    source[1].SetType(kKvAttributeDouble);
    source[1].SetDouble(2.5);

    KvgArrayOfSingleModellerAttribute empty;
    // The array starts with one element so that Create with size 0 has something to discard. A
    // source is passed as well, to show that the size decides and not the pointer.
    empty.Append(source[0]);
    KvgArrayOfSingleModellerAttribute::Create(empty, 0, source);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.GetCapacity(), 0u);
    EXPECT_EQ(empty.GetData(), nullptr);

    KvgArrayOfSingleModellerAttribute copied;
    KvgArrayOfSingleModellerAttribute::Create(copied, 2, source);
    ASSERT_EQ(copied.GetCount(), 2u);
    // The capacity matches the requested size exactly, with no room to grow.
    EXPECT_EQ(copied.GetCapacity(), 2u);
    EXPECT_EQ(copied[0].GetInteger(), 5);
    EXPECT_EQ(copied[1].GetDouble(), 2.5);

    KvgArrayOfSingleModellerAttribute fresh;
    // Without a source the elements are still constructed, so the last of the three reads as
    // integer 0 and not as leftover memory.
    KvgArrayOfSingleModellerAttribute::Create(fresh, 3, nullptr);
    ASSERT_EQ(fresh.GetCount(), 3u);
    EXPECT_EQ(fresh[2].GetInteger(), 0);
}

} // namespace
