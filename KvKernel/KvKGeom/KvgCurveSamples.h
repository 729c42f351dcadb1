// The box of a curve from evenly spread samples of its local evaluation.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"

// Unit axes and the `count` points (1 - i / (count - 1)) t0 + i / (count - 1) t1 of the own interval, both ends
// included; the box is not widened. The status of a failing evaluation.
KvStatus AddSampledBox(const KvgCurve& curve, const KvgInterval& own, int count, double tolerance, bool noRangeCheck,
                       KvgOrientedBox& box);
