// The merge by value of the session's graphics tables: equal entries stored once, one origin per file structure.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/KvFileStructureOrigins.h"
#include "KvKernel/step30/KvPRCBaseWithFileStructure.h"
#include "KvKernel/step30/KvUniqueId.h"

#include <cstdint>

// The origin of a merged entry: the source's PRC base part (name, identifiers, attributes) and the id of the file
// structure it came from.
void FillOrigin(const KvPRCBase& source, const KvUniqueId& fileStructureId, KvPRCBaseWithFileStructure& origin);

// Counted entries of class T, each with its origin list at the same index. T provides
// SplitOrigin(id, T** valueCopy or null, origin) -> 0, which makes a copy holding the values only.
template <class T> class KvHandleTableWithOrigins {
public:
    std::uint32_t GetCount() const { return m_entries.GetCount(); }
    // The entry at a valid index (an invalid one throws KvStrongAssertFailed).
    T* GetAt(int index) const { return m_entries[index].Get(); }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_origins[index]; }
    bool IsValidIndex(std::int32_t index) const { return index >= 0 && std::uint32_t(index) < GetCount(); }

    // The first entry for which same(entry) holds is the hit. With a file-structure id the entry's origin joins
    // the hit's list (at most one origin per file structure, the first kept; an all-zero id is never listed). A
    // miss appends the entry itself without an id, or its value copy and a list of its origin with one. Answers
    // the entry's index; -1 for a null entry.
    template <class Same> std::int32_t FindOrAdd(T* entry, const KvUniqueId* fileStructureId, Same same) {
        if (!entry)
            return -1;
        const std::uint32_t count = GetCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!same(*m_entries[int(i)].Get()))
                continue;
            if (fileStructureId) {
                KvPRCBaseWithFileStructure origin;
                entry->SplitOrigin(*fileStructureId, nullptr, origin);
                m_origins[int(i)].Insert(origin);
            }
            return std::int32_t(i);
        }
        KvHandleT<T> stored;
        KvFileStructureOrigins origins;
        if (fileStructureId) {
            T* copy = nullptr;
            KvPRCBaseWithFileStructure origin;
            entry->SplitOrigin(*fileStructureId, &copy, origin);
            stored = copy ? copy : entry;
            origins.Insert(origin);
        } else {
            stored = entry;
        }
        m_origins.Append(origins);
        m_entries.Append(stored);
        return std::int32_t(count);
    }

    // Releases every entry and frees the origin lists.
    void Clear() {
        m_origins.Clear();
        m_entries.Clear();
    }

private:
    KvgArray<KvHandleT<T>, kKvgNoArrayLimit> m_entries;
    KvgArray<KvFileStructureOrigins, kKvgNoArrayLimit> m_origins;
};
