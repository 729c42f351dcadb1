/*
 * Keeps three parallel arrays in step, so one index names a style, its origin list and the flag
 * telling whether the place holds a style. FindOrAdd searches them linearly and adds through
 * Append, which extends all three together.
 */
#include "KvKernel/step30/KvCategory1LineStyles.h"

#include "KvKernel/step30/KvPRCBaseWithFileStructure.h"

KvCategory1LineStyles::~KvCategory1LineStyles() = default;

std::uint16_t KvCategory1LineStyles::FindOrAdd(const KvCategory1LineStyle& style, const KvUniqueId* fileStructureId) {
    const std::uint32_t count = m_styles.GetCount();
    const KvCategory1LineStyle* styles = m_styles.GetData();
    const std::uint8_t* holdsStyle = m_holdsStyle.GetData();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Places without a style still use up an index but are never compared, so a new style
        // cannot land on one.
        if (!holdsStyle[i] || !style.IsSame(styles[i]))
            continue;
        if (fileStructureId) {
            KvPRCBaseWithFileStructure origin;
            style.SplitOrigin(*fileStructureId, nullptr, origin);
            m_origins[int(i)].Insert(origin);
        }
        return static_cast<std::uint16_t>(i);
    }
    // Indices are 16 bits and 65535 names no style: a full table keeps what it holds.
    if (count >= kNoStyle)
        return kNoStyle;
    KvFileStructureOrigins origins;
    if (fileStructureId) {
        KvCategory1LineStyle copy;
        KvPRCBaseWithFileStructure origin;
        style.SplitOrigin(*fileStructureId, &copy, origin);
        origins.Insert(origin);
        Append(copy, origins, true);
    } else {
        Append(style, origins, true);
    }
    // The count taken before the append is the new entry's index.
    return static_cast<std::uint16_t>(count);
}

void KvCategory1LineStyles::Append(const KvCategory1LineStyle& style, const KvFileStructureOrigins& origins,
                                   bool holdsStyle) {
    m_styles.Append(style);
    m_origins.Append(origins);
    m_holdsStyle.Append(holdsStyle ? 1 : 0);
}

void KvCategory1LineStyles::Clear() {
    m_holdsStyle.Clear();
    m_origins.Clear();
    m_styles.Clear();
}
