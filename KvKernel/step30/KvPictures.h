// The session table of pictures, each with its origin list; kept from one import to the next.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvSessionTableMerge.h"

#include <cstdint>

class KvPictures : public KvMemoryManageableObject {
public:
    KvPictures() noexcept = default;
    ~KvPictures() override;
    KvPictures(const KvPictures&) = delete;
    KvPictures& operator=(const KvPictures&) = delete;

    // Merges the entry by value and answers its index; without a file-structure id a new entry is stored itself.
    std::int32_t FindOrAdd(KvPicture* picture, const KvUniqueId* fileStructureId);

    std::uint32_t GetCount() const { return m_table.GetCount(); }
    // Not negative and below the count.
    bool IsValidIndex(std::int32_t index) const { return m_table.IsValidIndex(index); }
    KvPicture* GetAt(int index) const { return m_table.GetAt(index); }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_table.GetOrigins(index); }

private:
    KvHandleTableWithOrigins<KvPicture> m_table;
};
