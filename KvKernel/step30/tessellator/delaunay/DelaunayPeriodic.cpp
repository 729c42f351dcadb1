#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"

void NormaliseTags(DelaunayTriangle* triangle) {
    const DelaunayWord common = triangle->corners[0] & triangle->corners[1] & triangle->corners[2] & kDelaunayTagBits;
    if (common == 0)
        return;
    for (DelaunayWord& corner : triangle->corners)
        corner &= ~common;
}

bool WriteRelativeTags(DelaunayTriangle* triangle, const PeriodShift shifts[3]) {
    (void)triangle;
    (void)shifts;
    return false;
}

PeriodShift FarApexShift(const OrientedTriangle&, const PeriodShift& frame) {
    return frame;
}

PeriodShift FrameOfNeighbour(const OrientedTriangle&, const PeriodShift& frame) {
    return frame;
}
