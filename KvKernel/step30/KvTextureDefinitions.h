// The session table of texture definitions, each with its origin list; kept from one import to the next.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvSessionTableMerge.h"
#include "KvKernel/step30/KvTextureDefinition.h"

#include <cstdint>

class KvTextureDefinitions : public KvMemoryManageableObject {
public:
    KvTextureDefinitions() noexcept = default;
    ~KvTextureDefinitions() override;
    KvTextureDefinitions(const KvTextureDefinitions&) = delete;
    KvTextureDefinitions& operator=(const KvTextureDefinitions&) = delete;

    // Merges the entry by value and answers its index; without a file-structure id a new entry is stored itself.
    std::int32_t FindOrAdd(KvTextureDefinition* definition, const KvUniqueId* fileStructureId);

    std::uint32_t GetCount() const { return m_table.GetCount(); }
    // Not negative and below the count.
    bool IsValidIndex(std::int32_t index) const { return m_table.IsValidIndex(index); }
    KvTextureDefinition* GetAt(int index) const { return m_table.GetAt(index); }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_table.GetOrigins(index); }

private:
    KvHandleTableWithOrigins<KvTextureDefinition> m_table;
};
