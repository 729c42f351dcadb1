// Forcing the face's loops and pole chains into the triangulation as marked constraint subsegments.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cstdint>

class KvPoolOfPoints;

// The loop groups of the vertex list in their direction, then the pole chains of the segment list both ways,
// then the alternation check around vertices where four or more constraints meet.
void InsertSegments(KvPoolOfPoints& pool, const TriangulatorSerialList& segments,
                    const TriangulatorSerialList& vertices);
// -1 when a serial is 0; equal serials insert nothing. 0.
int InsertSegmentBySerial(std::int32_t from, std::int32_t to, KvPoolOfPoints& pool);
// The constraint from e1 to e2: scouts from both ends, then midpoints for what is still missing.
void InsertConstraint(DelaunayVertex* e1, DelaunayVertex* e2, KvPoolOfPoints& pool);
// Walks from t's origin toward the target, putting subsegments on the edges it follows; true when the target was
// reached, false when blocked (t's origin is then the last vertex reached).
bool ScoutSegment(OrientedTriangle& t, DelaunayVertex* target, KvPoolOfPoints& pool, int side);
// Splits the crossed subsegment on t's base edge (t's apex is the scout's start) where the constraint toward the
// target crosses it; answers a triangle whose origin is the new vertex and whose destination is the start.
OrientedTriangle SplitAtIntersection(const OrientedTriangle& t, DelaunayVertex* target, KvPoolOfPoints& pool);
// Moves the vertex's 3D point onto the chord of the constraint being inserted, in the pool too.
void SnapVertexToSegment(DelaunayVertex* vertex, KvPoolOfPoints& pool);
// Conforming insertion from e1 to e2 by midpoints.
void InsertSegment(DelaunayVertex* e1, DelaunayVertex* e2, int depth, KvPoolOfPoints& pool);
// Sets constraintConflict when the constraint directions do not alternate around a vertex with four or more.
void CheckConstraintVertices();
void CheckConstraintAlternation(DelaunayVertex* vertex);
// The two ends of the constraint being inserted.
void SetCurrentConstraint(DelaunayVertex* e1, DelaunayVertex* e2);
