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
