/*
 * Drives the triangulator's shared state directly and checks its vertex search against a plain
 * linear scan. A test opens a face with the scoped object, adds vertices to the pool, and then
 * reads serials or live triangles back. Both ways of adding vertices draw on the same state.
 */
#include "support/DelaunayTestSupport.h"

#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cmath>

DelaunayVertex* AddTriangulatorVertex(double x, double y) {
    TriangulatorState& s = GetTriangulatorState();
    auto* v = static_cast<DelaunayVertex*>(AllocateFromPool(s.vertexPool));
    v->x = x;
    v->y = y;
    v->point[0] = x;
    v->point[1] = y;
    v->point[2] = 0.0;
    v->normalIndex = -1;
    // The offset uses the count before the increment, the serial the count after it: the third
    // vertex gets pointIndex 6 and mark 3.
    v->pointIndex = 3 * s.vertexCount;
    v->mark = ++s.vertexCount;
    return v;
}

bool FindOrAddVertexAsTheScan(std::vector<std::pair<double, double>>& made, double u, double v) {
    const TriangulatorState& s = GetTriangulatorState();
    auto nearest = [](bool periodic, double d, double p) {
        // With p = 10, a difference of 9.5 becomes -0.5, while 4 stays 4.
        if (periodic && std::fabs(d + p) < std::fabs(d))
            d += p;
        if (periodic && std::fabs(d - p) < std::fabs(d))
            d -= p;
        return d;
    };
    // Zero means no match, as serials start at 1. made must list the face's vertices in serial
    // order, or index + 1 is not the serial.
    std::int32_t expected = 0;
    for (std::size_t k = 0; k < made.size() && expected == 0; ++k) {
        const double du = nearest(s.periodicU, made[k].first - u * s.scaleU, s.periodU * s.scaleU);
        const double dv = nearest(s.periodicV, made[k].second - v * s.scaleV, s.periodV * s.scaleV);
        if (du * du + dv * dv < 1e-12)
            expected = static_cast<std::int32_t>(k) + 1;
    }
    const double point[3] = {0, 0, 0};
    const std::int32_t serial = FindOrAddVertex(u, v, point, 0);
    if (expected != 0)
        return serial == expected;
    made.push_back({u * s.scaleU, v * s.scaleV});
    return serial == static_cast<std::int32_t>(made.size());
}

std::vector<DelaunayTriangle*> LiveTriangles() {
    std::vector<DelaunayTriangle*> result;
    ResetPoolTraversal(GetTriangulatorState().trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle())
        result.push_back(t);
    return result;
}

ScopedTriangulatorFace::ScopedTriangulatorFace() {
    InitTriangulator();
}

ScopedTriangulatorFace::~ScopedTriangulatorFace() {
    ReleaseTriangulatorWork();
}
