// The kernel array of (u, v) boxes.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvgArray.h"

class KvgArrayOfBox2d : public KvgArray<KvgBox2d> {
public:
    using KvgArray::KvgArray;
};
