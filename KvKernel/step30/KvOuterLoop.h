// The outer loop the kernel builds along the boundary of a surface's (u,v) domain.
#pragma once

#include "KvKernel/step30/KvComputedLoop.h"

class KvOuterLoop : public KvComputedLoop {
public:
    static constexpr std::uint32_t kClassId = 1000016;

    KvOuterLoop() noexcept = default;
    ~KvOuterLoop() override;

    std::uint32_t GetClassId() const override; // 1000016
    bool IsKindOf(std::uint32_t classId) const override;
    bool HasOwnBoundary() const override; // answers false
};
