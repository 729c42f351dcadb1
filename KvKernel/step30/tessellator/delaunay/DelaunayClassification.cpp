/*
 * Finds the triangles of a constrained triangulation that lie outside the face and leaves them
 * flagged as infected. ClassifyOutsideTriangles visits the subsegments; at a usable one the outer
 * of its two triangles is picked by marker or by crossing parity, and a flood spreads from it
 * until subsegments stop it. IsClassificationDoubtful then judges the result, and on doubt the
 * flags are cleared and another method runs: parity first, then floods on both sides in order of
 * length. Infection flags and pool traversal positions are shared state, so a traversal starts
 * with a reset and a new method with ClearInfection.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayClassification.h"

#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

double Extent(const DelaunaySubsegment* s, int k) {
    return std::fabs(VertexOfWord(s->endpoints[0])->point[k] - VertexOfWord(s->endpoints[1])->point[k]);
}

double LargestExtent(const DelaunaySubsegment* s) {
    return std::max({Extent(s, 0), Extent(s, 1), Extent(s, 2)});
}

bool IsSmallerThan(const DelaunaySubsegment* s, double size) {
    // All three extents must be strictly smaller: with size 0.1, extents of 0.05, 0.02 and 0.1 do
    // not make a small subsegment.
    return Extent(s, 0) < size && Extent(s, 1) < size && Extent(s, 2) < size;
}

// The root is left out, since the value serves as a sort key and squares order the same way as
// lengths.
double SquaredLength(const DelaunaySubsegment* s) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
        sum += Extent(s, k) * Extent(s, k);
    return sum;
}

bool IsDummyOrInfected(const DelaunayTriangle* t) {
    return t == GetTriangulatorState().dummyTriangle || IsInfected(t);
}

std::vector<SubsegmentLengthRecord> SortedByLength() {
    std::vector<SubsegmentLengthRecord> records;
    ResetPoolTraversal(GetTriangulatorState().subsegmentPool);
    while (DelaunaySubsegment* s = NextLiveSubsegment())
        records.push_back({s, SquaredLength(s)});
    // An empty vector may give a null data pointer, which qsort must not get. Records of equal
    // length come out in no fixed order.
    if (!records.empty())
        std::qsort(records.data(), records.size(), sizeof(SubsegmentLengthRecord), CompareByLengthDescending);
    return records;
}

} // namespace

void ClassifyOutsideTriangles(bool byMarks, bool, double tolerance, double maxVertexTolerance) {
    TriangulatorState& s = GetTriangulatorState();
    // With both directions periodic no walk can leave the domain, so there is no outside to count
    // crossings from.
    if (!byMarks && s.periodicU && s.periodicV)
        return;
    double size = tolerance;
    bool skipSmall = false;
    // The conflict flag is set when constraints cross or their markers fail to alternate around a
    // vertex. Markers can then contradict each other, and the order of the floods matters.
    const bool ordered = byMarks && s.constraintConflict;
    if (ordered) {
        size = maxVertexTolerance;
        skipSmall = true;
        double largest = 0.0;
        bool exceeded = false;
        ResetPoolTraversal(s.subsegmentPool);
        while (DelaunaySubsegment* seg = NextLiveSubsegment()) {
            largest = std::max(largest, LargestExtent(seg));
            if (largest > maxVertexTolerance) {
                exceeded = true;
                break;
            }
        }
        // No extent passes maxVertexTolerance, so skipping by it would drop nearly everything. A
        // hundredth of the largest extent is used instead: tolerance 0.5 and largest 0.2 give
        // 0.002. If all extents are zero, nothing is skipped.
        if (!exceeded) {
            if (largest > 0.0)
                size = largest / 100.0;
            else
                skipSmall = false;
        }
    }
    if (ordered) {
        // A one-sided call passes over a subsegment that already has an infected neighbour, so in
        // this order the long subsegments decide and short contradicting ones give way.
        CollectSubsegmentsByLength();
        const TriangulatorSubsegmentLengths& list = *s.subsegmentLengthList;
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            ClassifyAtSubsegment({list[static_cast<int>(i)].subsegment, 0}, byMarks, skipSmall, size, false);
    } else {
        // The floods add no subsegment, so the walk can go on while they run.
        std::vector<DelaunaySubsegment*> all;
        ResetPoolTraversal(s.subsegmentPool);
        while (DelaunaySubsegment* seg = NextLiveSubsegment())
            all.push_back(seg);
        for (DelaunaySubsegment* seg : all)
            ClassifyAtSubsegment({seg, 0}, byMarks, skipSmall, size, false);
        // The parity pass leaves the doubt test to its caller below, which also keeps the
        // recursion one level deep.
        if (!byMarks)
            return;
    }
    if (!IsClassificationDoubtful(size))
        return;
    ClearInfection();
    // For a doubly periodic face the parity pass would return at once, so the floods by length
    // follow directly.
    if (!(s.periodicU && s.periodicV)) {
        ClassifyOutsideTriangles(false, false, size, maxVertexTolerance);
        if (!IsClassificationDoubtful(size))
            return;
        ClearInfection();
    }
    ClassifyByLength(size);
}

// One-sided, a flood infects the outer region without a side mark. Two-sided, both regions are
// infected and told apart by the outside mark, which ClassifyByLength evaluates afterwards.
// Markers other than 1 and 2 name no side and are passed over.
void ClassifyAtSubsegment(const OrientedSubsegment& seg, bool byMarks, bool skipSmall, double size, bool twoSided) {
    TriangulatorState& s = GetTriangulatorState();
    const int marker = seg.subsegment->marker;
    if (marker != 1 && marker != 2)
        return;
    if (skipSmall && IsSmallerThan(seg.subsegment, size))
        return;
    const OrientedTriangle t = OrientedTriangle::Decode(seg.subsegment->triangles[0]);
    const OrientedTriangle n = OrientedTriangle::Decode(seg.subsegment->triangles[1]);
    const bool tOut = IsDummyOrInfected(t.triangle);
    const bool nOut = IsDummyOrInfected(n.triangle);
    // One-sided, an infected real neighbour means this place is decided already. The dummy
    // triangle does not count there, otherwise a subsegment on the border could never start a
    // flood.
    if (twoSided ? (tOut && nOut)
                 : ((t.triangle != s.dummyTriangle && IsInfected(t.triangle)) ||
                    (n.triangle != s.dummyTriangle && IsInfected(n.triangle))))
        return;
    OrientedTriangle outside;
    if (byMarks) {
        outside = marker == 2 ? n : t;
    } else {
        if (t.triangle == s.dummyTriangle)
            return;
        bool decided = false;
        const bool isOut = IsTriangleOutside(t, size, decided);
        if (!decided)
            return;
        // The subsegment is taken to have the face on one side alone, so when t turns out to be
        // inside, n must be the outer one.
        outside = isOut ? t : n;
    }
    if (IsDummyOrInfected(outside.triangle))
        return;
    if (!twoSided) {
        FloodRegion(outside.triangle, -1);
        return;
    }
    FloodRegion(outside.triangle, 0);
    // The outer triangle is held by its edge on the subsegment, so its opposite is the triangle on
    // the inner side.
    const OrientedTriangle inside = outside.Opposite();
    if (inside.triangle != s.dummyTriangle)
        FloodRegion(inside.triangle, 1);
}

bool IsTriangleOutside(OrientedTriangle t, double size, bool& decided) {
    TriangulatorState& s = GetTriangulatorState();
    decided = false;
    const DelaunayPoint a = TaggedPosition(t.OriginWord());
    const DelaunayPoint b = TaggedPosition(t.DestinationWord());
    const DelaunayPoint c = TaggedPosition(t.ApexWord());
    const double gu = (a.x + b.x + c.x) / 3.0;
    const double gv = (a.y + b.y + c.y) / 3.0;
    const double* box = s.parameterDomain;
    const double w = box[2] - box[0];
    const double h = box[3] - box[1];
    // The target lies a fifth of the domain past a bound, along one axis. In a non-periodic box
    // from 0 to 10 both ways, centroid (7, 4) gives du = -3 and dv = 4, so the first target is
    // (12, 4). The second attempt takes the farther bounds, du = 7 and dv = -6, and goes to (7,
    // 12).
    for (int attempt = 0; attempt < 2; ++attempt) {
        double du = gu - box[0];
        double dv = gv - box[1];
        if ((attempt == 0 && du > 0.5 * w) || (attempt == 1 && du <= 0.5 * w))
            du = gu - box[2];
        if ((attempt == 0 && dv > 0.5 * h) || (attempt == 1 && dv <= 0.5 * h))
            dv = gv - box[3];
        const double su = du > 0.0 ? 1.0 : -1.0;
        const double sv = dv > 0.0 ? 1.0 : -1.0;
        DelaunayVertex target{};
        target.x = gu - du - su * 0.2 * w;
        target.y = gv - dv - sv * 0.2 * h;
        if (s.periodicU)
            target.x = gu;
        else if (s.periodicV)
            target.y = gv;
        else if (std::fabs(dv) >= std::fabs(du))
            target.y = gv;
        else
            target.x = gu;
        OrientedTriangle walk = t;
        // The walk should start from an edge that does not have the target on its right, so the
        // triangle is turned up to three times to find one.
        for (int k = 0; k < 3 && Orient2d(TaggedPosition(walk.OriginWord()), TaggedPosition(walk.DestinationWord()),
                                          AsPoint(&target)) < 0.0;
             ++k)
            walk = walk.NextEdge();
        std::int32_t counter = 0;
        const int where = LocatePoint(target, walk, &counter, size >= 0.0 ? &size : nullptr);
        // An even count means outside: a line from outside cuts into the face and out again, 2
        // crossings, while one from inside leaves with 1.
        if (where == 3 && counter >= 0) {
            decided = true;
            return counter % 2 == 0;
        }
    }
    // Neither walk was conclusive. decided is still false, and the caller must ignore the returned
    // value.
    return false;
}

void FloodRegion(DelaunayTriangle* start, int side) {
    TriangulatorState& s = GetTriangulatorState();
    // The flood's queue keeps its blocks for the next flood and face.
    PreparePool(s.floodPool, 8, 1020, 0, 0);
    // Infecting a triangle at the moment it is queued keeps it from being queued twice, which is
    // what ends the flood.
    auto treat = [&](DelaunayTriangle* t) {
        SetInfected(t, true);
        if (side >= 0)
            SetOutsideMark(t, side == 0);
        *static_cast<DelaunayTriangle**>(AllocateFromPool(s.floodPool)) = t;
    };
    treat(start);
    ResetPoolTraversal(s.floodPool);
    // The traversal also reaches items allocated after it began, so the pool serves as a first-in,
    // first-out queue.
    while (void* item = TraversePool(s.floodPool)) {
        DelaunayTriangle* t = *static_cast<DelaunayTriangle**>(item);
        for (int e = 0; e < 3; ++e) {
            const OrientedTriangle edge{t, e};
            if (HasSubsegment(edge))
                continue;
            DelaunayTriangle* next = edge.Opposite().triangle;
            if (next != s.dummyTriangle && !IsInfected(next))
                treat(next);
        }
    }
}

// Outside marks stay untouched. Flags left over from one method would make the next one skip the
// subsegments beside them.
void ClearInfection() {
    ResetPoolTraversal(GetTriangulatorState().trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle())
        SetInfected(t, false);
}

bool IsClassificationDoubtful(double size) {
    TriangulatorState& s = GetTriangulatorState();
    ResetPoolTraversal(s.subsegmentPool);
    while (DelaunaySubsegment* seg = NextLiveSubsegment()) {
        const DelaunayTriangle* t = OrientedTriangle::Decode(seg->triangles[0]).triangle;
        const DelaunayTriangle* n = OrientedTriangle::Decode(seg->triangles[1]).triangle;
        // A long constraint with no kept triangle on either side bounds nothing, a sign of a wrong
        // flood. With size 0.01 an extent of 0.2 counts, while 0.05 is tolerated.
        if (IsDummyOrInfected(t) && IsDummyOrInfected(n) &&
            (Extent(seg, 0) > 10.0 * size || Extent(seg, 1) > 10.0 * size || Extent(seg, 2) > 10.0 * size))
            return true;
    }
    // The remaining tests expect a border closed by subsegments and are not applied to a periodic
    // face.
    if (s.periodicU || s.periodicV)
        return false;
    bool anyKept = false;
    ResetPoolTraversal(s.trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle()) {
        if (IsInfected(t))
            continue;
        anyKept = true;
        for (int e = 0; e < 3; ++e) {
            const OrientedTriangle edge{t, e};
            if (!HasSubsegment(edge) && edge.Opposite().triangle == s.dummyTriangle)
                return true;
        }
    }
    // Nothing kept, an empty triangle pool included, is doubtful as well.
    return !anyKept;
}

void ClassifyByLength(double size) {
    for (const SubsegmentLengthRecord& r : SortedByLength())
        ClassifyAtSubsegment({r.subsegment, 0}, true, true, size, true);
    ResetPoolTraversal(GetTriangulatorState().trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle()) {
        // Triangles flooded as inside lose their infection, so that infected means outside here as
        // after the other methods. They then get the outside mark too, so the mark no longer
        // separates the sides. Triangles that no flood reached stay uninfected and count as kept.
        if (IsInfected(t) && !HasOutsideMark(t)) {
            SetInfected(t, false);
            SetOutsideMark(t, true);
        }
    }
}

void CollectSubsegmentsByLength() {
    TriangulatorState& s = GetTriangulatorState();
    // The list is created on first use and stays with the state, so later calls empty and refill
    // it.
    if (!s.subsegmentLengthList)
        s.subsegmentLengthList = new TriangulatorSubsegmentLengths();
    TriangulatorSubsegmentLengths& list = *s.subsegmentLengthList;
    list.Resize(0);
    for (const SubsegmentLengthRecord& r : SortedByLength())
        list.Append(r);
}
