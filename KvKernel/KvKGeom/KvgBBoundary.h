// The boundary curve of one side of a rolling-ball blend.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveLimit.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// The curve follows the blend's spine parameter; the stored points and values come from the file record. Fields are
// open to the geometry readers that fill them.
class KvgBBoundary : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14310)

public:
    // The empty object the readers fill.
    KvgBBoundary();
    ~KvgBBoundary() override;

    KvgGeometryHandle blend;
    // 0 or 1.
    std::uint32_t side = 0;
    // The blend's serial number when this curve was made or read.
    std::uint32_t blendSerial = 0;
    KvgArrayOfVector3d points;
    // A positive value widens the box made from the points.
    double pointsTolerance = -1.0;
    double recordValue = -1.0;
    KvgGeometryHandle recordSurface;
    bool recordFlag[3] = {false, false, false};
    double recordRange[2] = {-1.0, -1.0};
    KvgCurveLimit startLimit;
    KvgCurveLimit endLimit;
};
