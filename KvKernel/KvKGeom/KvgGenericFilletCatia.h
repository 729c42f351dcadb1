// The generic fillet: circular arcs between two rails, interpolated from stored sections.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cfloat>

#include <cstdint>

// Each section holds a first rail point, a second rail point and a centre with their u derivatives; the arc at v
// opens by angle(u) v / h. Fields are open to the geometry readers that fill them.
class KvgGenericFilletCatia : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15047)

public:
    // The empty object the readers fill.
    KvgGenericFilletCatia();
    ~KvgGenericFilletCatia() override;

    // Fits the centre and rail curves through the sections; 20 with fewer than two sections. The fits are not
    // built yet: 22 otherwise.
    KvStatus BuildCurves();

    std::uint32_t sectionCount = 0;
    std::int32_t integers[5] = {0, 0, 0, 0, 0};
    KvgArrayOfDouble sectionParameters;
    KvgArrayOfInt sectionIntegers;
    // Three points per section: first rail, second rail, centre.
    KvgArrayOfVector3d sectionPoints;
    KvgArrayOfDouble angles;
    KvgArrayOfVector3d sectionFirstDerivatives;
    KvgArrayOfDouble angleFirstDerivatives;
    KvgArrayOfVector3d sectionSecondDerivatives;
    KvgArrayOfDouble angleSecondDerivatives;
    // The v of the second rail.
    double sectionExtent = 0.0;
    std::int32_t orientationSign = 0;
    double values[2] = {0.0, 0.0};
    std::uint8_t flags[3] = {0, 0, 0};
    KvgArrayOfDouble extraValues;
    // Curves fitted through the sections; owned.
    KvHandleT<KvgCurve> centreCurve;
    KvHandleT<KvgCurve> firstRailCurve;
    KvHandleT<KvgCurve> secondRailCurve;
    KvHandleT<KvgCurve> angleCurve;
    // The working ellipse of the current section.
    KvHandleT<KvgCurve> sectionCurve;
    double cachedU = DBL_MAX;
    double cachedAngle = DBL_MAX;
};
