#include "KvKernel/step30/KvShell.h"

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
    m_faces.Append(KvHandle(face));
    m_orientations.Append(orientation);
    return 0;
}

KvFace* KvShell::GetFace(std::uint32_t index) const {
    KvFace* face = static_cast<KvFace*>(m_faces[int(index)].Get());
    KV_STRONG_ASSERT(face);
    return face;
}

std::int32_t KvShell::CollectCoEdgesAtVertex(const KvVertex* vertex, KvgArrayOfPointer& out) const {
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
    const std::uint32_t asked = classId == kClassId ? KvFace::kClassId : classId;
    std::int32_t status = 0;
    for (std::uint32_t f = 0; f < GetFaceCount(); ++f) {
        KvTopoItem* found = nullptr;
        const std::int32_t result = GetFace(f)->FindSubItem(asked, target, found, path);
        if (result != 0)
            status = result;
        if (!found)
            continue;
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
            for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e)
                map.FindOrAdd(loop.GetCoEdge(e)) = reinterpret_cast<void*>(std::uintptr_t(f));
        }
    }
}

std::uint32_t KvShell::CollectVertices(KvMapPtrToPtr& map) const {
    std::uint32_t count = 0;
    auto visit = [&](const KvVertex* vertex) {
        void* value = nullptr;
        if (!vertex || map.Lookup(vertex, value))
            return;
        map.FindOrAdd(vertex) = reinterpret_cast<void*>(std::uintptr_t(count++));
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
    return count;
}

std::int32_t KvShell::UpdateClosedFlag() {
    return 0;
}

std::int32_t KvShell::CompleteVertices(KvTopoContext*) {
    return 0;
}

std::int32_t KvShell::OrientFaces(KvTopoContext*) {
    return 0;
}
