// Test-only writing of tree entities (heads, items, occurrences, part definitions) and a reading context over them
// in a file of one or more file structures.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "support/PrcTestWriter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The head of an entity with graphics: no attributes, the name, the identifiers (CAD ones from 7043), the graphics
// record with layer and style none.
inline void WriteStepHead(PrcTestWriter& w, const std::string& name, std::uint32_t uniqueId,
                          std::uint32_t version = KvgSerialization::kCurrentVersion, std::uint16_t behaviour = 1) {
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
                             std::uint32_t version = KvgSerialization::kCurrentVersion) {
    WriteStepHead(w, name, uniqueId, version);
    w.WriteUnsignedInteger(systemPlusOne);
    w.WriteUnsignedInteger(tessellationPlusOne);
}

// An empty user-data block.
inline void WriteNoUserData(PrcTestWriter& w) {
    w.WriteUnsignedInteger(0);
}

// A complete B-rep model item with its type code, without body.
inline void WriteBrepModel(PrcTestWriter& w, const std::string& name, std::uint32_t uniqueId, bool closed = false,
                           std::uint32_t version = KvgSerialization::kCurrentVersion) {
    w.WriteUnsignedInteger(232);
    WriteItemContent(w, name, uniqueId, 0, 0, version);
    w.WriteBoolean(false);
    w.WriteBoolean(closed);
    WriteNoUserData(w);
}

// Product occurrences (310) as the tree section holds them.
namespace prctree {

// Where a prototype or external data lies: index + 1 (0 none), in this file structure or in another one.
struct Link {
    std::uint32_t plusOne = 0;
    const KvUniqueId* structure = nullptr;
};

struct OccurrenceDesc {
    std::string name;
    std::uint32_t partPlusOne = 0;
    Link prototype;
    Link externalData;
    std::vector<std::uint32_t> sons;
    bool location = false;
    std::uint8_t flags = 0;
    std::uint8_t skip = 0;
    // Writes the scene display parameters (from 7031) or the lights and cameras; unset: empty lists.
    std::function<void(PrcTestWriter&)> display;
};

inline OccurrenceDesc Occ(const std::string& name, std::uint32_t partPlusOne = 0, Link prototype = {},
                          Link externalData = {}, std::vector<std::uint32_t> sons = {}) {
    OccurrenceDesc layout;
    layout.name = name;
    layout.partPlusOne = partPlusOne;
    layout.prototype = prototype;
    layout.externalData = externalData;
    layout.sons = std::move(sons);
    return layout;
}

inline Link Here(std::uint32_t plusOne) {
    Link link;
    link.plusOne = plusOne;
    return link;
}

inline Link In(std::uint32_t plusOne, const KvUniqueId* structure) {
    Link link;
    link.plusOne = plusOne;
    link.structure = structure;
    return link;
}

inline void WriteLink(PrcTestWriter& w, const Link& link) {
    w.WriteUnsignedInteger(link.plusOne);
    if (link.plusOne == 0)
        return;
    w.WriteBoolean(link.structure == nullptr);
    if (link.structure)
        for (std::uint32_t word : link.structure->words)
            w.WriteUnsignedInteger(word);
}

inline void WriteOccurrence(PrcTestWriter& w, const OccurrenceDesc& o, std::uint32_t uniqueId, std::uint32_t version) {
    w.WriteUnsignedInteger(310);
    WriteStepHead(w, o.name, uniqueId, version);
    w.WriteUnsignedInteger(o.partPlusOne);
    WriteLink(w, o.prototype);
    WriteLink(w, o.externalData);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(o.sons.size()));
    for (std::uint32_t son : o.sons)
        w.WriteUnsignedInteger(son);
    if (version >= 7043)
        w.WriteCharacter(o.skip);
    w.WriteBoolean(false);
    w.WriteDouble(25.4);
    if (version >= 7043) {
        w.WriteCharacter(o.flags);
        w.WriteInteger(4);
    } else {
        w.WriteBoolean(o.flags != 0);
    }
    w.WriteBoolean(o.location);
    if (o.location) {
        w.WriteUnsignedInteger(202);
        w.WriteCharacter(KvCartesianTransformation3d::kTranslate);
        WriteVector(w, 1, 2, 3);
    }
    w.WriteUnsignedInteger(0); // entity references
    for (int list = 0; list < 4; ++list)
        w.WriteUnsignedInteger(0); // markup block
    w.WriteUnsignedInteger(0);     // views
    w.WriteBoolean(false);         // entity filter
    w.WriteUnsignedInteger(0);     // display filters
    if (o.display) {
        o.display(w);
    } else {
        w.WriteUnsignedInteger(0); // scene display parameters, or lights
        if (version < 7031)
            w.WriteUnsignedInteger(0); // cameras
    }
    WriteNoUserData(w);
}

} // namespace prctree

// A file of file structures with the given UUIDs (first words 0x10, 0x20, ...), each context with its secondary
// context and a KvFileStructure; the reader reads the written bits in structure `current`.
class TreeFile {
public:
    explicit TreeFile(std::uint32_t version = KvgSerialization::kCurrentVersion, std::uint32_t structures = 1) {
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
