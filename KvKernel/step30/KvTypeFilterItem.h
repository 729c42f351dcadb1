// The filter list of entity type codes: carried and copied, never read from a file and never tested.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvFilterItem.h"

class KvTypeFilterItem : public KvFilterItem {
public:
    static constexpr std::uint32_t kClassId = 1000074;

    KvTypeFilterItem() noexcept = default;
    // The inclusive flag and the values copied.
    KvTypeFilterItem(const KvTypeFilterItem& other) = default;
    ~KvTypeFilterItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    // Fails with read status 1 unless a status is set.
    [[nodiscard]] bool ReadOld(KvDeserialization& reader) override;

    KvgArrayOfUInt& GetTypes() { return m_values; }
    const KvgArrayOfUInt& GetTypes() const { return m_values; }

private:
    KvgArrayOfUInt m_values;
};
