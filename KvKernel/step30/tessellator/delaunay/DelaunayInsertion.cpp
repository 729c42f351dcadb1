/*
 * Finds where a point lies in the face triangulation, inserts vertices there and flips edges until
 * the mesh is locally Delaunay again, on faces that may be periodic in u and v. InsertVertex ties
 * this together: it locates the point with LocatePoint, splits a triangle or an edge, then hands
 * the edges opposite the new vertex to RestoreDelaunay, which flips through FlipEdge. Corner words
 * carry period tags, so geometric tests first move the corners into one common frame. The shared
 * TriangulatorState supplies the dummy records that stand for "nothing there", the last located
 * triangle, the hull size and the direction search count. Walks expect a start triangle whose base
 * edge does not have the point on its right, which PrepareSearchTriangle arranges.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"

#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cmath>
#include <vector>

namespace {

// Exceeding this ends LocatePoint with kLocatedOutside, whereas exceeding either of the two limits
// below throws.
constexpr int kMaxWalkCrossings = 20000;
constexpr int kMaxDirectionTurns = 1001;
constexpr int kMaxCircleTests = 10000;

// Exact comparison of stored coordinates: no tolerance and no period shift, so a point and its
// copy one period away count as different positions.
bool SamePosition(const DelaunayVertex& a, const DelaunayVertex* b) {
    return a.x == b->x && a.y == b->y;
}

// What lies across an edge: the neighbour and the subsegment.
struct EdgeLinks {
    OrientedTriangle neighbour;
    OrientedSubsegment subsegment;
};

// Callers take this copy before they overwrite the triangle, because the slots it reads are reused
// for the new edges.
EdgeLinks ReadLinks(const OrientedTriangle& t) {
    return {t.Opposite(), SubsegmentOf(t)};
}

// Gives edge t the neighbour and subsegment another edge had.
void WriteLinks(const OrientedTriangle& t, const EdgeLinks& links) {
    // The dummy records are shared by all border edges, so they must not go through Bond or
    // BondSubsegment: those write a back link into the other record and would overwrite the shared
    // one.
    TriangulatorState& s = GetTriangulatorState();
    if (links.neighbour.triangle == s.dummyTriangle)
        Dissolve(t);
    else
        Bond(t, links.neighbour);
    if (links.subsegment.subsegment == s.dummySubsegment)
        WriteSubsegmentLink(t, {s.dummySubsegment, 0});
    else
        BondSubsegment(t, links.subsegment);
}

// Copies the infected flag and side mark of a split triangle to a piece of it.
void CopyMarks(const DelaunayTriangle* from, DelaunayTriangle* to) {
    // The marks belong to the triangle and not to an edge, although they sit in bit 1 of the first
    // two subsegment words. Only that bit is replaced; the link already in the target word
    // survives.
    to->subsegments[0] = (to->subsegments[0] & ~DelaunayWord(2)) | (from->subsegments[0] & 2);
    to->subsegments[1] = (to->subsegments[1] & ~DelaunayWord(2)) | (from->subsegments[1] & 2);
}

// The four corners of the quadrilateral across an edge in the edge's triangle frame: origin, destination, apex
// and the far apex.
struct Quadrilateral {
    PeriodShift o, d, a, f;
};

// Everything is expressed in t's own frame. The far apex belongs to the neighbour, whose tags may
// be relative to another period, so its shift has to be carried across the edge and cannot be read
// from its word.
Quadrilateral QuadrilateralAt(const OrientedTriangle& t) {
    return {ShiftOfTags(t.OriginWord()), ShiftOfTags(t.DestinationWord()), ShiftOfTags(t.ApexWord()),
            FarApexShift(t, {})};
}

// Lawson flips around a new vertex: every queued edge has the new vertex as its apex.
OrientedTriangle RestoreDelaunay(std::vector<OrientedTriangle>& queue, OrientedTriangle any) {
    TriangulatorState& s = GetTriangulatorState();
    int tests = 0;
    // Each entry is a triangle oriented so that its base edge faces the new vertex. A flip
    // replaces one such edge by two, o-f and f-d, which are queued in turn, so the work spreads
    // outward until nothing more fails the circle test.
    while (!queue.empty()) {
        OrientedTriangle t = queue.back();
        queue.pop_back();
        const OrientedTriangle across = t.Opposite();
        // Constraint edges stay, and so does the line between kept triangles and those outside the face.
        if (across.triangle == s.dummyTriangle || (s.triangulationBuilt && HasSubsegment(t)) ||
            IsInfected(t.triangle) != IsInfected(across.triangle))
            continue;
        // Counts circle tests, not flips. Rounding or periodic wrapping could keep the loop busy
        // for ever, so the limit turns that into an exception.
        if (++tests > kMaxCircleTests)
            ThrowTriangulationProblem();
        if (!IsEdgeNonDelaunay(t))
            continue;
        // A refused flip leaves the mesh as it was, and the edge stays although it fails the
        // circle test.
        OrientedTriangle first, second;
        if (!FlipEdge(t, first, second))
            continue;
        queue.push_back(first);
        queue.push_back(second);
        // The flipped triangle has the new vertex as its apex, so the caller can still find that
        // vertex by turning the returned triangle.
        any = first;
    }
    return any;
}

} // namespace

// Four points on one circle give exactly 0 and count as Delaunay. Without the strict comparison,
// both diagonals of such a quadrilateral would fail in turn and be flipped back and forth.
bool IsEdgeNonDelaunay(const OrientedTriangle& t) {
    const Quadrilateral q = QuadrilateralAt(t);
    const OrientedTriangle across = t.Opposite();
    return InCircle(ShiftedPosition(t.Origin(), q.o), ShiftedPosition(t.Destination(), q.d),
                    ShiftedPosition(t.Apex(), q.a), ShiftedPosition(across.Apex(), q.f)) > 0.0;
}

// Requires a real neighbour across the base edge. The two triangle records are reused, t's for
// first and the neighbour's for second, so pointers to them stay valid but describe other corners
// afterwards. Constraints are not checked here: a subsegment link on the old diagonal is dropped,
// and a caller that wants to keep it must test beforehand.
bool FlipEdge(const OrientedTriangle& t, OrientedTriangle& first, OrientedTriangle& second) {
    TriangulatorState& s = GetTriangulatorState();
    const OrientedTriangle across = t.Opposite();
    const Quadrilateral q = QuadrilateralAt(t);
    // The quadrilateral o, f, d, v: the diagonal o-d becomes f-v, as (o, f, v) and (f, d, v).
    const PeriodShift firstShifts[3] = {q.a, q.o, q.f};  // corners: apex v, origin o, destination f
    const PeriodShift secondShifts[3] = {q.a, q.f, q.d}; // corners: apex v, origin f, destination d
    // Tested before anything is written, which is what lets a refused flip leave the mesh
    // untouched.
    if (!FitsCornerTags(firstShifts) || !FitsCornerTags(secondShifts))
        return false;
    DelaunayVertex* o = t.Origin();
    DelaunayVertex* d = t.Destination();
    DelaunayVertex* v = t.Apex();
    DelaunayVertex* f = across.Apex();
    const OrientedTriangle oldOF = across.NextEdge();
    const OrientedTriangle oldFD = across.PreviousEdge();
    const OrientedTriangle oldDV = t.NextEdge();
    const OrientedTriangle oldVO = t.PreviousEdge();
    // All four outer links are read before the first write, since the new triangles occupy the
    // same records and slots.
    EdgeLinks of = ReadLinks(oldOF);
    EdgeLinks fd = ReadLinks(oldFD);
    EdgeLinks dv = ReadLinks(oldDV);
    EdgeLinks vo = ReadLinks(oldVO);
    first = {t.triangle, 0};
    second = {across.triangle, 0};
    // On a torus with few vertices the two triangles may also meet across an outer edge: such a link moves with
    // the edge it names.
    const OrientedTriangle newOF = first, newVO = first.PreviousEdge(), newFD = second, newDV = second.NextEdge();
    // Example: if the edge v-o of t is glued to the edge o-f of the neighbour, the saved link of
    // v-o names a slot that is about to describe another edge. Renaming it to newOF makes the
    // later Bond join the right pair.
    for (EdgeLinks* links : {&of, &fd, &dv, &vo}) {
        OrientedTriangle& n = links->neighbour;
        if (n == oldOF)
            n = newOF;
        else if (n == oldFD)
            n = newFD;
        else if (n == oldDV)
            n = newDV;
        else if (n == oldVO)
            n = newVO;
    }
    // At edge 0 the apex is corner 0, the origin corner 1 and the destination corner 2, which is
    // the order of the shift arrays above. The words are stored without tags first; the tags
    // follow from those arrays.
    first.SetOrigin(WordOfVertex(o));
    first.SetDestination(WordOfVertex(f));
    first.SetApex(WordOfVertex(v));
    second.SetOrigin(WordOfVertex(f));
    second.SetDestination(WordOfVertex(d));
    second.SetApex(WordOfVertex(v));
    (void)WriteRelativeTags(first.triangle, firstShifts);
    (void)WriteRelativeTags(second.triangle, secondShifts);
    WriteLinks(first, of);
    WriteLinks(first.PreviousEdge(), vo);
    WriteLinks(second, fd);
    WriteLinks(second.NextEdge(), dv);
    // The new diagonal f-v is the next edge of first and the previous edge of second. Both slots
    // may still hold the links of former outer edges, so their subsegment links are cleared on
    // each side.
    Bond(first.NextEdge(), second.PreviousEdge());
    WriteSubsegmentLink(first.NextEdge(), {s.dummySubsegment, 0});
    WriteSubsegmentLink(second.PreviousEdge(), {s.dummySubsegment, 0});
    return true;
}

// Neither subsegments nor infected flags stop a flip here, unlike in RestoreDelaunay. The stack is
// empty on a normal return.
void RestoreDelaunayWithFlips(std::vector<DelaunayTriangle*>& work, int budget) {
    TriangulatorState& s = GetTriangulatorState();
    int flips = 0;
    while (!work.empty()) {
        // The triangle stays on the stack while it is examined. After a flip its record holds the
        // first new triangle, so the next round tests that one again once the pushed second one is
        // done; it is popped only when none of its three edges flips.
        DelaunayTriangle* triangle = work.back();
        bool flipped = false;
        for (int k = 0; k < 3 && !flipped; ++k) {
            const OrientedTriangle t{triangle, k};
            // A neighbour whose apex is the vertex at infinity has no position to test, so such an
            // edge is treated like the border.
            if (t.Opposite().triangle == s.dummyTriangle || IsAbsentCorner(t.Opposite().ApexWord()))
                continue;
            if (!IsEdgeNonDelaunay(t))
                continue;
            OrientedTriangle first, second;
            if (!FlipEdge(t, first, second))
                continue;
            // Checked after the flip is done: with a budget of 5, the sixth flip is carried out
            // and then throws.
            if (++flips > budget)
                ThrowTriangulationProblem();
            flipped = true;
            work.push_back(second.triangle);
        }
        if (!flipped)
            work.pop_back();
    }
}

// Must not be given the dummy subsegment, because the triangle link is written into the record
// itself.
void BondSubsegment(const OrientedTriangle& t, const OrientedSubsegment& s) {
    WriteSubsegmentLink(t, s);
    s.subsegment->triangles[s.side] = t.Encode();
}

bool HasSubsegment(const OrientedTriangle& t) {
    return SubsegmentOf(t).subsegment != GetTriangulatorState().dummySubsegment;
}

bool IsInfected(const DelaunayTriangle* t) {
    return (t->subsegments[0] & 2) != 0;
}

void SetInfected(DelaunayTriangle* t, bool infected) {
    t->subsegments[0] = infected ? (t->subsegments[0] | 2) : (t->subsegments[0] & ~DelaunayWord(2));
}

bool HasOutsideMark(const DelaunayTriangle* t) {
    return (t->subsegments[1] & 2) != 0;
}

void SetOutsideMark(DelaunayTriangle* t, bool outside) {
    t->subsegments[1] = outside ? (t->subsegments[1] | 2) : (t->subsegments[1] & ~DelaunayWord(2));
}

void PrepareSearchTriangle(const DelaunayVertex& point, OrientedTriangle& t, const OrientedTriangle* start) {
    TriangulatorState& s = GetTriangulatorState();
    if (start) {
        // The caller's triangle is taken as it is; recentTriangle is neither read nor changed.
        t = *start;
    } else if (s.recentTriangle.triangle && s.recentTriangle.triangle->corners[0] != 0) {
        // A nonzero first corner word is the test for a usable record. The saved edge is dropped,
        // since the loop below picks one anyway.
        t = {s.recentTriangle.triangle, 0};
    } else {
        s.recentTriangle = {};
        ResetPoolTraversal(s.trianglePool);
        DelaunayTriangle* first = NextLiveTriangle();
        if (!first)
            ThrowTriangulationProblem();
        t = {first, 0};
    }
    // Corners stand at their tags while the point stands at its stored position. If no edge
    // passes, three turns bring t back to the edge it began with.
    for (int i = 0; i < 3; ++i) {
        if (Orient2d(TaggedPosition(t.OriginWord()), TaggedPosition(t.DestinationWord()), AsPoint(&point)) >= 0.0)
            return;
        t = t.NextEdge();
    }
}

namespace {

// An oriented triangle in the walk frame: its corners stand at their tags plus the frame's shift.
struct FramedTriangle {
    OrientedTriangle t;
    PeriodShift frame;

    DelaunayPoint Origin() const { return ShiftedPosition(t.Origin(), ShiftOfTags(t.OriginWord()) + frame); }
    DelaunayPoint Destination() const {
        return ShiftedPosition(t.Destination(), ShiftOfTags(t.DestinationWord()) + frame);
    }
    DelaunayPoint Apex() const { return ShiftedPosition(t.Apex(), ShiftOfTags(t.ApexWord()) + frame); }
    FramedTriangle NextEdge() const { return {t.NextEdge(), frame}; }
    FramedTriangle PreviousEdge() const { return {t.PreviousEdge(), frame}; }
    // The same edge seen from the neighbour across it, in the neighbour's frame.
    FramedTriangle Opposite() const { return {t.Opposite(), FrameOfNeighbour(t, frame)}; }
};

// The walk may drift this many periods from where it started before it gives up.
constexpr int kMaxFrameDrift = 100;

// The limit itself is still allowed: a shift of 100 or -100 passes, 101 in either direction does
// not.
bool HasDrifted(const PeriodShift& frame) {
    return frame.u > kMaxFrameDrift || frame.u < -kMaxFrameDrift || frame.v > kMaxFrameDrift ||
           frame.v < -kMaxFrameDrift;
}

} // namespace

// The walk keeps the point on the inner side of the base edge, so two orientation tests per
// triangle are enough. On return the start triangle is turned to suit the answer: its origin is
// the vertex found, or its base edge is the edge the point lies on.
int LocatePoint(const DelaunayVertex& point, OrientedTriangle& start, std::int32_t* counter, const double* tolerance) {
    TriangulatorState& s = GetTriangulatorState();
    if (counter)
        *counter = 0;
    // The ends of the base edge are compared only here. After each crossing the new base edge has
    // ends that were already tested, so the loop looks at the apex alone.
    if (SamePosition(point, start.Origin()))
        return kLocatedOnVertex;
    if (SamePosition(point, start.Destination())) {
        start = start.NextEdge();
        return kLocatedOnVertex;
    }
    FramedTriangle t{start, {}};
    const DelaunayPoint o0 = t.Origin(), d0 = t.Destination(), a0 = t.Apex();
    // Stays fixed for the whole walk and, like the point, is expressed in the frame of the start
    // triangle, which has shift zero.
    const DelaunayPoint centroid{(o0.x + d0.x + a0.x) / 3.0, (o0.y + d0.y + a0.y) / 3.0};
    const DelaunayPoint& p = AsPoint(&point);
    for (int crossings = 0; crossings < kMaxWalkCrossings; ++crossings) {
        if (counter && IsInfected(t.t.triangle)) {
            s.recentTriangle = start = t.t;
            return kLocatedOutside;
        }
        if (SamePosition(point, t.t.Apex())) {
            s.recentTriangle = t.t;
            start = t.t.PreviousEdge();
            return kLocatedOnVertex;
        }
        // With o, d, a counterclockwise, a positive d1 means the point lies beyond the edge a-o,
        // and a positive d2 beyond the edge d-a. When both are positive, the line from the
        // centroid to the point decides: if the apex is to its left, the line leaves through d-a.
        const double d1 = Orient2d(t.Origin(), t.Apex(), p);
        const double d2 = Orient2d(t.Apex(), t.Destination(), p);
        FramedTriangle exit;
        if (d1 > 0.0 && d2 > 0.0)
            exit = Orient2d(centroid, p, t.Apex()) > 0.0 ? t.NextEdge() : t.PreviousEdge();
        else if (d1 > 0.0)
            exit = t.PreviousEdge();
        else if (d2 > 0.0)
            exit = t.NextEdge();
        else {
            // The point is not beyond either side. A zero names the edge it lies on, and that edge
            // becomes the base edge; a-o wins when both are zero.
            s.recentTriangle = t.t;
            start = t.t;
            if (d1 == 0.0) {
                start = t.t.PreviousEdge();
                return kLocatedOnEdge;
            }
            if (d2 == 0.0) {
                start = t.t.NextEdge();
                return kLocatedOnEdge;
            }
            return kLocatedInside;
        }
        if (counter && *counter >= 0) {
            // The ends are compared by their 3D points, so an edge that is long in (u, v) but
            // collapsed in space also stops the walk. An edge from a vertex to its own periodic
            // copy is exempt through a != b.
            const DelaunayVertex* a = exit.t.Origin();
            const DelaunayVertex* b = exit.t.Destination();
            if (tolerance && a != b && std::fabs(a->point[0] - b->point[0]) < *tolerance &&
                std::fabs(a->point[1] - b->point[1]) < *tolerance &&
                std::fabs(a->point[2] - b->point[2]) < *tolerance) {
                *counter = -1;
                // The walk ends on the near side of the short edge, and recentTriangle keeps its
                // former value.
                start = t.t;
                return kLocatedOutside;
            }
            const OrientedSubsegment crossed = SubsegmentOf(exit.t);
            if (crossed.subsegment != s.dummySubsegment && crossed.subsegment->marker != 3)
                ++*counter;
        }
        if (exit.t.Opposite().triangle == s.dummyTriangle) {
            if (counter) {
                s.recentTriangle = start = t.t;
                return kLocatedOutside;
            }
            // Along the hull: the crossed edge becomes the base edge.
            t = exit;
            // The triangle is unchanged and only turned, so the point now lies beyond its base
            // edge. Two negative values mean that it is beyond no other side, hence outside;
            // otherwise the next round leaves through another side and follows the border.
            const double e1 = Orient2d(t.Origin(), t.Apex(), p);
            const double e2 = Orient2d(t.Apex(), t.Destination(), p);
            if (e1 < 0.0 && e2 < 0.0) {
                s.recentTriangle = start = t.t;
                return kLocatedOutside;
            }
            continue;
        }
        // Opposite makes the crossed edge the base edge of the new triangle and adjusts the frame,
        // so the point itself never has to be shifted.
        t = exit.Opposite();
        if (HasDrifted(t.frame))
            break;
    }
    // Reached when the walk drifted too far or used up its crossings. The last located triangle is
    // preferred as the answer, because the current one may be far from anything useful.
    start = s.recentTriangle.triangle ? s.recentTriangle : t.t;
    return kLocatedOutside;
}

// The origin vertex and the shifted target stay fixed while the triangle turns; the frame takes up
// the period changes met on the way round.
int FindDirectionPeriodic(OrientedTriangle& start, const DelaunayVertex& target) {
    TriangulatorState& s = GetTriangulatorState();
    const double n = ++s.directionSearchCount;
    // Grows quadratically: 1e-8 at the tenth search, 1e-4 at the thousandth. It bounds the raw
    // orientation value, not a distance.
    const double tolerance = n * n * 1e-10;
    // The target is taken within half a period of the start vertex as this triangle sees it.
    const DelaunayPoint origin = TaggedPosition(start.OriginWord());
    DelaunayPoint p = AsPoint(&target);
    // Example with a period of 6: origin at 5.5 and target at 0.5 differ by 5, more than 3, so the
    // target moves to 6.5 and lies 1 away across the seam.
    if (s.periodicU) {
        if (origin.x - p.x > 0.5 * s.periodU)
            p.x += s.periodU;
        else if (p.x - origin.x > 0.5 * s.periodU)
            p.x -= s.periodU;
    }
    if (s.periodicV) {
        if (origin.y - p.y > 0.5 * s.periodV)
            p.y += s.periodV;
        else if (p.y - origin.y > 0.5 * s.periodV)
            p.y -= s.periodV;
    }
    FramedTriangle t{start, {}};
    // A positive left means that the target lies counterclockwise past the apex, a positive right
    // that it lies clockwise past the destination.
    double left = Orient2d(p, origin, t.Apex());
    double right = Orient2d(origin, p, t.Destination());
    bool turnLeft = left > 0.0;
    bool turnRight = right > 0.0;
    // The target is behind the triangle, so either way round would reach it. Left is preferred
    // unless the border blocks it at once; clearing one flag also ensures that just one of the two
    // loops runs.
    if (turnLeft && turnRight) {
        if (t.t.PreviousEdge().Opposite().triangle == s.dummyTriangle)
            turnLeft = false;
        else
            turnRight = false;
    }
    for (int turns = 0; turnLeft; ++turns) {
        if (turns >= kMaxDirectionTurns)
            ThrowTriangulationProblem();
        if (t.t.PreviousEdge().Opposite().triangle == s.dummyTriangle)
            ThrowTriangulationProblem();
        t = t.PreviousEdge().Opposite();
        if (HasDrifted(t.frame))
            ThrowTriangulationProblem();
        // The old apex is the new destination, so its value is reused. Its sign is the reverse of
        // what a fresh computation would give, which does no harm because right is afterwards
        // compared only with a symmetric tolerance.
        right = left;
        left = Orient2d(p, origin, t.Apex());
        turnLeft = left > 0.0;
    }
    for (int turns = 0; turnRight; ++turns) {
        if (turns >= kMaxDirectionTurns)
            ThrowTriangulationProblem();
        if (t.t.Opposite().triangle == s.dummyTriangle)
            ThrowTriangulationProblem();
        // Crossing the base edge puts the shared origin at the destination; the step to the next
        // edge brings it back to the origin.
        t = t.Opposite().NextEdge();
        if (HasDrifted(t.frame))
            ThrowTriangulationProblem();
        left = right;
        right = Orient2d(origin, p, t.Destination());
        turnRight = right > 0.0;
    }
    start = t.t;
    // The apex is tested first, so it wins if both values lie within the tolerance.
    if (-tolerance <= left && left <= tolerance)
        return kDirectionApexCollinear;
    if (-tolerance <= right && right <= tolerance)
        return kDirectionDestinationCollinear;
    return kDirectionWithin;
}

namespace {

// The shift under which a triangle sees a new vertex in one direction: when every given corner carries the same
// tag, that tag; else one period up when its stored coordinate lies below the corners' tagged range, one down
// when above it.
int NewVertexShift(double stored, const DelaunayWord* corners, int count, bool vDirection) {
    // The range is taken from the tagged positions, while the new coordinate is the stored,
    // unshifted one.
    int firstTag = -1;
    bool sameTag = true;
    double low = 0.0, high = 0.0;
    for (int k = 0; k < count; ++k) {
        const PeriodShift tag = ShiftOfTags(corners[k]);
        const int bit = vDirection ? tag.v : tag.u;
        const DelaunayPoint position = TaggedPosition(corners[k]);
        const double c = vDirection ? position.y : position.x;
        if (k == 0) {
            firstTag = bit;
            low = high = c;
        } else {
            sameTag = sameTag && bit == firstTag;
            low = std::fmin(low, c);
            high = std::fmax(high, c);
        }
    }
    // The shared tag applies only to the two ends of an edge. With three corners the range decides
    // even if their tags agree.
    if (count == 2 && sameTag)
        return firstTag;
    // Example with a period of 10: corners at 9.5 and at 0.5 tagged one period up span 9.5 to
    // 10.5. A stored 0.2 lies below 9.5, so the vertex gets shift 1 and stands at 10.2.
    if (stored < low)
        return 1;
    if (stored > high)
        return -1;
    return 0;
}

PeriodShift NewVertexShifts(const DelaunayVertex* vertex, const DelaunayWord* corners, int count) {
    const TriangulatorState& s = GetTriangulatorState();
    PeriodShift shift;
    if (s.periodicU)
        shift.u = NewVertexShift(vertex->x, corners, count, false);
    if (s.periodicV)
        shift.v = NewVertexShift(vertex->y, corners, count, true);
    return shift;
}

// Writes a triangle's corners at edge 0 from words and tags the new vertex with its shift, normalised.
void SetCornersWithShift(const OrientedTriangle& t, DelaunayWord origin, DelaunayWord destination, DelaunayWord apex,
                         const DelaunayVertex* vertex, const PeriodShift& vertexShift) {
    // The corner words go in with their old tags, which are read back as shifts in the loop below.
    // The new vertex is recognised by its untagged word. A shift of -1 cannot be stored, so beside
    // corners at 0 it ends as 0 for the vertex and 1 for the others.
    t.SetOrigin(origin);
    t.SetDestination(destination);
    t.SetApex(apex);
    PeriodShift shifts[3];
    for (int k = 0; k < 3; ++k)
        shifts[k] = t.triangle->corners[k] == WordOfVertex(vertex) ? vertexShift : ShiftOfTags(t.triangle->corners[k]);
    if (!WriteRelativeTags(t.triangle, shifts))
        ThrowTriangulationProblem();
}

} // namespace

// With splitSubsegment set, no search is made: the caller guarantees that the vertex belongs on
// t's base edge. The duplicate and on-subsegment answers come back before any triangle is changed.
int InsertVertex(DelaunayVertex* vertex, OrientedTriangle& t, bool splitSubsegment) {
    TriangulatorState& s = GetTriangulatorState();
    int where = kLocatedOnEdge;
    if (!splitSubsegment) {
        where = LocatePoint(*vertex, t, nullptr, nullptr);
        if (where == kLocatedOnVertex)
            return kVertexDuplicate;
    }
    const DelaunayWord v = WordOfVertex(vertex);
    std::vector<OrientedTriangle> queue;
    OrientedTriangle any;
    if (where == kLocatedInside) {
        // o, d, a becomes o, d, v with d, a, v and a, o, v beside it.
        const DelaunayWord o = t.OriginWord();
        const DelaunayWord d = t.DestinationWord();
        const DelaunayWord a = t.ApexWord();
        const DelaunayWord corners[3] = {o, d, a};
        const PeriodShift shift = NewVertexShifts(vertex, corners, 3);
        // These two edges move to the new triangles, so their links are saved before t is
        // rewritten. The edge o-d stays with t, and its links remain valid.
        const EdgeLinks da = ReadLinks(t.NextEdge());
        const EdgeLinks ao = ReadLinks(t.PreviousEdge());
        OrientedTriangle second = MakeTriangle();
        OrientedTriangle third = MakeTriangle();
        SetCornersWithShift(second, d, a, v, vertex, shift);
        SetCornersWithShift(third, a, o, v, vertex, shift);
        CopyMarks(t.triangle, second.triangle);
        CopyMarks(t.triangle, third.triangle);
        SetCornersWithShift(t, o, d, v, vertex, shift);
        WriteLinks(second, da);
        WriteLinks(third, ao);
        // The slots of d-a and a-o now belong to the inner edges d-v and v-o, which carry no
        // constraint.
        WriteSubsegmentLink(t.NextEdge(), {s.dummySubsegment, 0});
        WriteSubsegmentLink(t.PreviousEdge(), {s.dummySubsegment, 0});
        Bond(t.NextEdge(), second.PreviousEdge());
        Bond(t.PreviousEdge(), third.NextEdge());
        Bond(second.NextEdge(), third.PreviousEdge());
        queue = {t, second, third};
        any = t;
    } else {
        // Once the triangulation is built, a constraint edge is split only on explicit request;
        // the caller gets t with that edge as its base edge.
        if (s.triangulationBuilt && !splitSubsegment && HasSubsegment(t))
            return kVertexOnSubsegment;
        // Base edge o-d of o, d, a (and d, o, b across) split at v: v, d, a and o, v, a (d, v, b and v, o, b).
        OrientedSubsegment split{s.dummySubsegment, 0};
        if (splitSubsegment)
            split = SubsegmentOf(t);
        const DelaunayWord o = t.OriginWord();
        const DelaunayWord d = t.DestinationWord();
        const DelaunayWord a = t.ApexWord();
        const DelaunayWord ends[2] = {o, d};
        const PeriodShift shift = NewVertexShifts(vertex, ends, 2);
        OrientedTriangle across = t.Opposite();
        const bool mirrored = across.triangle != s.dummyTriangle;
        const EdgeLinks ao = ReadLinks(t.PreviousEdge());
        OrientedTriangle top = MakeTriangle();
        SetCornersWithShift(top, o, v, a, vertex, shift);
        CopyMarks(t.triangle, top.triangle);
        t.SetOrigin(v);
        {
            // The base triangle's corners again, with the new vertex in the origin's place.
            PeriodShift shifts[3];
            // Built by hand because t may have any base edge here, so each shift goes to the
            // corner index that t.edge implies. The tags of d and a come from the words saved
            // earlier.
            shifts[kNextIndex[t.edge]] = shift;
            shifts[kPreviousIndex[t.edge]] = ShiftOfTags(d);
            shifts[t.edge] = ShiftOfTags(a);
            if (!WriteRelativeTags(t.triangle, shifts))
                ThrowTriangulationProblem();
        }
        WriteLinks(top.PreviousEdge(), ao);
        WriteSubsegmentLink(t.PreviousEdge(), {s.dummySubsegment, 0});
        Bond(t.PreviousEdge(), top.NextEdge());
        queue = {t, top};
        if (mirrored) {
            // The neighbour may see the same two ends under other tags, so the new vertex needs
            // its own shift there.
            const DelaunayWord acrossEnds[2] = {across.DestinationWord(), across.OriginWord()};
            const PeriodShift acrossShift = NewVertexShifts(vertex, acrossEnds, 2);
            const DelaunayWord ad = across.OriginWord();
            const DelaunayWord ao2 = across.DestinationWord();
            const DelaunayWord b = across.ApexWord();
            const EdgeLinks ob = ReadLinks(across.NextEdge());
            OrientedTriangle bottom = MakeTriangle();
            SetCornersWithShift(bottom, v, ao2, b, vertex, acrossShift);
            CopyMarks(across.triangle, bottom.triangle);
            across.SetDestination(v);
            {
                PeriodShift shifts[3];
                shifts[kNextIndex[across.edge]] = ShiftOfTags(ad);
                shifts[kPreviousIndex[across.edge]] = acrossShift;
                shifts[across.edge] = ShiftOfTags(b);
                if (!WriteRelativeTags(across.triangle, shifts))
                    ThrowTriangulationProblem();
            }
            WriteLinks(bottom.NextEdge(), ob);
            WriteSubsegmentLink(across.NextEdge(), {s.dummySubsegment, 0});
            Bond(across.NextEdge(), bottom.PreviousEdge());
            // After the split t holds v-d and the neighbour d-v, while top holds o-v and bottom
            // v-o. Each pair is bonded along its half of the old edge.
            Bond(t, across);
            Bond(top, bottom);
            WriteSubsegmentLink(top, {s.dummySubsegment, 0});
            WriteSubsegmentLink(bottom, {s.dummySubsegment, 0});
            queue.push_back(across);
            queue.push_back(bottom);
        } else {
            Dissolve(top);
            WriteSubsegmentLink(top, {s.dummySubsegment, 0});
            // One border edge has become two.
            ++s.hullSize;
        }
        if (split.subsegment != s.dummySubsegment) {
            // Seen from the side it was handed in at, the subsegment keeps its origin (d) and ends at v; the
            // half from v to o gets a new subsegment on the same side.
            DelaunaySubsegment* old = split.subsegment;
            const int marker = old->marker;
            // Seen from split.side, entry 1 - split.side is the far end, formerly o. The old
            // record now covers d to v and is bonded again on both sides.
            old->endpoints[1 - split.side] = WordOfVertex(vertex);
            BondSubsegment(t, split);
            if (mirrored)
                BondSubsegment(across, {old, 1 - split.side});
            else
                old->triangles[1 - split.side] = OrientedTriangle{s.dummyTriangle, 0}.Encode();
            WriteSubsegmentLink(top, {s.dummySubsegment, 0});
            if (mirrored)
                WriteSubsegmentLink(top.Opposite(), {s.dummySubsegment, 0});
            // Keeps split.side, except that marker 2 swaps it: side 0 becomes 1 and side 1 becomes
            // 0. Marker 3 is copied to the new half, so LocatePoint goes on leaving both halves
            // out of its count.
            const int side = split.side == 0 ? (marker == 2 ? 1 : 0) : (marker != 2 ? 1 : 0);
            InsertSubsegment(top, side);
            if (marker == 3)
                SubsegmentOf(top).subsegment->marker = 3;
        }
        any = t;
    }
    // Every queued edge lies opposite the new vertex.
    for (OrientedTriangle& q : queue) {
        // RestoreDelaunay expects the new vertex as the apex. The loop ends because each queued
        // triangle has that vertex as a corner.
        while (q.Apex() != vertex)
            q = q.NextEdge();
    }
    any = RestoreDelaunay(queue, any);
    // Callers rely on the new vertex being t's origin, whichever triangle the flips left behind.
    while (any.Origin() != vertex)
        any = any.NextEdge();
    t = any;
    return kVertexInserted;
}
