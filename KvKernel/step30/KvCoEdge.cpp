/*
 * Implements the links between a coedge, its edge, its loop and the ring of coedges on the same
 * edge, and the checks that hold them together. Ring operations go through WalkRing, which ends
 * even on broken links, while corner searches alternate between loop neighbours and rings. The
 * edge and its vertices are shared state: a change made through one coedge shows in the others
 * that hold the same edge. Fitting, merging and repair compare curve and surface points with the
 * vertices, and change tolerances, point lists, orientation or curves in place.
 */
#include "KvKernel/step30/KvCoEdge.h"

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvMultipleVertex.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEndPrecision = 5e-9;

// Calls visit(member) for each ring member after start, in ring order, until the links lead back to start, end, or
// visit answers false. False when the links run into a cycle that does not pass start (a broken ring); the walk
// then stops there, having visited each member of that cycle at most twice.
template <class Visit> bool WalkRing(const KvCoEdge* start, Visit visit) {
    // The hare moves two links for each member visited, so it meets the walk inside a cycle that
    // misses start. With links A to B to C to B and start A, B and C are visited once each; then
    // the hare stands on B, which is also the next member, and the answer is false.
    const KvCoEdge* hare = start->GetNextNeighbour();
    bool hareDone = false;
    for (const KvCoEdge* p = start->GetNextNeighbour(); p && p != start; p = p->GetNextNeighbour()) {
        // A visitor that stops the walk also yields true; callers that need to know why it ended
        // must record that themselves.
        if (!visit(const_cast<KvCoEdge*>(p)))
            return true;
        for (int step = 0; step < 2 && !hareDone; ++step) {
            hare = hare->GetNextNeighbour();
            // In a sound ring the hare reaches start or a null link first; from then on no cycle
            // is possible and the comparison below is switched off.
            hareDone = !hare || hare == start;
        }
        if (!hareDone && hare == p->GetNextNeighbour() && hare != start)
            return false;
    }
    return true;
}

// The curve's point at the start (atStart) or end of its own range.
KvStatus CurveEndPoint(const KvgCurve& curve, bool atStart, double precision, KvgVector3d& out) {
    // Uses the curve's own range, not the interval an edge may set on its curve. On failure the
    // status comes back before anything is evaluated.
    KvgInterval range;
    const KvStatus status = curve.GetRange(range);
    if (status != 0)
        return status;
    return curve.Evaluate(atStart ? range.min : range.max, precision, false, out);
}

// The surface point at (u, v), evaluated at the given precision.
KvStatus SurfacePoint(const KvgSurface& surface, const KvgVector3d& uv, double precision, KvgVector3d& out) {
    // Derivative order 0 asks for the position alone, so one slot is enough. Only x and y of uv
    // are used, since (u,v) curves deliver their points as 3D vectors.
    KvgVector3d derivatives[1];
    const KvStatus status = surface.EvaluateDerivatives(KvgVector2d{uv.x, uv.y}, 0, precision, false, derivatives);
    if (status == 0)
        out = derivatives[0];
    return status;
}

double Distance(const KvgVector3d& a, const KvgVector3d& b) {
    return (a - b).Length();
}

KvgVector3d PointOf(const KvVertex& vertex) {
    KvgVector3d p;
    vertex.GetPoint(p);
    return p;
}

// What one step of the vertex search gives: a vertex, the coedge to go on with and its side, or failure.
struct SearchStep {
    KvVertex* vertex = nullptr;
    const KvCoEdge* next = nullptr;
    int flag = 0;
    bool failed = false;
};

// One step from coedge c towards the vertex at the end (flag 0) or start (flag 1) of its edge, through the loop
// neighbour that meets it there and that neighbour's ring.
SearchStep StepTowardsVertex(const KvCoEdge& c, int flag, KvMapPtrToPtr& visited) {
    SearchStep step;
    const std::uint8_t o = c.GetOrientationWithLoop();
    if (o == 2)
        return step;
    const bool atEnd = flag == 0;
    // Orientation 1 means the edge runs with the loop, so its end meets the next coedge; with
    // orientation 0 the loop passes the edge backwards and its end meets the previous one. For the
    // start of the edge both cases swap.
    const KvCoEdge* n = (o == 1) == atEnd ? c.GetNextInLoop() : c.GetPreviousInLoop();
    if (!n)
        return step;
    // Without a known direction the neighbour's matching end cannot be told, so the whole search
    // is given up, not just this path.
    if (n->GetOrientationWithLoop() == 2) {
        step.failed = true;
        return step;
    }
    const bool equal = o == n->GetOrientationWithLoop();
    // At the end of c the neighbour starts (its edge's start when it runs the same way); at the start of c it ends.
    const bool neighbourStart = equal == atEnd;
    if (const KvEdge* edge = n->GetEdge()) {
        KvVertex* vertex = neighbourStart ? edge->GetStartVertex() : edge->GetEndVertex();
        if (vertex) {
            step.vertex = vertex;
            return step;
        }
    }
    // Ring members share one edge, so the corner lies on the same side of m's edge as of n's.
    // Going on from m moves the search into the adjoining face.
    const KvCoEdge* m = n->GetNextNeighbour();
    if (!m)
        return step;
    // The side of m's edge where the vertex lies; the end step records 0 whatever that side.
    const int newFlag = neighbourStart ? 1 : 0;
    const std::uintptr_t recorded = atEnd ? 0 : std::uintptr_t(newFlag);
    void* value = nullptr;
    // A coedge reached before ends the walk, which keeps the search finite. The same recorded
    // value ends it without a result; a different one means the links contradict each other and
    // fails the search.
    if (visited.Lookup(m, value)) {
        step.failed = reinterpret_cast<std::uintptr_t>(value) != recorded;
        return step;
    }
    visited.FindOrAdd(m) = reinterpret_cast<void*>(recorded);
    step.next = m;
    step.flag = newFlag;
    return step;
}

} // namespace

KvCoEdge::~KvCoEdge() {
    // The other ring members point here through raw links, so the coedge must be unlinked before
    // it goes away.
    RemoveFromNeighbours();
    m_edge.Release();
    m_uvCurve.Release();
}

std::uint32_t KvCoEdge::GetClassId() const {
    return kClassId;
}

bool KvCoEdge::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvCoEdge::GetPRCType() const {
    return kPRCType;
}

void KvCoEdge::SetUVCurve(KvgCurve* curve) {
    m_uvCurve.Assign(curve);
}

void KvCoEdge::SetEdge(KvEdge* edge) {
    m_edge.Assign(edge);
}

void KvCoEdge::AddNeighbour(KvCoEdge* other) {
    if (!other || other == this)
        return;
    // Splicing in a coedge that is already a member would split the ring: in A to B to C to A,
    // adding C to A would leave B linked to itself.
    bool inRing = false;
    WalkRing(this, [&](KvCoEdge* member) {
        inRing = member == other;
        return !inRing;
    });
    if (!inRing) {
        // The member of the other ring whose link leads to the other coedge (itself when alone).
        KvCoEdge* last = other;
        WalkRing(other, [&](KvCoEdge* member) {
            last = member;
            return true;
        });
        // Rings A to B to A and C to D to C become A to C to D to B to A. The old link of this
        // coedge has to be handed to last before it is overwritten, or B would be lost. A coedge
        // that was alone has a null link, so last then closes the ring on this one.
        last->m_nextNeighbour = m_nextNeighbour ? m_nextNeighbour : this;
        m_nextNeighbour = other;
    }
    if (m_edge == other->m_edge)
        return;
    if (!m_edge)
        SetEdge(other->GetEdge());
    else
        other->PropagateEdgeToNeighbours(m_edge.Get());
}

// The ring is singly linked, so the predecessor is found by walking all the way round. When no
// member links back here, -1 is returned and all links stay as they were.
std::int32_t KvCoEdge::RemoveFromNeighbours() {
    if (!m_nextNeighbour)
        return 0;
    KvCoEdge* before = nullptr;
    WalkRing(this, [&](KvCoEdge* member) {
        if (member->m_nextNeighbour == this)
            before = member;
        return before == nullptr;
    });
    if (!before)
        return -1;
    // In a ring of two the other member is left alone, with a null link.
    before->m_nextNeighbour = before == m_nextNeighbour ? nullptr : m_nextNeighbour;
    m_nextNeighbour = nullptr;
    return 0;
}

std::int32_t KvCoEdge::PropagateEdgeToNeighbours(KvEdge* edge) {
    // The edge here is replaced even if another was set; only the following members keep what they
    // have.
    SetEdge(edge);
    std::int32_t result = 0;
    WalkRing(this, [&](KvCoEdge* member) {
        if (!member->m_edge) {
            member->SetEdge(edge);
            return true;
        }
        // The first member that already has an edge ends the walk, and members beyond it are not
        // looked at. A result of 0 therefore says nothing about their edges.
        result = member->m_edge == edge ? 0 : -1;
        return false;
    });
    return result;
}

void KvCoEdge::CollectNeighbours(KvgArrayOfHandle& out) const {
    out.Clear();
    WalkRing(this, [&](KvCoEdge* member) {
        out.Append(KvHandle(member));
        return true;
    });
}

std::int32_t KvCoEdge::FindNeighbourFaces(const KvShell& shell, const KvMapPtrToPtr* faceIndices, bool stopAtFirst,
                                          KvgArrayOfHandle& coedges, KvgArrayOfPointer* faces) const {
    // The ring is walked in place, not collected first: a caller asking only for the first neighbour of every
    // coedge of a long ring then pays for the gap to the next member in the shell, not for the whole ring.
    coedges.Clear();
    // A failed face search does not stop the walk: the neighbour is skipped if no face came back,
    // and a later failure replaces an earlier status.
    std::int32_t status = 0;
    WalkRing(this, [&](KvCoEdge* neighbour) {
        KvTopoItem* face = nullptr;
        if (faceIndices) {
            void* index = nullptr;
            // With the map, a neighbour that is absent counts as lying outside the shell, and no
            // search of the shell is made. The map must therefore match the shell's current faces.
            if (!faceIndices->Lookup(neighbour, index))
                return true;
            face = shell.GetFace(std::uint32_t(reinterpret_cast<std::uintptr_t>(index)));
        } else {
            const std::int32_t result = shell.FindSubItem(KvFace::kClassId, neighbour, face, nullptr);
            if (result != 0)
                status = result;
            if (!face)
                return true;
        }
        coedges.Append(KvHandle(neighbour));
        // Faces are appended in step with the coedges, but this array is not emptied here; indices
        // correspond only if the caller passes it in empty.
        if (faces)
            faces->Append(face);
        return !stopAtFirst;
    });
    return status;
}

std::int32_t KvCoEdge::FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out) const {
    out = nullptr;
    switch (classId) {
    case KvLoop::kClassId:
    case kClassId: {
        if (classId == KvLoop::kClassId && target == this) {
            out = m_loop;
            return 0;
        }
        if (classId == kClassId && target == this) {
            out = const_cast<KvCoEdge*>(this);
            return 0;
        }
        // A coedge without an edge has nothing below it, which counts as not found with status 0,
        // not as an error.
        if (!m_edge)
            return 0;
        KvTopoItem* found = nullptr;
        const std::int32_t status = m_edge->FindSubItem(KvEdge::kClassId, target, found);
        if (found)
            out = const_cast<KvCoEdge*>(this);
        return status;
    }
    case KvEdge::kClassId:
    case KvVertex::kClassId:
        // Edges and vertices lie below the coedge, so the edge answers for them with its own
        // status.
        return m_edge ? m_edge->FindSubItem(classId, target, out) : 0;
    default:
        return 20;
    }
}

void KvCoEdge::GetEdgeCurve(KvHandleT<KvgCurve>& out) const {
    out.Assign(m_edge ? m_edge->GetCurve() : nullptr);
}

void KvCoEdge::GetEdgeStartVertex(KvHandleT<KvVertex>& out) const {
    out.Assign(m_edge ? m_edge->GetStartVertex() : nullptr);
}

void KvCoEdge::GetEdgeEndVertex(KvHandleT<KvVertex>& out) const {
    out.Assign(m_edge ? m_edge->GetEndVertex() : nullptr);
}

void KvCoEdge::SetEdgeStartVertex(KvVertex* vertex) {
    if (m_edge)
        m_edge->SetStartVertex(vertex);
}

void KvCoEdge::SetEdgeEndVertex(KvVertex* vertex) {
    if (m_edge)
        m_edge->SetEndVertex(vertex);
}

double KvCoEdge::GetEdgeTolerance() const {
    return m_edge ? m_edge->GetTolerance() : 0.0;
}

std::int32_t KvCoEdge::GetEdgeEndPoints(KvgVector3d& start, KvgVector3d& end) const {
    const KvgCurve* curve = m_edge ? m_edge->GetCurve() : nullptr;
    if (!curve)
        return 200;
    KvgInterval interval;
    // The edge's interval is used here because an edge may cover only part of its curve. If the
    // second evaluation fails, start has already been written.
    m_edge->GetInterval(interval);
    const KvStatus first = curve->Evaluate(interval.min, kEndPrecision, false, start);
    if (first != 0)
        return std::int32_t(first);
    return std::int32_t(curve->Evaluate(interval.max, kEndPrecision, false, end));
}

std::int32_t KvCoEdge::GetUVStartPoint(KvgVector2d& out) const {
    if (!m_uvCurve)
        return 200;
    if (m_uvOrientation == 2)
        return -1;
    KvgVector3d p;
    // Orientation 1 starts at the lower end of the range, orientation 0 at the upper end. With a
    // range of 0 to 2 and orientation 0 the coedge starts at parameter 2 and ends at 0.
    const KvStatus status = CurveEndPoint(*m_uvCurve, m_uvOrientation == 1, kEndPrecision, p);
    if (status == 0)
        out = KvgVector2d{p.x, p.y};
    return std::int32_t(status);
}

std::int32_t KvCoEdge::GetUVEndPoint(KvgVector2d& out) const {
    if (!m_uvCurve)
        return 200;
    if (m_uvOrientation == 2)
        return -1;
    KvgVector3d p;
    const KvStatus status = CurveEndPoint(*m_uvCurve, m_uvOrientation != 1, kEndPrecision, p);
    if (status == 0)
        out = KvgVector2d{p.x, p.y};
    return std::int32_t(status);
}

KvCoEdge* KvCoEdge::GetNextInLoop() const {
    if (!m_loop)
        return nullptr;
    const std::int32_t i = m_loop->IndexOf(this);
    if (i < 0)
        return nullptr;
    // The last coedge wraps to the first, and in a loop of one the coedge is its own neighbour.
    return m_loop->GetCoEdge((std::uint32_t(i) + 1) % m_loop->GetCoEdgeCount());
}

KvCoEdge* KvCoEdge::GetPreviousInLoop() const {
    if (!m_loop)
        return nullptr;
    const std::int32_t i = m_loop->IndexOf(this);
    if (i < 0)
        return nullptr;
    const std::uint32_t n = m_loop->GetCoEdgeCount();
    // The count is added before subtracting so that the unsigned index cannot wrap below zero:
    // index 0 of 4 gives (0 + 4 - 1) % 4 = 3.
    return m_loop->GetCoEdge((std::uint32_t(i) + n - 1) % n);
}

std::int32_t KvCoEdge::AddPointToStartVertex(const KvgVector3d& point) {
    return AddPointToVertex(point, false);
}

std::int32_t KvCoEdge::AddPointToEndVertex(const KvgVector3d& point) {
    return AddPointToVertex(point, true);
}

std::int32_t KvCoEdge::AddPointToVertex(const KvgVector3d& point, bool atEnd) {
    KV_STRONG_ASSERT(m_edge);
    KvVertex* vertex = atEnd ? m_edge->GetEndVertex() : m_edge->GetStartVertex();
    if (!vertex) {
        // A vertex already known to other edges at this corner is preferred over a new one, so
        // that edges meeting there share one vertex object. A new multiple vertex is made only
        // when the search gives none; the local handle holds it until the edge has taken it.
        vertex = FindVertexAround(atEnd);
        KvHandleT<KvVertex> made;
        if (!vertex) {
            made.Assign(new KvMultipleVertex());
            vertex = made.Get();
        }
        if (atEnd)
            m_edge->SetEndVertex(vertex);
        else
            m_edge->SetStartVertex(vertex);
    }
    // Only a multiple vertex keeps points: the list of the others is the shared empty one, which must stay empty.
    if (vertex->IsKindOf(KvMultipleVertex::kClassId))
        vertex->GetPoints().Append(point);
    return 0;
}

KvVertex* KvCoEdge::FindVertexAround(bool atEnd) const {
    // One map serves all the walks from this coedge and its ring members, so a corner already
    // explored is not walked again.
    KvMapPtrToPtr visited(10);
    KvVertex* found = nullptr;
    bool failed = false;
    auto search = [&](const KvCoEdge* member) {
        // Each ring member holds the same edge, so each walk begins at the same end of it but
        // leaves through a different loop.
        int flag = atEnd ? 0 : 1;
        for (const KvCoEdge* current = member; current;) {
            const SearchStep step = StepTowardsVertex(*current, flag, visited);
            if (step.failed) {
                failed = true;
                return false;
            }
            if (step.vertex) {
                found = step.vertex;
                return false;
            }
            current = step.next;
            flag = step.flag;
        }
        return true;
    };
    // The ring is tried only if the walk from this coedge ended without a vertex and without a
    // contradiction; either of those stops the search at once.
    if (search(this))
        WalkRing(this, search);
    return failed ? nullptr : found;
}

std::int32_t KvCoEdge::FitVerticesToGeometry(double contextTolerance) {
    if (!m_edge)
        return 0;
    KvVertex* start = m_edge->GetStartVertex();
    KvVertex* end = m_edge->GetEndVertex();
    // Each vertex is measured against its own tolerance or the context's, whichever is larger. The
    // 0.0 for a missing vertex is never used, as each use below tests the vertex first.
    const double tS = start ? std::max(contextTolerance, start->GetTolerance()) : 0.0;
    const double tE = end ? std::max(contextTolerance, end->GetTolerance()) : 0.0;
    std::int32_t result = 0;
    auto fit = [&](KvVertex* vertex, const KvgVector3d& point, double limit) {
        const double d = Distance(point, PointOf(*vertex));
        // A point closer than the limit changes nothing. Otherwise a unique vertex gets a
        // tolerance 10 percent above the distance, for example 0.022 for a point 0.02 away with a
        // limit of 0.01, while a multiple vertex takes the point into its list.
        if (d < limit)
            return;
        if (vertex->IsKindOf(KvUniqueVertex::kClassId))
            static_cast<KvUniqueVertex*>(vertex)->SetTolerance(d * 1.1);
        else if (vertex->IsKindOf(KvMultipleVertex::kClassId))
            vertex->GetPoints().Append(point);
        result = 7;
    };
    if (const KvgCurve* curve = m_edge->GetCurve()) {
        KvgInterval interval;
        m_edge->GetInterval(interval);
        KvgVector3d p;
        // Evaluating at a tenth of the limit keeps the curve's error small against the distance
        // being judged. A failed evaluation skips this end and leaves the result unchanged.
        if (start && curve->Evaluate(interval.min, tS / 10, false, p) == 0)
            fit(start, p, tS);
        if (end && curve->Evaluate(interval.max, tE / 10, false, p) == 0)
            fit(end, p, tE);
    }
    const KvgSurface* surface = m_loop ? m_loop->GetSurface() : nullptr;
    if (m_uvCurve && surface) {
        // Equal orientations mean the (u,v) curve and the edge run the same way, so the edge's
        // start lies at the lower end of the curve's range. With 1 and 0 they run against each
        // other and it lies at the upper end.
        const bool startFirst = m_uvOrientation == m_orientationWithLoop;
        KvgVector3d uv, p;
        if (start && CurveEndPoint(*m_uvCurve, startFirst, kEndPrecision, uv) == 0 &&
            SurfacePoint(*surface, uv, tS / 10, p) == 0)
            fit(start, p, tS);
        if (end && CurveEndPoint(*m_uvCurve, !startFirst, kEndPrecision, uv) == 0 &&
            SurfacePoint(*surface, uv, tE / 10, p) == 0)
            fit(end, p, tE);
    }
    return result;
}

std::int32_t KvCoEdge::MergeEndVertexIntoStart(const KvTopoContext& context, const KvShell& shell) {
    KvVertex* end = m_edge ? m_edge->GetEndVertex() : nullptr;
    KvgArrayOfPointer atVertex;
    // This also screens the call before the edge is used again below: a non-zero status is handed
    // back with both vertices unchanged.
    const std::int32_t listed = shell.CollectCoEdgesAtVertex(end, atVertex);
    if (listed != 0)
        return listed;
    KvVertex* start = m_edge->GetStartVertex();
    KV_STRONG_ASSERT(start && end);
    const double t = context.GetTolerance();
    const KvgVector3d s = PointOf(*start), e = PointOf(*end);
    const double d = Distance(s, e);
    const double endTolerance = std::max(end->GetTolerance(), t);
    if (start->IsKindOf(KvMultipleVertex::kClassId)) {
        KvgArrayOfVector3d& points = start->GetPoints();
        if (end->IsKindOf(KvMultipleVertex::kClassId)) {
            points.AppendAll(static_cast<KvMultipleVertex*>(end)->GetPointArray());
            return 0;
        }
        const KvgVector3d direction = e - s;
        const double squared = direction.SquaredLength();
        // Vertices closer than 1e-12 give no usable direction; returning here avoids dividing by a
        // length near zero.
        if (squared <= 1e-24)
            return 0;
        points.Append(s + ((endTolerance + 1.0) / std::sqrt(squared)) * direction);
        return 0;
    }
    // The new radius reaches from the start point past the end point by the end's tolerance: a
    // distance of 0.03 and a tolerance of 0.01 give 0.04. It is set only when it exceeds the
    // present limit, so the start vertex never shrinks.
    if (start->IsKindOf(KvUniqueVertex::kClassId) && endTolerance + d > std::max(start->GetTolerance(), t))
        static_cast<KvUniqueVertex*>(start)->SetTolerance(endTolerance + d);
    return 0;
}

std::int32_t KvCoEdge::CheckAndRepair(const KvTopoContext& context, const KvShell* shell,
                                      const KvMapPtrToPtr* faceIndices, std::uint32_t flags,
                                      KvArrayOfCoEdgeCheckRecords* report) {
    if (!m_loop)
        return -1;
    // The first record serves as a template that supplies words 1 to 6 of each added record, so a
    // report has to hold it before the call.
    KV_STRONG_ASSERT(!report || report->GetCount() != 0);
    auto problem = [&](std::int32_t status) {
        if (report) {
            // Copied by value before the append, because growing the array may move the record it
            // would otherwise refer to.
            KvCoEdgeCheckRecord record = (*report)[0];
            record.words[0] = std::uint32_t(status);
            report->Append(record);
        }
        return status;
    };

    // The partner: the one ring neighbour in the shell; several switch the partner check off.
    KvCoEdge* partner = nullptr;
    bool partnerCheck = (flags & kCheckPartnerOrientation) != 0;
    if (shell) {
        // Only whether there are none, one or several matters: the walk stops at the second neighbour in the
        // shell, so checking every coedge of a long ring stays linear in the ring.
        std::uint32_t found = 0;
        WalkRing(this, [&](KvCoEdge* neighbour) {
            KvTopoItem* face = nullptr;
            if (faceIndices) {
                void* index = nullptr;
                if (faceIndices->Lookup(neighbour, index))
                    face = shell->GetFace(std::uint32_t(reinterpret_cast<std::uintptr_t>(index)));
            } else {
                (void)shell->FindSubItem(KvFace::kClassId, neighbour, face, nullptr);
            }
            if (!face)
                return true;
            // The first hit is remembered as partner and the second ends the walk. With several
            // faces on one edge no single partner defines the expected direction.
            if (found++ == 0)
                partner = neighbour;
            return found < 2;
        });
        if (found > 1) {
            partner = nullptr;
            partnerCheck = false;
        }
    }

    if (!m_edge) {
        // The report gets -1 while the caller gets 200, so the two statuses differ here.
        problem(-1);
        return 200;
    }
    KvVertex* start = m_edge->GetStartVertex();
    KvVertex* end = m_edge->GetEndVertex();
    // A coedge with no geometry at all is accepted only as a degenerate one: both ends must be the
    // same vertex, giving -1 otherwise, and it must be alone in its loop, giving 3 otherwise.
    if (!m_edge->GetCurve() && !m_uvCurve) {
        if (start != end)
            return problem(-1);
        if (m_loop->GetCoEdgeCount() != 1)
            return problem(3);
    }

    bool inconsistent = false;
    if (partnerCheck && (partner || (flags & kCheckWithoutPartner))) {
        // Reached only when the caller asked for partnerless coedges to be checked too; only a
        // vertex loop may then stand without a neighbour.
        if (!partner) {
            if (!m_loop->IsVertexLoop())
                return problem(-1);
        } else {
            const KvLoop* partnerLoop = partner->GetLoop();
            if (!partnerLoop) {
                problem(-1);
                return 200;
            }
            KV_STRONG_ASSERT(shell);
            // The value 2 stays when no face is found for a coedge; two such values compare as
            // equal below.
            std::uint8_t faceOrientation[2] = {2, 2};
            const KvCoEdge* pair[2] = {this, partner};
            for (int k = 0; k < 2; ++k) {
                void* index = nullptr;
                if (faceIndices && faceIndices->Lookup(pair[k], index)) {
                    faceOrientation[k] = shell->GetOrientation(std::uint32_t(reinterpret_cast<std::uintptr_t>(index)));
                    continue;
                }
                KvgArrayOfUInt path;
                KvTopoItem* face = nullptr;
                const std::int32_t status = shell->FindSubItem(KvFace::kClassId, pair[k], face, &path);
                if (status != 0)
                    return problem(status);
                // The first element of the path is used as the face's index in the shell, the same
                // kind of index the map supplies.
                if (face && path.GetCount() != 0)
                    faceOrientation[k] = shell->GetOrientation(path[0]);
            }
            const bool f = faceOrientation[0] == faceOrientation[1];
            const bool l = m_loop->GetOrientationWithSurface() == partnerLoop->GetOrientationWithSurface();
            const bool same = m_orientationWithLoop == partner->GetOrientationWithLoop();
            // Neighbouring faces should pass their common edge in opposite directions. One
            // difference, in face orientation or in loop orientation, reverses that expectation,
            // and two cancel out. With faces 1 and 1 but loops 1 and 0, the coedges must have
            // equal orientations, so 1 and 0 would be inconsistent.
            inconsistent = f == l ? same : !same;
        }
    }
    if ((flags & kCheckTopologyOnly) && inconsistent)
        return problem(2);
    // From here on the loop orientation is 0 or 1, which the flip further down relies on.
    if ((m_uvCurve && m_uvOrientation == 2) || m_orientationWithLoop == 2)
        return problem(2);
    if ((!start || !end) && !(flags & kCheckAcceptMissingVertices))
        return problem(1);
    // Everything below evaluates geometry or changes the coedge, so a topology check ends here
    // without side effects on either.
    if (flags & kCheckTopologyOnly)
        return 0;

    const double t = context.GetTolerance();
    const double unbounded = std::numeric_limits<double>::max();
    const double tS = start ? std::max(t, start->GetTolerance()) : unbounded;
    const double tE = end ? std::max(t, end->GetTolerance()) : unbounded;
    if (inconsistent) {
        if (!(flags & kCheckRepair) || !start || !end)
            return problem(2);
        // Reversing the coedge swaps the ends at which the loop enters and leaves it. That is done
        // only where both vertices lie within the limit of at least one of them, as on a very
        // short or closed edge.
        const double gap = Distance(PointOf(*start), PointOf(*end));
        if (!(gap < tS || gap < tE))
            return problem(2);
        m_orientationWithLoop = m_orientationWithLoop == 1 ? 0 : 1;
        // An inconsistency can only be found with a partner, and a partner only through a shell,
        // so the shell is not null here.
        if (start != end && MergeEndVertexIntoStart(context, *shell) != 0)
            return problem(2);
    }

    // Whether the geometry meets the vertices: a missing curve or vertex counts as fitting.
    const double tEdge = std::max(m_edge->GetTolerance(), t);
    auto near = [](const KvVertex* vertex, const KvgVector3d& p, double limit) {
        return !vertex || Distance(p, PointOf(*vertex)) < limit;
    };
    const KvgCurve* curve = m_edge->GetCurve();
    bool curveFits = true;
    if (curve) {
        KvgInterval interval;
        m_edge->GetInterval(interval);
        KvgVector3d p0, p1;
        curveFits = curve->Evaluate(interval.min, kEndPrecision, false, p0) == 0 &&
                    curve->Evaluate(interval.max, kEndPrecision, false, p1) == 0 && near(start, p0, tS) &&
                    near(end, p1, tE);
    }
    bool uvFits = true;
    const KvgSurface* surface = m_loop->GetSurface();
    if (m_uvCurve && surface) {
        // Read after a possible flip above, so the ends of the (u,v) curve are matched to the
        // vertices with the current orientation.
        const bool startFirst = m_uvOrientation == m_orientationWithLoop;
        KvgVector3d uv0, uv1, p0, p1;
        uvFits = CurveEndPoint(*m_uvCurve, startFirst, kEndPrecision, uv0) == 0 &&
                 CurveEndPoint(*m_uvCurve, !startFirst, kEndPrecision, uv1) == 0 &&
                 SurfacePoint(*surface, uv0, tEdge / 10, p0) == 0 && SurfacePoint(*surface, uv1, tEdge / 10, p1) == 0 &&
                 near(start, p0, tS) && near(end, p1, tE);
    }

    const bool repair = (flags & kCheckRepair) != 0;
    if (!curveFits && repair && m_uvCurve) {
        // The edge's curve is shared, so it is dropped only if this coedge's (u,v) curve fits and
        // the partner has one of its own; otherwise a face could be left without geometry for the
        // edge. This repair returns 0 and adds no record.
        if (uvFits && partner && partner->GetUVCurve()) {
            m_edge->SetCurve(nullptr);
            return 0;
        }
        return problem(6);
    }
    if (uvFits)
        return 0;
    // The opposite repair: the edge's curve meets the vertices, so the (u,v) curve that misses
    // them can go and the coedge still has geometry. Without a fitting curve to fall back on, the
    // misfit is reported as 6.
    if (repair && curve && curveFits) {
        SetUVCurve(nullptr);
        return 0;
    }
    return problem(6);
}
