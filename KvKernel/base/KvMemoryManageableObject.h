// Base of every PRC model object, the session tables, the tessellation data and the bridge's kernel objects.
#pragma once

#include "KvKernel/base/KvgObjectWithAdditionalData.h"

// Class id 1000040; its is-a set holds that id only (not the 0 of its base).
class KvMemoryManageableObject : public KvgObjectWithAdditionalData {
public:
    static constexpr std::uint32_t kClassId = 1000040;

    KvMemoryManageableObject() noexcept = default;
    KvMemoryManageableObject(const KvMemoryManageableObject& other) = default;
    KvMemoryManageableObject& operator=(const KvMemoryManageableObject& other) = default;
    ~KvMemoryManageableObject() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
};
