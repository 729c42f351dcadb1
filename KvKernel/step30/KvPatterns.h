// The session table of fill patterns, each with its origin list; kept from one import to the next.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvPattern.h"
#include "KvKernel/step30/KvSessionTableMerge.h"

#include <cstdint>

class KvPatterns : public KvMemoryManageableObject {
public:
    KvPatterns() noexcept = default;
    ~KvPatterns() override;
    KvPatterns(const KvPatterns&) = delete;
    KvPatterns& operator=(const KvPatterns&) = delete;

    // Merges the entry by value and answers its index; without a file-structure id a new entry is stored itself.
    std::int32_t FindOrAdd(KvPattern* pattern, const KvUniqueId* fileStructureId);

    std::uint32_t GetCount() const { return m_table.GetCount(); }
    // Not negative and below the count.
    bool IsValidIndex(std::int32_t index) const { return m_table.IsValidIndex(index); }
    KvPattern* GetAt(int index) const { return m_table.GetAt(index); }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_table.GetOrigins(index); }

private:
    KvHandleTableWithOrigins<KvPattern> m_table;
};
