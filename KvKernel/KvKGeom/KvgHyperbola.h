// The hyperbola branch in the local XY plane, by hyperbolic functions or by its y coordinate.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Kind 1: C(t) = (a cosh t, b sinh t, 0); kind 0: C(t) = (a sqrt((t / b)^2 + 1), t, 0). Fields are open to the geometry
// readers that fill them.
class KvgHyperbola : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14307)

public:
    // The empty object the readers fill.
    KvgHyperbola();
    ~KvgHyperbola() override;

    double a = 0.0;
    double b = 0.0;
    std::uint32_t kind = 1;
    // An arc of the branch in B-spline form, built on demand; never copied.
    KvHandleT<KvgCurve> cachedArc;
    std::uint8_t cacheBuilt = 0;
};
