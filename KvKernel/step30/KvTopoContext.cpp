/*
 * Keeps the bodies of a topology context with their tolerances, and gathers the faces, coedges,
 * edges and vertices below them. Membership is held twice: m_bodies keeps the order, m_members
 * answers whether a body is listed, and AddBody and RemoveBody change both together. The three
 * Collect methods for coedges, edges and vertices share Walk, which goes from body through connex,
 * shell, face and loop to coedge and lists an item once. CollectFaces has its own pass, since it
 * can also list faces body by body. Bodies that are not B-rep are passed over by these collectors.
 */
#include "KvKernel/step30/KvTopoContext.h"

#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvStepSession.h"

KvTopoContext::~KvTopoContext() = default;

std::uint32_t KvTopoContext::GetClassId() const {
    return kClassId;
}

bool KvTopoContext::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvTopoContext::GetPRCType() const {
    return kPRCType;
}

// Asks the map rather than the list; only the returned bool matters, the looked-up pointer is
// dropped.
bool KvTopoContext::HasBody(const KvBody* body) const {
    void* member = nullptr;
    return m_members.Lookup(body, member);
}

// A body that belongs to another context is refused with -1. One with no context yet is accepted,
// and its own context pointer is not set here. Adding a listed body again answers 0 and changes
// nothing.
std::int32_t KvTopoContext::AddBody(KvBody* body) {
    if (body->GetTopoContext() && body->GetTopoContext() != this)
        return -1;
    if (HasBody(body))
        return 0;
    m_bodies.Append(body);
    m_members.FindOrAdd(body) = body;
    return 0;
}

std::int32_t KvTopoContext::RemoveBody(KvBody* body) {
    // The map decides first, so a body that is not listed costs no search and answers -1.
    if (!m_members.RemoveKey(body))
        return -1;
    // Looked for from both ends: bodies leave in the order they came or in the reverse one.
    const std::uint32_t n = m_bodies.GetCount();
    // front and back close in on each other, and each position is checked once. With three bodies
    // the order is 0, 2, 1, so removing first-in or last-in finds its body within two comparisons.
    for (std::uint32_t front = 0, back = n; front < back; ++front) {
        if (m_bodies[int(front)] == body) {
            m_bodies.RemoveAt(int(front));
            return 0;
        }
        if (m_bodies[int(--back)] == body) {
            m_bodies.RemoveAt(int(back));
            return 0;
        }
    }
    return 0;
}

// The order is granularity, tolerance, smallest face thickness, scale. Values are stored as given;
// ReplaceUnusableContextTolerances is what checks the first three.
void KvTopoContext::SetValues(const double values[4]) {
    granularity = values[0];
    tolerance = values[1];
    smallestFaceThickness = values[2];
    scale = values[3];
    m_valuesSet = 1;
}

// Divides the model's values by the scale, so the scale has to be set before this call. A model
// granularity of 0.01 with scale 10 gives 0.001. The tolerance keeps its value.
void KvTopoContext::SetTolerancesFromModel() {
    const KvStepSession& session = GetStepSession();
    granularity = session.GetCurrentModelGranularity() / scale;
    smallestFaceThickness = session.GetCurrentModelFaceThickness() / scale;
    m_valuesSet = 1;
}

namespace {

// The B-rep bodies a walk visits: the given one when it is listed here, else every listed one.
void BrepBodiesOf(const KvTopoContext& context, KvBody* body, KvgArrayOfPointer& out) {
    if (body) {
        // A body that is not listed here, or is not B-rep, yields no bodies, so the walk ends with
        // empty results and still answers 0.
        if (context.HasBody(body) && body->IsKindOf(KvBrepData::kClassId))
            out.Append(body);
        return;
    }
    for (std::uint32_t b = 0; b < context.GetBodyCount(); ++b)
        if (context.GetBody(int(b))->IsKindOf(KvBrepData::kClassId))
            out.Append(context.GetBody(int(b)));
}

} // namespace

// Fills out in the order of first meeting. When paths is given it runs parallel to out: entry i
// tells where item i was first met. Both are cleared first, so earlier contents are lost.
std::int32_t KvTopoContext::Walk(WalkKey key, KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const {
    out.Clear();
    if (paths)
        paths->Clear();
    KvgArrayOfPointer bodies;
    BrepBodiesOf(*this, body, bodies);
    KvMapPtrToPtr seen;
    seen.InitHashTable(10, true);
    auto visit = [&](KvTopoItem* item, const KvTopoPath& path) {
        if (!item)
            return;
        void* index = nullptr;
        // The bool has to decide, not the stored value: the first item is stored with index 0,
        // which reads back as a null pointer.
        if (seen.Lookup(item, index))
            return;
        seen.FindOrAdd(item) = reinterpret_cast<void*>(std::uintptr_t(out.GetCount()));
        out.Append(KvHandle(item));
        if (paths)
            paths->Append(path);
    };
    for (void* b : bodies) {
        const KvBrepData& brep = *static_cast<KvBrepData*>(b);
        for (std::uint32_t c = 0; c < brep.GetConnexCount(); ++c) {
            const KvConnex& connex = *brep.GetConnex(c);
            for (std::uint32_t s = 0; s < connex.GetShellCount(); ++s) {
                const KvShell& shell = *connex.GetShell(s);
                for (std::uint32_t f = 0; f < shell.GetFaceCount(); ++f) {
                    const KvFace& face = *shell.GetFace(f);
                    for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
                        const KvLoop& loop = *face.GetLoop(l);
                        for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) {
                            KvCoEdge* coedge = loop.GetCoEdge(e);
                            // The face position counts within its shell and starts again at 0 in
                            // the next one, so a path does not tell the body, connex or shell.
                            const KvTopoPath path{f, l, e};
                            KvEdge* edge = coedge->GetEdge();
                            switch (key) {
                            case WalkKey::CoEdge:
                                visit(coedge, path);
                                break;
                            case WalkKey::Edge:
                                // An edge shared by two faces is met through two coedges and keeps
                                // the path of the first. A cube with shared edges and vertices
                                // gives 24 coedges, 12 edges and 8 vertices.
                                visit(edge, path);
                                break;
                            case WalkKey::Vertex:
                                // A coedge may have no edge. The start vertex goes before the end
                                // vertex, and both get the path of this coedge.
                                if (edge) {
                                    visit(edge->GetStartVertex(), path);
                                    visit(edge->GetEndVertex(), path);
                                }
                                break;
                            }
                        }
                    }
                }
            }
        }
    }
    return 0;
}

std::int32_t KvTopoContext::CollectCoEdges(KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const {
    return Walk(WalkKey::CoEdge, out, body, paths);
}

std::int32_t KvTopoContext::CollectEdges(KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const {
    return Walk(WalkKey::Edge, out, body, paths);
}

std::int32_t KvTopoContext::CollectVertices(KvgArrayOfHandle& out, KvBody* body, KvArrayOfTopoPaths* paths) const {
    return Walk(WalkKey::Vertex, out, body, paths);
}

// A null list means all bodies of the context, while an empty list gives no faces. Every listed
// body is checked before out is touched, so the answer 20 leaves the caller's array as it was.
std::int32_t KvTopoContext::CollectFaces(KvgArrayOfHandle& out, bool perBody, const KvgArrayOfPointer* list) const {
    if (list)
        for (void* b : *list)
            if (!HasBody(static_cast<KvBody*>(b)))
                return 20;
    KvgArrayOfPointer bodies;
    const std::uint32_t n = list ? list->GetCount() : GetBodyCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        KvBody* body = list ? static_cast<KvBody*>((*list)[int(i)]) : GetBody(int(i));
        if (body->IsKindOf(KvBrepData::kClassId))
            bodies.Append(body);
    }
    out.Clear();
    // Body by body, nothing is compared across bodies: a face that two bodies share, or a body
    // listed twice, shows up twice.
    if (perBody) {
        for (void* b : bodies) {
            KvgArrayOfHandle faces;
            static_cast<KvBrepData*>(b)->GetFaces(faces, nullptr);
            out.AppendAll(faces);
        }
        return 0;
    }
    // One map serves all bodies, so a shared face is kept only where it is first met.
    KvMapPtrToPtr seen;
    seen.InitHashTable(10, true);
    for (void* b : bodies) {
        KvgArrayOfPointer faces;
        static_cast<KvBrepData*>(b)->GetFacePointers(faces, nullptr);
        for (void* face : faces) {
            void* index = nullptr;
            if (seen.Lookup(face, index))
                continue;
            seen.FindOrAdd(face) = reinterpret_cast<void*>(std::uintptr_t(out.GetCount()));
            out.Append(KvHandle(static_cast<KvFace*>(face)));
        }
    }
    return 0;
}
