// The polyline: straight segments through stored vertices, one unit of own parameter each.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Own parameter t in [i, i + 1] runs from vertex i to vertex i + 1 in the local frame. Fields are open to the geometry
// readers that fill them.
class KvgPolyLine : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14316)

public:
    // The empty object the readers fill.
    KvgPolyLine();
    ~KvgPolyLine() override;

    // The vertices P0 .. P(n-1) in the local frame.
    KvgArrayOfVector3d points;
};
