// The chart points of an intersection curve, held by value with the kernel growth rule.
#pragma once

#include "KvKernel/KvKGeom/KvgChartPoint.h"
#include "KvKernel/base/KvgArray.h"

class KvgArrayOfChartPoint : public KvgArray<KvgChartPoint> {
public:
    using KvgArray::KvgArray;
};
