// The vertex base of the B-rep (abstract): where edges end.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvVertex : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000002;
    static constexpr std::uint32_t kPRCType = 140;

    KvVertex() noexcept = default;
    ~KvVertex() override;

    std::uint32_t GetClassId() const override; // 1000002
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 140

    // A new copy at count 0; 0, or 200 when nothing was made.
    virtual std::int32_t Clone(KvVertex** out) const = 0;
    virtual void GetPoint(KvgVector3d& out) const = 0;
    virtual double GetToleranceSquared() const = 0;
    // The square root of GetToleranceSquared here.
    virtual double GetTolerance() const;
    // The point list to append to; a shared, empty one here.
    virtual KvgArrayOfVector3d& GetPoints();
};
