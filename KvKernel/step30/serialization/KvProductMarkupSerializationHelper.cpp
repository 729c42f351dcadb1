/*
 * Reads a markup block in four counted runs (linked items, leaders, markups, annotation entities)
 * and then ties linked items to markups that could not be resolved earlier. Records made for the
 * linked items remember which markup claimed them, and the markup list holds every markup until
 * the helper ends. The derived classes supply the owner's lists and drive both ends of the life
 * cycle: their constructors collect the markups the owner already has, and their destructors take
 * apart those it does not reach. The owner is a plain pointer and has to outlive the helper.
 */
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPmiReferenceTargets.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvView.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

#include <set>

namespace {

// Every entry of the block takes at least its type code: one bit.
constexpr std::uint32_t kMinEntryBits = 1;

// Puts the previous current markup helper back, whatever the outcome of the read.
class CurrentHelperScope {
public:
    // The context fills m_save here and gets it back in the destructor, so nested scopes unwind in
    // reverse order. Without a context both ends do nothing.
    CurrentHelperScope(KvFileStructureContext* context, KvProductMarkupSerializationHelper* helper)
        : m_context(context) {
        if (m_context)
            m_context->SetCurrentMarkupHelper(helper, m_save);
    }
    ~CurrentHelperScope() {
        if (m_context)
            m_context->RestoreCurrentHelpers(m_save);
    }
    // A copy would restore the same saved state a second time.
    CurrentHelperScope(const CurrentHelperScope&) = delete;
    CurrentHelperScope& operator=(const CurrentHelperScope&) = delete;

private:
    KvFileStructureContext* m_context;
    KvCurrentHelpersSave m_save;
};

// Tests the count against what the stream can still hold, so a damaged count fails here before it
// drives a loop or a reservation.
[[nodiscard]] bool ReadCount(KvDeserialization& reader, std::uint32_t& count) {
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, kMinEntryBits))
        return KV_READ_FAIL(reader);
    return true;
}

} // namespace

// Runs after the derived destructor, which has already emptied the item lists of unreached
// markups. An item with a reference count of 1 is therefore held by its record alone, and only
// such orphans are examined.
KvProductMarkupSerializationHelper::~KvProductMarkupSerializationHelper() {
    for (const KvMarkupLinkRecord& record : m_records) {
        if (!record.item) {
            KV_REPORT_ERROR(kKvSevere);
            continue;
        }
        auto* item = static_cast<KvgCountedObjectWithType*>(record.item.Get());
        if (record.item->GetReferenceCount() != 1 || !item->IsKindOf(KvMarkupLinkedItem::kClassId))
            continue;
        KvStep* target = static_cast<KvMarkupLinkedItem*>(item)->GetTarget();
        // An orphan linked item must designate something other than a topology reference; it is dropped anyway.
        if (!target || target->IsKindOf(KvReferenceOnTopoItem::kClassId))
            KV_REPORT_ERROR(kKvSevere);
    }
}

// The count compared is that of the whole list: with 3 annotations present, n = 2 reserves nothing
// and n = 5 asks for 5.
void KvProductMarkupSerializationHelper::ReserveOwnerAnnotations(std::uint32_t n) {
    KvgArrayOfHandle& annotations = GetOwnerAnnotations();
    if (n > annotations.GetCount())
        annotations.Reserve(n);
}

// Markups found here join the same list as those read later, so ReleaseUnreachedMarkups judges
// both alike.
void KvProductMarkupSerializationHelper::CollectOwnerMarkups() {
    for (KvHandle& annotation : GetOwnerAnnotations())
        if (annotation && static_cast<KvStep*>(annotation.Get())->IsKindOf(KvAnnotationEntity::kClassId))
            static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(m_markups, nullptr);
}

void KvProductMarkupSerializationHelper::AddPendingRecord(const KvMarkupLinkRecord& record) {
    m_records.push_back(record);
    // The index stores a position, not a pointer, because the vector may move its records as it
    // grows. A second record for the same item takes over the entry, while the first stays in the
    // vector and is still visited by loops over it.
    m_recordIndex[record.item.Get() ? static_cast<KvPRCAllBase*>(record.item.Get()) : nullptr] = m_records.size() - 1;
}

// The pointer returned is good only until the next AddPendingRecord, which may move the records.
KvMarkupLinkRecord* KvProductMarkupSerializationHelper::FindRecord(const KvPRCAllBase* item) {
    auto found = m_recordIndex.find(item);
    return found == m_recordIndex.end() ? nullptr : &m_records[found->second];
}

void KvProductMarkupSerializationHelper::LinkPendingTargets(KvFileStructureContext* context) {
    if (!context)
        return;
    for (KvMarkupLinkRecord& record : m_records) {
        // Records that ReadBlock makes itself keep the default id -1 and are passed over; only
        // records added with an id of 0 or more are looked up.
        if (!record.item || record.uniqueId < 0)
            continue;
        KvPRCAllBase* found = context->FindEntityByUniqueId(record.key, record.prcType, record.uniqueId);
        auto* item = static_cast<KvgCountedObjectWithType*>(record.item.Get());
        if (!found || !item->IsKindOf(KvMarkupLinkedItem::kClassId) || !found->IsKindOf(KvMarkup::kClassId))
            continue;
        auto* linked = static_cast<KvMarkupLinkedItem*>(item);
        // A target already set wins over the key, which also makes a second pass over the same
        // records harmless.
        if (linked->GetTarget())
            continue;
        linked->GetTargetHandle().Assign(static_cast<KvMarkup*>(found));
        // The owner is known only if a markup claimed the item while the markups were read;
        // without one the target is set but no father is added.
        if (record.owner)
            linked->AddFatherToTargets(static_cast<KvPRCAllBase*>(record.owner.Get()), true);
    }
}

bool KvProductMarkupSerializationHelper::Read(KvDeserialization& reader) {
    // While the block is read, the context names this helper as the current one, so code reached
    // through the context can find it. The scope also covers the early returns of ReadBlock.
    CurrentHelperScope scope(reader.GetContext(), this);
    return ReadBlock(reader);
}

// A mark and sweep over markups. If an annotation reaches A, an item of A designates B, and
// nothing leads to C, then A and B end up in the live set and only C is taken apart.
void KvProductMarkupSerializationHelper::ReleaseUnreachedMarkups() {
    // The markups that live on: those the owner's annotations and views reach, and every markup a linked item of
    // theirs (or of their leaders) designates, which that item holds.
    std::set<const KvgCountedObject*> live;
    KvgArrayOfHandle pending;
    auto collect = [&](KvgArrayOfHandle& annotations) {
        for (KvHandle& annotation : annotations)
            if (annotation && static_cast<KvStep*>(annotation.Get())->IsKindOf(KvAnnotationEntity::kClassId))
                static_cast<KvAnnotationEntity*>(annotation.Get())->CollectMarkups(pending, nullptr);
    };
    // Only markups may enter the pending list, since the loop below casts its entries without a
    // test.
    auto follow = [&](KvgCountedObject* item) {
        auto* typed = static_cast<KvgCountedObjectWithType*>(item);
        if (!typed || !typed->IsKindOf(KvMarkupLinkedItem::kClassId))
            return;
        KvStep* target = static_cast<KvMarkupLinkedItem*>(typed)->GetTarget();
        if (target && target->IsKindOf(KvMarkup::kClassId))
            pending.Append(KvHandle(target));
    };
    collect(GetOwnerAnnotations());
    for (KvHandle& view : GetOwnerViews()) {
        if (!view || !static_cast<KvStep*>(view.Get())->IsKindOf(KvView::kClassId))
            continue;
        collect(static_cast<KvView*>(view.Get())->GetAnnotations());
        for (KvHandle& item : static_cast<KvView*>(view.Get())->GetLinkedItems())
            follow(item.Get());
    }
    // Each markup is expanded once, so the walk ends after at most as many steps as there are links.
    while (pending.GetCount() != 0) {
        // The handle is copied before the list shrinks, so the markup stays held while its links
        // are followed.
        KvHandle next = pending[pending.GetCount() - 1];
        pending.Resize(pending.GetCount() - 1);
        auto* markup = static_cast<KvMarkup*>(next.Get());
        if (!live.insert(markup).second)
            continue;
        for (KvHandle& item : markup->GetLinkedItems())
            follow(item.Get());
        // Leaders form chains through their next leader; this set ends the walk if a chain runs
        // back into itself.
        std::set<const KvMarkupLeader*> seen;
        for (KvHandle& handle : markup->GetLeaders())
            for (auto* leader = static_cast<KvMarkupLeader*>(handle.Get()); leader && seen.insert(leader).second;
                 leader = leader->GetNextLeader())
                follow(leader->GetLinkedItem());
    }
    // The others die with the helper. They leave the father lists of their items' targets and let go of their
    // items and leaders, which may lead back to them; the items keep their targets, which others may share.
    for (KvHandle& handle : m_markups) {
        if (!handle || live.count(handle.Get()))
            continue;
        auto* markup = static_cast<KvMarkup*>(handle.Get());
        // The father entries go first, because the targets are reached through the items and the
        // lists are cleared right after.
        for (KvHandle& item : markup->GetLinkedItems())
            if (item)
                static_cast<KvMarkupLinkedItem*>(item.Get())->RemoveFatherFromTargets(markup, true);
        markup->GetLinkedItems().Clear();
        markup->GetLeaders().Clear();
    }
}

// The order of the runs is fixed by the stream. A failure returns at once, skipping the late
// links, and whatever was recorded or appended so far stays with the helper.
bool KvProductMarkupSerializationHelper::ReadBlock(KvDeserialization& reader) {
    std::uint32_t count = 0;
    if (!ReadCount(reader, count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        if (type != KvMarkupLinkedItem::kPRCType) {
            // An entry of another type is still read through its schema, which brings the stream
            // to the next entry; it leaves no record.
            if (!reader.ReadUnknownBySchema(type))
                return false;
            continue;
        }
        KvHandleT<KvMarkupLinkedItem> item(new KvMarkupLinkedItem);
        if (!item->Read(reader))
            return false;
        KvMarkupLinkRecord record;
        record.item.Assign(item.Get());
        // The record's handle keeps the item alive once the local one is gone, until a markup can
        // claim it.
        AddPendingRecord(record);
    }

    if (!ReadCount(reader, count))
        return false;
    // Leaders no markup holds go with this list.
    KvgArrayOfHandle leaders;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        if (type != KvMarkupLeader::kPRCType) {
            if (!reader.ReadUnknownBySchema(type))
                return false;
            continue;
        }
        KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
        if (!leader->Read(reader))
            return false;
        // The list lasts to the end of this method, so the leaders are still alive while the
        // markups that may use them are read.
        leaders.Append(KvHandle(leader.Get()));
    }

    if (!ReadCount(reader, m_markupCount))
        return false;
    m_markups.Reserve(m_markups.GetCount() + m_markupCount);
    for (std::uint32_t i = 0; i < m_markupCount; ++i) {
        KvHandle markup;
        if (!ReadMarkup(reader, markup))
            return KV_READ_FAIL(reader);
        // An entry can succeed without giving a markup, so the list may gain fewer markups than
        // m_markupCount says.
        if (!markup)
            continue;
        m_markups.Append(markup);
        for (KvHandle& item : static_cast<KvMarkup*>(markup.Get())->GetLinkedItems()) {
            KvMarkupLinkRecord* record = FindRecord(static_cast<KvPRCAllBase*>(item.Get()));
            // The first markup that lists an item becomes its owner; a later one listing the same
            // item changes nothing.
            if (record && !record->owner)
                record->owner = markup;
        }
    }

    if (!ReadCount(reader, count))
        return false;
    ReserveOwnerAnnotations(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvAnnotationEntity* entity = nullptr;
        if (!ReadAnnotationEntity(reader, entity))
            return KV_READ_FAIL(reader);
        if (entity)
            AddOwnerAnnotation(entity);
    }
    // Comes last so that every markup and annotation of this block has been read before targets
    // are looked up.
    LinkPendingTargets(reader.GetContext());
    return true;
}

KvPartDefinitionMarkupSerializationHelper::KvPartDefinitionMarkupSerializationHelper(KvPartDefinition* owner)
    : m_owner(owner) {
    // The virtual GetOwnerAnnotations is usable here because this class's own constructor body is
    // running and m_owner is set; the base constructor could not make this call.
    if (m_owner)
        CollectOwnerMarkups();
}

// The release has to start here: once the base destructor runs, the overrides that reach the
// owner's lists are gone.
KvPartDefinitionMarkupSerializationHelper::~KvPartDefinitionMarkupSerializationHelper() {
    if (m_owner)
        ReleaseUnreachedMarkups();
}

KvgArrayOfHandle& KvPartDefinitionMarkupSerializationHelper::GetOwnerAnnotations() {
    return m_owner->GetAnnotations();
}

void KvPartDefinitionMarkupSerializationHelper::AddOwnerAnnotation(KvStep* annotation) {
    // Holds the annotation during the call, so a count dropped inside AddAnnotation cannot end it
    // early.
    KvHandle held(annotation);
    m_owner->AddAnnotation(annotation);
}

KvgArrayOfHandle& KvPartDefinitionMarkupSerializationHelper::GetOwnerViews() {
    return m_owner->GetViews();
}

KvProductOccurenceMarkupSerializationHelper::KvProductOccurenceMarkupSerializationHelper(KvProductOccurence* owner)
    : m_owner(owner) {
    // An owner without annotations has nothing to collect, so the walk is skipped.
    if (m_owner && !m_owner->GetAnnotations().IsEmpty())
        CollectOwnerMarkups();
}

// As for part definitions, the unlinking needs this class's overrides and comes before the base
// looks for orphaned items.
KvProductOccurenceMarkupSerializationHelper::~KvProductOccurenceMarkupSerializationHelper() {
    if (m_owner)
        ReleaseUnreachedMarkups();
}

KvgArrayOfHandle& KvProductOccurenceMarkupSerializationHelper::GetOwnerAnnotations() {
    return m_owner->GetAnnotations();
}

void KvProductOccurenceMarkupSerializationHelper::AddOwnerAnnotation(KvStep* annotation) {
    // Keeps a count on the annotation until the owner has dealt with it.
    KvHandle held(annotation);
    m_owner->AddAnnotation(annotation);
}

KvgArrayOfHandle& KvProductOccurenceMarkupSerializationHelper::GetOwnerViews() {
    return m_owner->GetViews();
}
