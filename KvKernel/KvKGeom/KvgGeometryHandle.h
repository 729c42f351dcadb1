// A copy-on-write reference to a curve or surface: a counted handle and a shared flag.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/base/KvHandle.h"

// Surfaces hold their sub-geometry (profiles, basis curves, base surfaces) through it; the flag is true until
// the holder has made the object its own.
struct KvgGeometryHandle {
    KvHandleT<KvgGeometry> object;
    bool shared = true;

    // Makes the object this handle's own before it is changed: a clone replaces it when others hold it too; the
    // shared flag is cleared. The object, or null for an empty handle (or when the clone fails: the handle is
    // left as it was).
    KvgGeometry* MakeUnique();
};
