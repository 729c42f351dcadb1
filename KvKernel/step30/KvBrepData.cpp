/*
 * Holds a body as connexes of shells of faces and walks that tree to count, list, look up and
 * check its parts. GetFace counts in the order in which GetFacePointers lists, so an index means
 * the same face in both. Vertices, edges and coedges are gathered by the topology context, which
 * the body must have joined first. The bounding box is computed on the first request and then kept
 * as six floats, with its kind in the flags.
 */
#include "KvKernel/step30/KvBrepData.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvBrepBoundingBox.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvShell.h"

KvBrepData::KvBrepData() noexcept {
    for (int i = 0; i < 3; ++i) {
        // Minima take slots 0 to 2 and maxima 3 to 5, the order in which SetBoundingBox writes and
        // GetBoundingBox reads.
        m_box[i] = kEmptyBoxValue;
        m_box[i + 3] = -kEmptyBoxValue;
    }
    flags &= std::uint8_t(~(kBoxKind1 | kBoxKind2));
}

KvBrepData::~KvBrepData() = default;

std::uint32_t KvBrepData::GetClassId() const {
    return kClassId;
}

bool KvBrepData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBody::IsKindOf(classId);
}

std::uint32_t KvBrepData::GetPRCType() const {
    return kPRCType;
}

std::uint32_t KvBrepData::GetCompressedPRCType() const {
    return kCompressedPRCType;
}

KvgArrayOfHandle& KvBrepData::GetConnexes() {
    return m_connexes;
}

const KvgArrayOfHandle& KvBrepData::GetConnexes() const {
    return m_connexes;
}

std::uint32_t KvBrepData::GetConnexCount() const {
    return m_connexes.GetCount();
}

void KvBrepData::AddConnex(KvConnex* connex) {
    m_connexes.Append(KvHandle(connex));
}

KvConnex* KvBrepData::GetConnex(std::uint32_t index) const {
    KvConnex* connex = static_cast<KvConnex*>(m_connexes[int(index)].Get());
    // The walks in this class use the result without a null test, so the list must not hold a null
    // entry.
    KV_STRONG_ASSERT(connex);
    return connex;
}

bool KvBrepData::IsFirstShellClosed() const {
    if (m_connexes.IsEmpty())
        return false;
    const KvConnex* connex = GetConnex(0);
    // Looks at shell 0 of connex 0 alone. The count comes first because a connex may have no
    // shell.
    return connex->GetShellCount() != 0 && connex->GetShell(0)->IsClosed() != 0;
}

bool KvBrepData::HasSingleConnex() const {
    return m_connexes.GetCount() == 1;
}

std::uint32_t KvBrepData::GetFaceCount() const {
    std::uint32_t count = 0;
    for (std::uint32_t c = 0; c < m_connexes.GetCount(); ++c) {
        const KvConnex* connex = GetConnex(c);
        for (std::uint32_t s = 0; s < connex->GetShellCount(); ++s)
            count += connex->GetShell(s)->GetFaceCount();
    }
    return count;
}

// The pointers are plain and not counted, so they serve only while the body keeps its faces;
// GetFaces wraps the same list in handles.
std::int32_t KvBrepData::GetFacePointers(KvgArrayOfPointer& faces, KvgArrayOfByte* orientations) const {
    faces.Reset();
    faces.Reserve(GetFaceCount());
    if (orientations)
        orientations->Reset();
    for (std::uint32_t c = 0; c < m_connexes.GetCount(); ++c) {
        const KvConnex* connex = GetConnex(c);
        for (std::uint32_t s = 0; s < connex->GetShellCount(); ++s) {
            const KvShell* shell = connex->GetShell(s);
            for (std::uint32_t f = 0; f < shell->GetFaceCount(); ++f) {
                faces.Append(shell->GetFace(f));
                // Appended in step with the faces, so entry i of both arrays belongs to the same
                // face.
                if (orientations)
                    orientations->Append(shell->GetOrientation(f));
            }
        }
    }
    return 0;
}

std::int32_t KvBrepData::GetFaces(KvgArrayOfHandle& faces, KvgArrayOfByte* orientations) const {
    KvgArrayOfPointer pointers;
    GetFacePointers(pointers, orientations);
    faces.Clear();
    faces.Reserve(pointers.GetCount());
    for (void* face : pointers)
        faces.Append(KvHandle(static_cast<KvFace*>(face)));
    return 0;
}

const KvFace* KvBrepData::GetFace(std::uint32_t index, std::uint8_t* orientation, const KvShell** shellOut) const {
    for (std::uint32_t c = 0; c < m_connexes.GetCount(); ++c) {
        const KvConnex* connex = GetConnex(c);
        for (std::uint32_t s = 0; s < connex->GetShellCount(); ++s) {
            const KvShell* shell = connex->GetShell(s);
            if (index < shell->GetFaceCount()) {
                if (orientation)
                    *orientation = shell->GetOrientation(index);
                if (shellOut)
                    *shellOut = shell;
                return shell->GetFace(index);
            }
            // Only reached when the index is at least the face count, so the unsigned value cannot
            // wrap. With shells of 4 and 3 faces, index 5 becomes 1 and finds the second face of
            // the second shell.
            index -= shell->GetFaceCount();
        }
    }
    // Past the last face the outputs are still written, orientation 2 and a null shell, so the
    // caller never reads old values.
    if (orientation)
        *orientation = 2;
    if (shellOut)
        *shellOut = nullptr;
    return nullptr;
}

KvFace* KvBrepData::GetFace(std::uint32_t index, std::uint8_t* orientation, KvShell** shell) {
    const KvShell* found = nullptr;
    const KvFace* face = static_cast<const KvBrepData*>(this)->GetFace(index, orientation, &found);
    if (shell)
        *shell = const_cast<KvShell*>(found);
    return const_cast<KvFace*>(face);
}

std::int32_t KvBrepData::CollectVertices(KvgArrayOfHandle& out, KvArrayOfTopoPaths* paths) {
    // The context does the search, so the body must have one; the same holds for edges and
    // coedges.
    return GetTopoContext()->CollectVertices(out, this, paths);
}

std::int32_t KvBrepData::CollectEdges(KvgArrayOfHandle& out, KvArrayOfTopoPaths* paths) {
    return GetTopoContext()->CollectEdges(out, this, paths);
}

std::int32_t KvBrepData::CollectCoEdges(KvgArrayOfHandle& out, KvArrayOfTopoPaths* paths) {
    return GetTopoContext()->CollectCoEdges(out, this, paths);
}

std::uint32_t KvBrepData::TessellateFaces(KvGraphicParameters& parameters, KvHandleT<KvArrayOfTessData>& array) {
    return GetFaceTessellator().TessellateFaces(this, parameters, array);
}

std::int32_t KvBrepData::SetBoundingBox(std::uint8_t kind, const KvBoundingBox& box) {
    if ((kind & (kBoxKind1 | kBoxKind2)) == 0 || box.min.x > box.max.x)
        return -1;
    // A stored box stays, except that one of kind 1 gives way to a kind with the kind 2 bit: flags
    // 0x10 accept kind 0x20, while flags 0x20 refuse both.
    if (HasBoundingBoxFlags() && !((kind & kBoxKind2) && (flags & (kBoxKind1 | kBoxKind2)) == kBoxKind1))
        return -1;
    // The old kind is cleared first, so 0x10 replaced by 0x20 leaves 0x20 and not 0x30. The other
    // flag bits are kept.
    flags = std::uint8_t((flags & ~(kBoxKind1 | kBoxKind2)) | (kind & (kBoxKind1 | kBoxKind2)));
    const double values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 6; ++i)
        m_box[i] = float(values[i]);
    return 0;
}

std::int32_t KvBrepData::GetBoundingBox(KvBoundingBox& box, std::uint8_t flag, std::uint8_t* kind) {
    // The flag argument matters only on the call that computes. Once a box is stored, later calls
    // give that one whatever flag they pass.
    if (!HasBoundingBoxFlags()) {
        const std::int32_t computed = ComputeBrepBoundingBox(*this, box, flag);
        if (computed != 0)
            return computed;
        // An empty box is answered without being stored (the store refuses it).
        if (SetBoundingBox(kBoxKind1, box) != 0) {
            if (kind)
                *kind = 0;
            return 0;
        }
    }
    // A box just computed is read back from the floats too, so the first call and later ones give
    // the same rounded values.
    box.min = KvgVector3d{m_box[0], m_box[1], m_box[2]};
    box.max = KvgVector3d{m_box[3], m_box[4], m_box[5]};
    if (kind)
        *kind = std::uint8_t(flags & (kBoxKind1 | kBoxKind2));
    return 0;
}

// Makes two tests: a coedge may be used at most twice, and a vertex may belong to one connex only.
// With a list the check runs on to gather the problems.
bool KvBrepData::CheckTopology(KvgArrayOfHandle* problems) {
    bool good = true;
    // Reports the item once; without a list the first problem ends the check (answers false to stop).
    auto report = [&](KvTopoItem* item) {
        good = false;
        if (!problems)
            return false;
        // The list is not emptied at the start, so items the caller left in it count as already
        // reported.
        for (const KvHandle& listed : *problems)
            if (listed.Get() == item)
                return true;
        problems->Append(KvHandle(item));
        return true;
    };
    KvgArrayOfHandle coedges;
    // Without context the coedge test has nothing to look at, but the vertex test still runs.
    if (GetTopoContext())
        CollectCoEdges(coedges, nullptr);
    KvMapPtrToPtr uses;
    // The coedges are entered with count 0 before any counting, so that the lookup below can tell
    // them from neighbours outside the collected set, which are not counted.
    for (const KvHandle& handle : coedges)
        uses.FindOrAdd(handle.Get()) = nullptr;
    // Counts one use of the coedge; false when the check must stop.
    auto use = [&](KvCoEdge* coedge) {
        // The number is kept in the pointer value itself. A coedge scores once for itself and once
        // for each time another lists it: a pair listing each other reaches 2 and passes, three
        // doing so reach 3 and are reported.
        void*& count = uses.FindOrAdd(coedge);
        const std::uintptr_t n = reinterpret_cast<std::uintptr_t>(count);
        count = reinterpret_cast<void*>(n + 1);
        return n < 2 || report(coedge);
    };
    KvgArrayOfHandle neighbours;
    for (const KvHandle& handle : coedges) {
        KvCoEdge* coedge = static_cast<KvCoEdge*>(handle.Get());
        if (!use(coedge))
            return false;
        coedge->CollectNeighbours(neighbours);
        for (const KvHandle& neighbour : neighbours) {
            void* count = nullptr;
            if (uses.Lookup(neighbour.Get(), count) && !use(static_cast<KvCoEdge*>(neighbour.Get())))
                return false;
        }
    }
    KvMapPtrToPtr earlier;
    for (std::uint32_t c = 0; c < m_connexes.GetCount(); ++c) {
        KvgArrayOfHandle vertices;
        GetConnex(c)->CollectVertices(vertices);
        for (const KvHandle& vertex : vertices) {
            void* connex = nullptr;
            // Connex 0 is stored as a null pointer, so the answer of Lookup, not the value, tells
            // whether the vertex was met before.
            if (earlier.Lookup(vertex.Get(), connex)) {
                // Meeting the vertex again within its own connex is fine. One first met in connex
                // 0 and again in connex 2 is reported and stays recorded under 0.
                if (reinterpret_cast<std::uintptr_t>(connex) != c && !report(static_cast<KvTopoItem*>(vertex.Get())))
                    return false;
                continue;
            }
            earlier.FindOrAdd(vertex.Get()) = reinterpret_cast<void*>(std::uintptr_t(c));
        }
    }
    return good;
}

std::int32_t KvBrepData::CompleteVertices() {
    std::int32_t result = 0;
    for (std::uint32_t c = 0; c < m_connexes.GetCount(); ++c) {
        const std::int32_t completed = GetConnex(c)->CompleteVertices(GetTopoContext());
        // A failure does not stop the loop, and -1 outranks 2, which outranks 0: answers of 2, -1
        // and 2 give -1.
        if (completed == -1)
            result = -1;
        else if (completed == 2 && result != -1)
            result = 2;
    }
    return result;
}

std::int32_t KvBrepData::OrientFaces() {
    for (std::uint32_t c = 0; c < m_connexes.GetCount(); ++c) {
        const KvConnex& connex = *GetConnex(c);
        for (std::uint32_t s = 0; s < connex.GetShellCount(); ++s) {
            const std::int32_t oriented = connex.GetShell(s)->OrientFaces(GetTopoContext());
            // The first shell that fails ends the walk; shells before it stay oriented and those
            // after it are not touched.
            if (oriented != 0)
                return oriented;
        }
    }
    return 0;
}

std::int32_t KvBrepData::CheckAgainstTolerance() {
    KvgArrayOfHandle coedges;
    CollectCoEdges(coedges, nullptr);
    const double tolerance = GetContextTolerance();
    std::int32_t result = 0;
    // The loop does not stop at a 7, so the remaining coedges are fitted as well.
    for (const KvHandle& coedge : coedges)
        if (static_cast<KvCoEdge*>(coedge.Get())->FitVerticesToGeometry(tolerance) == 7)
            result = 7;
    return result;
}

bool KvBrepData::HasFaceNeedingCheck() const {
    // Without a context or its behaviour bit the faces are not looked at, so false can also mean
    // that no check applies.
    if (!GetTopoContext() || !GetTopoContext()->GetBehaviourBit3())
        return false;
    KvgArrayOfPointer faces;
    GetFacePointers(faces, nullptr);
    for (void* face : faces)
        if (static_cast<KvFace*>(face)->UsesNonBSplineGeometry())
            return true;
    return false;
}
