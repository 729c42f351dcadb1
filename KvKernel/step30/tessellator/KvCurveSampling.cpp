#include "KvKernel/step30/tessellator/KvCurveSampling.h"

std::int32_t AdaptiveCurveSampler(const KvgSurface*, const KvgBox2d*, bool, bool, const KvgCurve&, double, double, bool,
                                  const KvGraphicParameters&, KvgArrayOfTessSample& samples, KvgArrayOfVector2d*,
                                  const std::uint8_t*) {
    samples.Reset();
    return 22;
}

std::int32_t SampleEdgeCurve(const KvgCurve*, const KvgInterval*, bool, bool, const KvGraphicParameters&,
                             KvgArrayOfTessSample& samples, KvgArrayOfVector2d*, const std::uint8_t*) {
    samples.Reset();
    return 22;
}

std::int32_t SampleCurveOnFace(const KvgSurface*, const KvgBox2d&, bool, bool, const KvgCurve&,
                               const KvGraphicParameters&, bool, KvgArrayOfTessSample& samples) {
    samples.Reset();
    return 22;
}

std::int32_t SampleWireCurve(const KvgCurve*, const KvgInterval*, const KvGraphicParameters&,
                             KvgArrayOfTessSample& samples) {
    samples.Reset();
    return 22;
}

std::int32_t SnapSamplesToVertices(const KvCoEdge&, bool, KvgArrayOfTessSample&) {
    return 22;
}

std::int32_t EvaluateCurveSample(const KvgSurface*, const KvgCurve&, const KvgBox2d*, bool, bool, bool, double,
                                 KvgVector3d&, KvgVector2d&, KvgVector2d*, std::uint8_t) {
    return 22;
}

std::int32_t WrapIntoDomain(KvgVector2d&, double, double, double, double, bool, bool) {
    return 22;
}

int CheckSampleInterval(int, const KvgArrayOfTessSample&, const KvgVector3d&, double, double, const int*) {
    return 0;
}

bool IsTurnWithinAngle(const KvgVector3d&, const KvgVector3d&, const KvgVector3d&, double) {
    return true;
}

bool IsChordWithinTolerance(const KvgVector3d&, const KvgVector3d&, const KvgVector3d&, double) {
    return true;
}

void AngleBetweenUnitVectors(const KvgVector3d&, const KvgVector3d&, double& angle) {
    angle = 0.0;
}

bool IsCollapsedSampleChain(const KvgArrayOfTessSample&, double) {
    return false;
}
