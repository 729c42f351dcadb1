/*
 * Releases the working memory that the triangulator keeps in its one shared state between faces.
 * The full release deletes the lists and then calls the pool release, which can also run alone and
 * leaves the lists in place.
 */
#include "KvKernel/step30/KvTriangulatorBuffers.h"

#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

namespace {

// Takes the pointer by reference so that the state's own member becomes null; a list never made is
// already null, and deleting that does nothing.
template <class List> void FreeList(List*& list) {
    // The list object frees its storage when it has a capacity.
    delete list;
    list = nullptr;
}

} // namespace

void FreeTriangulatorBuffers() {
    TriangulatorState& state = GetTriangulatorState();
    FreeList(state.vertexList);
    FreeList(state.segmentList);
    FreeList(state.subsegmentLengthList);
    FreeTriangulatorPools();
}

void FreeTriangulatorPools() {
    TriangulatorState& s = GetTriangulatorState();
    FreePoolBlocks(s.trianglePool);
    FreePoolBlocks(s.subsegmentPool);
    FreePoolBlocks(s.vertexPool);
    FreePoolBlocks(s.floodPool);
    FreeMemoryNoThrow(s.dummyTriangleBlock);
    FreeMemoryNoThrow(s.dummySubsegmentBlock);
    s.dummyTriangleBlock = nullptr;
    s.dummySubsegmentBlock = nullptr;
    // These two are only cleared, since the memory was released through the block pointers above.
    s.dummyTriangle = nullptr;
    s.dummySubsegment = nullptr;
    s.recentTriangle = OrientedTriangle();
}
