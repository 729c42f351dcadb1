// The face tessellator's samples and stripes: chains of pool points with their (u,v), and arrays of them.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

struct KvBoundingBox;
class KvMatrix;
class KvPoolOfPoints;

// One sample of a curve or an edge on a face: its curve parameter, the 3D point, its pool offset (kKvNoPoolOffset
// or kKvNewPoolOffset until it is put into a pool) and its (u,v).
inline constexpr std::uint32_t kKvNoPoolOffset = 0xFFFFFFFFu;
inline constexpr std::uint32_t kKvNewPoolOffset = 0xFFFFFFFEu;

struct KvTessSample {
    double parameter = 0.0;
    KvgVector3d point;
    std::uint32_t poolOffset = kKvNoPoolOffset;
    double u = 0.0;
    double v = 0.0;
};
static_assert(sizeof(KvTessSample) == 56, "a sample is a 56-byte record");

class KvgArrayOfTessSample : public KvgArray<KvTessSample> {
public:
    using KvgArray::KvgArray;
    // Reverses the samples [first, end) in place; nothing unless first < end <= count.
    void ReverseRange(std::uint32_t first, std::uint32_t end) {
        if (first >= end || end > GetCount())
            return;
        KvTessSample* data = GetData();
        for (std::uint32_t i = first, j = end - 1; i < j; ++i, --j) {
            const KvTessSample s = data[i];
            data[i] = data[j];
            data[j] = s;
        }
    }
};

// A (u,v) pair of floats.
struct KvUVPair {
    float u = 0.0f;
    float v = 0.0f;
};

class KvgArrayOfUVPair : public KvgArray<KvUVPair> {
public:
    using KvgArray::KvgArray;
};

// A point of a stripe: its (u,v) and its pool coordinates.
struct KvStripePoint {
    float u = 0.0f;
    float v = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class KvStripe : public KvMemoryManageableObject {
public:
    KvStripe() = default;
    ~KvStripe() override;

    // Puts the sample's point into the pool unless it is there already (offset kKvNoPoolOffset or
    // kKvNewPoolOffset; the new offset is written back into the sample), then appends the offset and the (u,v) to the
    // stripe. Answers the offset.
    static std::uint32_t AddSample(KvTessSample& sample, KvStripe& stripe, KvPoolOfPoints& pool);

    std::uint32_t GetPointCount() const { return m_offsets.GetCount(); }
    // Point i's (u,v) and coordinates; an index outside the stripe throws KvStrongAssertFailed. True.
    bool GetPoint(int i, KvStripePoint& out, const KvPoolOfPoints& pool) const;

    // 3 (unset) when both kind bits are set, 1 when they are 1, else 2.
    int GetKind() const;
    // Bits 3 are cleared first; then the kind is OR-ed in.
    void SetKind(int kind);

    // Grows the offsets and the (u,v) pairs to capacity n each; never shrinks.
    void ReservePoints(std::uint32_t n);
    // Makes both capacities exactly n.
    void SetPointCapacity(std::uint32_t n);

    // The leading side list (boundary points before the first point) for true, the trailing one for false.
    KvgArrayOfUVPair& GetSide(bool leading) { return leading ? m_leading : m_trailing; }
    const KvgArrayOfUVPair& GetSide(bool leading) const { return leading ? m_leading : m_trailing; }
    int AppendToSide(const KvUVPair& pair, bool leading);

    // A new stripe with this one's kind, points and side lists; its number is -1.
    KvStripe* Clone() const;
    // Reverses the points in place and exchanges the side lists, reversing each.
    void Reverse();
    // Reads every point, so that an offset outside the pool throws KvStrongAssertFailed.
    void CheckPoints(const KvPoolOfPoints& pool) const;
    // The empty box, then every point (transformed by the matrix when one is given). 0.
    int GetBoundingBox(KvBoundingBox& box, const KvPoolOfPoints& pool, const KvMatrix* matrix) const;

    KvgArrayOfUInt& GetOffsets() { return m_offsets; }
    const KvgArrayOfUInt& GetOffsets() const { return m_offsets; }
    KvgArrayOfUVPair& GetUV() { return m_uv; }
    const KvgArrayOfUVPair& GetUV() const { return m_uv; }
    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }

private:
    KvgArrayOfUInt m_offsets;
    KvgArrayOfUVPair m_uv;
    KvgArrayOfUVPair m_leading;
    KvgArrayOfUVPair m_trailing;
    std::uint8_t m_kind = 3;
    std::int32_t m_number = -1;
};

// Counted stripe handles; destroying the array releases every stripe.
class KvArrayOfStripes : public KvMemoryManageableObject {
public:
    KvArrayOfStripes() = default;
    KvArrayOfStripes(const KvArrayOfStripes& other) = default;
    KvArrayOfStripes& operator=(const KvArrayOfStripes& other) = default;
    ~KvArrayOfStripes() override;

    std::uint32_t GetCount() const { return m_stripes.GetCount(); }
    // Stripe i (null for a null entry); an index outside the array throws KvStrongAssertFailed.
    KvStripe* GetStripe(int i) const { return static_cast<KvStripe*>(m_stripes[i].Get()); }
    void Append(KvStripe* stripe) { m_stripes.Append(KvHandle(stripe)); }
    KvgArrayOfHandle& GetHandles() { return m_stripes; }

    // Every stripe's points checked; a null stripe throws KvStrongAssertFailed.
    void CheckPoints(const KvPoolOfPoints& pool) const;
    // The union of the stripes' boxes. 0.
    int GetBoundingBox(KvBoundingBox& box, const KvPoolOfPoints& pool, const KvMatrix* matrix) const;

private:
    KvgArrayOfHandle m_stripes;
};

// Arrays of stripes held by value: copying one copies its handles, adding references.
class KvgArrayOfArrayOfStripes : public KvgArray<KvArrayOfStripes, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};

// A face triangle: three (pool offset, companion value) pairs.
struct KvFaceTriangle {
    std::uint32_t values[6];
};

class KvgArrayOfFaceTriangle : public KvgArray<KvFaceTriangle> {
public:
    using KvgArray::KvgArray;
    // Appends a triangle whose six values are 0xFFFFFFFF and answers its index.
    int AppendNew() {
        KvFaceTriangle t;
        for (std::uint32_t& v : t.values)
            v = 0xFFFFFFFFu;
        return Append(t);
    }
};
