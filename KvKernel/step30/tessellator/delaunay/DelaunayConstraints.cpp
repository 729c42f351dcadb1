/*
 * Forces the face's boundary edges into the triangulation as subsegments. InsertSegments reads
 * serial lists and passes pairs of vertices to InsertConstraint, which scouts from the first end,
 * then from the second, then tries edge flips, and at last halves the missing part at new
 * midpoints. The scout advances its oriented triangle, so the triangle's origin tells the next
 * stage where to resume. The step counters, the current constraint's ends and the conflict flag
 * live in the triangulator state; the direction count is zeroed before a scout. After all
 * insertions CheckConstraintVertices looks for contradictory markers, which the classification of
 * outside triangles then takes into account.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayConstraints.h"

#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"

#include <cmath>
#include <deque>
#include <vector>

namespace {

// Passing the scout, midpoint or circle test bound raises a triangulation problem. Passing the
// walk bound merely makes the flip recovery fail, and midpoints take over.
constexpr int kMaxScoutSteps = 500;
constexpr int kMaxMidpointDepth = 500;
constexpr int kMaxRecoveryWalk = 10000;
constexpr int kMaxRecoveryCircleTests = 100000;
// The steps all flip recoveries of one face may walk; past them a missing constraint is split instead (the
// quadratic bound on the tries of one constraint times its walk grows with the face's data).
constexpr std::uint64_t kMaxRecoveryWork = std::uint64_t(1) << 26;

// A vertex made by the constraint insertion: its 3D point is appended to the pool.
DelaunayVertex* NewConstraintVertex(double x, double y, const double point[3], KvPoolOfPoints& pool) {
    TriangulatorState& s = GetTriangulatorState();
    auto* v = static_cast<DelaunayVertex*>(AllocateFromPool(s.vertexPool));
    v->x = x;
    v->y = y;
    for (int k = 0; k < 3; ++k)
        v->point[k] = point[k];
    v->normalIndex = -1;
    KvgArrayOfFloat& coordinates = pool.GetCoordinates();
    // The index counts floats, not points: with 30 floats in the pool the vertex gets 30 and owns
    // 30, 31 and 32. It must be read before the appends below. SnapVertexToSegment writes through
    // it later.
    v->pointIndex = static_cast<std::int32_t>(coordinates.GetCount());
    for (int k = 0; k < 3; ++k)
        coordinates.Append(static_cast<float>(point[k]));
    v->mark = ++s.vertexCount;
    return v;
}

// A fold of a periodic coordinate once into [lower, upper).
double FoldOnce(double value, bool periodic, double lower, double upper, double period) {
    if (!periodic)
        return value;
    if (value < lower)
        return value + period;
    // The upper bound itself folds to the lower one. With range 0 to 6 and period 6, 6.5 becomes
    // 0.5, but 13 becomes 7 and stays outside, so callers must pass values at most one period off.
    if (value >= upper)
        return value - period;
    return value;
}

// The coordinate moved by a period toward the reference when it lies more than half a period away.
double BringNear(double value, double reference, bool periodic, double period) {
    if (!periodic)
        return value;
    // With period 6, value 0.5 and reference 5.5 the gap is 5, more than 3, so the value becomes
    // 6.5. At a gap of exactly half a period it stays where it is.
    if (reference - value > 0.5 * period)
        return value + period;
    if (value - reference > 0.5 * period)
        return value - period;
    return value;
}

// The vertex must already be part of the triangulation. On return t has its origin at the vertex,
// which the direction searches rely on.
void LocateVertexOrThrow(DelaunayVertex* v, OrientedTriangle& t, const OrientedTriangle* start) {
    PrepareSearchTriangle(*v, t, start);
    if (LocatePoint(*v, t, nullptr, nullptr) != kLocatedOnVertex)
        ThrowTriangulationProblem();
}

// A missing constraint recovered by edge flips, without new vertices: the edges it crosses are flipped away as
// long as their quadrilaterals are convex (crossed edges waiting their turn in a queue), then the constraint
// becomes a subsegment and the new edges are made locally Delaunay again. Positions are taken in one frame, the
// start at its stored place and the end within half a period of it.
class FlipRecovery {
public:
    FlipRecovery(DelaunayVertex* e1, DelaunayVertex* e2) : e1_(e1), e2_(e2) {
        const TriangulatorState& s = GetTriangulatorState();
        p1_ = {e1->x, e1->y};
        p2_ = {BringNear(e2->x, e1->x, s.periodicU != 0, s.periodU),
               BringNear(e2->y, e1->y, s.periodicV != 0, s.periodV)};
    }

    // True when the constraint is an edge of the triangulation now, its subsegment put on with the side flag.
    bool Run(KvPoolOfPoints& pool, int side) {
        std::vector<Crossed> crossed;
        // Failing here leaves the triangulation unchanged, as no edge has been flipped yet.
        if (!Crossings(crossed))
            return false;
        // Edges are queued by the positions of their ends because a flip rebuilds triangles, which
        // would leave a stored oriented triangle pointing at some other edge.
        std::deque<Key> queue;
        for (const Crossed& c : crossed)
            queue.push_back(KeyOf(c));
        // Sloan's bound on the flips of one constraint is quadratic in the crossed edges.
        const std::size_t budget = 16 * (queue.size() + 2) * (queue.size() + 2);
        std::size_t tries = 0, idle = 0;
        bool recovered = true;
        TriangulatorState& s = GetTriangulatorState();
        while (!queue.empty()) {
            // idle counts tries in a row without a flip. Once it exceeds the number of edges still
            // queued, a whole round has changed nothing and another would not either. recoveryWork
            // is not reset here, so it adds up over the constraints.
            if (++tries > budget || idle > queue.size() || s.recoveryWork > kMaxRecoveryWork) {
                recovered = false;
                break;
            }
            const Key key = queue.front();
            queue.pop_front();
            // The walk is repeated on each try, since the last flip may have changed the crossed
            // edges, and it yields a current triangle for the key. The pointer c below refers into
            // this vector and is good until the next walk.
            if (!Crossings(crossed)) {
                recovered = false;
                break;
            }
            s.recoveryWork += crossed.size() + 1;
            const Crossed* c = nullptr;
            for (const Crossed& candidate : crossed)
                if (Same(KeyOf(candidate), key))
                    c = &candidate;
            // An edge that the constraint no longer crosses needs no flip and is dropped from the
            // queue.
            if (!c) {
                ++idle;
                continue;
            }
            // All four corners are read before FlipEdge, which rearranges the triangles they are
            // read from. The far corner needs the neighbour's own frame, as the edge may lie on a
            // periodic seam.
            const DelaunayPoint o = Position(c->t.OriginWord(), c->frame);
            const DelaunayPoint d = Position(c->t.DestinationWord(), c->frame);
            const DelaunayPoint v = Position(c->t.ApexWord(), c->frame);
            const OrientedTriangle across = c->t.Opposite();
            const DelaunayPoint f = Position(across.ApexWord(), FrameOfNeighbour(c->t, c->frame));
            DelaunayVertex* vVertex = c->t.Apex();
            DelaunayVertex* fVertex = across.Apex();
            OrientedTriangle first, second;
            // Both triangles after the flip must have positive area, which means a strictly convex
            // quadrilateral. For o (0,0), d (2,0), v (1,1), a far corner (1,-1) gives 2 and 2 and
            // is flipped; (4,-1) gives 5 and -1 and is not.
            if (Orient2d(o, f, v) <= 0.0 || Orient2d(f, d, v) <= 0.0 || !FlipEdge(c->t, first, second)) {
                // The edge goes to the back, since flips of its neighbours can make the
                // quadrilateral convex later.
                queue.push_back(key);
                ++idle;
                continue;
            }
            idle = 0;
            touched_.push_back(first.triangle);
            touched_.push_back(second.triangle);
            const double sv = Orient2d(p1_, p2_, v), sf = Orient2d(p1_, p2_, f);
            const bool ends = vVertex == e1_ || vVertex == e2_ || fVertex == e1_ || fVertex == e2_;
            // The new edge joins v and f and crosses the constraint only when they lie strictly on
            // opposite sides. An edge ending at one of the constraint's ends cannot cross it, so
            // it is not queued.
            if (!ends && sv != 0.0 && sf != 0.0 && (sv > 0.0) != (sf > 0.0))
                queue.push_back({v, f});
        }
        // Both ends should now share an edge, and the scout finds it and puts the subsegment on.
        // The counters are zeroed first because earlier searches have used them up in part.
        if (recovered) {
            OrientedTriangle t;
            LocateVertexOrThrow(e1_, t, nullptr);
            s.directionSearchCount = 0;
            s.scoutStepCount = 0;
            recovered = ScoutSegment(t, e2_, pool, side);
        }
        // This runs after a failure too, because the flips made so far remain. After a success the
        // subsegment is already on, which keeps these flips from removing the recovered edge.
        RestoreDelaunay();
        return recovered;
    }

private:
    // A crossed edge as its base edge in the triangle on the start's side, with the shifts of that triangle's
    // frame.
    struct Crossed {
        OrientedTriangle t;
        PeriodShift frame;
    };
    // An edge by the positions of its two ends, in either order.
    struct Key {
        DelaunayPoint a, b;
    };

    // Equality is exact, without a tolerance. It works because positions of one vertex are built
    // in the same frame, anchored at the constraint's start.
    static bool Equal(const DelaunayPoint& p, const DelaunayPoint& q) { return p.x == q.x && p.y == q.y; }
    static bool Same(const Key& k, const Key& l) {
        return (Equal(k.a, l.a) && Equal(k.b, l.b)) || (Equal(k.a, l.b) && Equal(k.b, l.a));
    }
    static DelaunayPoint Position(DelaunayWord word, const PeriodShift& frame) {
        return ShiftedPosition(VertexOfWord(word), ShiftOfTags(word) + frame);
    }
    static Key KeyOf(const Crossed& c) {
        return {Position(c.t.OriginWord(), c.frame), Position(c.t.DestinationWord(), c.frame)};
    }

    // The edges crossed from the start to the end, in order (none when the two are joined already). False when
    // the constraint meets a vertex on its line or crosses a subsegment, leaves the triangulation, or the
    // walk overruns.
    bool Crossings(std::vector<Crossed>& out) const {
        TriangulatorState& s = GetTriangulatorState();
        out.clear();
        OrientedTriangle t;
        LocateVertexOrThrow(e1_, t, nullptr);
        s.directionSearchCount = 0;
        (void)FindDirectionPeriodic(t, *e2_);
        if (t.Origin() != e1_)
            return false;
        // The ends are joined already: the result is true with an empty list, and Run goes
        // straight to the scout.
        if (t.Destination() == e2_ || t.Apex() == e2_)
            return true;
        // The tags may show the start displaced by a period. Subtracting that shift puts the start
        // back at its stored place, so the whole walk is measured from p1_.
        const PeriodShift start = ShiftOfTags(t.OriginWord());
        Crossed c{t.NextEdge(), {-start.u, -start.v}};
        // The walk keeps one invariant: the crossed edge has its origin strictly right and its
        // destination strictly left of the line from p1_ to p2_. A zero means that a vertex lies
        // on the line, which flips cannot deal with.
        if (Orient2d(p1_, p2_, Position(c.t.OriginWord(), c.frame)) >= 0.0 ||
            Orient2d(p1_, p2_, Position(c.t.DestinationWord(), c.frame)) <= 0.0)
            return false;
        for (int steps = 0; steps < kMaxRecoveryWalk; ++steps) {
            // The end lies beyond every crossed edge.
            if (HasSubsegment(c.t) ||
                Orient2d(Position(c.t.OriginWord(), c.frame), Position(c.t.DestinationWord(), c.frame), p2_) >= 0.0)
                return false;
            out.push_back(c);
            const OrientedTriangle across = c.t.Opposite();
            if (across.triangle == s.dummyTriangle || IsAbsentCorner(across.ApexWord()))
                return false;
            const PeriodShift frame = FrameOfNeighbour(c.t, c.frame);
            const DelaunayPoint far = Position(across.ApexWord(), frame);
            // On a periodic face the same vertex can be met a whole period away from the intended
            // place, and that does not count as arriving.
            if (across.Apex() == e2_)
                return Equal(far, p2_);
            const double side = Orient2d(p1_, p2_, far);
            if (side == 0.0)
                return false;
            // Seen from the neighbour, the edge runs from left to right. A far corner on the left
            // makes the next edge the crossed one, a corner on the right the previous one, and
            // either choice again runs from right to left.
            c = {side > 0.0 ? across.NextEdge() : across.PreviousEdge(), frame};
        }
        return false;
    }

    // Lawson flips over the triangles the recovery changed, never across a subsegment.
    void RestoreDelaunay() {
        const TriangulatorState& s = GetTriangulatorState();
        int tests = 0;
        while (!touched_.empty()) {
            DelaunayTriangle* triangle = touched_.back();
            touched_.pop_back();
            for (int k = 0; k < 3; ++k) {
                const OrientedTriangle t{triangle, k};
                const OrientedTriangle across = t.Opposite();
                // Edges on the border or with an absent corner have no quadrilateral to flip, and
                // subsegments must stay.
                if (across.triangle == s.dummyTriangle || IsAbsentCorner(across.ApexWord()) ||
                    IsAbsentCorner(t.ApexWord()) || HasSubsegment(t))
                    continue;
                if (++tests > kMaxRecoveryCircleTests)
                    ThrowTriangulationProblem();
                OrientedTriangle first, second;
                if (!IsEdgeNonDelaunay(t) || !FlipEdge(t, first, second))
                    continue;
                touched_.push_back(first.triangle);
                touched_.push_back(second.triangle);
                // The flip has changed this triangle's corners, so its other edges are examined
                // through the two triangles just pushed.
                break;
            }
        }
    }

    DelaunayVertex* e1_;
    DelaunayVertex* e2_;
    DelaunayPoint p1_{}, p2_{};
    std::vector<DelaunayTriangle*> touched_;
};

} // namespace

void SetCurrentConstraint(DelaunayVertex* e1, DelaunayVertex* e2) {
    GetTriangulatorState().constraintEnds[0] = e1;
    GetTriangulatorState().constraintEnds[1] = e2;
}

void InsertSegments(KvPoolOfPoints& pool, const TriangulatorSerialList& segments,
                    const TriangulatorSerialList& vertices) {
    const int n = static_cast<int>(vertices.GetCount());
    if (n > 2) {
        // The list holds runs, each a direction followed by serials, with a negative value between
        // runs. For 0, 5, 6, 7, -1, 1, 8, 9 the pairs are 5 to 6, 6 to 7 and, because the second
        // direction is not 0, 9 to 8. A run is not closed by itself.
        std::int32_t direction = vertices[0];
        for (int i = 1; i + 1 < n;) {
            if (vertices[i + 1] < 0) {
                if (i + 2 >= n)
                    break;
                direction = vertices[i + 2];
                i += 3;
                continue;
            }
            const std::int32_t a = vertices[i];
            const std::int32_t b = vertices[i + 1];
            if (a != b)
                (void)(direction == 0 ? InsertSegmentBySerial(a, b, pool) : InsertSegmentBySerial(b, a, pool));
            ++i;
        }
    }
    const int m = static_cast<int>(segments.GetCount());
    if (m >= 2) {
        int runStart = 0;
        // The extra step at i = m acts as a separator and closes the last run without reading past
        // the end. For 3, 4, 5, -1 the pairs are 3-4, 4-5 and, at the separator, 5-3, all inserted
        // both ways. A run of one serial inserts nothing.
        for (int i = 0; i <= m; ++i) {
            if (i < m && segments[i] >= 0) {
                if (i > runStart) {
                    (void)InsertSegmentBySerial(segments[i - 1], segments[i], pool);
                    (void)InsertSegmentBySerial(segments[i], segments[i - 1], pool);
                }
                continue;
            }
            if (i - 1 > runStart) {
                (void)InsertSegmentBySerial(segments[i - 1], segments[runStart], pool);
                (void)InsertSegmentBySerial(segments[runStart], segments[i - 1], pool);
            }
            runStart = i + 1;
        }
    }
    // The check counts the subsegments at a vertex, so it has to wait until all constraints are
    // in.
    CheckConstraintVertices();
}

int InsertSegmentBySerial(std::int32_t from, std::int32_t to, KvPoolOfPoints& pool) {
    // Serial 0 names no vertex and gives -1, while equal serials are accepted with nothing to
    // insert. Trouble during the insertion itself arrives as an exception, not as a return value.
    if (from == 0 || to == 0)
        return -1;
    if (from == to)
        return 0;
    InsertConstraint(GetVertexBySerial(from), GetVertexBySerial(to), pool);
    return 0;
}

void InsertConstraint(DelaunayVertex* e1, DelaunayVertex* e2, KvPoolOfPoints& pool) {
    TriangulatorState& s = GetTriangulatorState();
    SetCurrentConstraint(e1, e2);
    OrientedTriangle t;
    LocateVertexOrThrow(e1, t, nullptr);
    s.directionSearchCount = 0;
    s.scoutStepCount = 0;
    if (ScoutSegment(t, e2, pool, 1))
        return;
    // The scout may have laid part of the constraint before it stopped, so the missing rest starts
    // at the vertex it reached.
    DelaunayVertex* reached1 = t.Origin();
    OrientedTriangle back;
    LocateVertexOrThrow(e2, back, &t);
    s.directionSearchCount = 0;
    s.scoutStepCount = 0;
    // This scout runs against the constraint's direction, hence side 0. The recovery below runs
    // forward again and takes 1.
    if (ScoutSegment(back, reached1, pool, 0))
        return;
    // What is still missing is flipped into the triangulation where that works, so that the constraint stays one
    // edge (a face sharing it meets no point of this face's own); midpoints otherwise.
    DelaunayVertex* reached2 = back.Origin();
    FlipRecovery recovery(reached1, reached2);
    if (!recovery.Run(pool, 1))
        InsertSegment(reached1, reached2, 0, pool);
}

// Walks along the constraint from t's origin and lays subsegments on the parts that already exist
// as edges. It returns false at the first plain edge in the way, with t's origin at the last
// vertex reached. side belongs to an edge running in walking direction.
bool ScoutSegment(OrientedTriangle& t, DelaunayVertex* target, KvPoolOfPoints& pool, int side) {
    TriangulatorState& s = GetTriangulatorState();
    for (;;) {
        const int direction = FindDirectionPeriodic(t, *target);
        DelaunayVertex* apex = t.Apex();
        DelaunayVertex* destination = t.Destination();
        if (s.scoutStepCount > kMaxScoutSteps) {
            s.scoutStepCount = 0;
            ThrowTriangulationProblem();
        }
        ++s.scoutStepCount;
        // The previous edge runs from the apex back to the origin, against the walk, so the side
        // flag is inverted. It also makes the reached vertex the new origin, from which the
        // collinear case below goes on.
        if (apex == target) {
            t = t.PreviousEdge();
            InsertSubsegment(t, 1 - side);
            return true;
        }
        if (destination == target) {
            InsertSubsegment(t, side);
            return true;
        }
        if (direction == kDirectionApexCollinear) {
            t = t.PreviousEdge();
            InsertSubsegment(t, 1 - side);
            SnapVertexToSegment(apex, pool);
            continue;
        }
        // The edge to the destination already runs with the walk and keeps its flag. The next edge
        // then starts at the destination.
        if (direction == kDirectionDestinationCollinear) {
            InsertSubsegment(t, side);
            t = t.NextEdge();
            SnapVertexToSegment(destination, pool);
            continue;
        }
        const OrientedTriangle crossed = t.NextEdge();
        if (!HasSubsegment(crossed))
            return false;
        // The returned edge runs from the new vertex back to the old origin, hence the inverted
        // flag, and the loop continues from the new vertex.
        t = SplitAtIntersection(crossed, target, pool);
        InsertSubsegment(t, 1 - side);
    }
}

OrientedTriangle SplitAtIntersection(const OrientedTriangle& t, DelaunayVertex* target, KvPoolOfPoints& pool) {
    TriangulatorState& s = GetTriangulatorState();
    DelaunayVertex* start = t.Apex();
    const DelaunayVertex* o = t.Origin();
    const DelaunayVertex* d = t.Destination();
    // The three corners where this triangle sees them.
    const DelaunayPoint e1 = TaggedPosition(t.ApexWord());
    const DelaunayPoint op = TaggedPosition(t.OriginWord());
    const DelaunayPoint dp = TaggedPosition(t.DestinationWord());
    const double tu = BringNear(target->x, e1.x, s.periodicU != 0, s.periodU);
    const double tv = BringNear(target->y, e1.y, s.periodicV != 0, s.periodV);
    // The fraction f tells where the line to the target cuts the edge. From apex (0,0) to target
    // (4,0), with the edge from (2,-1) to (2,3), the denominator is 16 and f is 4 / 16 = 0.25,
    // which gives (2,0). A zero denominator means parallel lines.
    const double denominator = (dp.y - op.y) * (tu - e1.x) - (dp.x - op.x) * (tv - e1.y);
    if (denominator == 0.0)
        ThrowTriangulationProblem();
    const double f = ((op.x - tu) * (tv - e1.y) - (op.y - tv) * (tu - e1.x)) / denominator;
    double point[3];
    // The 3D point is interpolated on the crossed edge, so the older constraint keeps its shape in
    // space and the new one bends to meet it.
    for (int k = 0; k < 3; ++k)
        point[k] = (1.0 - f) * o->point[k] + f * d->point[k];
    const double x =
        FoldOnce(op.x + f * (dp.x - op.x), s.periodicU != 0, s.parameterDomain[0], s.parameterDomain[2], s.periodU);
    const double y =
        FoldOnce(op.y + f * (dp.y - op.y), s.periodicV != 0, s.parameterDomain[1], s.parameterDomain[3], s.periodV);
    DelaunayVertex* v = NewConstraintVertex(x, y, point, pool);
    // The flag makes the classification take constraints by length and lets
    // CheckConstraintVertices return at once.
    s.constraintConflict = 1;
    OrientedTriangle split = t;
    if (InsertVertex(v, split, true) != kVertexInserted)
        ThrowTriangulationProblem();
    (void)FindDirectionPeriodic(split, *start);
    // The caller needs the edge from the new vertex to the start. With the start at the apex, the
    // previous edge runs from start to vertex and its opposite the other way round.
    if (split.Apex() == start)
        return split.PreviousEdge().Opposite();
    if (split.Destination() != start)
        ThrowTriangulationProblem();
    return split;
}

// Moves the 3D point of a vertex met on the way onto the straight line between the current
// constraint's ends, leaving its parameters alone.
void SnapVertexToSegment(DelaunayVertex* vertex, KvPoolOfPoints& pool) {
    const DelaunayVertex* p1 = GetTriangulatorState().constraintEnds[0];
    const DelaunayVertex* p2 = GetTriangulatorState().constraintEnds[1];
    if (!p1 || !p2)
        return;
    double d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = p2->point[k] - p1->point[k];
    // Ends that coincide in space give no direction, and the division by the squared length below
    // would fail.
    if (std::fabs(d[0]) < 1e-12 && std::fabs(d[1]) < 1e-12 && std::fabs(d[2]) < 1e-12)
        return;
    double along = 0.0;
    double length = 0.0;
    for (int k = 0; k < 3; ++k) {
        along += (vertex->point[k] - p1->point[k]) * d[k];
        length += d[k] * d[k];
    }
    // For ends (0,0,0) and (4,0,0) and a vertex at (1,0.2,0), f is 4 / 16 = 0.25 and the vertex
    // moves to (1,0,0). f is not limited to the range 0 to 1.
    const double f = along / length;
    KvgArrayOfFloat& coordinates = pool.GetCoordinates();
    for (int k = 0; k < 3; ++k) {
        vertex->point[k] = p1->point[k] + f * d[k];
        // The pool holds its own copy in single precision and has to follow the vertex.
        coordinates[vertex->pointIndex + k] = static_cast<float>(vertex->point[k]);
    }
}

void InsertSegment(DelaunayVertex* e1, DelaunayVertex* e2, int depth, KvPoolOfPoints& pool) {
    TriangulatorState& s = GetTriangulatorState();
    if (depth > kMaxMidpointDepth)
        ThrowTriangulationProblem();
    s.scoutStepCount = 0;
    // The second end is brought near the first before averaging, otherwise the middle could land
    // on the far side of the domain. In a range 0 to 6 with period 6, ends 5.5 and 0.5 average to
    // 6, which folds to 0.
    const double x2 = BringNear(e2->x, e1->x, s.periodicU != 0, s.periodU);
    const double y2 = BringNear(e2->y, e1->y, s.periodicV != 0, s.periodV);
    double point[3];
    for (int k = 0; k < 3; ++k)
        point[k] = 0.5 * (e1->point[k] + e2->point[k]);
    const double x =
        FoldOnce(0.5 * (e1->x + x2), s.periodicU != 0, s.parameterDomain[0], s.parameterDomain[2], s.periodU);
    const double y =
        FoldOnce(0.5 * (e1->y + y2), s.periodicV != 0, s.parameterDomain[1], s.parameterDomain[3], s.periodV);
    DelaunayVertex* middle = NewConstraintVertex(x, y, point, pool);
    OrientedTriangle t;
    PrepareSearchTriangle(*middle, t, nullptr);
    const int inserted = InsertVertex(middle, t, false);
    // A vertex already lies at the middle and takes over its role. On a subsegment the insertion
    // is refused at first and repeated with leave to split it.
    if (inserted == kVertexDuplicate) {
        FreeVertex(middle);
        middle = t.Origin();
    } else if (inserted == kVertexOnSubsegment) {
        if (InsertVertex(middle, t, true) != kVertexInserted)
            ThrowTriangulationProblem();
    }
    s.directionSearchCount = 0;
    const bool reachedFirst = ScoutSegment(t, e1, pool, 0);
    DelaunayVertex* m1 = t.Origin();
    OrientedTriangle second;
    // The first scout has moved t and may have changed triangles, so the middle is located anew
    // for the other half.
    LocateVertexOrThrow(middle, second, &t);
    s.directionSearchCount = 0;
    const bool reachedSecond = ScoutSegment(second, e2, pool, 1);
    DelaunayVertex* m2 = second.Origin();
    // The ends are passed in the constraint's direction, which keeps the side flags 0 and 1 above
    // right at all depths.
    if (!reachedFirst)
        InsertSegment(e1, m1, depth + 1, pool);
    // Had the second scout ended at e1, the recursion would get the same two ends again and halve
    // them without progress.
    if (!reachedSecond && m2 != e1)
        InsertSegment(m2, e2, depth + 1, pool);
}

// Marks are reused here as counters of subsegments per vertex, so their former values are lost for
// the ends of constraints. Clearing needs its own pass, since a vertex turns up in several
// subsegments.
void CheckConstraintVertices() {
    TriangulatorState& s = GetTriangulatorState();
    if (s.constraintConflict)
        return;
    ResetPoolTraversal(s.subsegmentPool);
    while (DelaunaySubsegment* seg = NextLiveSubsegment()) {
        VertexOfWord(seg->endpoints[0])->mark = 0;
        VertexOfWord(seg->endpoints[1])->mark = 0;
    }
    std::int32_t largest = 0;
    ResetPoolTraversal(s.subsegmentPool);
    while (DelaunaySubsegment* seg = NextLiveSubsegment()) {
        for (int e = 0; e < 2; ++e) {
            DelaunayVertex* v = VertexOfWord(seg->endpoints[e]);
            if (++v->mark > largest)
                largest = v->mark;
        }
    }
    if (largest < 4)
        return;
    ResetPoolTraversal(s.subsegmentPool);
    while (DelaunaySubsegment* seg = NextLiveSubsegment()) {
        for (int e = 0; e < 2 && !s.constraintConflict; ++e) {
            DelaunayVertex* v = VertexOfWord(seg->endpoints[e]);
            // With an odd count the sides cannot alternate around the vertex, and with two
            // subsegments there is nothing ambiguous, so even counts from 4 on are examined.
            // Zeroing the mark keeps the vertex from being examined again through its other
            // subsegments.
            if (v->mark > 3 && v->mark % 2 == 0) {
                CheckConstraintAlternation(v);
                v->mark = 0;
            }
        }
        if (s.constraintConflict)
            break;
    }
    if (s.constraintConflict) {
        ResetPoolTraversal(s.subsegmentPool);
        while (DelaunaySubsegment* seg = NextLiveSubsegment()) {
            VertexOfWord(seg->endpoints[0])->mark = 0;
            VertexOfWord(seg->endpoints[1])->mark = 0;
        }
    }
}

void CheckConstraintAlternation(DelaunayVertex* vertex) {
    TriangulatorState& s = GetTriangulatorState();
    OrientedTriangle start;
    PrepareSearchTriangle(*vertex, start, nullptr);
    if (LocatePoint(*vertex, start, nullptr, nullptr) != kLocatedOnVertex)
        return;
    // The first pass turns around the vertex one way. If it meets the border before closing the
    // circle, the second pass covers the other way from the same start.
    for (int pass = 0; pass < 2; ++pass) {
        OrientedTriangle t = start;
        int previous = -1;
        for (int steps = 0; steps < 100000; ++steps) {
            if (HasSubsegment(t)) {
                int value = SubsegmentOf(t).subsegment->marker == 2 ? 1 : 0;
                if (pass == 1)
                    value = 1 - value;
                // Markers 1, 2, 1, 2 around the vertex become 0, 1, 0, 1 and pass, while 1, 1, 2,
                // 2 fail at the second subsegment.
                if (value == previous) {
                    s.constraintConflict = 1;
                    return;
                }
                previous = value;
            }
            const OrientedTriangle next = pass == 0 ? t.Opposite().NextEdge() : t.PreviousEdge().Opposite();
            const OrientedTriangle reached = pass == 0 ? t.Opposite() : next;
            if (reached.triangle == s.dummyTriangle)
                break;
            t = next;
            // The circle is closed. Last and first need no comparison: an even number of
            // alternating values always ends on the opposite of the first.
            if (t == start)
                return;
        }
    }
}
