// The filter lists of colour indices and of entity type codes: carried and copied, never read from a file and
// never tested.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvFilterItem.h"

template <std::uint32_t ClassId> class KvIndexFilterItem : public KvFilterItem {
public:
    static constexpr std::uint32_t kClassId = ClassId;

    KvIndexFilterItem() noexcept = default;
    // The inclusive flag and the values copied.
    KvIndexFilterItem(const KvIndexFilterItem& other) = default;
    ~KvIndexFilterItem() override = default;

    std::uint32_t GetClassId() const override { return kClassId; }
    bool IsKindOf(std::uint32_t classId) const override {
        return classId == kClassId || KvFilterItem::IsKindOf(classId);
    }
    // Fails with read status 1 unless a status is set.
    [[nodiscard]] bool ReadOld(KvDeserialization& reader) override { return FailOldRead(reader); }

    KvgArrayOfUInt& GetValues() { return m_values; }
    const KvgArrayOfUInt& GetValues() const { return m_values; }

private:
    KvgArrayOfUInt m_values;
};

using KvColorFilterItem = KvIndexFilterItem<1000072>;
using KvTypeFilterItem = KvIndexFilterItem<1000074>;
