/*
 * Holds the standard dash lengths and the session table that stores each distinct line pattern
 * once. The table keeps patterns and origin lists in two parallel arrays, so every append to one
 * is matched by an append to the other. The standard patterns must go in before anything else to
 * occupy indices 0 to 9.
 */
#include "KvKernel/step30/KvLinePatternTable.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvPRCBaseWithFileStructure.h"
#include "KvKernel/step30/KvStepSession.h"

#include <initializer_list>

namespace {

void Fill(KvgArrayOfFloat& array, std::initializer_list<float> lengths) {
    array.SetCapacity(static_cast<std::uint32_t>(lengths.size()));
    for (float length : lengths)
        array.Append(length);
}

} // namespace

// The position is the pattern's number: GetSolidDashLengths and GetDottedDashLengths rely on slots
// 0 and 5, and the table is filled in the same order.
KvStandardDashLengths::KvStandardDashLengths() {
    Fill(m_lengths[0], {1000000.0f, 0.0f});
    Fill(m_lengths[1], {1.5f, 0.5f});
    Fill(m_lengths[2], {2.0f, 2.0f});
    Fill(m_lengths[3], {3.0f, 1.5f, 0.5f, 1.5f});
    Fill(m_lengths[4], {7.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    Fill(m_lengths[5], {1.0f, 1.0f});
    Fill(m_lengths[6], {4.0f, 1.5f});
    Fill(m_lengths[7], {7.0f, 1.0f, 1.0f, 1.0f});
    Fill(m_lengths[8], {0.0f, 1000000.0f});
    Fill(m_lengths[9], {0.0f, 0.0f});
}

const KvgArrayOfFloat& KvStandardDashLengths::Get(int i) const {
    if (i < 0 || i >= kCount)
        ThrowStrongAssertFailed();
    return m_lengths[i];
}

const KvgArrayOfFloat& GetSolidDashLengths() {
    return GetStepSession().GetStandardDashLengths().Get(0);
}

const KvgArrayOfFloat& GetDottedDashLengths() {
    return GetStepSession().GetStandardDashLengths().Get(5);
}

void KvLinePatternTable::InitStandardLinePatterns(const KvStandardDashLengths& standard) {
    m_patterns.Reserve(m_patterns.GetCount() + KvStandardDashLengths::kCount);
    m_origins.Reserve(m_origins.GetCount() + KvStandardDashLengths::kCount);
    for (int i = 0; i < KvStandardDashLengths::kCount; ++i) {
        m_patterns.Append(KvLinePattern(standard.Get(i), 0.0f, 0));
        m_origins.Append(KvFileStructureOrigins());
    }
}

std::uint32_t KvLinePatternTable::FindOrAdd(const KvLinePattern& pattern, const KvUniqueId* fileStructureId) {
    // Taken before any append, so on a miss it is also the index of the new entry: the first miss
    // after the ten standard patterns answers 10.
    const std::uint32_t count = m_patterns.GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Lengths 1, 1 with phase 0 and flag 0 hit standard entry 5.
        if (!pattern.IsEqual(m_patterns[int(i)]))
            continue;
        if (fileStructureId) {
            KvPRCBaseWithFileStructure origin;
            // No target is passed because the table already holds equal values; only the origin is
            // wanted.
            pattern.SplitOrigin(*fileStructureId, nullptr, origin);
            m_origins[int(i)].Insert(origin);
        }
        return i;
    }
    KvFileStructureOrigins origins;
    if (fileStructureId) {
        // The copy keeps a default PRC base, since the entry may come to stand for several files;
        // each file's own base is kept in the origin list.
        KvLinePattern copy;
        KvPRCBaseWithFileStructure origin;
        pattern.SplitOrigin(*fileStructureId, &copy, origin);
        origins.Insert(origin);
        m_patterns.Append(copy);
    } else {
        m_patterns.Append(pattern);
    }
    // Runs for both branches, with an empty list when there is no id, so that the two arrays stay
    // the same length.
    m_origins.Append(origins);
    return count;
}
