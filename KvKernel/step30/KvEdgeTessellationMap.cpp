/*
 * Keeps two tables keyed by address: one numbers edge keys, the other owns a heap record of
 * samples for each edge. RegisterEdge and AddRecord make both tables on demand, while
 * StoreEdgeSamples needs them made beforehand. Each record bears the stamp of the run that made
 * it, and FindEdgeSamples compares that with the map's stamp to decide whether the samples can be
 * used, need pooling again or must go.
 */
#include "KvKernel/step30/KvEdgeTessellationMap.h"

#include <cstdint>

KvEdgeTessellationMap::~KvEdgeTessellationMap() {
    DestroyRecords();
}

void KvEdgeTessellationMap::DestroyRecords() {
    if (!m_edges)
        return;
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    while (m_edges->GetCount() && position) {
        void* key = nullptr;
        void* value = nullptr;
        m_edges->GetNextAssoc(position, key, value);
        delete static_cast<KvEdgeTessellationRecord*>(value);
    }
    // The table holds bare pointers, so the entries are dropped at once; otherwise they would name
    // deleted records.
    m_edges->RemoveAll();
}

void KvEdgeTessellationMap::CreateTables() {
    // Replacing the table would not delete the records behind its void pointers, so they are
    // destroyed first.
    DestroyRecords();
    m_edges = std::make_unique<KvMapPtrToPtr>();
    m_edges->InitHashTable(kTableSize, true);
    m_keys = std::make_unique<KvMapPtrToPtr>();
    m_keys->InitHashTable(kTableSize, true);
}

std::int32_t KvEdgeTessellationMap::RegisterEdge(const void* key) {
    if (!m_keys)
        CreateTables();
    // The count is read before FindOrAdd inserts the key: with two keys present, a new one gets
    // number 2.
    const std::uint32_t number = m_keys->GetCount();
    m_keys->FindOrAdd(key) = reinterpret_cast<void*>(std::uintptr_t(number));
    return static_cast<std::int32_t>(number);
}

std::int32_t KvEdgeTessellationMap::FindEdgeNumber(const void* key) const {
    void* value = nullptr;
    // Number 0 is stored as a null pointer, so only the result of Lookup tells a first key from an
    // unknown one.
    if (!m_keys || !m_keys->Lookup(key, value))
        return -1;
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(value));
}

KvEdgeTessellationRecord* KvEdgeTessellationMap::FindEdgeSamples(const void* edge, std::uint8_t& found,
                                                                 KvgArrayOfHandle** handles, std::uint64_t* value,
                                                                 std::uint8_t* flag, KvHandle** handle) {
    void* slot = nullptr;
    if (!m_edges || !m_edges->Lookup(edge, slot))
        return nullptr;
    auto* record = static_cast<KvEdgeTessellationRecord*>(slot);
    found = 1;
    if (handles)
        *handles = &record->handles;
    if (value)
        *value = record->value;
    if (flag)
        *flag = record->flag;
    if (handle)
        *handle = &record->handle;
    // Equal stamps mean the samples belong to the current run. A record stamped 5 while the map
    // stands at 6 falls through to the stale cases below.
    if (record->stamp == m_stamp)
        return record;
    found = 0;
    // The samples themselves stay usable here; only their pool offsets belong to the earlier run.
    if (!record->flag) {
        for (KvTessSample& sample : record->samples)
            sample.poolOffset = kKvNoPoolOffset;
        return record;
    }
    // The record goes: outputs that would point into it are cleared.
    if (handles)
        *handles = nullptr;
    if (handle)
        *handle = nullptr;
    // The value and flag outputs keep what the destroyed record held; only the outputs pointing
    // into it are nulled.
    m_edges->RemoveKey(edge);
    delete record;
    return nullptr;
}

KvEdgeTessellationRecord* KvEdgeTessellationMap::AddRecord(const void* edge, std::uint32_t stamp) {
    if (!m_edges)
        CreateTables();
    void*& slot = m_edges->FindOrAdd(edge);
    // A key seen for the first time relies on its slot being null, which makes this delete do
    // nothing.
    delete static_cast<KvEdgeTessellationRecord*>(slot);
    auto* record = new KvEdgeTessellationRecord;
    record->stamp = stamp;
    slot = record;
    return record;
}

bool KvEdgeTessellationMap::AddEdgeStripe(const void* edge, KvStripe* stripe) {
    void* slot = nullptr;
    if (!m_edges || !m_edges->Lookup(edge, slot))
        return false;
    static_cast<KvEdgeTessellationRecord*>(slot)->handles.Append(KvHandle(stripe));
    return true;
}

void KvEdgeTessellationMap::SetEdgeFaceTessData(const void* edge, KvMemoryManageableObject* tessellation) {
    void* slot = nullptr;
    if (!m_edges || !m_edges->Lookup(edge, slot))
        return;
    static_cast<KvEdgeTessellationRecord*>(slot)->handle = KvHandle(tessellation);
}

std::int32_t KvEdgeTessellationMap::StoreEdgeSamples(const void* edge, const KvgArrayOfTessSample& samples,
                                                     const KvStripe* stripe, const void* surface, std::uint8_t hasOwnUV,
                                                     KvgCountedObject* object) {
    if (!m_edges)
        return -1;
    // AddRecord destroys the edge's earlier record before the samples are copied, so the samples
    // passed in must not be that record's own array.
    KvEdgeTessellationRecord* record = AddRecord(edge, m_stamp);
    record->samples = samples;
    record->flag = hasOwnUV;
    if (stripe)
        record->handles.Append(KvHandle(stripe->Clone()));
    // The surface is kept as a plain number, which does not keep it alive.
    record->value = std::uint64_t(reinterpret_cast<std::uintptr_t>(surface));
    record->handle = KvHandle(object);
    return 0;
}

bool KvEdgeTessellationMap::RemoveEdgeSamples(const void* edge) {
    void* slot = nullptr;
    if (!m_edges || !m_edges->Lookup(edge, slot))
        return false;
    // The record pointer was already fetched into slot, so it can still be deleted after its key
    // is gone.
    m_edges->RemoveKey(edge);
    delete static_cast<KvEdgeTessellationRecord*>(slot);
    return true;
}
