// The parabola x = y^2 / (4 f) in the local XY plane.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Kind 1: C(t) = (f t^2, 2 f t, 0); kind 0 runs the same parabola with a parameter that grows like its arc length.
// Fields are open to the geometry readers that fill them.
class KvgParabola : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14306)

public:
    // The empty object the readers fill.
    KvgParabola();
    ~KvgParabola() override;

    double focal = 1.0;
    std::uint32_t kind = 1;
    // An arc in B-spline form, built on demand; never copied.
    KvHandleT<KvgCurve> cachedArc;
};
