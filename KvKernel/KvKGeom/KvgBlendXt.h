// The rolling-ball blend: a ball rolling along a spine between two supports or side curves.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgVector2d.h"

#include <cstdint>

// u is the spine parameter; per side, exactly one of the support surface and the side curve is in use. Fields are open
// to the geometry readers that fill them.
class KvgBlendXt : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15039)

public:
    // The empty object the readers fill.
    KvgBlendXt();
    // Shares every handle of the source and copies its values; the section cache starts empty.
    KvgBlendXt(const KvgBlendXt& other);

    // Defines the blend on its supports and spine with the signed radii of both sides, drawing its serial number
    // when it has none. The offset supports, the radius correction and the blend's own mapping are not built
    // yet: 22 after the values are stored.
    KvStatus SetDefinition(double radius0, double radius1);
    // The curve touched by the side (0 or 1) that has no support surface; draws the serial number when there is
    // none. 20 for another side.
    KvStatus SetBoundaryCurve(int side, const KvgGeometryHandle& curve);
    // The next number of the process-wide blend counter (the first is 1).
    static std::uint32_t DrawSerial();
    ~KvgBlendXt() override;

    KvgGeometryHandle supportSurface[2];
    KvgGeometryHandle spine;
    KvgGeometryHandle sideCurve[2];
    // Signed radius of each side as given to the definition, and after the cylinder correction.
    double radius[2] = {0.0, 0.0};
    double effectiveRadius[2] = {0.0, 0.0};
    KvHandleT<KvgSurface> offsetSupport[2];
    // Start values of the contact search: spine parameters and the (u, v) found per side.
    KvgArrayOfDouble sampleParameter;
    KvgArrayOfVector2d sampleUV[2];
    bool closedAlongSpine = false;
    // The cached cross-section; a sectionU of 12355.0 marks it empty.
    double sectionU = 12355.0;
    double sectionTolerance = 0.0;
    KvgVector3d sectionCentre{0.0, 0.0, 0.0};
    KvgVector3d sectionTangent{0.0, 0.0, 0.0};
    KvgVector3d sectionContact[2] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    bool checkRadii = true;
    std::int32_t spineSurfaceOfSide[2] = {-1, -1};
    bool mapChartUV[2] = {false, false};
    bool negateChartV[2] = {false, false};
    // Drawn from the process-wide blend counter; 0 until the blend is defined or gets a side curve.
    std::uint32_t serial = 0;
    KvHandleT<KvgSurface> exactSurface;
    // The record's fourth and fifth surfaces and its three flags (each stored inverted).
    KvgGeometryHandle fileSurface[2];
    bool fileFlag[3] = {false, false, false};
};
