// Divide-and-conquer Delaunay triangulation of the vertex pool in the scaled plane, with alternating cuts.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/DelaunayMesh.h"

// One entry of the vertex address array: a vertex and a copy of its (x, y), so that the sorting and the median
// splits read contiguous memory.
struct DelaunaySortEntry {
    double x;
    double y;
    DelaunayVertex* vertex;
};

// Triangulates every live vertex of the vertex pool: 0 on success, -1 with fewer than 3 vertices or no hull.
// Sets hullSize, and triangulationBuilt on success. Failures throw KvDelaunayException.
int BuildDelaunayTriangulation();

// Sorts, drops duplicates, triangulates and removes the hull triangles; answers the number of hull edges.
int DivideAndConquerDelaunay();

// Quicksort by x, ties by y, with the state's random pivots.
void SortVertices(DelaunaySortEntry* array, int n);
// Quickselect: the median-th vertex on the axis (0 = x, 1 = y; ties by the other) with smaller ones before it.
void SelectMedianVertex(DelaunaySortEntry* array, int n, int median, int axis);
// Recursive median splits on alternating axes, so that each half of a range is cut across the other axis.
void SplitOnAlternatingAxes(DelaunaySortEntry* array, int n, int axis);
// Triangulates a range, answering its hull edges at the leftmost and rightmost vertex.
void TriangulateVertexRange(DelaunaySortEntry* array, int n, int axis, OrientedTriangle& farLeft,
                            OrientedTriangle& farRight);
// Zips two adjacent triangulations together upward from their lower common tangent.
void MergeTriangulations(OrientedTriangle& farLeft, OrientedTriangle innerLeft, OrientedTriangle innerRight,
                         OrientedTriangle& farRight, int axis);
// Closes the triangulation across one period: the triangulation at its right hull (seamA, a copy of farRight) is
// merged with itself at its left hull (seamB, a copy of farLeft) moved one period along the axis (0: u, 1: v); the
// corners the seam triangles take from the moved side carry the axis's tag. On return seamA and seamB are the
// hull edges of the two hull triangles that border the direction which stays open.
void MergePeriodicSeam(OrientedTriangle farLeft, OrientedTriangle& seamA, OrientedTriangle& seamB,
                       OrientedTriangle farRight, int axis);
// Closes the u period of a triangulation already closed in v: the hull triangles around seamA and around seamB
// become fans bonded to each other, then Lawson flips on tag-shifted coordinates make every edge locally
// Delaunay. More flips than TorusFlipBudget throws KvDelaunayException with the default text.
void ClosePeriodicTorus(OrientedTriangle seamA, OrientedTriangle seamB);
// The most flips the torus closure makes for a number of vertices.
int TorusFlipBudget(int vertexCount);
