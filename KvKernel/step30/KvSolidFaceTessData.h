// The computed tessellation of one face: its loops and other stripe lists, its triangles and the tessellator's
// working values.
#pragma once

#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessData.h"

#include <cstdint>

class KvSolidFaceTessData : public KvTessData {
public:
    static constexpr std::uint32_t kClassId = 1000082;
    static constexpr std::uint16_t kNoOuterLoop = 0xFFFF;

    KvSolidFaceTessData(KvPoolOfPoints* pool, std::uint8_t flag, std::uint16_t outerLoop, std::uint16_t value);
    KvSolidFaceTessData(const KvSolidFaceTessData&) = delete;
    KvSolidFaceTessData& operator=(const KvSolidFaceTessData&) = delete;
    ~KvSolidFaceTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // A new face on the same pool with the same flag and outer-loop index, filled by CopyFrom.
    KvTessData* Clone() const override;
    // The box of the triangles' vertices; without triangles, the union of stripe list 3's and the loops' boxes.
    // 0.
    int GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const override;
    // The content walk: every stripe's points checked against the pool.
    void ForwardToContent() override { CheckStripePoints(); }

    // Copies the working values, the sphere, the loops (with their bytes), stripe lists 3, 1 and 2 (each stripe
    // cloned) and the triangles. Stripe list 0, the flag, the outer-loop index and the tessellator's doubles and
    // 8-byte values are not copied.
    void CopyFrom(const KvSolidFaceTessData& source);

    // Every stripe of every list checked against the pool (an offset outside it throws KvStrongAssertFailed).
    void CheckStripePoints() const;
    // Sets the outer-loop index: the loop that contains the first point of every other loop, else the loop with
    // the longest (u,v) box diagonal. -1 without loops (or when no loop has a point); else 0.
    virtual std::int32_t FindOuterLoop();
    // 0 when in every loop each stripe ends where the next one (cyclically) starts; -1 otherwise.
    virtual std::int32_t CheckStripeContinuity() const;
    // The stripe lists the face's passes read: the loop stripe lists here, the regions of a face whose loops close
    // through a period.
    virtual KvgArrayOfArrayOfStripes& GetStripeArrayList() { return m_loops; }
    // Fills the outer lists of the stripe lists above: here the outer loop. 0, or -1 when none is found.
    virtual std::int32_t FindOuterLists() { return FindOuterLoop(); }
    // Empties the list, then appends the indices of the outer stripe lists: here the outer-loop index unless it is
    // unknown. 0.
    virtual std::int32_t GetOuterLoops(KvgArrayOfUInt& loops) const;
    // The loops' own stripe lists, whatever the class: the triangulator's vertex insertion and the face edges
    // read these.
    KvgArrayOfArrayOfStripes& GetLoopStripeLists() { return m_loops; }
    const KvgArrayOfArrayOfStripes& GetLoopStripeLists() const { return m_loops; }
    // Finds the outer loop again.
    std::int32_t UpdateOuterLoop() { return FindOuterLoop(); }
    // Byte i of the per-loop bytes; an index outside them throws KvStrongAssertFailed.
    std::uint8_t GetLoopByte(int i) const { return m_loopBytes[i]; }

    // True when the (u,v) point lies inside the boundary formed by the stripes of list k of GetStripeArrayList
    // (odd crossing count).
    bool IsInsideStripeList(std::uint32_t k, const KvUVPair& p) const;

    // Stripe list 0, 1, 2 or 3 (any other number gives list 3).
    KvgArrayOfArrayOfStripes& GetStripeList(int i) {
        return i == 0 ? m_list0 : i == 1 ? m_list1 : i == 2 ? m_list2 : m_list3;
    }
    KvgArrayOfByte& GetLoopBytes() { return m_loopBytes; }
    KvgArrayOfFaceTriangle& GetTriangles() { return m_triangles; }
    const KvgArrayOfFaceTriangle& GetTriangles() const { return m_triangles; }
    // The same-sense byte: the face keeps its surface's orientation.
    std::uint8_t GetFlag() const { return m_flag; }
    void SetFlag(std::uint8_t flag) { m_flag = flag; }
    // Byte i of the loop bytes: the stripe list runs with the surface's orientation.
    std::uint8_t IsStripeListSameSense(int i) const { return m_loopBytes[i]; }
    // The lines the passes add: iso-lines of constant u (list 1) and of constant v (list 2), interior lines (list
    // 3, read by the triangulator as inner points).
    KvgArrayOfArrayOfStripes& GetUIsoLineList() { return m_list1; }
    KvgArrayOfArrayOfStripes& GetVIsoLineList() { return m_list2; }
    KvgArrayOfArrayOfStripes& GetInteriorLineList() { return m_list3; }
    std::uint16_t GetOuterLoopIndex() const { return m_outerLoop; }
    void SetOuterLoopIndex(std::uint16_t index) { m_outerLoop = index; }

    // The tessellator's working values, in their order; this class only keeps and copies them. The first three
    // come from the face's name record: line-style index, behaviour and the three identifiers.
    std::uint16_t m_value16 = 0;
    std::uint16_t m_second16 = 0;
    std::uint32_t m_values32[3] = {0, 0, 0};
    // Bit 0x20: no normals.
    std::uint8_t tessFlags = 2;
    std::uint16_t m_third16 = 0;
    // The body's context tolerance, and the same raised to the largest end-vertex tolerance of the face's edges.
    double tolerance = -1.0;
    double maxVertexTolerance = -1.0;
    // Added to the stripe (u,v) to give the parameters of the face's surface (a retried face's shift).
    double uvOffset[2] = {0.0, 0.0};
    // 1 when the face's first loop has a known orientation with the surface.
    std::uint8_t loopOrientationKnown = 0;
    // Parameter steps of the face in u and in v for the triangulator's scaling; 0xFFFF: leave unscaled.
    std::uint16_t uSampleCount = 0;
    std::uint16_t vSampleCount = 0;

private:
    KvgArrayOfArrayOfStripes m_list0;
    KvgArrayOfArrayOfStripes m_loops;
    KvgArrayOfByte m_loopBytes;
    KvgArrayOfArrayOfStripes m_list1;
    KvgArrayOfArrayOfStripes m_list2;
    KvgArrayOfArrayOfStripes m_list3;
    KvgArrayOfFaceTriangle m_triangles;
    std::uint8_t m_flag;
    std::uint16_t m_outerLoop;
};

// The polylines of a curve item: a pool and the index list its filler writes.
class KvWireframeTessData : public KvTessData {
public:
    static constexpr std::uint32_t kClassId = 1000088;

    // Shares the pool and copies the indices.
    KvWireframeTessData(KvPoolOfPoints* pool, const KvgArrayOfUInt& indices) : KvTessData(pool), m_indices(indices) {}
    KvWireframeTessData(const KvWireframeTessData& other) = default;
    ~KvWireframeTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    KvTessData* Clone() const override;

    KvgArrayOfUInt& GetIndices() { return m_indices; }
    const KvgArrayOfUInt& GetIndices() const { return m_indices; }

private:
    KvgArrayOfUInt m_indices;
};
