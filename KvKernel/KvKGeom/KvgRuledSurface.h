// The ruled surface: straight lines from a first curve (u = 0) to a second curve (u = 1).
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// S(u, v) = (1 - u) C1(v) + u C2(v), both curves shared. Fields are open to the geometry readers that fill them.
class KvgRuledSurface : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15042)

public:
    // The empty object the readers fill.
    KvgRuledSurface();
    ~KvgRuledSurface() override;

    KvgGeometryHandle firstCurve;
    KvgGeometryHandle secondCurve;
    bool flag = true;
    // A B-spline approximation with the two curves in B-spline form, made and dropped together.
    KvHandleT<KvgSurface> approximation;
    KvHandleT<KvgCurve> firstCurveBSpline;
    KvHandleT<KvgCurve> secondCurveBSpline;
};
