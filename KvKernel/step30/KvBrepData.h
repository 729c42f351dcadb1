// The solid or sheet body of the B-rep topology (PRC type 154): its connexes, stored box, face enumeration, walks
// and whole-body checks and repairs.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvBody.h"

#include <cstdint>

class KvDeserialization;

struct KvBoundingBox;
class KvArrayOfTessData;
class KvConnex;
class KvFace;
class KvGraphicParameters;
class KvShell;

class KvBrepData : public KvBody {
public:
    static constexpr std::uint32_t kClassId = 1000012;
    static constexpr std::uint32_t kPRCType = 154;
    static constexpr std::uint32_t kCompressedPRCType = 156;
    // The coordinates of the empty stored box: min at +12345, max at -12345.
    static constexpr float kEmptyBoxValue = 12345.0f;

    // No connexes, the empty box, box flags clear.
    KvBrepData() noexcept;
    ~KvBrepData() override;

    std::uint32_t GetClassId() const override; // 1000012
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 154
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    std::uint32_t GetCompressedPRCType() const override; // answers 156
    virtual KvgArrayOfHandle& GetConnexes();
    virtual const KvgArrayOfHandle& GetConnexes() const;
    virtual std::uint32_t GetConnexCount() const;
    // The closed flag of the first shell of the first connex; false without one.
    virtual bool IsFirstShellClosed() const;
    // No edge used by more than two coedges, no vertex in two connexes. Problems (coedges, vertices) go to the
    // list once each, counted; without a list the first ends the check. True when nothing was found.
    virtual bool CheckTopology(KvgArrayOfHandle* problems);
    virtual bool HasSingleConnex() const;
    // Every face in connex, shell, face order, uncounted, with its shell orientation when asked. 0.
    virtual std::int32_t GetFacePointers(KvgArrayOfPointer& faces, KvgArrayOfByte* orientations) const;
    // The same with counted handles. 0.
    virtual std::int32_t GetFaces(KvgArrayOfHandle& faces, KvgArrayOfByte* orientations) const;
    // The face of that global index, its orientation and shell; null and orientation 2 past the end.
    virtual KvFace* GetFace(std::uint32_t index, std::uint8_t* orientation, KvShell** shell);
    virtual const KvFace* GetFace(std::uint32_t index, std::uint8_t* orientation, const KvShell** shell) const;
    virtual std::uint32_t GetFaceCount() const;
    // Gives the edges the vertices the file left out: 0, 2 (a (u,v) curve of unknown orientation) or -1.
    virtual std::int32_t CompleteVertices();
    // KvShell::OrientFaces on every shell: 0 or the first failing shell's result.
    virtual std::int32_t OrientFaces();
    // The context walks restricted to this body; the body must have a context.
    virtual std::int32_t CollectVertices(KvgArrayOfHandle& out, KvArrayOfTopoPaths* paths);
    virtual std::int32_t CollectEdges(KvgArrayOfHandle& out, KvArrayOfTopoPaths* paths);
    virtual std::int32_t CollectCoEdges(KvgArrayOfHandle& out, KvArrayOfTopoPaths* paths);
    // The face tessellator's entry: the number of faces left without tessellation, or 0xFFFFFFFF when refused.
    virtual std::uint32_t TessellateFaces(KvGraphicParameters& parameters, KvHandleT<KvArrayOfTessData>& array);

    // Appends the connex (counted).
    void AddConnex(KvConnex* connex);
    KvConnex* GetConnex(std::uint32_t index) const;
    // Releases every connex and frees the array: the exact topology is gone, the body and its context stay.
    void ReleaseConnexes() { m_connexes.Clear(); }

    bool HasBoundingBoxFlags() const { return (flags & (kBoxKind1 | kBoxKind2)) != 0; }
    // -1 for a kind that is neither box flag, an inverted box (min x above max x), or a box already stored unless a
    // kind-2 box replaces a kind-1 one; else stores it as floats under its kind, 0.
    std::int32_t SetBoundingBox(std::uint8_t kind, const KvBoundingBox& box);
    // The stored box and its kind; without one the box computed from the topology is stored as kind 1 and answered.
    std::int32_t GetBoundingBox(KvBoundingBox& box, std::uint8_t flag, std::uint8_t* kind);
    const float* GetStoredBox() const { return m_box; }

    // For every distinct coedge, KvCoEdge::FitVerticesToGeometry with the context tolerance: 7 when a vertex
    // changed, else 0.
    std::int32_t CheckAgainstTolerance();
    // With context bit 3 set: whether some face uses geometry other than B-splines and planes.
    bool HasFaceNeedingCheck() const;

private:
    KvgArrayOfHandle m_connexes;
    float m_box[6];
};
