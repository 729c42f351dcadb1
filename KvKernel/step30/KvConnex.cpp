#include "KvKernel/step30/KvConnex.h"

#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvVertex.h"

KvConnex::~KvConnex() = default;

std::uint32_t KvConnex::GetClassId() const {
    return kClassId;
}

bool KvConnex::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvConnex::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvConnex::AddShell(KvShell* shell) {
    m_shells.Append(KvHandle(shell));
    return 0;
}

std::int32_t KvConnex::SetShell(std::uint32_t index, KvShell* shell) {
    if (index >= m_shells.GetCount())
        return -1;
    m_shells[int(index)].Assign(shell);
    return 0;
}

KvShell* KvConnex::GetShell(std::uint32_t index) const {
    KvShell* shell = static_cast<KvShell*>(m_shells[int(index)].Get());
    KV_STRONG_ASSERT(shell);
    return shell;
}

std::int32_t KvConnex::CollectVertices(KvgArrayOfHandle& out) const {
    out.Clear();
    KvMapPtrToPtr seen;
    auto visit = [&](KvVertex* vertex) {
        if (!vertex)
            return;
        void* value = nullptr;
        if (seen.Lookup(vertex, value))
            return;
        seen.FindOrAdd(vertex) = vertex;
        out.Append(KvHandle(vertex));
    };
    for (std::uint32_t s = 0; s < GetShellCount(); ++s) {
        const KvShell& shell = *GetShell(s);
        for (std::uint32_t f = 0; f < shell.GetFaceCount(); ++f) {
            const KvFace& face = *shell.GetFace(f);
            for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
                const KvLoop& loop = *face.GetLoop(l);
                for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e)
                    if (const KvEdge* edge = loop.GetCoEdge(e)->GetEdge()) {
                        visit(edge->GetStartVertex());
                        visit(edge->GetEndVertex());
                    }
            }
        }
    }
    return 0;
}

std::int32_t KvConnex::CompleteVertices(KvTopoContext* context) {
    std::int32_t result = 0;
    for (std::uint32_t s = 0; s < GetShellCount(); ++s) {
        const std::int32_t shellResult = GetShell(s)->CompleteVertices(context);
        if (shellResult == -1)
            result = -1;
        else if (shellResult == 2 && result != -1)
            result = 2;
    }
    return result;
}
