/*
 * Keeps the tessellator that the rest of the kernel calls through one replaceable pointer, which
 * starts at a built-in default. The default checks its arguments and hands the work to free
 * functions for B-rep faces, wire curves and triangulation. The isoline counts are kept apart from
 * it, in the current tessellation run, so they stay when the tessellator is replaced.
 */
#include "KvKernel/step30/KvFaceTessellator.h"

#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

namespace {

// The default: B-rep faces sampled into stripes by the face driver, wire curves by the adaptive sampler, sampled
// faces triangulated.
class DefaultTessellator : public KvFaceTessellator {
public:
    std::uint32_t TessellateFaces(KvBrepData* body, KvGraphicParameters& parameters,
                                  KvHandleT<KvArrayOfTessData>& array) override {
        return body ? TessellateBrepFaces(*body, parameters, array) : kKvBodyRefused;
    }
    // A sampled face becomes triangles; anything else is left alone (-1).
    std::int32_t TriangulateFace(KvTessData* face, const KvgSurface* surface, std::uint32_t) override {
        // The null tests come first because the later ones call through the face, and the kind
        // test is what makes the cast below valid.
        if (!face || !surface || !face->IsKindOf(KvSolidFaceTessData::kClassId) || !face->GetPoolOfPoints())
            return -1;
        // The leading :: is needed: inside the class the bare name finds this method and hides the
        // free function.
        return ::TriangulateFace(*static_cast<KvSolidFaceTessData*>(face), *surface, GetBudget());
    }
    std::int32_t SampleWireCurve(const KvgCurve* curve, const KvgInterval* interval, KvGraphicParameters& parameters,
                                 KvgArrayOfTessSample& samples) override {
        return ::SampleWireCurve(curve, interval, parameters, samples);
    }
};

DefaultTessellator g_default;
KvFaceTessellator* g_tessellator = &g_default;

} // namespace

KvFaceTessellator::~KvFaceTessellator() = default;

// The base version samples nothing: the list is emptied in either case, and only a null curve
// gives -1. A tessellator that does not override it thus reports success with no samples.
std::int32_t KvFaceTessellator::SampleWireCurve(const KvgCurve* curve, const KvgInterval*, KvGraphicParameters&,
                                                KvgArrayOfTessSample& samples) {
    samples.Clear();
    return curve ? 0 : -1;
}

KvFaceTessellator& GetFaceTessellator() {
    return *g_tessellator;
}

// Null brings back the default, so the getter always has an object to refer to. The pointer is not
// owned: a tessellator set here must outlive its use.
void SetFaceTessellator(KvFaceTessellator* tessellator) {
    g_tessellator = tessellator ? tessellator : &g_default;
}

void SetIsoLineCounts(std::uint32_t vLines, std::uint32_t uLines) {
    KvTessellationRun& run = GetCurrentTessellationRun();
    run.vLineCount = vLines;
    run.uLineCount = uLines;
}

std::uint32_t GetVLineCount() {
    return GetCurrentTessellationRun().vLineCount;
}

std::uint32_t GetULineCount() {
    return GetCurrentTessellationRun().uLineCount;
}
