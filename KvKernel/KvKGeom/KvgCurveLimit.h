// An end limit of an intersection or blend-boundary curve as the file records it: a point and its kind.
#pragma once

#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

// Kinds run from 0 to 3; kind 1 marks a hard end of the curve where the point meets the first or last chart point.
struct KvgCurveLimit {
    KvgVector3d point{0.0, 0.0, 0.0};
    std::uint32_t kind = 2;
};
