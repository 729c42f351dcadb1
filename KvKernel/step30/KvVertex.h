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
    ~KvVertex() override; // slot 0

    std::uint32_t GetClassId() const override;           // slot 1: 1000002
    bool IsKindOf(std::uint32_t classId) const override; // slot 2
    std::uint32_t GetPRCType() const override;           // slot 3: 140

    // A new copy at count 0; 0, or 200 when nothing was made.
    virtual std::int32_t Clone(KvVertex** out) const = 0; // slot 14
    virtual void GetPoint(KvgVector3d& out) const = 0;    // slot 15
    virtual double GetToleranceSquared() const = 0;       // slot 16
    // The square root of GetToleranceSquared here.
    virtual double GetTolerance() const; // slot 17
    // The point list to append to; a shared, empty one here.
    virtual KvgArrayOfVector3d& GetPoints(); // slot 18
};
