// A parameter interval [min, max]; empty when max < min, [1, -1] being the canonical empty one.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

struct KvgInterval {
    double min = 1.0;
    double max = -1.0;

    KvgInterval() = default;
    KvgInterval(double lo, double hi) : min(lo), max(hi) {}

    bool IsEmpty() const { return max < min; }
    void SetEmpty() {
        min = 1.0;
        max = -1.0;
    }

    // Clips this interval to other; 0 when the result is non-empty, else -1 (the clipped values stay).
    // An empty operand makes this the canonical empty interval.
    KvStatus Intersect(const KvgInterval& other);

    // Unites the operand into this interval: an empty operand leaves it, an empty target takes the operand, two
    // empty ones give [1, -1]. 0 when the result is non-empty, else -1.
    KvStatus Add(const KvgInterval& operand);

    // Whether inner lies in this interval widened by (|min| + |max| + 1) * 1e-12; with strict one of its
    // ends must also lie strictly inside the widened interval. False when this interval is empty.
    bool Contains(const KvgInterval& inner, bool strict) const;
};
