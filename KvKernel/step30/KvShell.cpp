/*
 * Keeps a shell's faces beside one orientation each, where 2 stands for unknown, and answers
 * questions by walking faces, loops and coedges. MapCoEdgesToFaces builds the table from coedge to
 * face index with which UpdateClosedFlag and OrientFaces get from a coedge to the face next to it.
 * CompleteVertices places missing edge ends, which CollectVertices would pass over. OrientFaces
 * reads the closed flag as it stands, so UpdateClosedFlag has to run before it wherever that flag
 * may be out of date.
 */
#include "KvKernel/step30/KvShell.h"

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvVertex.h"

KvShell::~KvShell() = default;

std::uint32_t KvShell::GetClassId() const {
    return kClassId;
}

bool KvShell::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvShell::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvShell::AddFace(KvFace* face, const std::uint8_t& orientation) {
    if (orientation > 2)
        return -1;
    // Faces and orientations are parallel lists, so both must grow together; a refused orientation
    // leaves both as they were.
    m_faces.Append(KvHandle(face));
    m_orientations.Append(orientation);
    return 0;
}

KvFace* KvShell::GetFace(std::uint32_t index) const {
    KvFace* face = static_cast<KvFace*>(m_faces[int(index)].Get());
    // AddFace takes a null face as it is, and the loops in this class dereference the result
    // without a test of their own.
    KV_STRONG_ASSERT(face);
    return face;
}

std::int32_t KvShell::CollectCoEdgesAtVertex(const KvVertex* vertex, KvgArrayOfPointer& out) const {
    // The output is emptied before the null test, so a caller that gets status 20 also gets an
    // empty list.
    out.Reset();
    if (!vertex)
        return 20;
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        const KvFace& face = *GetFace(f);
        for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
            const KvLoop& loop = *face.GetLoop(l);
            for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) {
                KvCoEdge* coedge = loop.GetCoEdge(e);
                const KvEdge* edge = coedge->GetEdge();
                // Each coedge is tested by itself, so an edge used by two coedges puts both in the
                // list.
                if (edge && (edge->GetStartVertex() == vertex || edge->GetEndVertex() == vertex))
                    out.Append(coedge);
            }
        }
    }
    return 0;
}

std::int32_t KvShell::FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                                  KvgArrayOfUInt* path) const {
    out = nullptr;
    if (classId == kClassId && target == this) {
        out = const_cast<KvShell*>(this);
        return 0;
    }
    // When a shell is asked for and the target is not this one, the target is looked for as a
    // face, and a hit answers the shell that contains it.
    const std::uint32_t asked = classId == kClassId ? KvFace::kClassId : classId;
    std::int32_t status = 0;
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        KvTopoItem* found = nullptr;
        const std::int32_t result = GetFace(f)->FindSubItem(asked, target, found, path);
        // A failure in one face does not end the search. The last failing status is answered if
        // nothing is found, and a later hit still answers 0.
        if (result != 0)
            status = result;
        if (!found)
            continue;
        // The inner call has already written its part of the path, so the face index goes in
        // front: a hit in face 3 with inner path 1, 4 gives 3, 1, 4.
        if (path)
            path->InsertAt(0, f);
        out = classId == kClassId ? const_cast<KvShell*>(this) : found;
        return 0;
    }
    return status;
}

void KvShell::MapCoEdgesToFaces(KvMapPtrToPtr& map) const {
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        const KvFace& face = *GetFace(f);
        for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
            const KvLoop& loop = *face.GetLoop(l);
            // The face index itself is stored in the pointer value. Face 0 is therefore stored as
            // null, and readers must go by the result of Lookup, not by the value.
            for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e)
                map.FindOrAdd(loop.GetCoEdge(e)) = reinterpret_cast<void*>(std::uintptr_t(f));
        }
    }
}

std::uint32_t KvShell::CollectVertices(KvMapPtrToPtr& map) const {
    auto visit = [&](const KvVertex* vertex) {
        void* value = nullptr;
        if (!vertex || map.Lookup(vertex, value))
            return;
        // The count is taken before FindOrAdd adds the entry, so vertices are numbered from 0 in
        // the order they are first met when the map starts out empty. Entries already in the map
        // keep their values and count in the answer.
        const std::uintptr_t index = map.GetCount();
        map.FindOrAdd(vertex) = reinterpret_cast<void*>(index);
    };
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        const KvFace& face = *GetFace(f);
        for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
            const KvLoop& loop = *face.GetLoop(l);
            for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e)
                if (const KvEdge* edge = loop.GetCoEdge(e)->GetEdge()) {
                    visit(edge->GetStartVertex());
                    visit(edge->GetEndVertex());
                }
        }
    }
    return map.GetCount();
}

std::int32_t KvShell::UpdateClosedFlag() {
    KvMapPtrToPtr faceIndices;
    MapCoEdgesToFaces(faceIndices);
    // The shell counts as closed until a coedge without a neighbour face is found, so a shell
    // without faces ends up closed.
    m_closed = 1;
    KvgArrayOfHandle neighbours;
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        const KvFace& face = *GetFace(f);
        for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
            const KvLoop& loop = *face.GetLoop(l);
            // A vertex loop is left out of the test and cannot make the shell open.
            if (loop.IsVertexLoop())
                continue;
            for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) {
                loop.GetCoEdge(e)->FindNeighbourFaces(*this, &faceIndices, true, neighbours, nullptr);
                if (neighbours.IsEmpty()) {
                    m_closed = 0;
                    return 0;
                }
            }
        }
    }
    return 0;
}

namespace {

constexpr double kEndPrecision = 5e-9;

// Places the missing vertices of one coedge's edge: 0, 2 (a (u,v) curve of unknown orientation) or -1.
std::int32_t CompleteCoEdgeVertices(KvCoEdge& coedge, const KvgSurface* surface) {
    // CompleteVertices has already made sure that the coedge has an edge.
    KvEdge& edge = *coedge.GetEdge();
    // The edge's own curve is tried first. If it is absent or gives no end points, the (u,v) curve
    // below is the second way to the same vertices.
    if (edge.GetCurve()) {
        KvgVector3d start, end;
        if (coedge.GetEdgeEndPoints(start, end) == 0) {
            if (!edge.GetStartVertex())
                coedge.AddPointToStartVertex(start);
            if (!edge.GetEndVertex())
                coedge.AddPointToEndVertex(end);
        }
    }
    const KvgCurve* uvCurve = coedge.GetUVCurve();
    // Without a (u,v) curve the answer is 0 even when a vertex is still missing, so 0 does not
    // prove that the edge is complete.
    if (!uvCurve || (edge.GetStartVertex() && edge.GetEndVertex()))
        return 0;
    if (coedge.GetUVOrientation() == 2)
        return 2;
    KvgInterval range;
    if (!surface || uvCurve->GetRange(range) != 0)
        return -1;
    // The end of the (u,v) curve at the edge's start: its range start when it runs the way the edge does.
    const bool startFirst = coedge.GetUVOrientation() == coedge.GetOrientationWithLoop();
    // For a range of 0 to 2, equal orientations give 0 for the start vertex and 2 for the end
    // vertex; differing ones give 2 and 0.
    const double ends[2] = {startFirst ? range.min : range.max, startFirst ? range.max : range.min};
    for (int k = 0; k < 2; ++k) {
        const bool missing = k == 0 ? !edge.GetStartVertex() : !edge.GetEndVertex();
        if (!missing)
            continue;
        KvgVector3d uv, point;
        // The curve gives a (u,v) point and the surface turns it into a point in space. A failure
        // at the end vertex leaves a start vertex placed just before in position.
        if (uvCurve->Evaluate(ends[k], kEndPrecision, false, uv) != 0 ||
            surface->Evaluate(KvgVector2d{uv.x, uv.y}, point) != 0)
            return -1;
        if (k == 0)
            coedge.AddPointToStartVertex(point);
        else
            coedge.AddPointToEndVertex(point);
    }
    return 0;
}

} // namespace

std::int32_t KvShell::CompleteVertices(KvTopoContext*) {
    std::int32_t result = 0;
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        const KvFace& face = *GetFace(f);
        for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
            const KvLoop& loop = *face.GetLoop(l);
            for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) {
                KvCoEdge& coedge = *loop.GetCoEdge(e);
                const KvEdge* edge = coedge.GetEdge();
                // An edge completed through one coedge is passed over when another coedge of the
                // same edge comes up.
                if (!edge || (edge->GetStartVertex() && edge->GetEndVertex()))
                    continue;
                const std::int32_t placed = CompleteCoEdgeVertices(coedge, face.GetSurface());
                // The walk goes on after a failure so that the other edges still get their
                // vertices. The worst result wins: 2, then -1, then 2 again answers -1.
                if (placed == -1)
                    result = -1;
                else if (placed == 2 && result != -1)
                    result = 2;
            }
        }
    }
    return result;
}

std::int32_t KvShell::OrientFaces(KvTopoContext* context) {
    const std::uint32_t n = GetFaceCount();
    if (n == 0)
        return 0;
    KvMapPtrToPtr faceIndices;
    MapCoEdgesToFaces(faceIndices);
    // The orientations are overwritten below, and this copy supplies the starting values for faces
    // that cannot be reached from the first one.
    const KvgArrayOfByte entry(m_orientations);
    // Only the first known orientation is trusted; the others are found again from it.
    bool known = false;
    // Orientations 2, 0, 1 become 2, 0, 2: the leading unknown stays, 0 is kept as the start and
    // the later 1 is forgotten.
    for (std::uint32_t f = 0; f < n; ++f) {
        if (known)
            m_orientations[int(f)] = 2;
        else if (m_orientations[int(f)] != 2)
            known = true;
    }
    // With no known orientation at all, face 0 is given 1 so that the spreading has somewhere to
    // begin.
    if (!known)
        m_orientations[0] = 1;
    const std::uint32_t flags = m_closed ? 0x1C : 0x0C;
    // The coedge checks read the tolerance; a shell outside any context checks with the defaults.
    const KvTopoContext fallback;
    const KvTopoContext& checkContext = context ? *context : fallback;
    // Each pass spreads orientations from known faces to their neighbours and checks pairs in
    // which both are known. Every repeat follows a pass that settled a face or the seeding of a
    // new one, so the loop ends.
    for (;;) {
        bool changed = false;
        for (std::uint32_t f = 0; f < n; ++f) {
            if (m_orientations[int(f)] == 2)
                continue;
            const KvFace& face = *GetFace(f);
            for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
                const KvLoop& loop = *face.GetLoop(l);
                for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) {
                    KvCoEdge& coedge = *loop.GetCoEdge(e);
                    const KvCoEdge* neighbour = coedge.GetNextNeighbour();
                    if (!neighbour || !neighbour->GetLoop())
                        continue;
                    void* index = nullptr;
                    // A neighbour that is not in the table belongs to no face of this shell and
                    // has no orientation here to set.
                    if (!faceIndices.Lookup(neighbour, index))
                        continue;
                    const std::uint32_t g = std::uint32_t(reinterpret_cast<std::uintptr_t>(index));
                    // Two coedges of the same face, as along a seam, say nothing about how two
                    // faces lie to each other.
                    if (g == f)
                        continue;
                    if (m_orientations[int(g)] == 2) {
                        const KvLoop& other = *neighbour->GetLoop();
                        // An unknown direction cannot be compared, so the work stops here, with
                        // the orientations left as far as they have been found.
                        if (coedge.GetOrientationWithLoop() == 2 || neighbour->GetOrientationWithLoop() == 2 ||
                            loop.GetOrientationWithSurface() == 2 || other.GetOrientationWithSurface() == 2)
                            return -1;
                        const bool sameCoEdges = coedge.GetOrientationWithLoop() == neighbour->GetOrientationWithLoop();
                        const bool sameLoops = loop.GetOrientationWithSurface() == other.GetOrientationWithSurface();
                        const std::uint8_t mine = m_orientations[int(f)];
                        // The neighbour gets the opposite orientation when coedges and loops both
                        // agree or both differ. With equal coedges and equal loops a face at 1
                        // makes its neighbour 0; with opposite coedges and equal loops the
                        // neighbour also gets 1.
                        m_orientations[int(g)] = sameCoEdges == sameLoops ? std::uint8_t(mine == 1 ? 0 : 1) : mine;
                        changed = true;
                    } else {
                        const std::int32_t checked =
                            coedge.CheckAndRepair(checkContext, this, &faceIndices, flags, nullptr);
                        // Results 0 and 6 let the walk go on; any other ends it with -1.
                        if (checked != 0 && checked != 6)
                            return -1;
                    }
                }
            }
        }
        // A newly set face may have a lower index than the one it was reached from, and its own
        // neighbours are then visited only in another pass.
        if (changed)
            continue;
        std::uint32_t unknown = 0;
        while (unknown < n && m_orientations[int(unknown)] != 2)
            ++unknown;
        // This point is reached only after a pass without changes, so with no unknown face left
        // that pass has also checked the pairs of known neighbours.
        if (unknown == n)
            return 0;
        // The remaining faces were not reached from those already set, so the first of them starts
        // anew from its orientation on entry, or from 1 if that was unknown.
        m_orientations[int(unknown)] = entry[int(unknown)] == 2 ? 1 : entry[int(unknown)];
    }
}
