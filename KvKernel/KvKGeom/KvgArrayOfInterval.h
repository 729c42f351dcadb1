// The kernel array of intervals.
#pragma once

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvgArray.h"

class KvgArrayOfInterval : public KvgArray<KvgInterval> {
public:
    using KvgArray::KvgArray;
};
