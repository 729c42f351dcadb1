// One edge of a loop's (u,v) polygon as the self-crossing sweep sorts and sweeps it.
#pragma once

#include "KvKernel/base/KvgVector2d.h"

#include <cstdint>

// id: the number of records already in the owner's list minus one (0xFFFFFFFF for the first); start: the
// polygon vertex before this one; end: this vertex; sweepKey: the segment's ordinate at the sweep's current
// abscissa, written by the crossing check. Records are copied field by field.
struct CSegment {
    std::uint32_t id = 0;
    KvgVector2d start;
    KvgVector2d end;
    double sweepKey = 0.0;
};
