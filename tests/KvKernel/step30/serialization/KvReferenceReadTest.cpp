/*
 * Writes small PRC bit streams and feeds them to ReadReference, then compares the result, the
 * reader status, the object handed out and the bodies left pending with a table of expectations. A
 * row's writer fills a PrcTestWriter, Reading turns the finished bits into a reader bound to the
 * first of two file structures, and TwoStructures supplies the entities a reference can resolve
 * to. The writer has to run before Reading is built, because Reading finishes it, and the file has
 * to exist before both use its context. A separate short test checks the text form of a unique id.
 */
#include "tests/support/KernelErrorRecorder.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"
#include "KvKernel/step30/serialization/KvUniqueIdText.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Sets words 0 and 3 only, so the three ids below differ at both places and a comparison that
// looks at one of them still tells them apart.
KvUniqueId Uuid(std::uint32_t w0, std::uint32_t w3) {
    KvUniqueId id;
    id.words[0] = w0;
    id.words[3] = w3;
    return id;
}

const KvUniqueId kFirst = Uuid(0x11, 1);
const KvUniqueId kSecond = Uuid(0x22, 2);
const KvUniqueId kUnknown = Uuid(0x33, 3);

// A file of two file structures, read in the first; occurrence 5 is registered in each.
class TwoStructures {
public:
    // Gives each child its identifier, version and index before its model file context is created.
    // The version decides which stream layout the reader expects, so it comes from the row under
    // test.
    explicit TwoStructures(std::uint32_t version) {
        top->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        const KvUniqueId ids[2] = {kFirst, kSecond};
        for (std::uint32_t i = 0; i < 2; ++i) {
            auto child = std::make_unique<KvFileStructureContext>();
            child->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
            child->GetDescriptor().fileStructure->SetIdentifier(ids[i]);
            child->GetVersionRecord().authoring = version;
            child->SetOwnIndex(static_cast<std::int32_t>(i));
            child->CreateModelFileContext();
            top->AddChild(std::move(child));
            // Maps the UUID to the index of its child. kUnknown gets no row, which is what makes a
            // lookup of it fail.
            top->GetRows().push_back({ids[i], i});
            entities[i] = new KvProductOccurence;
            // Both structures use the same unique id on purpose: only the choice of structure
            // decides which of the two occurrences a reference to id 5 finds.
            entities[i]->GetOrMakeNameInfo().ids.uniqueId = 5;
            top->GetContextByIndex(static_cast<std::int32_t>(i))->RegisterEntity(entities[i].Get());
        }
        top->SortRows();
    }
    KvFileStructureContext* Current() const { return top->GetContextByIndex(0); }

    std::unique_ptr<KvFileStructureContext> top = std::make_unique<KvFileStructureContext>();
    KvHandleT<KvProductOccurence> entities[2];
};

// A reading context over the written bits, bound to the first file structure.
struct Reading {
    Reading(PrcTestWriter& w, TwoStructures& file)
        : bytes(w.Finish()),
          reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
        reader.Begin(file.Current(), nullptr);
    }
    // Declared before the reader because members are initialised in declaration order and the
    // stream is built on the address and size of these bytes. They also have to outlive the
    // reader.
    std::vector<std::uint8_t> bytes;
    KvDeserialization reader;
};

void WriteUuid(PrcTestWriter& w, const KvUniqueId& id) {
    for (std::uint32_t word : id.words)
        w.WriteUnsignedInteger(word);
}

// A reference on a PRC base from version 7046.
void WriteBaseReference(PrcTestWriter& w, std::uint32_t type, const KvUniqueId* other, std::uint32_t id) {
    w.WriteUnsignedInteger(205);
    w.WriteUnsignedInteger(type);
    // True means the target is in the structure being read, and then no UUID follows. The UUID is
    // written only after a false flag.
    w.WriteBoolean(other == nullptr);
    if (other)
        WriteUuid(w, *other);
    w.WriteUnsignedInteger(id);
}

// A reference on a topology item from version 7046 that designates an item of a body.
void WriteTopologyReference(PrcTestWriter& w, std::uint32_t type, const KvUniqueId* other, std::uint32_t context,
                            std::uint32_t body, const std::vector<std::uint32_t>& indices) {
    w.WriteUnsignedInteger(206);
    w.WriteUnsignedInteger(type);
    // First flag: the reference has a target. Second flag: the target is in the same structure, as
    // in WriteBaseReference.
    w.WriteBoolean(true);
    w.WriteBoolean(other == nullptr);
    if (other)
        WriteUuid(w, *other);
    w.WriteUnsignedInteger(context);
    w.WriteUnsignedInteger(body);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(indices.size()));
    for (std::uint32_t i : indices)
        w.WriteUnsignedInteger(i);
}

using Writer = std::function<void(PrcTestWriter&)>;

// UnsignedIntegers, in order.
Writer Fields(std::vector<std::uint32_t> values) {
    // The values are captured by copy, since the writer runs long after the row that built it was
    // initialised.
    return [values](PrcTestWriter& w) {
        for (std::uint32_t v : values)
            w.WriteUnsignedInteger(v);
    };
}
Writer Then(Writer first, Writer second) {
    return [first, second](PrcTestWriter& w) {
        first(w);
        second(w);
    };
}
Writer Bits(std::uint32_t value, std::uint32_t n) {
    return [value, n](PrcTestWriter& w) { w.WriteBits(value, n); };
}
Writer Base(std::uint32_t type, const KvUniqueId* other, std::uint32_t id) {
    // The capture copies the pointer, not the id behind it. This holds because the ids passed in
    // are constants at namespace scope; the address of a local id would dangle by the time the
    // writer runs.
    return [=](PrcTestWriter& w) { WriteBaseReference(w, type, other, id); };
}
Writer Topology(std::uint32_t type, const KvUniqueId* other, std::vector<std::uint32_t> indices) {
    // Context 2 and body 3 are fixed here, and the checks on the pending body at the end of the
    // test expect just these two numbers.
    return [=](PrcTestWriter& w) { WriteTopologyReference(w, type, other, 2, 3, indices); };
}
// A topology reference of the current structure up to its index count: kind, type, has target, same structure.
Writer TopologyHead() {
    // The two set bits are the two flags, has target and same structure. Context 1 and body 0
    // follow, so the next integer in the stream is the index count.
    return Then(Fields({206, 149}), Then(Bits(0x3, 2), Fields({1, 0})));
}

enum class Target { None, First, Second, Topology };

// What one read has to produce. The number of pending bodies also enters the expected reference
// count of a topology item, as a waiting body holds one more reference.
struct Expected {
    int result;
    std::uint32_t status;
    Target target;
    std::int32_t kind; // of a topology target
    std::vector<std::uint32_t> indices;
    std::size_t pendingBodies;
};

TEST(KvReferenceRead, References) {
    struct Row {
        const char* name;
        std::uint32_t version;
        bool withOwner;
        Writer write;
        Expected expected;
    };
    // The rows for 7045 start directly with the type, such as 149 or 310, while those from 7046 on
    // put a kind, 205 or 206, in front. Id 6 is registered nowhere: without an owner the read
    // fails, with an owner it succeeds and the target stays null until later.
    const Row rows[] = {
        {"7045: a coedge is no reference", 7045, false, Fields({147}), {0, 1, Target::None, 0, {}, 0}},
        {"7045: a face reference takes its kind from the type",
         7045,
         false,
         Then(Fields({149}), Bits(0, 1)),
         {1, 0, Target::Topology, 1000009, {}, 0}},
        {"7045: a reference on an occurrence",
         7045,
         false,
         Then(Fields({310}), Then(Bits(1, 1), Fields({5}))),
         {1, 0, Target::First, 0, {}, 0}},
        {"7046: kind 0 unknown to the schema", 7046, false, Fields({0}), {0, 1, Target::None, 0, {}, 0}},
        {"7046: kind 206 without target",
         7046,
         false,
         Then(Fields({206, 146}), Bits(0, 1)),
         {1, 0, Target::Topology, 1000006, {}, 0}},
        {"same structure, registered", 8137, false, Base(310, nullptr, 5), {1, 0, Target::First, 0, {}, 0}},
        {"registered later, no owner", 8137, false, Base(310, nullptr, 6), {0, 1, Target::None, 0, {}, 0}},
        {"registered later, with an owner", 8137, true, Base(310, nullptr, 6), {1, 0, Target::None, 0, {}, 0}},
        {"another type", 8137, false, Base(311, nullptr, 5), {0, 1, Target::None, 0, {}, 0}},
        {"the other structure by its UUID", 8137, false, Base(310, &kSecond, 5), {1, 0, Target::Second, 0, {}, 0}},
        {"the own structure by its UUID", 8137, false, Base(310, &kFirst, 5), {1, 0, Target::First, 0, {}, 0}},
        {"an unknown UUID", 8137, false, Base(310, &kUnknown, 5), {0, 1, Target::None, 0, {}, 0}},
        {"a face of the current structure waits for its body",
         8137,
         false,
         Topology(149, nullptr, {7, 8}),
         {1, 0, Target::Topology, 1000009, {7, 8}, 1}},
        {"an edge of another structure without that body",
         8137,
         false,
         Topology(146, &kSecond, {4}),
         {1, 0, Target::Topology, 1000006, {4}, 0}},
        {"a face of an unknown structure", 8137, false, Topology(149, &kUnknown, {4}), {0, 1, Target::None, 0, {}, 0}},
        {"an index count the stream cannot hold",
         8137,
         false,
         Then(TopologyHead(), Fields({0xFFFFFFFFu, 1})),
         {0, 1, Target::None, 0, {}, 0}},
        // One whole index, then a second that stops after its first group bit.
        {"cut in the indices: no pending body is left",
         8137,
         false,
         Then(TopologyHead(), Then(Fields({2}), Then(Bits(0x1FF, 9), Bits(1, 1)))),
         {0, 1, Target::None, 0, {}, 0}},
        {"a kind unknown to the reader and the schema", 8137, false, Fields({999}), {0, 1, Target::None, 0, {}, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Expected& e = row.expected;
        // Has to exist before the read, so that it sees the errors the read reports.
        KernelErrorRecorder errors;
        TwoStructures file(row.version);
        PrcTestWriter w;
        row.write(w);
        Reading in(w, file);
        KvHandleT<KvProductOccurence> owner(new KvProductOccurence);
        // Starts as a non-null pointer, so the null check of the Target::None rows shows that the
        // read itself cleared it.
        KvPRCAllBase* target = reinterpret_cast<KvPRCAllBase*>(&file);
        const int result = ReadReference(in.reader, row.withOwner ? owner.Get() : nullptr, target);
        KvHandle held(target); // a new topology item is handed out with count 0
        EXPECT_EQ(result, e.result);
        EXPECT_EQ(in.reader.GetStatus(), e.status);
        EXPECT_EQ(result == 0, !errors.GetCodes().empty()) << "failures are reported";
        switch (e.target) {
        case Target::None:
            // Covers the failures and also the successful row with an owner, where the entity is
            // not registered yet.
            EXPECT_EQ(target, nullptr);
            break;
        case Target::First:
        case Target::Second:
            EXPECT_EQ(target, file.entities[e.target == Target::First ? 0 : 1].Get());
            // Three references: the one in file.entities, the one taken at registration, and held.
            EXPECT_EQ(held->GetReferenceCount(), 3u) << "registered entities are not counted by the read";
            break;
        case Target::Topology: {
            ASSERT_NE(target, nullptr);
            // Has to pass before the cast below, which does no check of its own.
            ASSERT_TRUE(target->IsKindOf(KvReferenceOnTopoItem::kClassId));
            auto* item = static_cast<KvReferenceOnTopoItem*>(target);
            // The caller's reference, and the pending body's while it waits.
            EXPECT_EQ(item->GetReferenceCount(), 1u + e.pendingBodies);
            EXPECT_EQ(item->GetTopologyKind(), e.kind);
            EXPECT_EQ(std::vector<std::uint32_t>(item->GetIndices().begin(), item->GetIndices().end()), e.indices);
            EXPECT_EQ(item->GetBody(), nullptr);
            break;
        }
        }
        // Waiting bodies are kept in the structure being read. The edge in the second structure
        // expects 0 here, and the check on context 1 shows that it was not queued there either.
        const auto& pending = file.Current()->GetContextHelper().GetPendingBodies();
        ASSERT_EQ(pending.size(), e.pendingBodies);
        if (!pending.empty()) {
            EXPECT_EQ(pending[0].item, target);
            EXPECT_EQ(pending[0].contextNumber, 2u);
            EXPECT_EQ(pending[0].bodyIndex, 3u);
        }
        EXPECT_TRUE(file.top->GetContextByIndex(1)->GetContextHelper().GetPendingBodies().empty());
    }
}

TEST(KvReferenceRead, IdentifierText) {
    // An unsigned integer is stored as groups of a set bit and eight value bits, closed by a zero
    // bit. The four zeros take 4 bits, 310 needs two groups and takes 19, and 1 takes 10. That
    // makes 33 bits, filled up to 5 bytes, hence ten hex digits.
    const std::uint32_t words[6] = {0, 0, 0, 0, 310, 1};
    EXPECT_EQ(std::u16string(UniqueIdToText(words).GetText()), u"09b4050100");
}

} // namespace
