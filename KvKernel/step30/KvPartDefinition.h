// The part definition (PRC type 311): the representation items of a product.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvPartDefinition : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000902;
    static constexpr std::uint32_t kPRCType = 311;

    KvPartDefinition() noexcept = default;
    KvPartDefinition(const KvPartDefinition&) = delete;
    KvPartDefinition& operator=(const KvPartDefinition&) = delete;
    ~KvPartDefinition() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The representation items, in file order.
    const KvgArrayOfHandle& GetRepresentationItems() const { return m_items; }
    KvgArrayOfHandle& GetRepresentationItems() { return m_items; }

private:
    KvgArrayOfHandle m_items;
};
