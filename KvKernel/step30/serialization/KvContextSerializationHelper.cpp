/*
 * Joins items read early to the topology bodies they name, which are read later. Items are queued
 * with a context number and body index. The geometry pass then fills one record per context and
 * attaches what it finds. If that pass has not run, the extra pass can attach bodies instead,
 * making them where the record has none. Both passes index the same record list, so the second
 * adds to what the first left. The resolved flag decides which pass attaches, so the geometry
 * section has to be read first when both are read.
 */
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRepresentationItemClassId = KvRepresentationItem::kClassId;
constexpr std::uint32_t kPlaneClassId = 1000055;
// The additional-data record that carries a body's summary tolerance to its item.
constexpr std::int32_t kBodyToleranceTag = 110;

// Makes the record current for as long as it lives.
class CurrentRecord {
public:
    CurrentRecord(KvContextSerialData*& current, KvContextSerialData* record) : m_current(current) {
        m_current = record;
    }
    // Clears the pointer instead of restoring an earlier one, so two guards on the same pointer
    // must not be nested.
    ~CurrentRecord() { m_current = nullptr; }
    // A copy would clear the shared pointer when it died, while the first guard was still in use.
    CurrentRecord(const CurrentRecord&) = delete;
    CurrentRecord& operator=(const CurrentRecord&) = delete;

private:
    KvContextSerialData*& m_current;
};

} // namespace

KvContextSerializationHelper::~KvContextSerializationHelper() = default;

// Nothing is checked or merged here: an item may be queued several times, and a context number
// that is too large is caught in ReadTopologyContexts.
void KvContextSerializationHelper::AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex,
                                                  KvPRCAllBase* item) {
    m_pending.push_back({contextNumber, bodyIndex, KvHandleT<KvPRCAllBase>(item)});
}

// Compares addresses only. The entries' hold on the item goes with them, so a caller that still
// needs the item must hold it itself.
void KvContextSerializationHelper::RemovePendingBodies(const KvPRCAllBase* item) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [item](const PendingBody& entry) { return entry.item.Get() == item; }),
                    m_pending.end());
}

KvContextSerialData* KvContextSerializationHelper::GetSerialData(std::uint32_t contextNumber) const {
    // Numbers start at 1 and the vector at 0: with three records, number 3 gives element 2, while
    // 0 and 4 give null. Testing 0 first also keeps the subtraction below from wrapping.
    if (contextNumber == 0 || contextNumber > m_serialData.size())
        return nullptr;
    return m_serialData[contextNumber - 1].get();
}

KvgCountedObject* KvContextSerializationHelper::GetBody(std::uint32_t contextNumber, std::uint32_t bodyIndex) const {
    const KvContextSerialData* record = GetSerialData(contextNumber);
    return record ? record->GetBody(bodyIndex) : nullptr;
}

bool KvContextSerializationHelper::ReadTopologyContexts(KvDeserialization& reader, bool& stopped) {
    stopped = false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // A topology context takes at least its type code and its fixed fields.
    if (!reader.CheckCount(count, 8))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The list only grows, so records already present are kept. They are held by pointer, so
    // growing the list does not move them.
    if (m_serialData.size() < count)
        m_serialData.resize(count);
    // Stable, so entries that name the same body are attached in the order they were queued.
    std::stable_sort(m_pending.begin(), m_pending.end(), [](const PendingBody& a, const PendingBody& b) {
        return a.contextNumber != b.contextNumber ? a.contextNumber < b.contextNumber : a.bodyIndex < b.bodyIndex;
    });
    // The last entry now has the largest context number, so one test covers the upper limit for
    // the whole queue: with a count of 3, entries for contexts 1 and 4 fail here, before a context
    // is read.
    if (!m_pending.empty() && (m_pending.back().contextNumber == 0 || m_pending.back().contextNumber > count))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!m_serialData[i])
            m_serialData[i] = std::make_unique<KvContextSerialData>();
        KvContextSerialData* record = m_serialData[i].get();
        // Lives for one pass of the loop, so the current record is null again after a normal pass,
        // a failure or the break.
        const CurrentRecord current(m_current, record);
        if (!ReadTopologicalContext(*record, reader))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // A stop is not a failure: the loop ends, and the bodies recorded so far are still
        // attached below.
        if (record->IsReadStopped()) {
            stopped = true;
            break;
        }
    }
    return ResolvePendingBodies() || KV_READ_FAIL(reader);
}

bool KvContextSerializationHelper::ReadTopologyContextsExtra(KvDeserialization& reader) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // Each context takes at least its summary count and its kind count.
    if (!reader.CheckCount(count, 4))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (m_serialData.size() < count)
        m_serialData.resize(count);
    // Decides three steps together: reading the summary, applying the graphics and resolving the
    // queue. Older files get their graphics read and nothing more.
    const bool withSummary = reader.GetVersion() >= kVersionExtraGeometry;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!m_serialData[i])
            m_serialData[i] = std::make_unique<KvContextSerialData>();
        KvContextSerialData* record = m_serialData[i].get();
        const CurrentRecord current(m_current, record);
        if (withSummary && !ReadGeometrySummary(*record, reader))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        if (!ReadContextGraphics(*record, reader))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // Comes last because it works on the record that the summary and graphics reads have just
        // filled.
        if (withSummary && !ApplyContextGraphics(*record))
            return KV_READ_FAIL(reader);
    }
    if (withSummary && !ResolvePendingBodiesWithExtra())
        return KV_READ_FAIL(reader);
    return true;
}

bool KvContextSerializationHelper::ResolvePendingBodies() {
    // Set before the loop, so the flag is up even when an entry fails or names a body that was not
    // read. ResolvePendingBodiesWithExtra then does nothing.
    m_resolved = 1;
    for (PendingBody& pending : m_pending)
        if (!ResolvePendingBody(pending.contextNumber, pending.bodyIndex, pending.item.Get(), false))
            return false;
    return true;
}

bool KvContextSerializationHelper::ResolvePendingBodiesWithExtra() {
    if (m_resolved)
        return true;
    for (PendingBody& pending : m_pending) {
        KvPRCAllBase* item = pending.item.Get();
        if (!item)
            continue;
        if (!ResolvePendingBody(pending.contextNumber, pending.bodyIndex, item, true))
            return false;
        const KvContextSerialData* record = GetSerialData(pending.contextNumber);
        if (!record)
            continue;
        std::uint32_t type = 0;
        // Negative means no tolerance, so a body without one can be told from a body whose
        // tolerance is 0.0.
        double tolerance = -1.0;
        if (!record->GetBodyTypeAndTolerance(pending.bodyIndex, type, tolerance))
            return false;
        // Type 0 gets no additional-data record, though its body has already been attached above.
        if (type == 0)
            continue;
        auto* tag = new KvgAdditionalDataBaseTypes(kBodyToleranceTag, true);
        // A tolerance of 0.001 is stored as the record's one double; at -1.0 the record is still
        // added, with no double in it.
        if (tolerance >= 0.0)
            tag->GetDoubles().Append(tolerance);
        item->AddAdditionalData(tag);
    }
    return true;
}

bool KvContextSerializationHelper::ResolvePendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex,
                                                      KvPRCAllBase* item, bool withExtra) {
    if (!item)
        return true;
    KvContextSerialData* record = GetSerialData(contextNumber);
    KvgCountedObject* body = record ? record->GetBody(bodyIndex) : nullptr;
    // A body is made only when the record exists but lacks this one; an entry without a record
    // stays unattached.
    if (!body && withExtra && record)
        body = record->GetOrMakeBody(item, bodyIndex);
    // A missing body counts as success, which lets a stopped read finish with some items still
    // waiting.
    if (!body)
        return true;
    // This cast checks nothing, so whatever a record hands out as a body must derive from
    // KvgCountedObjectWithType.
    auto* typed = static_cast<KvgCountedObjectWithType*>(body);
    // The item's class decides which body it accepts: a curve takes a wire body, the other two
    // take B-rep data. An item of none of these classes passes with nothing attached.
    if (item->IsKindOf(KvCurve::kClassId)) {
        if (!typed->IsKindOf(KvSingleWireBody::kClassId))
            return false;
        static_cast<KvCurve*>(item)->SetWireBody(static_cast<KvSingleWireBody*>(typed));
    } else if (item->IsKindOf(KvReferenceOnTopoItem::kClassId)) {
        if (!typed->IsKindOf(KvBrepData::kClassId))
            return false;
        static_cast<KvReferenceOnTopoItem*>(item)->SetBody(body);
    } else if (item->IsKindOf(KvBrepModel::kClassId)) {
        if (!typed->IsKindOf(KvBrepData::kClassId))
            return false;
        if (static_cast<KvBrepModel*>(item)->SetBody(typed) != 0)
            return false;
    }
    return true;
}

bool KvContextSerializationHelper::AreItemsDeferrable() const {
    for (const PendingBody& pending : m_pending) {
        const KvPRCAllBase* item = pending.item.Get();
        // Entries without an item, items that are not representation items, and planes do not
        // count against deferring.
        if (!item || !item->IsKindOf(kRepresentationItemClassId) || item->IsKindOf(kPlaneClassId))
            continue;
        if (!static_cast<const KvRepresentationItem*>(item)->GetTessellation())
            return false;
    }
    return true;
}

// Appends, so with two records present the new one answers to context number 3. It stays current
// until EndContextSerialData or until a later read replaces it. The returned reference survives
// further appends because the list holds pointers.
KvContextSerialData& KvContextSerializationHelper::BeginContextSerialData() {
    m_serialData.push_back(std::make_unique<KvContextSerialData>());
    m_current = m_serialData.back().get();
    return *m_current;
}
