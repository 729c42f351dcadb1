#include "support/DelaunayTestSupport.h"

#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

DelaunayVertex* AddTriangulatorVertex(double x, double y) {
    TriangulatorState& s = GetTriangulatorState();
    auto* v = static_cast<DelaunayVertex*>(AllocateFromPool(s.vertexPool));
    v->x = x;
    v->y = y;
    v->point[0] = x;
    v->point[1] = y;
    v->point[2] = 0.0;
    v->normalIndex = -1;
    v->pointIndex = 3 * s.vertexCount;
    v->mark = ++s.vertexCount;
    return v;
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
