// The chart points of an intersection curve, held by value with the kernel growth rule.
#pragma once

#include "KvKernel/KvKGeom/KvgChartPoint.h"
#include "KvKernel/base/KvgArray.h"

class KvgArrayOfChartPoint : public KvgArray<KvgChartPoint> {
public:
    using KvgArray::KvgArray;

    // As the kernel array's insertion, except that a full array grows from count + 1: 5 below 5, count + 5 below
    // 50, else (count + 1) + (count + 1) / 10.
    void InsertAt(std::uint32_t index, const KvgChartPoint& point) {
        const std::uint32_t count = GetCount();
        if (index < count && count == GetCapacity()) {
            const KvgChartPoint copy(point);
            const std::uint64_t next = std::uint64_t(count) + 1;
            const std::uint64_t capacity = count < 5 ? 5 : count < 50 ? std::uint64_t(count) + 5 : next + next / 10;
            if (capacity > kCapacityLimit)
                ThrowStrongAssertFailed();
            SetCapacity(static_cast<std::uint32_t>(capacity));
            KvgArray::InsertAt(index, copy);
            return;
        }
        KvgArray::InsertAt(index, point);
    }
};
