// The three-curve blend: circular sections about a centre curve through an origin curve.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// With w(v) = O(v) - Cn(v): S(u, v) = Cn + cos u w + sin u (T x w); without a tangent curve T is the unit
// tangent of the centre curve. Fields are open to the geometry readers that fill them.
class KvgBlendProeNeu : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15040)

public:
    // The empty object the readers fill.
    KvgBlendProeNeu();
    ~KvgBlendProeNeu() override;

    KvgGeometryHandle originCurve;
    KvgGeometryHandle centreCurve;
    KvgGeometryHandle tangentCurve;
};
