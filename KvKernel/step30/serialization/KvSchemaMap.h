// The schema of a file structure: per PRC type, the tokens that describe data of versions newer than the reader's.
#pragma once

#include "KvKernel/base/KvMapPtrToPtr.h"

#include <cstdint>
#include <vector>

class KvDeserialization;

// The token list of one PRC type and the versions its token 20 blocks name.
struct KvSchemaEntry {
    std::uint32_t type = 0;
    std::vector<std::uint32_t> tokens;
    std::vector<std::uint32_t> versions;

    // True when a version above the given one is named.
    bool NamesVersionAbove(std::uint32_t version) const;
};

class KvSchemaMap {
public:
    KvSchemaMap() : m_lookup(10) {}
    KvSchemaMap(const KvSchemaMap&) = delete;
    KvSchemaMap& operator=(const KvSchemaMap&) = delete;

    // Appends the entry; when its type occurs already, the later entry wins.
    void AddEntry(const KvSchemaEntry& entry);
    // The entry of the type; null when the schema has none.
    const KvSchemaEntry* FindEntry(std::uint32_t type) const;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_entries.size()); }
    // Reserves room for n entries (the count has been checked against the stream by the caller).
    void Reserve(std::uint32_t n) { m_entries.reserve(n); }
    void Clear();

private:
    std::vector<KvSchemaEntry> m_entries;
    KvMapPtrToPtr m_lookup; // type -> entry index + 1
};

// Reads a schema entry: UnsignedInteger token count, the tokens; then collects the versions its token 20 blocks name
// (a token 20 standing last, without its version, fails the entry). true or false.
[[nodiscard]] bool ReadSchemaEntry(KvSchemaEntry& entry, KvDeserialization& reader);
// Reads the schema map of a file structure or of the model-file data: UnsignedInteger entry count, then per entry
// its UnsignedInteger PRC type and the entry. The map is emptied first. 1, or 0 after a kernel error report.
[[nodiscard]] bool ReadSchemaMap(KvSchemaMap& map, KvDeserialization& reader);
