#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorVertexGrid.h"

#include <cfloat>
#include <cstddef>

TriangulatorState::TriangulatorState() = default;
TriangulatorState::~TriangulatorState() = default;

namespace {

// The state installed for the thread; null: the thread's own.
thread_local TriangulatorState* t_installed = nullptr;

TriangulatorState& ThreadOwnState() {
    thread_local TriangulatorState own;
    return own;
}

} // namespace

TriangulatorState& GetTriangulatorState() {
    TriangulatorState* installed = t_installed;
    return installed ? *installed : ThreadOwnState();
}

TriangulatorState* InstallTriangulatorState(TriangulatorState* state) {
    TriangulatorState* previous = t_installed;
    t_installed = state;
    return previous;
}

namespace {

// Room for one record of the pool's item size at its alignment; the record starts at the first aligned address
// past the raw one (an aligned raw address still moves on by a whole alignment).
void* AllocateDummy(const DelaunayPool& pool, void*& raw) {
    try {
        raw = AllocateZeroed(static_cast<std::size_t>(pool.itemWords) * 8 + static_cast<std::size_t>(pool.alignBytes));
    } catch (const KvgMallocException&) {
        ThrowTriangulatorMemoryProblem();
    }
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t align = static_cast<std::uintptr_t>(pool.alignBytes);
    return reinterpret_cast<void*>(address + align - address % align);
}

DelaunayWord WordOf(const void* record) {
    return reinterpret_cast<DelaunayWord>(record);
}

} // namespace

namespace {

DelaunayPredicateConstants ComputePredicateConstants() {
    // Halve epsilon until 1 + epsilon rounds to 1 (or stops changing); splitter doubles every other round.
    double epsilon = 1.0;
    double splitter = 1.0;
    double check = 1.0;
    double lastCheck;
    bool everyOther = true;
    do {
        lastCheck = check;
        epsilon *= 0.5;
        if (everyOther)
            splitter *= 2.0;
        everyOther = !everyOther;
        check = 1.0 + epsilon;
    } while (check != 1.0 && check != lastCheck);
    splitter += 1.0;
    const double e = epsilon;
    return {splitter,
            e,
            (3.0 + 16.0 * e) * e,
            (2.0 + 12.0 * e) * e,
            (1.0 + 8.0 * e) * e,
            (1.0 + 6.0 * e) * e * e,
            (10.0 + 96.0 * e) * e,
            (4.0 + 48.0 * e) * e,
            (6.0 + 72.0 * e) * e * e};
}

} // namespace

const DelaunayPredicateConstants kDelaunayPredicateConstants = ComputePredicateConstants();

void InitPredicateConstants(TriangulatorState& state) {
    const DelaunayPredicateConstants& c = kDelaunayPredicateConstants;
    state.epsilon = c.epsilon;
    state.splitter = c.splitter;
    state.orientBoundA = c.orientBoundA;
    state.orientBoundB = c.orientBoundB;
    state.orientBoundC1 = c.orientBoundC1;
    state.orientBoundC2 = c.orientBoundC2;
    state.inCircleBoundA = c.inCircleBoundA;
    state.inCircleBoundB = c.inCircleBoundB;
    state.inCircleBoundC = c.inCircleBoundC;
}

namespace {

// The blocks of the pools hold at most these many items (a face that needs more chains further blocks).
constexpr int kTrianglesPerBlock = 4092;
constexpr int kSubsegmentsPerBlock = 508;
constexpr int kVerticesPerBlock = 4092;
constexpr int kFewestPerBlock = 32;

// Items per block for a face expected to take wanted items: the next power of two, between the fewest and the
// most. Powers of two let a pool that grows from face to face be set up again only a few times.
int BlockItemsFor(std::uint64_t wanted, int most) {
    if (wanted >= static_cast<std::uint64_t>(most))
        return most;
    int items = kFewestPerBlock;
    while (static_cast<std::uint64_t>(items) < wanted)
        items *= 2;
    return items < most ? items : most;
}

} // namespace

void InitTriangulator(std::uint64_t sampleCount) {
    TriangulatorState& s = GetTriangulatorState();
    s.directionSearchCount = 0;
    s.vertexCount = 0;
    s.randomSeed = 1;
    s.vertexWords = 6;
    s.hullSize = 0;
    s.triangulationBuilt = 0;
    s.recoveryWork = 0;
    s.recentTriangle = OrientedTriangle();

    // A triangulation of n points has fewer than 2n triangles and its constraints fewer than n subsegments; the
    // constraint insertion adds a vertex now and then. Without a count the blocks take their most items.
    const bool known = sampleCount != kSampleCountNotGiven;
    const std::uint64_t n = known && sampleCount < (UINT64_MAX >> 2) ? sampleCount : (UINT64_MAX >> 2);
    // Whatever a failure leaves set up here is kept for the next face and freed with the pools.
    PreparePool(s.trianglePool, 72, BlockItemsFor(2 * n + 8, kTrianglesPerBlock), 0, 4);
    PreparePool(s.subsegmentPool, 52, BlockItemsFor(n + 8, kSubsegmentsPerBlock), 0, 4);

    if (!s.dummyTriangleBlock)
        s.dummyTriangle = static_cast<DelaunayTriangle*>(AllocateDummy(s.trianglePool, s.dummyTriangleBlock));
    if (!s.dummySubsegmentBlock)
        s.dummySubsegment = static_cast<DelaunaySubsegment*>(AllocateDummy(s.subsegmentPool, s.dummySubsegmentBlock));
    // The dummy records are linked anew for every face: the last one may have written them.
    DelaunayTriangle* dummyTriangle = s.dummyTriangle;
    DelaunaySubsegment* dummySubsegment = s.dummySubsegment;
    for (int k = 0; k < 3; ++k) {
        dummyTriangle->neighbours[k] = WordOf(dummyTriangle);
        dummyTriangle->corners[k] = 0;
        dummyTriangle->subsegments[k] = WordOf(dummySubsegment);
    }
    for (int k = 0; k < 2; ++k) {
        dummySubsegment->adjacent[k] = WordOf(dummySubsegment);
        dummySubsegment->endpoints[k] = 0;
        dummySubsegment->triangles[k] = WordOf(dummyTriangle);
    }
    dummySubsegment->marker = 0;

    PreparePool(s.vertexPool, s.vertexWords * 8 + 4, BlockItemsFor(n + 8, kVerticesPerBlock), 1, 0);

    InitPredicateConstants(s);
    ResetPoolTraversal(s.vertexPool);
    s.scoutStepCount = 0;
    s.vertexBox[0] = DBL_MAX;
    s.vertexBox[1] = -DBL_MAX;
    s.vertexBox[2] = DBL_MAX;
    s.vertexBox[3] = -DBL_MAX;
}

void ReleaseTriangulatorWork() {
    TriangulatorState& s = GetTriangulatorState();
    // The pools keep their first block for the next face; the blocks a large face added go now.
    TrimPool(s.trianglePool);
    TrimPool(s.subsegmentPool);
    TrimPool(s.vertexPool);
    TrimPool(s.floodPool);
    s.recentTriangle = OrientedTriangle();
}

OrientedTriangle MakeTriangle() {
    TriangulatorState& s = GetTriangulatorState();
    auto* t = static_cast<DelaunayTriangle*>(AllocateFromPool(s.trianglePool));
    for (int k = 0; k < 3; ++k) {
        t->neighbours[k] = WordOf(s.dummyTriangle);
        t->corners[k] = 0;
        t->subsegments[k] = WordOf(s.dummySubsegment);
    }
    return {t, 0};
}

void InsertSubsegment(const OrientedTriangle& t, int side) {
    TriangulatorState& s = GetTriangulatorState();
    OrientedSubsegment existing = SubsegmentOf(t);
    if (existing.subsegment == s.dummySubsegment) {
        auto* made = static_cast<DelaunaySubsegment*>(AllocateFromPool(s.subsegmentPool));
        made->adjacent[0] = made->adjacent[1] = WordOf(s.dummySubsegment);
        made->endpoints[0] = WordOf(t.Destination());
        made->endpoints[1] = WordOf(t.Origin());
        made->marker = 0;
        const OrientedTriangle across = t.Opposite();
        made->triangles[0] = t.Encode();
        made->triangles[1] = across.Encode();
        WriteSubsegmentLink(t, {made, 0});
        if (across.triangle != s.dummyTriangle)
            WriteSubsegmentLink(across, {made, 1});
        existing = {made, 0};
    }
    DelaunaySubsegment* segment = existing.subsegment;
    segment->marker = segment->marker != 0 ? 3 : side + 1;
}

DelaunayTriangle* NextLiveTriangle() {
    DelaunayPool& pool = GetTriangulatorState().trianglePool;
    while (auto* t = static_cast<DelaunayTriangle*>(TraversePool(pool)))
        if (t->corners[0] != 0)
            return t;
    return nullptr;
}

DelaunayTriangle* NextTriangleWithCorners() {
    DelaunayPool& pool = GetTriangulatorState().trianglePool;
    while (auto* t = static_cast<DelaunayTriangle*>(TraversePool(pool)))
        if (t->corners[0] != 0 || t->corners[1] != 0 || t->corners[2] != 0)
            return t;
    return nullptr;
}

DelaunayVertex* NextLiveVertex() {
    DelaunayPool& pool = GetTriangulatorState().vertexPool;
    while (auto* v = static_cast<DelaunayVertex*>(TraversePool(pool)))
        if (v->mark != DeadVertexMark)
            return v;
    return nullptr;
}

DelaunaySubsegment* NextLiveSubsegment() {
    DelaunayPool& pool = GetTriangulatorState().subsegmentPool;
    while (auto* s = static_cast<DelaunaySubsegment*>(TraversePool(pool)))
        if (s->endpoints[0] != 0)
            return s;
    return nullptr;
}

DelaunayVertex* GetVertexBySerial(std::int32_t serial) {
    return static_cast<DelaunayVertex*>(GetPoolItemByPosition(GetTriangulatorState().vertexPool, serial));
}

void NumberVertices() {
    ResetPoolTraversal(GetTriangulatorState().vertexPool);
    std::int32_t serial = 0;
    while (DelaunayVertex* v = NextLiveVertex())
        v->mark = ++serial;
}

bool IsTriangulationEmpty() {
    ResetPoolTraversal(GetTriangulatorState().trianglePool);
    return NextTriangleWithCorners() == nullptr;
}

int CompareByLengthDescending(const void* a, const void* b) {
    const double la = static_cast<const SubsegmentLengthRecord*>(a)->squaredLength;
    const double lb = static_cast<const SubsegmentLengthRecord*>(b)->squaredLength;
    if (la > lb)
        return -1;
    if (lb > la)
        return 1;
    return 0;
}
