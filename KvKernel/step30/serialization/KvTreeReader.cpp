// The tree section (304), product occurrences (310) and part definitions (311).
#include "KvKernel/step30/serialization/KvTreeReader.h"

#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvPRCBaseReader.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"
#include "KvKernel/step30/serialization/KvProductOccurenceLinks.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

#include <memory>
#include <vector>

namespace {

// The fewest bits of one entry of the part-definition or occurrence list: its type code, a non-zero
// UnsignedInteger.
constexpr std::uint32_t kMinSlotEntryBits = 10;

bool ReadVector(KvDeserialization* reader, KvgVector3d& out) {
    return reader->ReadDouble(out.x) && reader->ReadDouble(out.y) && reader->ReadDouble(out.z);
}

// A list whose entries have no reader: only an empty one reads.
int ReadEmptyList(KvDeserialization* reader) {
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || count != 0)
        return KV_READ_FAIL(reader);
    return 1;
}

// A counted list whose entries of the type are read by read() (1 or 0); entries of other types are read past
// through the schema. 1 or 0.
template <class Read> int ReadListOfType(KvDeserialization* reader, std::uint32_t type, Read read) {
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || !reader->CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t entry = 0;
        if (!reader->ReadUnsignedInteger(entry))
            return KV_READ_FAIL(reader);
        if (!(entry == type ? read() : reader->ReadUnknownBySchema(entry) ? 1 : 0))
            return 0;
    }
    return 1;
}

// Views (type 501 each), appended to the owner's views in file order. 1 or 0.
template <class Owner> int ReadViewList(KvDeserialization* reader, Owner& owner) {
    return ReadListOfType(reader, KvView::kPRCType, [&] {
        KvHandleT<KvView> view(new KvView);
        if (!view->Read(reader))
            return 0;
        owner.AddView(view.Get());
        return 1;
    });
}

// Scene display parameters (type 741 each) kept by value. 1 or 0.
int ReadSceneDisplayParametersList(KvDeserialization* reader, std::vector<KvSceneDisplayParameters>& out) {
    return ReadListOfType(reader, KvSceneDisplayParameters::kPRCType, [&] {
        // Read under a handle, so that whatever registered it releases it; the occurrence keeps a copy.
        KvHandleT<KvSceneDisplayParameters> read(new KvSceneDisplayParameters);
        if (!read->Read(reader))
            return 0;
        out.push_back(*read);
        return 1;
    });
}

// Before version 7031: a list of lights and a list of cameras (type 741 entries read as camera records), both
// read and dropped. 1 or 0.
int ReadDroppedLightsAndCameras(KvDeserialization* reader) {
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || !reader->CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvLight> light;
        if (!ReadLight(reader, light))
            return 0;
    }
    return ReadListOfType(reader, KvSceneDisplayParameters::kPRCType, [&] {
        KvHandleT<KvCamera> camera(new KvCamera);
        return camera->Read(reader);
    });
}

// An index + 1 and, when given, where it lies: the same-file-structure flag and, when clear, the unique id of a
// file structure of the header. 1 or 0.
int ReadSubFileReference(KvDeserialization* reader, KvSerializationSubFileInformation& out) {
    std::uint32_t value = 0;
    if (!reader->ReadUnsignedInteger(value))
        return KV_READ_FAIL(reader);
    out.index = static_cast<std::int32_t>(value - 1);
    out.context = nullptr;
    if (value == 0)
        return 1;
    std::uint8_t same = 0;
    if (!reader->ReadBoolean(same))
        return KV_READ_FAIL(reader);
    KvFileStructureContext* context = reader->GetContext();
    if (same) {
        out.context = context;
        return 1;
    }
    KvUniqueId id;
    if (!ReadUniqueId(id, reader) || !context)
        return KV_READ_FAIL(reader);
    KvFileStructureContext* top = context->GetTopmost();
    const std::uint32_t index = top->FindFileStructureIndex(id);
    if (index == 0xFFFFFFFFu)
        return KV_READ_FAIL(reader);
    out.context = top->GetContextByIndex(static_cast<std::int32_t>(index));
    return out.context ? 1 : KV_READ_FAIL(reader);
}

// The location: type 202 or 207 read by its reader; another type read past through the schema leaves none.
int ReadLocation(KvDeserialization* reader, KvProductOccurence& occurrence) {
    std::uint32_t type = 0;
    if (!reader->ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    KvTransformation3d* location = nullptr;
    if (type == KvCartesianTransformation3d::kPRCType)
        location = new KvCartesianTransformation3d;
    else if (type == KvGeneralTransformation3d::kPRCType)
        location = new KvGeneralTransformation3d;
    else
        return reader->ReadUnknownBySchema(type) ? 1 : 0;
    // Nobody holds it yet (count 0): the occurrence adopts it once it is read.
    std::unique_ptr<KvTransformation3d> read(location);
    if (!location->Read(*reader))
        return KV_READ_FAIL(reader);
    occurrence.SetLocation(read.release());
    return 1;
}

int ReadEntityReferences(KvDeserialization* reader, KvProductOccurence& occurrence) {
    return ReadEntityReferenceList(reader,
                                   [&occurrence](KvStepEntityReference* r) { occurrence.AddEntityReference(r); });
}

int FailTree(KvFileStructureContext& context, KvDeserialization* reader) {
    ReleaseSlotLinks(context);
    return KV_READ_FAIL(reader);
}

// A failure of the slot lists: status 1 unless one is set, then the status is reported.
int FailTreeAndReport(KvFileStructureContext& context, KvDeserialization* reader) {
    FailTree(context, reader);
    reader->ReportStatus();
    return 0;
}

} // namespace

void ReleaseSlotLinks(KvFileStructureContext& context) {
    for (KvProductOccurenceLinks& slot : context.GetOccurrenceSlots())
        if (slot.occurrence)
            slot.occurrence->SetFather(nullptr);
}

int KvPartDefinition::Read(KvDeserialization* reader) {
    if (!KvStep::Read(reader))
        return 0;
    KvBoundingBox box;
    if (!ReadVector(reader, box.min) || !ReadVector(reader, box.max))
        return KV_READ_FAIL(reader);
    m_box = box;
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || !reader->CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_items.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandle item;
        if (!ReadRepresentationItem(reader, item))
            return KV_READ_FAIL(reader);
        if (item)
            AddRepresentationItem(static_cast<KvRepresentationItem*>(item.Get()), false);
    }
    KvPartDefinitionMarkupSerializationHelper markups(this);
    if (!markups.Read(reader) || !ReadViewList(reader, *this))
        return 0;
    if (!reader->ReadSchemaExtension(kPRCType) || !reader->SkipUserData())
        return KV_READ_FAIL(reader);
    return 1;
}

int KvProductOccurence::Read(KvDeserialization* reader) {
    KvFileStructureContext* context = reader->GetContext();
    if (!reader->GetModelFile() || !context)
        return KV_READ_FAIL(reader);
    if (!KvStep::Read(reader))
        return KV_READ_FAIL(reader);
    context->RegisterEntity(this);
    KvProductOccurenceLinks* links = context->GetCurrentOccurrenceLinks();
    if (!links || !ReadProductOccurenceLinks(*links, *this, reader))
        return KV_READ_FAIL(reader);

    const std::uint32_t version = reader->GetVersion();
    bool skipped = false;
    if (version >= 7043) {
        std::uint8_t skip = 0;
        if (!reader->ReadCharacter(skip))
            return KV_READ_FAIL(reader);
        skipped = (skip & 1) != 0;
        if (skipped)
            SetSkipFlag(true);
    }
    std::uint8_t unitFromCad = 0;
    double unit = 1.0;
    if (!reader->ReadBoolean(unitFromCad) || !reader->ReadDouble(unit))
        return KV_READ_FAIL(reader);
    auto* information = new KvProductInformationGeneric;
    information->SetUnit(unit);
    information->SetKeyFlags(4, unitFromCad != 0);
    SetProductInformation(information);
    if (version >= 7043) {
        std::uint8_t flags = 0;
        std::int32_t status = 0;
        if (!reader->ReadCharacter(flags) || !reader->ReadInteger(status))
            return KV_READ_FAIL(reader);
        SetProductLoadStatus(flags, static_cast<std::uint32_t>(status));
        if (skipped)
            SetSkipFlag(true);
    } else {
        std::uint8_t internal = 0;
        if (!reader->ReadBoolean(internal))
            return KV_READ_FAIL(reader);
        SetFlags(internal ? (GetFlags() | kFlagInternal) : (GetFlags() & ~kFlagInternal));
    }
    std::uint8_t hasLocation = 0;
    if (!reader->ReadBoolean(hasLocation))
        return KV_READ_FAIL(reader);
    if (hasLocation && !ReadLocation(reader, *this))
        return 0;
    if (!ReadEntityReferences(reader, *this))
        return 0;
    KvProductOccurenceMarkupSerializationHelper markups(this);
    if (!markups.Read(reader) || !ReadViewList(reader, *this))
        return 0;
    std::uint8_t hasEntityFilter = 0;
    if (!reader->ReadBoolean(hasEntityFilter))
        return KV_READ_FAIL(reader);
    if (hasEntityFilter) {
        KvHandleT<KvFilter> filter;
        if (!ReadFilterRecord(reader, filter))
            return 0;
        // The occurrence owns a copy; the filter read goes with its last holder (the entity index may keep it).
        if (filter)
            SetEntityFilter(new KvFilter(*filter));
    }
    std::uint32_t filterCount = 0;
    if (!reader->ReadUnsignedInteger(filterCount) || !reader->CheckCount(filterCount, 1))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < filterCount; ++i) {
        KvHandleT<KvFilter> filter;
        if (!ReadFilterRecord(reader, filter))
            return 0;
        if (filter)
            AddDisplayFilter(filter.Get());
    }
    if (version >= 7031) {
        if (!ReadSceneDisplayParametersList(reader, GetSceneDisplayParameters()))
            return 0;
    } else if (!ReadDroppedLightsAndCameras(reader)) {
        return 0;
    }
    if (!reader->ReadSchemaExtension(kPRCType) || !reader->SkipUserData())
        return KV_READ_FAIL(reader);
    return 1;
}

int ReadProductOccurenceLinks(KvProductOccurenceLinks& links, KvProductOccurence& occurrence,
                              KvDeserialization* reader) {
    KvFileStructureContext* context = reader->GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    std::uint32_t partValue = 0;
    if (!reader->ReadUnsignedInteger(partValue))
        return KV_READ_FAIL(reader);
    links.part.index = static_cast<std::int32_t>(partValue - 1);
    links.part.context = context;
    if (!ReadSubFileReference(reader, links.prototype) || !ReadSubFileReference(reader, links.externalData))
        return 0;
    std::uint32_t sonCount = 0;
    if (!reader->ReadUnsignedInteger(sonCount) || !reader->CheckCount(sonCount, 1))
        return KV_READ_FAIL(reader);
    links.sons.clear();
    links.sons.reserve(sonCount);
    for (std::uint32_t i = 0; i < sonCount; ++i) {
        std::uint32_t son = 0;
        if (!reader->ReadUnsignedInteger(son))
            return KV_READ_FAIL(reader);
        links.sons.push_back(son);
    }

    if (partValue != 0) {
        std::vector<KvProductOccurenceLinks>& parts = context->GetPartDefinitionSlots();
        if (partValue - 1 >= parts.size())
            return KV_READ_FAIL(reader);
        const KvProductOccurenceLinks& holder = parts[partValue - 1];
        occurrence.SetPart(holder.occurrence ? holder.occurrence->GetPart() : nullptr);
    }
    // Links resolve to occurrences read before; the occurrence itself already sits in its slot, and a link to it
    // would make every walk of the tree endless: such a link is none.
    if (!occurrence.GetPrototype() && links.prototype.index >= 0) {
        KvProductOccurence* prototype = nullptr;
        if (!ResolveOccurrenceReference(links.prototype, prototype))
            return KV_READ_FAIL(reader);
        occurrence.SetPrototype(prototype != &occurrence ? prototype : nullptr);
    }
    if (!occurrence.GetExternalData() && links.externalData.index >= 0) {
        KvProductOccurence* externalData = nullptr;
        if (!ResolveOccurrenceReference(links.externalData, externalData))
            return KV_READ_FAIL(reader);
        occurrence.SetExternalData(externalData != &occurrence ? externalData : nullptr);
    }
    std::vector<KvProductOccurenceLinks>& slots = context->GetOccurrenceSlots();
    for (std::uint32_t son : links.sons) {
        if (son >= slots.size())
            return KV_READ_FAIL(reader);
        KvProductOccurence* sonOccurrence = slots[son].occurrence.Get();
        occurrence.AddSon(sonOccurrence != &occurrence ? sonOccurrence : nullptr);
    }
    return 1;
}

int ResolveOccurrenceReference(const KvSerializationSubFileInformation& reference, KvProductOccurence*& out) {
    out = nullptr;
    if (!reference.context)
        return 0;
    const std::vector<KvProductOccurenceLinks>& slots = reference.context->GetOccurrenceSlots();
    const std::uint32_t index = static_cast<std::uint32_t>(reference.index);
    if (index < slots.size()) {
        out = slots[index].occurrence.Get();
        return 1;
    }
    return slots.empty() ? 1 : 0;
}

int ReadPartDefinitionRef(KvProductOccurenceLinks& slot, KvDeserialization* reader) {
    slot.occurrence = new KvProductOccurence;
    std::uint32_t type = 0;
    if (!reader->ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type != KvPartDefinition::kPRCType)
        return reader->ReadUnknownBySchema(type) ? 1 : 0;
    KvHandleT<KvPartDefinition> part(new KvPartDefinition);
    if (!part->Read(reader))
        return KV_READ_FAIL(reader);
    slot.occurrence->SetPart(part.Get());
    return 1;
}

int ReadProductOccurenceRef(KvProductOccurenceLinks& slot, KvDeserialization* reader) {
    KvFileStructureContext* context = reader->GetContext();
    std::uint32_t type = 0;
    if (!context || !reader->ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type != KvProductOccurence::kPRCType)
        return reader->ReadUnknownBySchema(type) ? 1 : 0;
    slot.occurrence = new KvProductOccurence;
    KvCurrentHelpersSave save;
    context->SetCurrentOccurrenceLinks(&slot, save);
    const int read = slot.occurrence->Read(reader);
    context->RestoreCurrentHelpers(save);
    return read;
}

int ReadTreeSectionContent(KvFileStructureTree& section, KvDeserialization* reader) {
    KvFileStructureContext* context = reader->GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    KvFileStructure* structure = context->GetDescriptor().fileStructure.Get();
    if (!structure || (section.GetOwner() && section.GetOwner() != structure))
        return KV_READ_FAIL(reader);

    std::uint32_t partCount = 0;
    if (!reader->ReadUnsignedInteger(partCount) || !reader->CheckCount(partCount, kMinSlotEntryBits))
        return FailTreeAndReport(*context, reader);
    std::vector<KvProductOccurenceLinks>& parts = context->GetPartDefinitionSlots();
    parts.clear();
    parts.resize(partCount);
    for (KvProductOccurenceLinks& slot : parts) {
        if (!ReadPartDefinitionRef(slot, reader))
            return FailTreeAndReport(*context, reader);
    }

    std::uint32_t occurrenceCount = 0;
    if (!reader->ReadUnsignedInteger(occurrenceCount) || !reader->CheckCount(occurrenceCount, kMinSlotEntryBits))
        return FailTreeAndReport(*context, reader);
    std::vector<KvProductOccurenceLinks>& slots = context->GetOccurrenceSlots();
    slots.clear();
    slots.resize(occurrenceCount);
    for (KvProductOccurenceLinks& slot : slots) {
        if (!ReadProductOccurenceRef(slot, reader))
            return FailTreeAndReport(*context, reader);
        if (reader->IsAborted()) {
            ReleaseSlotLinks(*context);
            return 0;
        }
    }

    if (!structure->Read(reader))
        return FailTree(*context, reader);
    KvgArrayOfHandle& roots = structure->GetRoots();
    if (occurrenceCount == 0) {
        roots.Append(KvHandle(new KvProductOccurence));
    } else {
        for (std::uint32_t root : context->GetDescriptor().rootIndices) {
            if (root >= occurrenceCount)
                return FailTree(*context, reader);
            if (KvProductOccurence* occurrence = slots[root].occurrence.Get())
                roots.Append(KvHandle(occurrence));
        }
    }
    // The face graphics of the topology contexts: the tree holds no topology context, so only an empty list reads.
    if (reader->GetVersion() < 7045 && !ReadEmptyList(reader))
        return FailTree(*context, reader);
    return 1;
}

void ReleaseTreeLinks(KvFileStructureContext& context) {
    ReleaseSlotLinks(context);
    for (std::uint32_t i = 0; i < context.GetChildCount(); ++i)
        ReleaseTreeLinks(*context.GetContextByIndex(static_cast<std::int32_t>(i)));
}

int FinishPartDefinition(KvProductOccurenceLinks& slot, KvDeserialization* reader) {
    KvPartDefinition* part = slot.occurrence ? slot.occurrence->GetPart() : nullptr;
    if (!part)
        return 0;
    if (KvInfoLoadFile* info = reader->GetLoadInfo()) {
        if (KvReadParameters* parameters = info->GetReadParameters())
            part->CreateProductTessellation(*parameters);
    } else if (KvProductTessellation* tessellation = part->GetProductTessellation()) {
        part->BuildEdgeTessellationMap(*tessellation);
    }
    return 1;
}
