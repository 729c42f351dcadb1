// The origins of a merged graphics entry, one per file structure, sorted by file-structure id.
#pragma once

#include "KvKernel/step30/KvPRCBaseWithFileStructure.h"

#include <cstdint>
#include <vector>

class KvFileStructureOrigins {
public:
    KvFileStructureOrigins() = default;
    KvFileStructureOrigins(const KvFileStructureOrigins& other) = default;
    KvFileStructureOrigins& operator=(const KvFileStructureOrigins& other);

    // Empties the list.
    void Init() { Clear(); }
    void Clear();
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_elements.size()); }
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(m_elements.capacity()); }
    void Reserve(std::uint32_t n);

    // Inserts a copy of the key in id order and answers its index; the first origin per file structure wins (the
    // index of the one present is answered); a zero id is refused with 0xFFFFFFFF.
    std::uint32_t Insert(const KvPRCBaseWithFileStructure& key);
    // Inserts a copy of the key at the index (later elements move up); at or past the end the list becomes
    // index + 1 long.
    void InsertAt(std::uint32_t index, const KvPRCBaseWithFileStructure& key);
    // The element; for a negative index or one past the end, one shared empty record.
    const KvPRCBaseWithFileStructure& GetAt(std::int32_t index) const;

private:
    void Grow();

    std::vector<KvPRCBaseWithFileStructure> m_elements;
};
