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
    KvgArrayOfArrayOfStripes& GetStripeArrayList() { return m_loops; }
    // Finds the outer loop again.
    std::int32_t UpdateOuterLoop() { return FindOuterLoop(); }
    // Empties the list, then appends the outer-loop index unless it is unknown. 0.
    std::int32_t GetOuterLoops(KvgArrayOfUInt& loops) const;
    // Byte i of the per-loop bytes; an index outside them throws KvStrongAssertFailed.
    std::uint8_t GetLoopByte(int i) const { return m_loopBytes[i]; }

    // True when the (u,v) point lies inside the boundary formed by loop k's stripes (odd crossing count).
    bool IsInsideStripeList(std::uint32_t k, const KvUVPair& p) const;

    // Stripe list 0, 1, 2 or 3 (any other number gives list 3).
    KvgArrayOfArrayOfStripes& GetStripeList(int i) {
        return i == 0 ? m_list0 : i == 1 ? m_list1 : i == 2 ? m_list2 : m_list3;
    }
    KvgArrayOfByte& GetLoopBytes() { return m_loopBytes; }
    KvgArrayOfFaceTriangle& GetTriangles() { return m_triangles; }
    const KvgArrayOfFaceTriangle& GetTriangles() const { return m_triangles; }
    std::uint8_t GetFlag() const { return m_flag; }
    std::uint16_t GetOuterLoopIndex() const { return m_outerLoop; }
    void SetOuterLoopIndex(std::uint16_t index) { m_outerLoop = index; }

    // The tessellator's working values, in their order; this class only keeps and copies them.
    std::uint16_t m_value16 = 0;
    std::uint16_t m_second16 = 0;
    std::uint32_t m_values32[3] = {0, 0, 0};
    std::uint8_t m_byte = 2;
    std::uint16_t m_third16 = 0;
    double m_doubles[2] = {-1.0, -1.0};
    std::uint64_t m_values64[4] = {0, 0, 0, 0};
    std::uint32_t m_last32 = 0;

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
