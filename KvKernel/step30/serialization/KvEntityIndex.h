// The entities of a file structure by PRC type and unique identifier, for references across the file.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMapPtrToPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class KvPRCAllBase;

// The unique identifier of an entity: a KvStep's from its name record (noId without one), any other KvPRCBase's
// from its field, noId for anything else.
std::uint32_t GetEntityUniqueId(const KvPRCAllBase* entity, std::uint32_t noId);

// The entities of one PRC type: a sorted row array, switched for good to a hash map once an insertion finds 4096
// rows. Entities are held by counted handles for the life of the table, so that a reference resolved later never
// reaches a freed entity.
class KvEntityTable {
public:
    static constexpr std::uint32_t kMapThreshold = 4096;

    KvEntityTable() = default;
    KvEntityTable(const KvEntityTable& other);
    KvEntityTable& operator=(const KvEntityTable& other);
    ~KvEntityTable();

    // Row mode: the position the entity took (or one past the row it replaced); map mode: the identifier.
    std::uint32_t Insert(KvPRCAllBase* entity, std::uint32_t noId);
    // The entity of the identifier; null when absent.
    KvPRCAllBase* Find(std::uint32_t id) const;

    bool IsMapMode() const { return m_map != nullptr; }
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    std::uint32_t GetRowId(std::uint32_t row) const { return m_rows[row].id; }

private:
    struct Row {
        KvHandle entity;
        std::uint32_t id = 0xFFFFFFFFu;
    };

    void SwitchToMap();
    void ClearMap();
    void CopyFrom(const KvEntityTable& other);

    std::vector<Row> m_rows;
    std::unique_ptr<KvMapPtrToPtr> m_map; // identifier -> entity, each value holding one reference
};

// Type records kept sorted by ascending PRC type.
class KvEntityIndex {
public:
    // Inserts the entity under its PRC type; answers the table's answer.
    std::uint32_t Insert(KvPRCAllBase* entity, std::uint32_t noId);
    // The entity of that type and identifier; null when absent.
    KvPRCAllBase* Find(std::uint32_t type, std::uint32_t id) const;

    std::uint32_t GetTypeCount() const { return static_cast<std::uint32_t>(m_types.size()); }
    std::uint32_t GetTypeAt(std::uint32_t index) const { return m_types[index].type; }
    const KvEntityTable* FindTable(std::uint32_t type) const;

private:
    struct TypeRecord {
        std::uint32_t type = 0;
        KvEntityTable table;
    };

    std::vector<TypeRecord> m_types;
};
