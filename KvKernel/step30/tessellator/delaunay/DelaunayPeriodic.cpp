/*
 * Keeps the period tags of triangle corners relative to their own triangle and carries shifts
 * across shared edges. A tag holds only 0 or 1 per direction, so larger shifts live in a frame
 * that is added to the tags.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"

#include <algorithm>

void NormaliseTags(DelaunayTriangle* triangle) {
    const DelaunayWord common = triangle->corners[0] & triangle->corners[1] & triangle->corners[2] & kDelaunayTagBits;
    if (common == 0)
        return;
    for (DelaunayWord& corner : triangle->corners)
        if (!IsAbsentCorner(corner))
            corner &= ~common;
}

bool FitsCornerTags(const PeriodShift shifts[3]) {
    const int spanU =
        std::max({shifts[0].u, shifts[1].u, shifts[2].u}) - std::min({shifts[0].u, shifts[1].u, shifts[2].u});
    const int spanV =
        std::max({shifts[0].v, shifts[1].v, shifts[2].v}) - std::min({shifts[0].v, shifts[1].v, shifts[2].v});
    return spanU <= 1 && spanV <= 1;
}

bool WriteRelativeTags(DelaunayTriangle* triangle, const PeriodShift shifts[3]) {
    if (!FitsCornerTags(shifts))
        return false;
    // Only differences between corners matter: u shifts of 3, 4 and 3 are stored as 0, 1 and 0.
    const int minU = std::min({shifts[0].u, shifts[1].u, shifts[2].u});
    const int minV = std::min({shifts[0].v, shifts[1].v, shifts[2].v});
    for (int k = 0; k < 3; ++k)
        triangle->corners[k] =
            WordWithShift(VertexOfWord(triangle->corners[k]), {shifts[k].u - minU, shifts[k].v - minV});
    return true;
}

PeriodShift FrameOfNeighbour(const OrientedTriangle& t, const PeriodShift& frame) {
    // The shared corner must get the same total shift from both sides. With frame 0, a tag of 1
    // here and 0 across, the neighbour's frame is 1.
    const OrientedTriangle across = t.Opposite();
    return frame + ShiftOfTags(t.DestinationWord()) - ShiftOfTags(across.OriginWord());
}

PeriodShift FarApexShift(const OrientedTriangle& t, const PeriodShift& frame) {
    return ShiftOfTags(t.Opposite().ApexWord()) + FrameOfNeighbour(t, frame);
}
