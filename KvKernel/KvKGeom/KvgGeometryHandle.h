// A copy-on-write reference to a curve or surface: a counted handle and a shared flag.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/base/KvHandle.h"

// Surfaces hold their sub-geometry (profiles, basis curves, base surfaces) through it; the flag is true until
// the holder has made the object its own.
struct KvgGeometryHandle {
    KvHandleT<KvgGeometry> object;
    bool shared = true;
};
