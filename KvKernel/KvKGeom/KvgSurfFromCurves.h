// The surface from two curves: a u curve translated along a v curve about an origin.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// S(u, v) = Cu(u) + Cv(v) - O. Fields are open to the geometry readers that fill them.
class KvgSurfFromCurves : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15041)

public:
    // The empty object the readers fill.
    KvgSurfFromCurves();
    ~KvgSurfFromCurves() override;

    KvgGeometryHandle vCurve;
    KvgGeometryHandle uCurve;
    KvgVector3d origin{0.0, 0.0, 0.0};
    KvgGeometryHandle approximation;
    KvHandleT<KvgGeometry> furtherReferences[2];
    double approximationTolerance = 0.0;
    KvgArrayOfDouble lists[2];
    std::uint8_t flags[2] = {0, 0};
};
