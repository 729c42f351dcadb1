// A loop the kernel builds itself rather than reads from a file.
#pragma once

#include "KvKernel/step30/KvLoop.h"

class KvComputedLoop : public KvLoop {
public:
    static constexpr std::uint32_t kClassId = 1000015;

    KvComputedLoop() noexcept = default;
    ~KvComputedLoop() override;

    std::uint32_t GetClassId() const override; // 1000015
    bool IsKindOf(std::uint32_t classId) const override;
    bool IsComputed() const override; // answers true
};
