// The tessellations of one file structure by their position in its tessellation section, the items that refer to
// them, and the section reader.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"

#include <cstdint>

class KvBaseTessData;
class KvDeserialization;

// Items of the tree section (representation items, markups, leaders) are read before the tessellation section; each
// leaves a pending entry with the 1-based index of its tessellation, and the section links them once it is read.
class KvTessellationSerializationHelper {
public:
    struct PendingEntry {
        std::uint32_t position = 0; // 0-based position in the section
        KvHandleT<KvgCountedObjectWithType> item;
    };

    KvTessellationSerializationHelper();
    ~KvTessellationSerializationHelper();
    KvTessellationSerializationHelper(const KvTessellationSerializationHelper&) = delete;
    KvTessellationSerializationHelper& operator=(const KvTessellationSerializationHelper&) = delete;

    // Records that the item waits for the tessellation of the file's 1-based index. Index 0 (no tessellation) or
    // no item is an error: reported, 0. Otherwise 1.
    int AddPendingItem(std::uint32_t index, KvgCountedObjectWithType* item);
    // Appends the entry to the pending list; the item is shared.
    void AppendPendingEntry(const PendingEntry& entry);
    // Links every pending item in order; 0 at the first that LinkItem refuses (those before stay linked).
    int LinkPendingItems();
    // Gives the tessellation at the position to the item, by the item's class; 0 when no tessellation is stored
    // there, else 1 (also when the item takes none).
    int LinkItem(std::uint32_t position, KvgCountedObjectWithType* item);
    // Drops the reference held on every stored tessellation and empties the map. 0.
    int ReleaseMap();

    // Holds the tessellation at the position (one reference), releasing one held there before.
    void SetTessellation(std::uint32_t position, KvBaseTessData* tessellation);
    // The tessellation at the position; null when none is stored there.
    KvBaseTessData* GetTessellation(std::uint32_t position) const;
    std::uint32_t GetTessellationCount() const { return m_map.GetCount(); }
    const KvgArray<PendingEntry>& GetPendingItems() const { return m_pending; }

private:
    KvMapPtrToPtr m_map;
    // The map's values are the held objects.
    std::uint8_t m_holdsValues = 1;
    KvgArray<PendingEntry> m_pending;
};

// The content of the tessellation section: UnsignedInteger n, then n tessellation entities at positions 0 to n-1
// (an entity the schema reads past leaves its position empty), then the pending links. 1, or 0 after a kernel error
// report with status 1 when none is set.
[[nodiscard]] bool ReadTessellationSection(KvTessellationSerializationHelper& helper, KvDeserialization& context);
