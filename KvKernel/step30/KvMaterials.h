// The session material table: generic materials and texture applications, each with its origin list.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvSessionTableMerge.h"

#include <cstdint>

class KvMaterials : public KvMemoryManageableObject {
public:
    KvMaterials() noexcept = default;
    ~KvMaterials() override;
    KvMaterials(const KvMaterials&) = delete;
    KvMaterials& operator=(const KvMaterials&) = delete;

    // Merges the material by value (its IsSame against each entry, the PRC base ignored) and answers its index;
    // the flag word has no effect. Without a file-structure id a new material is stored itself, with its name.
    std::int32_t FindOrAddMaterial(KvMaterial* material, std::uint32_t flags, const KvUniqueId* fileStructureId);

    std::uint32_t GetCount() const { return m_table.GetCount(); }
    bool IsValidIndex(std::int32_t index) const { return m_table.IsValidIndex(index); }
    KvMaterial* GetAt(int index) const { return m_table.GetAt(index); }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_table.GetOrigins(index); }
    // Releases every material and frees the origin lists (the session's Reset).
    void Clear() { m_table.Clear(); }

private:
    KvHandleTableWithOrigins<KvMaterial> m_table;
};
