/*
 * Compares dash patterns by value and splits one into its values and its origin, the two steps by
 * which the session table merges equal patterns from different files. The PRC base takes no part
 * in the comparison, so patterns that differ only there are equal.
 */
#include "KvKernel/step30/KvLinePattern.h"

#include "KvKernel/step30/KvSessionTableMerge.h"

KvLinePattern::KvLinePattern(const KvgArrayOfFloat& lengths, float phase, std::uint8_t realLength)
    : m_lengths(lengths), m_phase(phase), m_realLength(realLength) {}

KvLinePattern::~KvLinePattern() = default;

std::uint32_t KvLinePattern::GetClassId() const {
    return kClassId;
}

bool KvLinePattern::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvLinePattern::GetPRCType() const {
    return kPRCType;
}

bool KvLinePattern::IsEqual(const KvLinePattern& other) const {
    if (&other == this)
        return true;
    // Equal counts are needed before the loop, which indexes both arrays with one counter.
    if (m_lengths.GetCount() != other.m_lengths.GetCount())
        return false;
    for (std::uint32_t i = 0; i < m_lengths.GetCount(); ++i) {
        // The comparison is exact, with no tolerance: 1.5 and 1.5001 make different patterns.
        if (!(m_lengths.GetData()[i] == other.m_lengths.GetData()[i]))
            return false;
    }
    return m_phase == other.m_phase && m_realLength == other.m_realLength;
}

void KvLinePattern::SplitOrigin(const KvUniqueId& fileStructureId, KvLinePattern* target,
                                KvPRCBaseWithFileStructure& origin) const {
    if (target) {
        target->m_lengths = m_lengths;
        target->m_phase = m_phase;
        target->m_realLength = m_realLength;
    }
    FillOrigin(*this, fileStructureId, origin);
}
