/*
 * Keeps a counted list of shells and answers whole-connex queries by visiting them in order. The
 * loops over shells fetch each one through GetShell, so a null entry stops them with an assertion.
 */
#include "KvKernel/step30/KvConnex.h"

#include "KvKernel/base/KvMapPtrToPtr.h"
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

// An index equal to the count is refused too, so the list grows only through AddShell.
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

// The map's values serve as slots in the output, so its iteration order doesn't matter: a vertex
// stored with value 2 lands in out[2]. An empty map skips the loop, since position 0 also marks
// the end.
std::int32_t KvConnex::CollectVertices(KvgArrayOfHandle& out) const {
    KvMapPtrToPtr indices;
    for (std::uint32_t s = 0; s < GetShellCount(); ++s)
        GetShell(s)->CollectVertices(indices);
    out.Clear();
    out.Resize(indices.GetCount());
    std::uintptr_t position = indices.IsEmpty() ? 0 : KvMapPtrToPtr::kStartPosition;
    while (position != 0) {
        void* vertex = nullptr;
        void* index = nullptr;
        indices.GetNextAssoc(position, vertex, index);
        out[int(reinterpret_cast<std::uintptr_t>(index))].Assign(static_cast<KvVertex*>(vertex));
    }
    return 0;
}

std::int32_t KvConnex::CompleteVertices(KvTopoContext* context) {
    std::int32_t result = 0;
    // A failing shell doesn't stop the loop; results 2, -1, 2 still visit all three and give -1.
    for (std::uint32_t s = 0; s < GetShellCount(); ++s) {
        const std::int32_t shellResult = GetShell(s)->CompleteVertices(context);
        if (shellResult == -1)
            result = -1;
        else if (shellResult == 2 && result != -1)
            result = 2;
    }
    return result;
}
