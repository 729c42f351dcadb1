/*
 * Reads the schema's token lists from the stream and keeps them findable by type. ReadSchemaMap
 * empties the map, then has ReadSchemaEntry fill each entry, including its list of block versions,
 * before AddEntry stores a copy. The entries lie in a vector, and the lookup holds positions in
 * it.
 */
#include "KvKernel/step30/serialization/KvSchemaMap.h"

#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

// The number merely travels as a pointer-sized key and is never dereferenced.
void* KeyOf(std::uint32_t type) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(type));
}

// Tokens followed by one operand word that is not itself a token.
bool HasOperandWord(std::uint32_t token) {
    switch (token) {
    case 6:
    case 12:
    case 20:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 39:
    case 40:
        return true;
    default:
        return false;
    }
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
    // The position is stored plus 1, so that 0 can mean "no entry". Positions, unlike addresses,
    // survive growth of the vector.
    m_lookup.FindOrAdd(KeyOf(entry.type)) = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_entries.size()));
}

// The pointer is valid until entries are added or cleared.
const KvSchemaEntry* KvSchemaMap::FindEntry(std::uint32_t type) const {
    const auto position = reinterpret_cast<std::uintptr_t>(m_lookup.GetValue(KeyOf(type)));
    return position == 0 ? nullptr : &m_entries[position - 1];
}

void KvSchemaMap::Clear() {
    m_entries.clear();
    m_lookup.RemoveAll();
}

[[nodiscard]] bool ReadSchemaEntry(KvSchemaEntry& entry, KvDeserialization& reader) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    entry.tokens.clear();
    entry.versions.clear();
    entry.tokens.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t token = 0;
        if (!reader.ReadUnsignedInteger(token))
            return KV_READ_FAIL(reader);
        entry.tokens.push_back(token);
    }
    for (std::size_t i = 0; i < entry.tokens.size(); ++i) {
        if (!HasOperandWord(entry.tokens[i]))
            continue;
        if (i + 1 == entry.tokens.size()) {
            if (entry.tokens[i] == 20)
                return KV_READ_FAIL(reader);
            break;
        }
        // Steps over the operand so it is not taken for a token: 26 20 20 12 yields version 12
        // alone.
        ++i;
        if (entry.tokens[i - 1] == 20)
            entry.versions.push_back(entry.tokens[i]);
    }
    return true;
}

// Entries added before a failure stay in the map.
[[nodiscard]] bool ReadSchemaMap(KvSchemaMap& map, KvDeserialization& reader) {
    map.Clear();
    std::uint32_t count = 0;
    // An entry takes at least two bits: its type and its token count.
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 2))
        return KV_READ_FAIL(reader);
    map.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvSchemaEntry entry;
        if (!reader.ReadUnsignedInteger(entry.type) || !ReadSchemaEntry(entry, reader))
            return KV_READ_FAIL(reader);
        map.AddEntry(entry);
    }
    return true;
}
