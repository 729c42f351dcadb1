#include "KvKernel/KvKGeom/KvgBlendXt.h"

KvgBlendXt::KvgBlendXt() = default;

KvgBlendXt::~KvgBlendXt() = default;

KvgBlendXt::KvgBlendXt(const KvgBlendXt& other)
    : KvgSurface(other), spine(other.spine), sampleParameter(other.sampleParameter),
      closedAlongSpine(other.closedAlongSpine), checkRadii(other.checkRadii), serial(other.serial),
      exactSurface(other.exactSurface) {
    for (int i = 0; i < 2; ++i) {
        supportSurface[i] = other.supportSurface[i];
        sideCurve[i] = other.sideCurve[i];
        radius[i] = other.radius[i];
        effectiveRadius[i] = other.effectiveRadius[i];
        offsetSupport[i] = other.offsetSupport[i];
        sampleUV[i] = other.sampleUV[i];
        spineSurfaceOfSide[i] = other.spineSurfaceOfSide[i];
        mapChartUV[i] = other.mapChartUV[i];
        negateChartV[i] = other.negateChartV[i];
        fileSurface[i] = other.fileSurface[i];
    }
    for (int i = 0; i < 3; ++i)
        fileFlag[i] = other.fileFlag[i];
    // Shared handles carry the shared flag.
    for (KvgGeometryHandle* handle : {&supportSurface[0], &supportSurface[1], &spine, &sideCurve[0], &sideCurve[1],
                                      &fileSurface[0], &fileSurface[1]})
        handle->shared = true;
}

std::uint32_t KvgBlendXt::DrawSerial() {
    static std::uint32_t counter = 0;
    return ++counter;
}

KvStatus KvgBlendXt::SetDefinition(double radius0, double radius1) {
    radius[0] = effectiveRadius[0] = radius0;
    radius[1] = effectiveRadius[1] = radius1;
    if (serial == 0)
        serial = DrawSerial();
    return kKvUndefinedFct;
}

KvStatus KvgBlendXt::SetBoundaryCurve(int side, const KvgGeometryHandle& curve) {
    if (side != 0 && side != 1)
        return kKvInvalidInput;
    sideCurve[side] = curve;
    sideCurve[side].shared = true;
    if (serial == 0)
        serial = DrawSerial();
    return kKvOk;
}
