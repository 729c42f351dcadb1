#include "KvKernel/step30/serialization/KvSchemaMap.h"

namespace {

void* KeyOf(std::uint32_t type) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(type));
}

} // namespace

bool KvSchemaEntry::NamesVersionAbove(std::uint32_t version) const {
    for (std::uint32_t v : versions) {
        if (v > version)
            return true;
    }
    return false;
}

void KvSchemaMap::AddEntry(const KvSchemaEntry& entry) {
    m_entries.push_back(entry);
    m_lookup.FindOrAdd(KeyOf(entry.type)) = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_entries.size()));
}

const KvSchemaEntry* KvSchemaMap::FindEntry(std::uint32_t type) const {
    const auto position = reinterpret_cast<std::uintptr_t>(m_lookup.GetValue(KeyOf(type)));
    return position == 0 ? nullptr : &m_entries[position - 1];
}

void KvSchemaMap::Clear() {
    m_entries.clear();
    m_lookup.RemoveAll();
}
