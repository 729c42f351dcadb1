// The surface of extrusion: a shared basis curve swept along a unit direction.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// S(u, v) = B(u) + v D. Fields are open to the geometry readers that fill them.
class KvgSurfOfExtrusion : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15038)

public:
    // The empty object the readers fill.
    KvgSurfOfExtrusion();
    ~KvgSurfOfExtrusion() override;

    // Unit after reading, or (0, 0, 0).
    KvgVector3d direction{0.0, 0.0, 0.0};
    KvgGeometryHandle basisCurve;
    KvHandleT<KvgSurface> cachedBSplineSurface;
    KvHandleT<KvgCurve> cachedBSplineCurve;
    KvHandleT<KvgCurve> cachedPlanarCurve;
};
