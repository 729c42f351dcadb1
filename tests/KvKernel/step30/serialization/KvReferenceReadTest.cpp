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
            top->GetRows().push_back({ids[i], i});
            entities[i] = new KvProductOccurence;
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

TEST(KvReferenceRead, References) {
    enum class Target { None, First, Second, Topology };
    struct Row {
        const char* name;
        std::uint32_t version;
        bool withOwner;
        std::function<void(PrcTestWriter&)> write;
        int result;
        std::uint32_t status;
        Target target;
        std::int32_t kind; // of a topology target
        std::vector<std::uint32_t> indices;
        std::size_t pendingBodies;
    };
    const Row rows[] = {
        {"7045: a coedge is no reference",
         7045,
         false,
         [](PrcTestWriter& w) { w.WriteUnsignedInteger(147); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"7045: a face reference takes its kind from the type",
         7045,
         false,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(149);
             w.WriteBoolean(false);
         },
         1,
         0,
         Target::Topology,
         1000009,
         {},
         0},
        {"7045: a reference on an occurrence",
         7045,
         false,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(310);
             w.WriteBoolean(true);
             w.WriteUnsignedInteger(5);
         },
         1,
         0,
         Target::First,
         0,
         {},
         0},
        {"7046: kind 0 unknown to the schema",
         7046,
         false,
         [](PrcTestWriter& w) { w.WriteUnsignedInteger(0); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"7046: kind 206 without target",
         7046,
         false,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(206);
             w.WriteUnsignedInteger(146);
             w.WriteBoolean(false);
         },
         1,
         0,
         Target::Topology,
         1000006,
         {},
         0},
        {"same structure, registered",
         8137,
         false,
         [](PrcTestWriter& w) { WriteBaseReference(w, 310, nullptr, 5); },
         1,
         0,
         Target::First,
         0,
         {},
         0},
        {"registered later, no owner",
         8137,
         false,
         [](PrcTestWriter& w) { WriteBaseReference(w, 310, nullptr, 6); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"registered later, with an owner",
         8137,
         true,
         [](PrcTestWriter& w) { WriteBaseReference(w, 310, nullptr, 6); },
         1,
         0,
         Target::None,
         0,
         {},
         0},
        {"another type",
         8137,
         false,
         [](PrcTestWriter& w) { WriteBaseReference(w, 311, nullptr, 5); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"the other structure by its UUID",
         8137,
         false,
         [](PrcTestWriter& w) { WriteBaseReference(w, 310, &kSecond, 5); },
         1,
         0,
         Target::Second,
         0,
         {},
         0},
        {"the own structure by its UUID",
         8137,
         false,
         [](PrcTestWriter& w) { WriteBaseReference(w, 310, &kFirst, 5); },
         1,
         0,
         Target::First,
         0,
         {},
         0},
        {"an unknown UUID",
         8137,
         false,
         [](PrcTestWriter& w) { WriteBaseReference(w, 310, &kUnknown, 5); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"a face of the current structure waits for its body",
         8137,
         false,
         [](PrcTestWriter& w) {
             WriteTopologyReference(w, 149, nullptr, 2, 3, {7, 8});
         },
         1,
         0,
         Target::Topology,
         1000009,
         {7, 8},
         1},
        {"a face of another structure without that body",
         8137,
         false,
         [](PrcTestWriter& w) { WriteTopologyReference(w, 146, &kSecond, 1, 0, {4}); },
         1,
         0,
         Target::Topology,
         1000006,
         {4},
         0},
        {"a face of an unknown structure",
         8137,
         false,
         [](PrcTestWriter& w) { WriteTopologyReference(w, 149, &kUnknown, 1, 0, {4}); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"a count the stream cannot hold",
         8137,
         false,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(206);
             w.WriteUnsignedInteger(149);
             w.WriteBoolean(true);
             w.WriteBoolean(true);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0xFFFFFFFFu);
             w.WriteUnsignedInteger(1);
         },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"cut in the indices: no pending body is left",
         8137,
         false,
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(206);
             w.WriteUnsignedInteger(149);
             w.WriteBoolean(true);
             w.WriteBoolean(true);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(2);
             // One whole index, then a second that stops after its first group bit.
             w.WriteBits(0x1FF, 9);
             w.WriteBits(1, 1);
         },
         0,
         1,
         Target::None,
         0,
         {},
         0},
        {"an unknown kind that the schema does not know either",
         8137,
         false,
         [](PrcTestWriter& w) { w.WriteUnsignedInteger(999); },
         0,
         1,
         Target::None,
         0,
         {},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KernelErrorRecorder errors;
        TwoStructures file(row.version);
        PrcTestWriter w;
        row.write(w);
        Reading in(w, file);
        KvHandleT<KvProductOccurence> owner(new KvProductOccurence);
        KvPRCAllBase* target = reinterpret_cast<KvPRCAllBase*>(&file);
        const int result = ReadReference(&in.reader, row.withOwner ? owner.Get() : nullptr, target);
        KvHandle held(target); // a new topology item is handed out with count 0
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(in.reader.GetStatus(), row.status);
        EXPECT_EQ(result == 0, !errors.GetCodes().empty()) << "failures are reported";
        switch (row.target) {
        case Target::None:
            EXPECT_EQ(target, nullptr);
            break;
        case Target::First:
        case Target::Second:
            EXPECT_EQ(target, file.entities[row.target == Target::First ? 0 : 1].Get());
            EXPECT_EQ(held->GetReferenceCount(), 3u) << "registered entities are not counted by the read";
            break;
        case Target::Topology: {
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(target->IsKindOf(KvReferenceOnTopoItem::kClassId));
            auto* item = static_cast<KvReferenceOnTopoItem*>(target);
            EXPECT_EQ(item->GetReferenceCount(), 1u);
            EXPECT_EQ(item->GetTopologyKind(), row.kind);
            EXPECT_EQ(std::vector<std::uint32_t>(item->GetIndices().begin(), item->GetIndices().end()), row.indices);
            EXPECT_EQ(item->GetBody(), nullptr);
            break;
        }
        }
        const auto& pending = file.Current()->GetContextHelper().GetPendingBodies();
        ASSERT_EQ(pending.size(), row.pendingBodies);
        if (!pending.empty()) {
            EXPECT_EQ(pending[0].item, target);
        }
        EXPECT_TRUE(file.top->GetContextByIndex(1)->GetContextHelper().GetPendingBodies().empty());
    }
}

TEST(KvReferenceRead, PendingBodyOfTheCurrentStructure) {
    TwoStructures file(8137);
    PrcTestWriter w;
    WriteTopologyReference(w, 149, nullptr, 2, 3, {7, 8});
    Reading in(w, file);
    KvPRCAllBase* target = nullptr;
    ASSERT_EQ(ReadReference(&in.reader, nullptr, target), 1);
    KvHandle held(target);
    const auto& pending = file.Current()->GetContextHelper().GetPendingBodies();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].contextNumber, 2u);
    EXPECT_EQ(pending[0].bodyIndex, 3u);
    EXPECT_EQ(pending[0].item, target);
}

TEST(KvReferenceRead, IdentifierText) {
    const std::uint32_t words[6] = {0, 0, 0, 0, 310, 1};
    EXPECT_EQ(std::u16string(UniqueIdToText(words).GetText()), u"09b4050100");
}

} // namespace
