#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"

std::uint32_t SampleSurfaceSegment(const KvgSurface*, const KvgBox2d*, const KvUVPair&, const KvUVPair&,
                                   const KvGraphicParameters&, KvgArrayOfTessSample& samples) {
    samples.Reset();
    return 22;
}

std::int32_t EvaluateSurfaceSample(const KvgSurface&, const KvgBox2d&, float, float, KvgVector3d&) {
    return 22;
}
