// The cylindrical-coordinates surface: a base surface read as (radius, angle, height).
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// The base surface gives cylindrical coordinates; a cached B-spline form serves evaluation. Fields are open to the
// geometry readers that fill them.
class KvgCylindricalSurface : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15045)

public:
    // The empty object the readers fill.
    KvgCylindricalSurface();
    ~KvgCylindricalSurface() override;

    KvgGeometryHandle baseSurface;
    KvHandleT<KvgSurface> approximation;
    // The tolerance the cached approximation reached; -1 without one.
    double approximationTolerance = -1.0;
};
