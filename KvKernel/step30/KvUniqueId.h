// Identifier value types of PRC entities: the identifier triple and the 16-byte file-structure identifier.
#pragma once

#include <cstdint>

// Unique identifier of a file structure: four 32-bit words, ordered word by word as unsigned numbers.
struct KvUniqueId {
    std::uint32_t words[4] = {0, 0, 0, 0};

    bool IsZero() const { return words[0] == 0 && words[1] == 0 && words[2] == 0 && words[3] == 0; }
};

// -1, 0 or 1: the first differing word decides, compared as unsigned numbers.
int CompareUniqueIds(const KvUniqueId& a, const KvUniqueId& b);

// Plain 16-byte inequality.
bool UniqueIdsDiffer(const KvUniqueId& a, const KvUniqueId& b);

// CAD identifier 1, CAD identifier 2 and the PRC unique identifier of an entity (0 when absent).
struct KvIdentifierTriple {
    std::uint32_t cadId1 = 0;
    std::uint32_t cadId2 = 0;
    std::uint32_t uniqueId = 0;
};

// Word-by-word difference of two triples; false when both are the same object.
bool IdentifiersDiffer(const KvIdentifierTriple& a, const KvIdentifierTriple& b);
