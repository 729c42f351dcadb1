// A node of the PRC product tree (PRC type 310).
#pragma once

#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvProductOccurence : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000901;
    static constexpr std::uint32_t kPRCType = 310;

    KvProductOccurence() noexcept = default;
    KvProductOccurence(const KvProductOccurence&) = delete;
    KvProductOccurence& operator=(const KvProductOccurence&) = delete;
    ~KvProductOccurence() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
};
