// Base of the fill patterns of the PRC globals (dotting, hatching, solid, vector picture).
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvPRCBaseWithFileStructure;

class KvPattern : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001500;
    // The schema type of the common part.
    static constexpr std::uint32_t kSchemaType = 722;

    KvPattern() noexcept = default;
    KvPattern(const KvPattern& other) = default;
    KvPattern& operator=(const KvPattern& other) = default;
    ~KvPattern() override;

    std::uint32_t GetClassId() const override;
    std::uint32_t GetPRCType() const override { return 0; }
    bool IsKindOf(std::uint32_t classId) const override;

    // The PRC base, the next pattern (stored minus 1) and schema extension 722. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // Equality for the session merge; the base knows only the same object.
    virtual bool IsSame(const KvPattern& other) const;
    // The value copy (count 0) and the origin; the base makes neither and answers -1.
    virtual int SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                            KvPRCBaseWithFileStructure& origin) const;
    // The colour indices the pattern names; the base empties the array.
    virtual void GetColorIndices(KvgArrayOfUInt& indices) const;
    // The base changes nothing and answers 0.
    virtual std::uint32_t ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement);
    // A new copy (count 0); the base makes none.
    virtual KvPattern* Clone() const;

    std::int32_t GetNextPattern() const { return m_nextPattern; }
    void SetNextPattern(std::int32_t index) { m_nextPattern = index; }

protected:
    std::int32_t m_nextPattern = -1; // fill-pattern index; -1 none
};
