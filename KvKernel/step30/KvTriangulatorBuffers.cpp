#include "KvKernel/step30/KvTriangulatorBuffers.h"

#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

namespace {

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
}
