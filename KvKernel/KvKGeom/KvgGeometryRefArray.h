// A growable array of geometry references (counted object and shared flag), with the kernel growth rule.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgArray.h"

// New entries hold no object and the shared flag set; every entry of the storage holds its reference until the
// array is released or regrows.
class KvgGeometryRefArray : public KvgArray<KvgGeometryHandle, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};
