// A shell of a B-rep body (PRC type 150): oriented faces and the closed flag.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

class KvFace;
class KvMapPtrToPtr;
class KvTopoContext;
class KvVertex;

class KvShell : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000010;
    static constexpr std::uint32_t kPRCType = 150;

    // No faces, closed.
    KvShell() noexcept = default;
    ~KvShell() override;

    std::uint32_t GetClassId() const override; // 1000010
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 150
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // -1 for an orientation above 2 (nothing added); else appends the face (counted) and its orientation. 0.
    std::int32_t AddFace(KvFace* face, const std::uint8_t& orientation);
    std::uint32_t GetFaceCount() const { return m_faces.GetCount(); }
    // The face at the index; a null entry or an index past the end throws KvStrongAssertFailed.
    KvFace* GetFace(std::uint32_t index) const;
    // The face array and the parallel orientation bytes (0, 1, 2 unknown), which the readers edit in place.
    KvgArrayOfHandle& GetFaces() { return m_faces; }
    const KvgArrayOfHandle& GetFaces() const { return m_faces; }
    KvgArrayOfByte& GetOrientations() { return m_orientations; }
    const KvgArrayOfByte& GetOrientations() const { return m_orientations; }
    std::uint8_t GetOrientation(std::uint32_t index) const { return m_orientations[int(index)]; }
    std::uint8_t IsClosed() const { return m_closed; }
    void SetClosed(std::uint8_t closed) { m_closed = closed; }

    // Every coedge whose edge starts or ends at the vertex, raw, in face, loop, coedge order. 0; 20 and an emptied
    // array for a null vertex.
    std::int32_t CollectCoEdgesAtVertex(const KvVertex* vertex, KvgArrayOfPointer& out) const;
    // The topology search: the item of class classId at or above target on the way from this shell down to it, or
    // null; the face index goes in front of the path. 0 when found, else the last non-zero status.
    std::int32_t FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                             KvgArrayOfUInt* path) const;
    // Closed when every coedge of every loop that is not a vertex loop has a ring neighbour in this shell. 0.
    std::int32_t UpdateClosedFlag();
    // The vertex completion of the shell's coedges: 0, 2 or -1.
    std::int32_t CompleteVertices(KvTopoContext* context);
    // Propagates face orientations through the coedge rings from the first known one. 0 or -1.
    std::int32_t OrientFaces(KvTopoContext* context);

    // Every coedge of every loop of every face mapped to its face index (as a pointer-sized value).
    void MapCoEdgesToFaces(KvMapPtrToPtr& map) const;
    // The distinct start and end vertices of the coedges' edges (start before end) mapped to their first-visit
    // index, numbered on from the entries the map holds; the map's count.
    std::uint32_t CollectVertices(KvMapPtrToPtr& map) const;

private:
    KvgArrayOfHandle m_faces;
    KvgArrayOfByte m_orientations;
    std::uint8_t m_closed = 1;
};
