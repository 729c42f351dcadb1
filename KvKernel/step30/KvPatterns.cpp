/*
 * Passes the merge to the shared table, with the new pattern's virtual IsSame as equality test.
 */
#include "KvKernel/step30/KvPatterns.h"

KvPatterns::~KvPatterns() = default;

std::int32_t KvPatterns::FindOrAdd(KvPattern* pattern, const KvUniqueId* fileStructureId) {
    return m_table.FindOrAdd(pattern, fileStructureId,
                             [pattern](const KvPattern& entry) { return pattern->IsSame(entry); });
}
