// The filter list of entities, named by entity references.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvFilterItem.h"

class KvEntityFilterItem : public KvFilterItem {
public:
    static constexpr std::uint32_t kClassId = 1000075;

    KvEntityFilterItem() noexcept = default;
    // The inclusive flag copied; each entity reference becomes a new one naming the same entity.
    KvEntityFilterItem(const KvEntityFilterItem& other);
    ~KvEntityFilterItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    // Fails, the status left as it is.
    [[nodiscard]] bool ReadOld(KvDeserialization& reader) override;
    // The inclusive flag, then the counted entity records: 203 and an entity reference, appended; any other code
    // read past through the schema. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // Entity references (KvStepEntityReference).
    KvgArrayOfHandle& GetEntities() { return m_entities; }
    const KvgArrayOfHandle& GetEntities() const { return m_entities; }

private:
    KvgArrayOfHandle m_entities;
};
