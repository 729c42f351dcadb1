// Periodic tags of triangle corners: the translate under which a triangle sees a vertex, and the walk frame.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"

// A whole number of periods in u and in v.
struct PeriodShift {
    int u = 0;
    int v = 0;

    bool operator==(const PeriodShift& o) const { return u == o.u && v == o.v; }
    bool operator!=(const PeriodShift& o) const { return !(*this == o); }
    PeriodShift operator+(const PeriodShift& o) const { return {u + o.u, v + o.v}; }
    PeriodShift operator-(const PeriodShift& o) const { return {u - o.u, v - o.v}; }
};

// The shift a corner word's tags stand for: bit 0 one period in u, bit 1 one in v.
inline PeriodShift ShiftOfTags(DelaunayWord word) {
    return {static_cast<int>(word & 1), static_cast<int>((word >> 1) & 1)};
}

// The corner word of a vertex with the tags of a shift whose components are 0 or 1.
inline DelaunayWord WordWithShift(const DelaunayVertex* vertex, const PeriodShift& shift) {
    return WordOfVertex(vertex) | static_cast<DelaunayWord>(shift.u) | (static_cast<DelaunayWord>(shift.v) << 1);
}

// A vertex's stored position moved by whole periods.
inline DelaunayPoint ShiftedPosition(const DelaunayVertex* vertex, const PeriodShift& shift) {
    DelaunayPoint p{vertex->x, vertex->y};
    if (shift.u == 0 && shift.v == 0)
        return p; // the common case: no look-up of the thread's state
    const TriangulatorState& s = GetTriangulatorState();
    if (shift.u != 0)
        p.x += shift.u * s.periodU;
    if (shift.v != 0)
        p.y += shift.v * s.periodV;
    return p;
}

// Where a triangle sees the vertex of a corner word: its stored position plus the periods of its tags.
inline DelaunayPoint TaggedPosition(DelaunayWord word) {
    return ShiftedPosition(VertexOfWord(word), ShiftOfTags(word));
}

// Clears a tag bit that is set on all three corners of a triangle: the triangle then sees its vertices under the
// smallest translate that keeps their relative shifts.
void NormaliseTags(DelaunayTriangle* triangle);

// True when three shifts span at most one period in each direction, as corner tags can hold them.
bool FitsCornerTags(const PeriodShift shifts[3]);

// Rewrites three shifts so that each direction's smallest is 0 and stores them as the tags of the triangle's
// corners; false (nothing written) when a direction spans more than one period.
bool WriteRelativeTags(DelaunayTriangle* triangle, const PeriodShift shifts[3]);

// The shift, in the frame where t's corners stand at their tags plus `frame`, of the apex of the triangle across
// t's base edge: its tag there, minus the tag there of t's destination, plus that corner's shift in the frame.
PeriodShift FarApexShift(const OrientedTriangle& t, const PeriodShift& frame);

// The shift of each corner of the triangle across t's base edge, in t's frame moved by `frame`.
PeriodShift FrameOfNeighbour(const OrientedTriangle& t, const PeriodShift& frame);
