#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"

std::uint32_t TessellateBrepFaces(KvBrepData&, KvGraphicParameters&, KvHandleT<KvArrayOfTessData>&) {
    return 0xFFFFFFFFu;
}

std::int32_t TessellateBodyFace(KvFace&, KvTopoContext*, KvShell&, std::uint32_t, std::uint32_t, KvPoolOfPoints&,
                                KvGraphicParameters&, KvHandleT<KvArrayOfTessData>&, KvBrepData&) {
    return -1;
}

bool IsSeamOnlyFace(const KvFace&) {
    return false;
}

void RemoveFaceEdgeRecords(const KvFace&, KvGraphicParameters&) {}
