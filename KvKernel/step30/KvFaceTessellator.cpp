#include "KvKernel/step30/KvFaceTessellator.h"

#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

namespace {

class RefusingTessellator : public KvFaceTessellator {
public:
    std::uint32_t TessellateFaces(KvBrepData*, KvGraphicParameters&, KvHandleT<KvArrayOfTessData>&) override {
        return kKvBodyRefused;
    }
    // A sampled face becomes triangles; anything else is left alone (-1).
    std::int32_t TriangulateFace(KvTessData* face, const KvgSurface* surface, std::uint32_t) override {
        if (!face || !surface || !face->IsKindOf(KvSolidFaceTessData::kClassId) || !face->GetPoolOfPoints())
            return -1;
        return ::TriangulateFace(*static_cast<KvSolidFaceTessData*>(face), *surface);
    }
};

RefusingTessellator g_refusing;
KvFaceTessellator* g_tessellator = &g_refusing;
std::uint32_t g_vLines = 0;
std::uint32_t g_uLines = 0;

} // namespace

KvFaceTessellator::~KvFaceTessellator() = default;

std::int32_t KvFaceTessellator::SampleWireCurve(const KvgCurve* curve, const KvgInterval*, KvGraphicParameters&,
                                                KvgArrayOfTessSample& samples) {
    samples.Clear();
    return curve ? 0 : -1;
}

KvFaceTessellator& GetFaceTessellator() {
    return *g_tessellator;
}

void SetFaceTessellator(KvFaceTessellator* tessellator) {
    g_tessellator = tessellator ? tessellator : &g_refusing;
}

void SetIsoLineCounts(std::uint32_t vLines, std::uint32_t uLines) {
    g_vLines = vLines;
    g_uLines = uLines;
}

std::uint32_t GetVLineCount() {
    return g_vLines;
}

std::uint32_t GetULineCount() {
    return g_uLines;
}
