/*
 * Holds the tessellations of one file structure under their section positions, with one counted
 * reference each, and joins them to the items that asked for them earlier. AddPendingItem must
 * have queued the items before ReadTessellationSection runs, because that function fills the map
 * through SetTessellation and then calls LinkPendingItems once. LinkItem looks each position up
 * and picks the setter by the classes of item and tessellation. The map knows only untyped
 * pointers, so references are counted by hand in SetTessellation and ReleaseMap.
 */
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupTessData.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvSerialTess.h"

namespace {

// The position itself is the key and is not an address to follow. Position 0 gives a null key,
// which is a valid entry here: the first tessellation.
void* KeyOf(std::uint32_t position) {
    return reinterpret_cast<void*>(std::uintptr_t(position));
}

} // namespace

KvTessellationSerializationHelper::KvTessellationSerializationHelper() : m_map(10) {}

KvTessellationSerializationHelper::~KvTessellationSerializationHelper() {
    ReleaseMap();
}

int KvTessellationSerializationHelper::AddPendingItem(std::uint32_t index, KvgCountedObjectWithType* item) {
    if (index == 0 || !item) {
        KV_REPORT_ERROR(kKvSevere);
        return 0;
    }
    PendingEntry entry;
    // Index 1 becomes position 0. Index 0 has been refused above; it would wrap round to
    // 4294967295.
    entry.position = index - 1;
    entry.item = item;
    AppendPendingEntry(entry);
    return 1;
}

void KvTessellationSerializationHelper::AppendPendingEntry(const PendingEntry& entry) {
    m_pending.Append(entry);
}

int KvTessellationSerializationHelper::LinkPendingItems() {
    for (const PendingEntry& entry : m_pending) {
        if (!LinkItem(entry.position, entry.item.Get())) {
            KV_REPORT_ERROR(kKvSevere);
            return 0;
        }
    }
    return 1;
}

int KvTessellationSerializationHelper::LinkItem(std::uint32_t position, KvgCountedObjectWithType* item) {
    // A position left empty by the section ends here too, so one item waiting for it fails the
    // whole link.
    KvBaseTessData* tessellation = GetTessellation(position);
    if (!tessellation) {
        KV_REPORT_ERROR(kKvSevere);
        return 0;
    }
    // Representation items take a tessellation through their own set-tessellation operation, which refuses a
    // class they do not hold (its answer is not a failure of the link); markups (1000601) and leaders (1000618)
    // take a markup tessellation; every other item is left alone.
    if (item && item->IsKindOf(KvRepresentationItem::kClassId) && tessellation->IsKindOf(KvBaseTessData::kClassId))
        static_cast<KvRepresentationItem*>(item)->SetTessellation(tessellation);
    if (item && tessellation->IsKindOf(KvMarkupTessData::kClassId)) {
        auto* markupTess = static_cast<KvMarkupTessData*>(tessellation);
        if (item->IsKindOf(KvMarkup::kClassId))
            static_cast<KvMarkup*>(item)->SetTessellation(markupTess);
        else if (item->IsKindOf(KvMarkupLeader::kClassId))
            static_cast<KvMarkupLeader*>(item)->SetTessellation(markupTess);
    }
    return 1;
}

int KvTessellationSerializationHelper::ReleaseMap() {
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    while (position != 0 && !m_map.IsEmpty()) {
        void* key = nullptr;
        void* value = nullptr;
        // The references go first and the entries after the loop, since RemoveAll sees plain
        // pointers. Releasing the key instead of the value would treat a position number as an
        // object.
        m_map.GetNextAssoc(position, key, value);
        if (KvgCountedObject* held = static_cast<KvgCountedObject*>(m_holdsValues ? value : key))
            held->RemoveReference();
    }
    m_map.RemoveAll();
    return 0;
}

void KvTessellationSerializationHelper::SetTessellation(std::uint32_t position, KvBaseTessData* tessellation) {
    void*& slot = m_map.FindOrAdd(KeyOf(position));
    // The new reference is taken before the old one is dropped, so storing the same object again
    // at its position cannot destroy it on the way.
    if (tessellation)
        tessellation->AddReference();
    if (KvBaseTessData* old = static_cast<KvBaseTessData*>(slot))
        old->RemoveReference();
    slot = tessellation;
}

KvBaseTessData* KvTessellationSerializationHelper::GetTessellation(std::uint32_t position) const {
    return static_cast<KvBaseTessData*>(m_map.GetValue(KeyOf(position)));
}

[[nodiscard]] bool ReadTessellationSection(KvTessellationSerializationHelper& helper, KvDeserialization& context) {
    std::uint32_t count = 0;
    if (!context.ReadUnsignedInteger(count) || !context.CheckCount(count, 1))
        return KV_READ_FAIL(context);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvBaseTessData> tessellation;
        if (!ReadTessellation(context, tessellation))
            return KV_READ_FAIL(context);
        // The position is used up even without an object. If the second of three entities is
        // empty, the third is still stored at 2, where file index 3 looks for it.
        if (!tessellation)
            continue;
        helper.SetTessellation(i, tessellation.Get());
        // An error reported while the entity was read (and not failed by it) ends the section.
        if (context.HasReportedError())
            return KV_READ_FAIL(context);
    }
    if (!helper.LinkPendingItems())
        return KV_READ_FAIL(context);
    return true;
}
