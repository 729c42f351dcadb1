// Test-only helpers of the face triangulator: vertices made straight in the vertex pool, and the mesh as a list.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/DelaunayMesh.h"

#include <utility>
#include <vector>

// A new vertex at (x, y) of the scaled plane with the next serial, as the stripe input makes them.
DelaunayVertex* AddTriangulatorVertex(double x, double y);

// FindOrAddVertex at the unscaled (u, v), checked against a scan of the scaled points made so far (the first
// within 1e-6, a difference shortened by one period where the state is periodic): true when the serial is the
// scan's, or the next one for a new point, which then joins made.
bool FindOrAddVertexAsTheScan(std::vector<std::pair<double, double>>& made, double u, double v);

// The live triangles of the triangle pool, in pool order.
std::vector<DelaunayTriangle*> LiveTriangles();

// Starts a face (InitTriangulator) and releases it at the end of the scope.
class ScopedTriangulatorFace {
public:
    ScopedTriangulatorFace();
    ~ScopedTriangulatorFace();
    ScopedTriangulatorFace(const ScopedTriangulatorFace&) = delete;
    ScopedTriangulatorFace& operator=(const ScopedTriangulatorFace&) = delete;
};
