#include "KvKernel/step30/tessellator/KvWholeFaceDomain.h"

std::int32_t TessellateWholeFaceDomain(const KvgSurface&, std::uint32_t, std::uint8_t, const KvGraphicParameters&,
                                       KvArrayOfTessData&, KvPoolOfPoints&) {
    return -1;
}

void AddVertexLoopStripes(KvSolidFaceTessData&, const KvFace&) {}

bool PointsDiffer(const KvgVector3d& p, const KvgVector3d& q) {
    return float(p.x) != float(q.x) || float(p.y) != float(q.y) || float(p.z) != float(q.z);
}
