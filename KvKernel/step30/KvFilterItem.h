// The base of the four lists a filter holds: whether a list names what passes or what is excluded.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"

#include <cstdint>

class KvDeserialization;

class KvFilterItem : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1000071;

    KvFilterItem() noexcept = default;
    KvFilterItem(const KvFilterItem& other) = default;
    ~KvFilterItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // A second read entry that no format uses: reads nothing and fails (false).
    [[nodiscard]] virtual bool ReadOld(KvDeserialization& reader);
    // The Boolean inclusive flag. true or false.
    [[nodiscard]] virtual bool Read(KvDeserialization& reader);

    bool IsInclusive() const { return m_inclusive != 0; }
    void SetInclusive(bool inclusive) { m_inclusive = inclusive ? 1 : 0; }

protected:
    // ReadOld of the colour, layer and type items: fails with read status 1 unless a status is set.
    [[nodiscard]] static bool FailOldRead(KvDeserialization& reader);

private:
    std::uint8_t m_inclusive = 0;
};
