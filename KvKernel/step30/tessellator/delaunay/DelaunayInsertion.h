// Point location, direction search and vertex insertion with Lawson flips in the face triangulation.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/DelaunayMesh.h"

#include <cstdint>
#include <vector>

// Answers of LocatePoint.
enum : int { kLocatedInside = 0, kLocatedOnEdge = 1, kLocatedOnVertex = 2, kLocatedOutside = 3 };
// Answers of FindDirectionPeriodic.
enum : int { kDirectionWithin = 0, kDirectionApexCollinear = 1, kDirectionDestinationCollinear = 2 };
// Answers of InsertVertex.
enum : int { kVertexInserted = 0, kVertexOnSubsegment = 2, kVertexDuplicate = 3 };

// True when the far apex across t's base edge, moved into t's frame by the tags, lies inside t's circumcircle.
bool IsEdgeNonDelaunay(const OrientedTriangle& t);
// Replaces the diagonal of the quadrilateral across t's base edge by the other one: (origin, far apex, apex) and
// (far apex, destination, apex), each at edge 0, with tags from the relative shifts (smallest 0 in each
// direction). False, and nothing changed, when a new triangle would span more than one period in a direction.
bool FlipEdge(const OrientedTriangle& t, OrientedTriangle& first, OrientedTriangle& second);
// Lawson flips from a work stack of triangles until every edge of them is locally Delaunay; more flips than the
// budget throw KvDelaunayException with the default text.
void RestoreDelaunayWithFlips(std::vector<DelaunayTriangle*>& work, int budget);

// The subsegment link of a triangle edge and the triangle link of the subsegment, both ways.
void BondSubsegment(const OrientedTriangle& t, const OrientedSubsegment& s);
bool HasSubsegment(const OrientedTriangle& t);
bool IsInfected(const DelaunayTriangle* t);
void SetInfected(DelaunayTriangle* t, bool infected);
bool HasOutsideMark(const DelaunayTriangle* t);
void SetOutsideMark(DelaunayTriangle* t, bool outside);

// A start triangle for a walk toward the point: the given one, else the last located one, else the first live
// triangle; turned (at most three times) until the point is not right of its base edge. No live triangle throws.
void PrepareSearchTriangle(const DelaunayVertex& point, OrientedTriangle& t, const OrientedTriangle* start);
// Walks from t toward the point. With a counter, crossed subsegments other than doubly inserted ones are counted,
// and the walk stops at the hull or in an infected triangle; with a 3D tolerance as well, crossing an edge whose
// ends are closer than it in x, y and z stops the walk with the counter at -1.
int LocatePoint(const DelaunayVertex& point, OrientedTriangle& t, std::int32_t* counter, const double* tolerance);
// Turns t around its origin until the target lies between its edges at the origin; the collinearity tolerance
// grows with the number of searches since the last reset. Running into the outside throws.
int FindDirectionPeriodic(OrientedTriangle& t, const DelaunayVertex& target);
// Inserts a vertex taken from the vertex pool: located from t, or on t's base edge, splitting its subsegment, when
// splitSubsegment is set. On success t's origin is the new vertex; on a duplicate t's origin is the vertex there.
int InsertVertex(DelaunayVertex* vertex, OrientedTriangle& t, bool splitSubsegment);
