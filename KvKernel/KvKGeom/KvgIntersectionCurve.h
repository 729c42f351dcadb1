// The intersection curve of two shared surfaces, held as marching chart points.
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfChartPoint.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveLimit.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgVector2d.h"

#include <cstdint>

// The own parameter is that of the chart points; the range runs from the first point's to the last's. Fields are open
// to the geometry readers that fill them.
class KvgIntersectionCurve : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14308)

public:
    // The empty object the readers fill.
    KvgIntersectionCurve();
    ~KvgIntersectionCurve() override;

    // Fills the curvature radius of every chart point from the arc through its segment (0.001 for a single
    // point); a hard end limit gives the end segments their neighbour's radius.
    void ComputeSegmentRadii();
    // The radius of the circle-like arc through two points with their tangents; 1000 for a straight or null span.
    static double EstimateArcRadius(const KvgVector3d& p0, const KvgVector3d& p1, const KvgVector3d& t0,
                                    const KvgVector3d& t1);

    KvgGeometryHandle surface1;
    KvgGeometryHandle surface2;
    bool surface1Flag = true;
    bool surface2Flag = true;
    KvgArrayOfChartPoint chartPoints;
    bool trailingFlag = true;
    KvgCurveLimit startLimit;
    KvgCurveLimit endLimit;
    // Distance tolerance (model units) and angular tolerance (radians) of the curve.
    double tolerance = 0.0;
    double angularTolerance = 0.0;
    bool formatFlag = false;
    // One cached evaluation; a parameter of 12355.0 marks it empty.
    double cacheParameter = 12355.0;
    double cacheTolerance = 0.0;
    KvgVector3d cachePoint{0.0, 0.0, 0.0};
    std::int32_t cacheSegment = 0;
    KvgVector2d cacheUV1{0.0, 0.0};
    KvgVector2d cacheUV2{0.0, 0.0};
    // Along (0) or against (1) the cross product of the two normals; 2 not known yet.
    std::uint8_t orientation = 2;
};
