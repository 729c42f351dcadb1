#include "KvKernel/step30/KvFace.h"

#include "KvKernel/base/KvBoundingBox.h"

std::int32_t KvFace::ComputeUVBox(KvTopoContext*, bool, KvgBox2d&) {
    return 22;
}

std::int32_t KvFace::ComputeTorusUVBox(const KvTopoContext*, KvgBox2d&) const {
    return 0;
}

std::int32_t KvFace::ComputeLoopUVBoxFromUVCurves(const KvLoop&, double, const double*, const double*, KvBoundingBox&,
                                                  KvBoundingBox&, bool&, bool&, bool&) const {
    return 22;
}

std::int32_t KvFace::ComputeLoopUVBoxFromEdges(const KvLoop&, double, bool, bool, KvBoundingBox&) const {
    return 22;
}

std::int32_t KvFace::ComputeVertexLoopUVBox(const KvLoop&, double, KvBoundingBox&, KvBoundingBox&) const {
    return 22;
}

std::int32_t FoldBoxIntoPeriod(bool, bool, const KvgBox2d&, const KvBoundingBox&, KvBoundingBox&, bool& wrapU,
                               bool& wrapV) {
    wrapU = wrapV = false;
    return 0;
}

std::int32_t GetBoxCorners(const KvBoundingBox& box, KvgVector3d corners[8]) {
    if (!box.IsValid())
        return -1;
    const KvgVector3d& a = box.min;
    const KvgVector3d& b = box.max;
    corners[0] = {a.x, a.y, a.z};
    corners[1] = {b.x, a.y, a.z};
    corners[2] = {b.x, b.y, a.z};
    corners[3] = {a.x, b.y, a.z};
    corners[4] = {a.x, a.y, b.z};
    corners[5] = {b.x, a.y, b.z};
    corners[6] = {b.x, b.y, b.z};
    corners[7] = {a.x, b.y, b.z};
    return 0;
}
