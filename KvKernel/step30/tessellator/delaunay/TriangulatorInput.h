// The stripes of a face tessellation turned into triangulator vertices and the lists of their constraint chains.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cstdint>

class KvSolidFaceTessData;
struct KvStripePoint;

// Boundary set: the loop stripe lists become vertices and one closed group per loop in the vertex list (a loop of
// one stripe with two samples of one pool point is left to CollectConstraintSegments). Clear: the interior line
// points become vertices.
// Throws KvDelaunayException when a sample's scaled (u,v) is not finite.
void InsertStripeVertices(KvSolidFaceTessData& face, bool boundary, TriangulatorSerialList& vertices);
// Each loop of one stripe with two samples of one pool point becomes a run of ten serials along it.
void CollectConstraintSegments(KvSolidFaceTessData& face, TriangulatorSerialList& segments);
// The serial of the vertex at the (unscaled) (u,v), a new vertex with this point and pool index when none.
std::int32_t FindOrAddVertex(double u, double v, const double point[3], std::int32_t pointIndex);
// The first vertex in pool order within 1e-6 of the scaled (u,v) (periods included); 0 when none.
std::int32_t FindVertexAt(double u, double v);
// The vertices the look-ups compared with the point they looked for since the face's first vertex (a measure of
// the search's work).
std::uint64_t GetVertexLookupComparisons();
// The vertices the face's stripes can give at most: every point of its loop stripes and interior lines, ten for a
// pole loop.
std::uint64_t CountStripeVertices(KvSolidFaceTessData& face);
