// Test-only writing of tree entities (heads, items, occurrences, part definitions) and a reading context over them
// in a file of one or more file structures.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "support/PrcTestWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The head of an entity with graphics: no attributes, the name, the identifiers (CAD ones from 7043), the graphics
// record with layer and style none.
inline void WriteStepHead(PrcTestWriter& w, const std::string& name, std::uint32_t uniqueId,
                          std::uint32_t version = 8137, std::uint16_t behaviour = 1) {
    w.WriteUnsignedInteger(0);
    w.WriteName(name);
    if (version >= 7043) {
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
    }
    w.WriteUnsignedInteger(uniqueId);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    // One behaviour byte of the old form below 7031.
    w.WriteCharacter(static_cast<std::uint8_t>(behaviour));
    if (version >= 7031)
        w.WriteCharacter(static_cast<std::uint8_t>(behaviour >> 8));
}

// The content every item starts with.
inline void WriteItemContent(PrcTestWriter& w, const std::string& name, std::uint32_t uniqueId,
                             std::uint32_t systemPlusOne = 0, std::uint32_t tessellationPlusOne = 0,
                             std::uint32_t version = 8137) {
    WriteStepHead(w, name, uniqueId, version);
    w.WriteUnsignedInteger(systemPlusOne);
    w.WriteUnsignedInteger(tessellationPlusOne);
}

// An empty user-data block.
inline void WriteNoUserData(PrcTestWriter& w) {
    w.WriteUnsignedInteger(0);
}

inline void WriteVector(PrcTestWriter& w, double x, double y, double z) {
    w.WriteDouble(x);
    w.WriteDouble(y);
    w.WriteDouble(z);
}

// A complete B-rep model item with its type code, without body.
inline void WriteBrepModel(PrcTestWriter& w, const std::string& name, std::uint32_t uniqueId, bool closed = false,
                           std::uint32_t version = 8137) {
    w.WriteUnsignedInteger(232);
    WriteItemContent(w, name, uniqueId, 0, 0, version);
    w.WriteBoolean(false);
    w.WriteBoolean(closed);
    WriteNoUserData(w);
}

// A file of file structures with the given UUIDs (first words 0x10, 0x20, ...), each context with its secondary
// context and a KvFileStructure; the reader reads the written bits in structure `current`.
class TreeFile {
public:
    explicit TreeFile(std::uint32_t version = 8137, std::uint32_t structures = 1) {
        top->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        top->CreateModelFileContext();
        for (std::uint32_t i = 0; i < structures; ++i) {
            auto child = std::make_unique<KvFileStructureContext>();
            child->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
            child->GetDescriptor().fileStructure->SetIdentifier(StructureId(i));
            child->GetVersionRecord().authoring = version;
            child->SetOwnIndex(static_cast<std::int32_t>(i));
            child->CreateModelFileContext();
            top->AddChild(std::move(child));
            top->GetRows().push_back({StructureId(i), i});
        }
        top->SortRows();
    }
    ~TreeFile() {
        // Sons and fathers hold each other: clear the fathers so that everything read is released.
        for (std::uint32_t i = 0; i < top->GetChildCount(); ++i)
            for (KvProductOccurenceLinks& slot : Context(i)->GetOccurrenceSlots())
                if (slot.occurrence)
                    slot.occurrence->SetFather(nullptr);
    }

    static KvUniqueId StructureId(std::uint32_t i) {
        KvUniqueId id;
        id.words[0] = 0x10 * (i + 1);
        id.words[3] = i + 1;
        return id;
    }
    KvFileStructureContext* Context(std::uint32_t i) const { return top->GetContextByIndex(static_cast<int>(i)); }

    // Binds a reader over the writer's bits to structure `current`.
    void Start(PrcTestWriter& w, std::uint32_t current = 0) {
        bytes = w.Finish();
        reader = std::make_unique<KvDeserialization>(
            new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        reader->Begin(Context(current), modelFile.Get());
    }
    std::uint64_t Consumed() const { return bytes.size() * 8 - reader->GetStream()->GetRemainingBitsBound(); }

    std::unique_ptr<KvFileStructureContext> top = std::make_unique<KvFileStructureContext>();
    KvHandleT<KvModelFile> modelFile{new KvModelFile};
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<KvDeserialization> reader;
};
