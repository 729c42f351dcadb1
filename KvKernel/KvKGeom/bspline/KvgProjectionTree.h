// The common part of the B-spline projection trees: a counted object with its estimated size in bytes.
#pragma once

#include "KvKernel/base/KvgCountedObject.h"

#include <cstdint>

// The projection caches read the estimate to bound their total; the trees keep it up to date as they grow.
class KvgProjectionTree : public KvgCountedObject {
public:
    // Estimated bytes of the tree and everything it holds; computed from degrees and counts, not measured.
    std::uint32_t GetMemoryEstimate() const { return m_memoryEstimate; }
    // Replaces the estimate: the bounds of the trees and caches can then be driven to chosen figures.
    void SetMemoryEstimate(std::uint32_t estimate) { m_memoryEstimate = estimate; }

protected:
    explicit KvgProjectionTree(std::uint32_t estimate) : m_memoryEstimate(estimate) {}

    std::uint32_t m_memoryEstimate;
};
