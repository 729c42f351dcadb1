// The filter (PRC type 320) that selects the entities of an occurrence or a view.
#pragma once

#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvFilter : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000070;
    static constexpr std::uint32_t kPRCType = 320;

    KvFilter() noexcept = default;
    KvFilter(const KvFilter& other) = default;
    ~KvFilter() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
};
