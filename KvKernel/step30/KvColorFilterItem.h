// The filter list of colour indices: carried and copied, never read from a file and never tested.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvFilterItem.h"

class KvColorFilterItem : public KvFilterItem {
public:
    static constexpr std::uint32_t kClassId = 1000072;

    KvColorFilterItem() noexcept = default;
    // The inclusive flag and the values copied.
    KvColorFilterItem(const KvColorFilterItem& other) = default;
    ~KvColorFilterItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    // Fails with read status 1 unless a status is set.
    [[nodiscard]] bool ReadOld(KvDeserialization& reader) override;

    KvgArrayOfUInt& GetColors() { return m_values; }
    const KvgArrayOfUInt& GetColors() const { return m_values; }

private:
    KvgArrayOfUInt m_values;
};
