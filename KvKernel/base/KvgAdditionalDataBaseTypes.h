// Additional data made of plain values: integers, doubles and bytes.
#pragma once

#include "KvKernel/base/KvgAdditionalData.h"
#include "KvKernel/base/KvgArrays.h"

// The record behind face tags (type id 110, one integer), visit marks and the base-type records of PRC files.
class KvgAdditionalDataBaseTypes : public KvgAdditionalData {
public:
    static constexpr std::uint32_t kClassId = 12073;

    KvgAdditionalDataBaseTypes() noexcept = default;
    KvgAdditionalDataBaseTypes(std::int32_t typeId, bool copyFlag, bool fromFile = false) noexcept
        : KvgAdditionalData(typeId, copyFlag, fromFile) {}
    // Same type id and flags, count 0, copies of the three arrays with the source's counts and capacities.
    KvgAdditionalDataBaseTypes(const KvgAdditionalDataBaseTypes& other) = default;
    ~KvgAdditionalDataBaseTypes() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    KvgAdditionalData* Clone() const override;

    KvgArrayOfInt& GetIntegers() { return m_integers; }
    const KvgArrayOfInt& GetIntegers() const { return m_integers; }
    KvgArrayOfDouble& GetDoubles() { return m_doubles; }
    const KvgArrayOfDouble& GetDoubles() const { return m_doubles; }
    KvgArrayOfByte& GetBytes() { return m_bytes; }
    const KvgArrayOfByte& GetBytes() const { return m_bytes; }

private:
    KvgArrayOfInt m_integers;
    KvgArrayOfDouble m_doubles;
    KvgArrayOfByte m_bytes;
};
