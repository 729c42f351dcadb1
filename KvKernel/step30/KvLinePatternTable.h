// The session line-pattern table: its first ten entries are the standard dash patterns.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/KvFileStructureOrigins.h"
#include "KvKernel/step30/KvLinePattern.h"

#include <cstdint>

// The dash/gap lengths of the ten standard patterns, built with the session.
class KvStandardDashLengths {
public:
    static constexpr int kCount = 10;

    KvStandardDashLengths();
    const KvgArrayOfFloat& Get(int i) const;

private:
    KvgArrayOfFloat m_lengths[kCount];
};

// Standard pattern 0 (continuous) and 5 (dotted) of the session.
const KvgArrayOfFloat& GetSolidDashLengths();
const KvgArrayOfFloat& GetDottedDashLengths();

class KvLinePatternTable {
public:
    KvLinePatternTable() = default;
    KvLinePatternTable(const KvLinePatternTable&) = delete;
    KvLinePatternTable& operator=(const KvLinePatternTable&) = delete;

    // Reserves ten entries, then appends the ten standard patterns (phase 0, flag 0, no name) with empty origin
    // lists.
    void InitStandardLinePatterns(const KvStandardDashLengths& standard);

    // The first equal entry (KvLinePattern::IsEqual) is the hit; with a file-structure id the pattern's origin
    // joins its list. A miss appends a copy of the pattern (with its PRC base) without an id, or its value copy
    // and a list of its origin with one. Answers the entry's index.
    std::uint32_t FindOrAdd(const KvLinePattern& pattern, const KvUniqueId* fileStructureId);

    std::uint32_t GetCount() const { return m_patterns.GetCount(); }
    const KvLinePattern& GetAt(int index) const { return m_patterns[index]; }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_origins[index]; }

private:
    KvgArray<KvLinePattern, kKvgNoArrayLimit> m_patterns;
    KvgArray<KvFileStructureOrigins, kKvgNoArrayLimit> m_origins;
};
