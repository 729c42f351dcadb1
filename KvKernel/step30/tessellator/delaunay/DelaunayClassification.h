// Classification of the triangles outside the face: by the constraints' marks, by crossing parity, or by floods
// from the longest constraints first.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/DelaunayMesh.h"

// Infects every triangle outside the face. byMarks: the subsegment markers tell the outside; else parity walks.
void ClassifyOutsideTriangles(bool byMarks, bool unused, double tolerance, double maxVertexTolerance);
void ClassifyAtSubsegment(const OrientedSubsegment& s, bool byMarks, bool skipSmall, double size, bool twoSided);
// A parity walk from the triangle's centroid past the nearer (then the farther) bound of the domain.
bool IsTriangleOutside(OrientedTriangle t, double size, bool& decided);
// Infects the triangle and every triangle reachable without crossing a subsegment; side: 1 inside, 0 outside,
// -1 none.
void FloodRegion(DelaunayTriangle* start, int side);
void ClearInfection();
bool IsClassificationDoubtful(double size);
void ClassifyByLength(double size);
void CollectSubsegmentsByLength();
