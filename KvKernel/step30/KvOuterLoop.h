// The outer loop the kernel builds along the boundary of a surface's (u,v) domain.
#pragma once

#include "KvKernel/step30/KvComputedLoop.h"

class KvOuterLoop : public KvComputedLoop {
public:
    static constexpr std::uint32_t kClassId = 1000016;

    KvOuterLoop() noexcept = default;
    ~KvOuterLoop() override; // slot 0

    std::uint32_t GetClassId() const override;           // slot 1: 1000016
    bool IsKindOf(std::uint32_t classId) const override; // slot 2
    bool HasOwnBoundary() const override;                // slot 17: false
};
