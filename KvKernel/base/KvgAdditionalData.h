// Base of the records attached to kernel objects under a numeric type id.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"

#include <cstdint>

// A record in an object's additional-data list. The type id says what it is (110 face tag, 10000 source record,
// 10001 linked object, 10150 visit mark, 10200 cyclic-reference fathers, 10202 leader transform, 10402 host object of
// a geometry object, 10403 host node of an entity, 11000 attributes); the copy flag says whether it follows its
// owner into a copy (as its own clone); the from-file flag marks records read from a PRC file.
class KvgAdditionalData : public KvgCountedObjectWithType {
public:
    static constexpr std::uint32_t kClassId = 12070;

    KvgAdditionalData() noexcept = default;
    KvgAdditionalData(std::int32_t typeId, bool copyFlag, bool fromFile = false) noexcept
        : m_typeId(typeId), m_copyFlag(copyFlag ? 1 : 0), m_fromFileFlag(fromFile ? 1 : 0) {}
    ~KvgAdditionalData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // A new record equal to this one, with count 0; null when the storage cannot be had.
    virtual KvgAdditionalData* Clone() const = 0;

    std::int32_t GetTypeId() const { return m_typeId; }
    void SetTypeId(std::int32_t typeId) { m_typeId = typeId; }
    bool GetCopyFlag() const { return m_copyFlag != 0; }
    void SetCopyFlag(bool copy) { m_copyFlag = copy ? 1 : 0; }
    bool IsFromFile() const { return m_fromFileFlag != 0; }
    void SetFromFile(bool fromFile) { m_fromFileFlag = fromFile ? 1 : 0; }

protected:
    KvgAdditionalData(const KvgAdditionalData& other) noexcept = default;
    KvgAdditionalData& operator=(const KvgAdditionalData&) noexcept = default;

private:
    std::int32_t m_typeId = 0;
    std::uint8_t m_copyFlag = 0;
    std::uint8_t m_fromFileFlag = 0;
};

using KvgAdditionalDataHandle = KvHandleT<KvgAdditionalData>;
