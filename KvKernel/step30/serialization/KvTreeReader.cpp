// The tree section (304), product occurrences (310) and part definitions (311).
#include "KvKernel/step30/serialization/KvTreeReader.h"
#include "KvKernel/step30/serialization/KvTypedEntryReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvPRCBaseReader.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"
#include "KvKernel/step30/serialization/KvProductOccurenceLinks.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

#include <memory>
#include <vector>

namespace {

// The fewest bits of one entry of the part-definition or occurrence list: its type code, a non-zero
// UnsignedInteger.
constexpr std::uint32_t kMinSlotEntryBits = 10;

[[nodiscard]] bool ReadVector(KvDeserialization& reader, KvgVector3d& out) {
    return reader.ReadDouble(out.x) && reader.ReadDouble(out.y) && reader.ReadDouble(out.z);
}

// A counted list whose entries of the type are read by read(); entries of other types are read past through the
// schema.
template <class Read> [[nodiscard]] bool ReadListOfType(KvDeserialization& reader, std::uint32_t type, Read read) {
    // The count is checked against the least size of an entry, here one bit, before the loop
    // relies on it.
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    // Each entry is there; its own failure, or a failed read past it, stands as it is.
    constexpr KvTypedEntryForm kListEntry{/*presentBit=*/false, /*reportReadPast=*/false};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadTypedEntry(reader, kListEntry, type, read))
            return false;
    }
    return true;
}

// Views (type 501 each), appended to the owner's views in file order. true or false.
template <class Owner> [[nodiscard]] bool ReadViewList(KvDeserialization& reader, Owner& owner) {
    return ReadListOfType(reader, KvView::kPRCType, [&] {
        KvHandleT<KvView> view(new KvView);
        if (!view->Read(reader))
            return false;
        // The view joins the owner only after its whole record is read, so a failed read adds
        // nothing for that entry.
        owner.AddView(view.Get());
        return true;
    });
}

// Scene display parameters (type 741 each) kept by value. true or false.
[[nodiscard]] bool ReadSceneDisplayParametersList(KvDeserialization& reader,
                                                  std::vector<KvSceneDisplayParameters>& out) {
    return ReadListOfType(reader, KvSceneDisplayParameters::kPRCType, [&] {
        // Read under a handle, so that whatever registered it releases it; the occurrence keeps a copy.
        KvHandleT<KvSceneDisplayParameters> read(new KvSceneDisplayParameters);
        if (!read->Read(reader))
            return false;
        out.push_back(*read);
        return true;
    });
}

// Before version 7031: a list of lights and a list of cameras (type 741 entries read as camera records), both
// read and dropped. true or false.
[[nodiscard]] bool ReadDroppedLightsAndCameras(KvDeserialization& reader) {
    // The results are dropped, but the records must still be read in full: the fields behind them
    // follow directly in the stream. Each light handle lives for one turn of the loop.
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvLight> light;
        if (!ReadLight(reader, light))
            return false;
    }
    return ReadListOfType(reader, KvSceneDisplayParameters::kPRCType, [&] {
        KvHandleT<KvCamera> camera(new KvCamera);
        return camera->Read(reader);
    });
}

// An index + 1 and, when given, where it lies: the same-file-structure flag and, when clear, the unique id of a
// file structure of the header. true or false.
[[nodiscard]] bool ReadSubFileReference(KvDeserialization& reader, KvSerializationSubFileInformation& out) {
    // The stored value is the index plus one, with 0 for no reference. A value of 5 gives index 4
    // and is followed by the same-file-structure flag; a value of 0 gives index -1 and a null
    // context, and nothing more is read.
    std::uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(value))
        return KV_READ_FAIL(reader);
    out.index = static_cast<std::int32_t>(value - 1);
    out.context = nullptr;
    if (value == 0)
        return true;
    std::uint8_t same = 0;
    if (!reader.ReadBoolean(same))
        return KV_READ_FAIL(reader);
    KvFileStructureContext* context = reader.GetContext();
    if (same) {
        out.context = context;
        return true;
    }
    KvUniqueId id;
    if (!ReadUniqueId(id, reader) || !context)
        return KV_READ_FAIL(reader);
    // The id is looked up from the topmost context, and the index found counts that context's file
    // structures, so the same context must turn it into a pointer.
    KvFileStructureContext* top = context->GetTopmost();
    const std::uint32_t index = top->FindFileStructureIndex(id);
    // The not-found value has to be caught before the cast below, which would turn it into -1.
    if (index == 0xFFFFFFFFu)
        return KV_READ_FAIL(reader);
    out.context = top->GetContextByIndex(static_cast<std::int32_t>(index));
    return out.context ? true : KV_READ_FAIL(reader);
}

// The location: type 202 or 207 read by its reader; another type read past through the schema leaves none.
[[nodiscard]] bool ReadLocation(KvDeserialization& reader, KvProductOccurence& occurrence) {
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    // Only the two known types get an object here. Until the occurrence takes it, the pointer
    // belongs to the unique_ptr below, so a failed read deletes it and leaves the occurrence's
    // location untouched.
    KvTransformation3d* location = nullptr;
    if (type == KvCartesianTransformation3d::kPRCType)
        location = new KvCartesianTransformation3d;
    else if (type == KvGeneralTransformation3d::kPRCType)
        location = new KvGeneralTransformation3d;
    else
        return reader.ReadUnknownBySchema(type);
    // Nobody holds it yet (count 0): the occurrence adopts it once it is read.
    std::unique_ptr<KvTransformation3d> read(location);
    if (!location->Read(reader))
        return KV_READ_FAIL(reader);
    occurrence.SetLocation(read.release());
    return true;
}

[[nodiscard]] bool ReadEntityReferences(KvDeserialization& reader, KvProductOccurence& occurrence) {
    return ReadEntityReferenceList(reader,
                                   [&occurrence](KvStepEntityReference* r) { occurrence.AddEntityReference(r); });
}

// A tree read that ends early releases the slot links: occurrences no root reaches must not keep their fathers.
class ReleaseSlotLinksUnlessRead {
public:
    explicit ReleaseSlotLinksUnlessRead(KvFileStructureContext& context) : m_context(context) {}
    ~ReleaseSlotLinksUnlessRead() {
        if (!m_read)
            ReleaseSlotLinks(m_context);
    }
    // Not copyable: the destructor of a copy would clear the father links while the tree is still
    // being read.
    ReleaseSlotLinksUnlessRead(const ReleaseSlotLinksUnlessRead&) = delete;
    ReleaseSlotLinksUnlessRead& operator=(const ReleaseSlotLinksUnlessRead&) = delete;
    void SetRead() { m_read = true; }

private:
    KvFileStructureContext& m_context;
    // Starts false, so every return before SetRead, whatever its reason, releases the links.
    bool m_read = false;
};

} // namespace

// Clears the father link alone; sons, parts and prototypes stay as they are, and so do the slots.
// A slot has no occurrence when its entry was of another type and was read past, hence the null
// test.
void ReleaseSlotLinks(KvFileStructureContext& context) {
    for (KvProductOccurenceLinks& slot : context.GetOccurrenceSlots())
        if (slot.occurrence)
            slot.occurrence->SetFather(nullptr);
}

// The order of the reads is the order of the record: base content, box, representation items,
// markups, views, then schema extension and user data. Items added before a failure stay in the
// part; the caller ReadPartDefinitionRef then does not attach the part to its slot.
bool KvPartDefinition::Read(KvDeserialization& reader) {
    if (!KvStep::Read(reader))
        return false;
    // Read into a local first, so a failure between the two corners leaves m_box whole.
    KvBoundingBox box;
    if (!ReadVector(reader, box.min) || !ReadVector(reader, box.max))
        return KV_READ_FAIL(reader);
    m_box = box;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_items.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandle item;
        if (!ReadRepresentationItem(reader, item))
            return KV_READ_FAIL(reader);
        // An item can come back null from a successful read and is then left out. Three stored
        // items with a null second one give a part with two items, so positions in the part may
        // differ from positions in the file.
        if (item)
            AddRepresentationItem(static_cast<KvRepresentationItem*>(item.Get()), false);
    }
    KvPartDefinitionMarkupSerializationHelper markups(this);
    if (!markups.Read(reader) || !ReadViewList(reader, *this))
        return false;
    if (!reader.ReadSchemaExtension(kPRCType) || !reader.SkipUserData())
        return KV_READ_FAIL(reader);
    return true;
}

// Needs a model file, a context and the current links slot, which ReadProductOccurenceRef sets on
// the context before it calls this. Several fields depend on the file version; a wrong branch
// would shift everything read after it.
bool KvProductOccurence::Read(KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!reader.GetModelFile() || !context)
        return KV_READ_FAIL(reader);
    if (!KvStep::Read(reader))
        return KV_READ_FAIL(reader);
    context->RegisterEntity(this);
    KvProductOccurenceLinks* links = context->GetCurrentOccurrenceLinks();
    // This both reads the link numbers and resolves them, so the part definitions and any
    // occurrence linked to must already sit in their slots.
    if (!links || !ReadProductOccurenceLinks(*links, *this, reader))
        return KV_READ_FAIL(reader);

    const std::uint32_t version = reader.GetVersion();
    bool skipped = false;
    if (version >= kVersionCadIdentifiers) {
        std::uint8_t skip = 0;
        if (!reader.ReadCharacter(skip))
            return KV_READ_FAIL(reader);
        // Only the lowest bit counts: a byte of 3 skips, a byte of 2 does not.
        skipped = (skip & 1) != 0;
        if (skipped)
            SetSkipFlag(true);
    }
    std::uint8_t unitFromCad = 0;
    double unit = 1.0;
    if (!reader.ReadBoolean(unitFromCad) || !reader.ReadDouble(unit))
        return KV_READ_FAIL(reader);
    // The unit and its flag are stored in a new information record, which is filled before the
    // occurrence receives it.
    auto* information = new KvProductInformationGeneric;
    information->SetUnit(unit);
    information->SetKeyFlags(4, unitFromCad != 0);
    SetProductInformation(information);
    if (version >= kVersionCadIdentifiers) {
        std::uint8_t flags = 0;
        std::int32_t status = 0;
        if (!reader.ReadCharacter(flags) || !reader.ReadInteger(status))
            return KV_READ_FAIL(reader);
        SetProductLoadStatus(flags, static_cast<std::uint32_t>(status));
        // Set a second time because SetProductLoadStatus has just taken a flags byte of its own;
        // the skip read earlier then holds whatever that byte carried.
        if (skipped)
            SetSkipFlag(true);
    } else {
        std::uint8_t internal = 0;
        if (!reader.ReadBoolean(internal))
            return KV_READ_FAIL(reader);
        // Older files store a single Boolean here. It sets or clears the internal flag and leaves
        // the other flags as they are.
        SetFlags(internal ? (GetFlags() | kFlagInternal) : (GetFlags() & ~kFlagInternal));
    }
    std::uint8_t hasLocation = 0;
    if (!reader.ReadBoolean(hasLocation))
        return KV_READ_FAIL(reader);
    if (hasLocation && !ReadLocation(reader, *this))
        return false;
    if (!ReadEntityReferences(reader, *this))
        return false;
    KvProductOccurenceMarkupSerializationHelper markups(this);
    if (!markups.Read(reader) || !ReadViewList(reader, *this))
        return false;
    std::uint8_t hasEntityFilter = 0;
    if (!reader.ReadBoolean(hasEntityFilter))
        return KV_READ_FAIL(reader);
    if (hasEntityFilter) {
        KvHandleT<KvFilter> filter;
        if (!ReadFilterRecord(reader, filter))
            return false;
        // The occurrence owns a copy; the filter read goes with its last holder (the entity index may keep it).
        if (filter)
            SetEntityFilter(new KvFilter(*filter));
    }
    std::uint32_t filterCount = 0;
    if (!reader.ReadUnsignedInteger(filterCount) || !reader.CheckCount(filterCount, 1))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < filterCount; ++i) {
        KvHandleT<KvFilter> filter;
        if (!ReadFilterRecord(reader, filter))
            return false;
        // Unlike the entity filter above, a display filter is handed over as the object read, not
        // as a copy.
        if (filter)
            AddDisplayFilter(filter.Get());
    }
    // Both branches consume what the file holds at this place, so the schema extension that
    // follows is found in either version.
    if (version >= kVersionAdditionalFields) {
        if (!ReadSceneDisplayParametersList(reader, GetSceneDisplayParameters()))
            return false;
    } else if (!ReadDroppedLightsAndCameras(reader)) {
        return false;
    }
    if (!reader.ReadSchemaExtension(kPRCType) || !reader.SkipUserData())
        return KV_READ_FAIL(reader);
    return true;
}

// Works in two passes: first all numbers are read into the slot's links, then they are resolved to
// objects. A number out of range therefore fails only after the whole link record has been
// consumed.
[[nodiscard]] bool ReadProductOccurenceLinks(KvProductOccurenceLinks& links, KvProductOccurence& occurrence,
                                             KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    std::uint32_t partValue = 0;
    if (!reader.ReadUnsignedInteger(partValue))
        return KV_READ_FAIL(reader);
    // Stored plus one, like the prototype: 3 gives index 2, and 0 gives -1, meaning no part. A
    // part always lies in the context being read, so no file-structure flag follows.
    links.part.index = static_cast<std::int32_t>(partValue - 1);
    links.part.context = context;
    if (!ReadSubFileReference(reader, links.prototype) || !ReadSubFileReference(reader, links.externalData))
        return false;
    std::uint32_t sonCount = 0;
    if (!reader.ReadUnsignedInteger(sonCount) || !reader.CheckCount(sonCount, 1))
        return KV_READ_FAIL(reader);
    links.sons.clear();
    links.sons.reserve(sonCount);
    for (std::uint32_t i = 0; i < sonCount; ++i) {
        std::uint32_t son = 0;
        if (!reader.ReadUnsignedInteger(son))
            return KV_READ_FAIL(reader);
        // Sons are stored as plain 0-based slot positions, without the plus one of the other
        // links: 0 is the first occurrence, not a missing one.
        links.sons.push_back(son);
    }

    // The part list is read before the first occurrence, so its slots are final here. With two
    // parts, a value of 2 takes parts[1] and a value of 3 fails. A slot whose entry was read past
    // holds an occurrence without a part, which gives null.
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
    // The slot table already has its full size, so the range test covers the whole list, but slots
    // after the current one are still empty. A son is linked only if it was read before its
    // father; a later one is in range and gives AddSon null.
    for (std::uint32_t son : links.sons) {
        if (son >= slots.size())
            return KV_READ_FAIL(reader);
        KvProductOccurence* sonOccurrence = slots[son].occurrence.Get();
        occurrence.AddSon(sonOccurrence != &occurrence ? sonOccurrence : nullptr);
    }
    return true;
}

// False means a missing context or an index past a filled table; true may still come with a null
// result. With three slots, index 2 gives the third occurrence or its null, and index 3 fails. A
// negative index becomes a huge unsigned one and counts as past the end.
bool ResolveOccurrenceReference(const KvSerializationSubFileInformation& reference, KvProductOccurence*& out) {
    out = nullptr;
    if (!reference.context)
        return false;
    const std::vector<KvProductOccurenceLinks>& slots = reference.context->GetOccurrenceSlots();
    const std::uint32_t index = static_cast<std::uint32_t>(reference.index);
    if (index < slots.size()) {
        out = slots[index].occurrence.Get();
        return true;
    }
    // A table without slots gives nothing to check the index against, so the reference counts as
    // unresolved rather than wrong: null and success.
    return slots.empty();
}

// Part slots use the same type as occurrence slots, so a bare occurrence is made just to carry the
// part. It exists before the type is known: an entry read past keeps its slot, and the 1-based
// part numbers of later entries do not shift.
[[nodiscard]] bool ReadPartDefinitionRef(KvProductOccurenceLinks& slot, KvDeserialization& reader) {
    slot.occurrence = new KvProductOccurence;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type != KvPartDefinition::kPRCType)
        return reader.ReadUnknownBySchema(type);
    KvHandleT<KvPartDefinition> part(new KvPartDefinition);
    if (!part->Read(reader))
        return KV_READ_FAIL(reader);
    slot.occurrence->SetPart(part.Get());
    return true;
}

[[nodiscard]] bool ReadProductOccurenceRef(KvProductOccurenceLinks& slot, KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    std::uint32_t type = 0;
    if (!context || !reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type != KvProductOccurence::kPRCType)
        return reader.ReadUnknownBySchema(type);
    // The occurrence goes into its slot before it is read, because the link reader compares slot
    // contents with the occurrence to recognise a link to itself. An entry of another type never
    // gets here and leaves its slot null.
    slot.occurrence = new KvProductOccurence;
    KvCurrentHelpersSave save;
    context->SetCurrentOccurrenceLinks(&slot, save);
    // The result is kept so that the previous helpers are restored on failure as well; otherwise
    // the context would go on pointing at this slot.
    const bool read = slot.occurrence->Read(reader);
    context->RestoreCurrentHelpers(save);
    return read;
}

// The order matters: part definitions first, since occurrences refer to them, then occurrences,
// then the file structure's own content, and last the roots, which pick from the filled slots.
[[nodiscard]] bool ReadTreeSectionContent(KvFileStructureTree& section, KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    KvFileStructure* structure = context->GetDescriptor().fileStructure.Get();
    // A section may have no owner yet, but one that belongs to another file structure is refused.
    if (!structure || (section.GetOwner() && section.GetOwner() != structure))
        return KV_READ_FAIL(reader);

    ReleaseSlotLinksUnlessRead release(*context);
    std::uint32_t partCount = 0;
    // With ten bits as the least an entry takes, a count of 100 needs at least 1000 bits. The
    // check comes before the resize, which would otherwise allocate slots for whatever count was
    // read.
    if (!reader.ReadUnsignedInteger(partCount) || !reader.CheckCount(partCount, kMinSlotEntryBits)) {
        KV_READ_FAIL(reader);
        reader.ReportStatus();
        return false;
    }
    std::vector<KvProductOccurenceLinks>& parts = context->GetPartDefinitionSlots();
    parts.clear();
    // Sized once before the entries are read. The readers hold references to slots, and in the
    // occurrence list the context holds a pointer to one, so neither vector may grow during its
    // loop.
    parts.resize(partCount);
    for (KvProductOccurenceLinks& slot : parts) {
        if (!ReadPartDefinitionRef(slot, reader)) {
            KV_READ_FAIL(reader);
            reader.ReportStatus();
            return false;
        }
    }

    std::uint32_t occurrenceCount = 0;
    if (!reader.ReadUnsignedInteger(occurrenceCount) || !reader.CheckCount(occurrenceCount, kMinSlotEntryBits)) {
        KV_READ_FAIL(reader);
        reader.ReportStatus();
        return false;
    }
    std::vector<KvProductOccurenceLinks>& slots = context->GetOccurrenceSlots();
    slots.clear();
    slots.resize(occurrenceCount);
    for (KvProductOccurenceLinks& slot : slots) {
        if (!ReadProductOccurenceRef(slot, reader)) {
            KV_READ_FAIL(reader);
            reader.ReportStatus();
            return false;
        }
        // Tested after each occurrence, so an aborted read stops between two records. It returns
        // without setting a failure here, and the guard still releases the father links.
        if (reader.IsAborted())
            return false;
    }

    if (!structure->Read(reader))
        return KV_READ_FAIL(reader);
    KvgArrayOfHandle& roots = structure->GetRoots();
    // A tree without occurrences still gets one root, a new empty occurrence, and the root indices
    // of the descriptor are not looked at.
    if (occurrenceCount == 0) {
        roots.Append(KvHandle(new KvProductOccurence));
    } else {
        for (std::uint32_t root : context->GetDescriptor().rootIndices) {
            // Root indices are 0-based slot positions. One past the list fails the read, while one
            // whose slot was read past is left out.
            if (root >= occurrenceCount)
                return KV_READ_FAIL(reader);
            if (KvProductOccurence* occurrence = slots[root].occurrence.Get())
                roots.Append(KvHandle(occurrence));
        }
    }
    // Older files end the tree with the face graphics of the topology contexts.
    if (reader.GetVersion() < kVersionExtraGeometry && !context->GetContextHelper().ReadTopologyContextsExtra(reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Set only when nothing can fail any more, so a bad root index or a failure in the older face
    // graphics also releases the links.
    release.SetRead();
    return true;
}

// Goes down through the child contexts after clearing its own slots, so one call on the topmost
// context covers the whole hierarchy.
void ReleaseTreeLinks(KvFileStructureContext& context) {
    ReleaseSlotLinks(context);
    for (std::uint32_t i = 0; i < context.GetChildCount(); ++i)
        ReleaseTreeLinks(*context.GetContextByIndex(static_cast<std::int32_t>(i)));
}

// Returns 0 when the slot has no part and 1 otherwise, even if nothing was tessellated. With load
// info, the read parameters decide and supply the run, or the current run stands in; load info
// without parameters tessellates nothing. Without load info, the part's own product tessellation
// is used if it has one.
int FinishPartDefinition(KvProductOccurenceLinks& slot, KvDeserialization& reader) {
    KvPartDefinition* part = slot.occurrence ? slot.occurrence->GetPart() : nullptr;
    if (!part)
        return 0;
    if (KvInfoLoadFile* info = reader.GetLoadInfo()) {
        if (KvReadParameters* parameters = info->GetReadParameters()) {
            KvTessellationRun& run =
                parameters->tessellationRun ? *parameters->tessellationRun : GetCurrentTessellationRun();
            part->TessellateItemsForRead(*parameters, run);
        }
    } else if (KvProductTessellation* tessellation = part->GetProductTessellation()) {
        part->TessellateItems(*tessellation, GetCurrentTessellationRun());
    }
    return 1;
}
