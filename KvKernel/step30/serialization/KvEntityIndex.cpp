/*
 * Files entities under PRC type and unique identifier, so that a reference made of these two
 * numbers can be resolved later. The index keeps one table per type, and a table searches sorted
 * rows until it switches to a map. Rows count references through handles, whereas map values are
 * raw pointers counted by hand, so code that copies, replaces or drops them must keep the counts
 * balanced. Entities returned by Find are borrowed.
 */
#include "KvKernel/step30/serialization/KvEntityIndex.h"

#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvStep.h"

#include <algorithm>

// The entity must not be null. A KvStep without a name record gets noId and does not fall back to
// the base field.
std::uint32_t GetEntityUniqueId(const KvPRCAllBase* entity, std::uint32_t noId) {
    if (entity->IsKindOf(KvStep::kClassId)) {
        const KvNameInfo* info = static_cast<const KvStep*>(entity)->GetNameInfo();
        return info ? info->ids.uniqueId : noId;
    }
    if (entity->IsKindOf(KvPRCBase::kClassId))
        return static_cast<const KvPRCBase*>(entity)->GetUniqueId();
    return noId;
}

namespace {

void* KeyOf(std::uint32_t id) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

} // namespace

KvEntityTable::KvEntityTable(const KvEntityTable& other) {
    CopyFrom(other);
}

KvEntityTable& KvEntityTable::operator=(const KvEntityTable& other) {
    if (this != &other) {
        // CopyFrom sets a map only if the source has one, so an old map left here would keep this
        // table in map mode.
        ClearMap();
        m_rows.clear();
        CopyFrom(other);
    }
    return *this;
}

// Rows release themselves, but the map's raw pointers need this call.
KvEntityTable::~KvEntityTable() {
    ClearMap();
}

void KvEntityTable::CopyFrom(const KvEntityTable& other) {
    m_rows = other.m_rows;
    if (!other.m_map)
        return;
    m_map = std::make_unique<KvMapPtrToPtr>(10);
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    while (position != 0) {
        void* key = nullptr;
        void* value = nullptr;
        other.m_map->GetNextAssoc(position, key, value);
        static_cast<KvgCountedObject*>(value)->AddReference();
        m_map->FindOrAdd(key) = value;
    }
}

void KvEntityTable::ClearMap() {
    if (!m_map)
        return;
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    while (position != 0) {
        void* key = nullptr;
        void* value = nullptr;
        m_map->GetNextAssoc(position, key, value);
        static_cast<KvgCountedObject*>(value)->RemoveReference();
    }
    m_map.reset();
}

void KvEntityTable::SwitchToMap() {
    m_map = std::make_unique<KvMapPtrToPtr>(10);
    for (Row& row : m_rows) {
        if (!row.entity)
            continue;
        void*& slot = m_map->FindOrAdd(KeyOf(row.id));
        if (slot)
            static_cast<KvgCountedObject*>(slot)->RemoveReference();
        // The row's reference moves to the map.
        slot = row.entity.Get();
        // Added before the rows are dropped below: a count of 1 goes to 2 and back to 1, never to
        // 0.
        row.entity.Get()->AddReference();
    }
    std::vector<Row>().swap(m_rows);
}

std::uint32_t KvEntityTable::Insert(KvPRCAllBase* entity, std::uint32_t noId) {
    // Entities without an identifier share noId, so a later one replaces the earlier.
    const std::uint32_t id = GetEntityUniqueId(entity, noId);
    if (!m_map && m_rows.size() == kMapThreshold)
        SwitchToMap();
    if (m_map) {
        void*& slot = m_map->FindOrAdd(KeyOf(id));
        // Taken before the old value is released, so that inserting the same entity again cannot
        // destroy it.
        entity->AddReference();
        if (slot)
            static_cast<KvgCountedObject*>(slot)->RemoveReference();
        slot = entity;
        return id;
    }
    // From the last row down: the common case, ascending identifiers, is an append.
    std::size_t position = m_rows.size();
    // With rows 3, 5, 9, identifier 7 stops at position 2 and goes between 5 and 9. Identifier 5
    // replaces its row and also answers 2.
    while (position > 0) {
        Row& row = m_rows[position - 1];
        if (row.id < id)
            break;
        if (row.id == id) {
            row.entity.Assign(entity);
            return static_cast<std::uint32_t>(position);
        }
        --position;
    }
    Row row;
    row.entity.Assign(entity);
    row.id = id;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(position), row);
    return static_cast<std::uint32_t>(position);
}

KvPRCAllBase* KvEntityTable::Find(std::uint32_t id) const {
    if (m_map)
        return static_cast<KvPRCAllBase*>(m_map->GetValue(KeyOf(id)));
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                               [](const Row& row, std::uint32_t value) { return row.id < value; });
    // The search stops at the first identifier not smaller: 7 among 3, 5, 9 lands on 9 and is
    // rejected here.
    if (it == m_rows.end() || it->id != id)
        return nullptr;
    return static_cast<KvPRCAllBase*>(it->entity.Get());
}

std::uint32_t KvEntityIndex::Insert(KvPRCAllBase* entity, std::uint32_t noId) {
    const std::uint32_t type = entity->GetPRCType();
    auto it = std::find_if(m_types.begin(), m_types.end(), [type](const TypeRecord& r) { return r.type == type; });
    if (it == m_types.end()) {
        // After the last record of smaller type, searched from the end.
        std::size_t position = m_types.size();
        while (position > 0 && m_types[position - 1].type >= type)
            --position;
        TypeRecord record;
        record.type = type;
        // Tables have no move operations, so shifting records copies them, and pointers from
        // FindTable go stale.
        it = m_types.insert(m_types.begin() + static_cast<std::ptrdiff_t>(position), record);
    }
    return it->table.Insert(entity, noId);
}

const KvEntityTable* KvEntityIndex::FindTable(std::uint32_t type) const {
    auto it = std::find_if(m_types.begin(), m_types.end(), [type](const TypeRecord& r) { return r.type == type; });
    return it == m_types.end() ? nullptr : &it->table;
}

KvPRCAllBase* KvEntityIndex::Find(std::uint32_t type, std::uint32_t id) const {
    const KvEntityTable* table = FindTable(type);
    return table ? table->Find(id) : nullptr;
}
