#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

KvStatus KvgBSplineSurface::ExtendDomain(const KvgBox2d& box, const std::uint16_t* extendInfo) {
    return KvgSurface::ExtendDomain(box, extendInfo);
}
