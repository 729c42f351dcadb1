// The face triangulator's working state, one per tessellation run, and the mesh operations on its pools and dummy
// records.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayMesh.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPool.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayRefinement.h"

#include <cstdint>
#include <memory>

class TriangulatorVertexGrid;

// One entry of the list the outside classification sorts: a subsegment and its squared 3D length.
struct SubsegmentLengthRecord {
    DelaunaySubsegment* subsegment;
    double squaredLength;
};

using TriangulatorSerialList = KvgArray<std::int32_t>;
using TriangulatorSubsegmentLengths = KvgArray<SubsegmentLengthRecord>;

// Everything one face's triangulation works on. One face is triangulated at a time in a state; a tessellation run
// owns one (KvTessellationRun) and installs it for its thread, and a thread tessellating outside a run has its own.
struct TriangulatorState {
    TriangulatorState();
    ~TriangulatorState();
    TriangulatorState(const TriangulatorState&) = delete;
    TriangulatorState& operator=(const TriangulatorState&) = delete;

    // Switches.
    std::uint8_t periodicU = 0;
    std::uint8_t periodicV = 0;
    std::uint8_t constraintConflict = 0;
    std::uint8_t noScaling = 0;

    // Counters.
    std::int32_t vertexCount = 0;
    std::int32_t hullSize = 0;
    std::int32_t triangulationBuilt = 0;
    std::int32_t directionSearchCount = 0;
    std::int32_t scoutStepCount = 0;
    // Steps the flip recoveries of the face have walked along their constraints (each try walks the constraint).
    std::uint64_t recoveryWork = 0;
    std::int32_t randomSeed = 0;
    std::int32_t vertexWords = 0;

    // Geometry of the scaled plane.
    double scaleU = 1.0;
    double scaleV = 1.0;
    double periodU = 0.0;
    double periodV = 0.0;
    double parameterDomain[4] = {0.0, 0.0, 0.0, 0.0}; // uMin, vMin, uMax, vMax
    double vertexBox[4] = {0.0, 0.0, 0.0, 0.0};       // xMin, xMax, yMin, yMax

    // Constants of the exact predicates.
    double splitter = 0.0;
    double epsilon = 0.0;
    double orientBoundA = 0.0;
    double orientBoundB = 0.0;
    double orientBoundC1 = 0.0;
    double orientBoundC2 = 0.0;
    double inCircleBoundA = 0.0;
    double inCircleBoundB = 0.0;
    double inCircleBoundC = 0.0;

    // The mesh.
    DelaunayPool trianglePool;
    DelaunayPool subsegmentPool;
    DelaunayPool vertexPool;
    DelaunayPool floodPool;
    DelaunayTriangle* dummyTriangle = nullptr;
    DelaunaySubsegment* dummySubsegment = nullptr;
    void* dummyTriangleBlock = nullptr;
    void* dummySubsegmentBlock = nullptr;
    OrientedTriangle recentTriangle;
    OrientedSubsegment currentConstraint;

    // Lists kept from face to face (emptied after each), made on first use.
    TriangulatorSerialList* vertexList = nullptr;
    TriangulatorSerialList* segmentList = nullptr;
    TriangulatorSubsegmentLengths* subsegmentLengthList = nullptr;
    // The vertices by cell, made on first use.
    std::unique_ptr<TriangulatorVertexGrid> vertexGrid;
    // The two ends of the constraint being inserted.
    DelaunayVertex* constraintEnds[2] = {nullptr, nullptr};
    // What the refinement of the next faces works to (SetFaceRefinement).
    FaceRefinementSettings refinement;
};

// The exact predicates' constants. They follow from the machine epsilon alone, the same for every state, so the
// predicates read this one copy instead of looking up the thread's state on every call.
struct DelaunayPredicateConstants {
    double splitter;
    double epsilon;
    double orientBoundA;
    double orientBoundB;
    double orientBoundC1;
    double orientBoundC2;
    double inCircleBoundA;
    double inCircleBoundB;
    double inCircleBoundC;
};
extern const DelaunayPredicateConstants kDelaunayPredicateConstants;

// The state the calling thread's triangulation works on. Defined beside the thread-local pointer it reads: a
// thread_local declared extern is reached through a wrapper that the undefined-behaviour sanitizer reports as a
// null load.
TriangulatorState& GetTriangulatorState();

// Makes state the one the calling thread's triangulation works on (null: the thread's own); answers the one before.
TriangulatorState* InstallTriangulatorState(TriangulatorState* state);

// A sample count that says nothing of the face: the pools take blocks of their most items.
inline constexpr std::uint64_t kSampleCountNotGiven = UINT64_MAX;

// Resets the state for a face of sampleCount samples: counters, the three pools, the two dummy records, the
// predicate constants and the vertex box. The pools and dummy records of earlier faces are taken again, emptied,
// and set up anew only when their blocks are smaller than the face needs; nothing is cleared that is not read
// before it is written. A failed allocation throws KvDelaunayException with the catalogue's memory message; what
// was taken by then is kept for the next face (FreeTriangulatorPools, KvTriangulatorBuffers.h, frees it).
void InitTriangulator(std::uint64_t sampleCount = kSampleCountNotGiven);

// Ends a face: the pools are emptied and keep their first block for the next face; further blocks are freed.
void ReleaseTriangulatorWork();

// Finds epsilon and splitter by halving and computes the predicates' error bounds from them.
void InitPredicateConstants(TriangulatorState& state);

// A new triangle: no neighbours (the dummy triangle across every edge), no corners, no subsegments; at edge 0.
OrientedTriangle MakeTriangle();

// Frees a triangle: its corners become 0 and it goes on the triangle pool's dead stack.
inline void FreeTriangle(DelaunayTriangle* triangle) {
    triangle->corners[0] = triangle->corners[1] = triangle->corners[2] = 0;
    FreeToPool(GetTriangulatorState().trianglePool, triangle);
}

// Frees a vertex: it gets the dead mark and goes on the vertex pool's dead stack.
inline void FreeVertex(DelaunayVertex* vertex) {
    vertex->mark = DeadVertexMark;
    FreeToPool(GetTriangulatorState().vertexPool, vertex);
}

// The edge's neighbour link becomes the dummy triangle (edge 0).
inline void Dissolve(const OrientedTriangle& t) {
    t.triangle->neighbours[t.edge] = reinterpret_cast<DelaunayWord>(GetTriangulatorState().dummyTriangle);
}

// Puts a subsegment on the base edge of t (a new one from the subsegment pool when the edge has none), then sets
// its marker: 3 when it already had one, else side + 1.
void InsertSubsegment(const OrientedTriangle& t, int side);

// Filtered walks of the pools in position order; each starts after a ResetPoolTraversal of its pool and answers
// null at the end.
DelaunayTriangle* NextLiveTriangle();
DelaunayTriangle* NextTriangleWithCorners();
DelaunayVertex* NextLiveVertex();
DelaunaySubsegment* NextLiveSubsegment();

// The vertex with serial n: item n of the vertex pool in position order.
DelaunayVertex* GetVertexBySerial(std::int32_t serial);

// Numbers the live vertices 1, 2, 3 ... in pool order.
void NumberVertices();

// True when no triangle of the triangle pool has a corner.
bool IsTriangulationEmpty();

// qsort comparator on SubsegmentLengthRecord: longest first; 0 for equal lengths.
int CompareByLengthDescending(const void* a, const void* b);
