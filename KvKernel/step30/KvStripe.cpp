/*
 * Builds, reverses, checks and measures chains of pool points. A stripe holds no coordinates
 * itself: m_offsets[i] is the index of point i's x in the pool's float array and m_uv[i] is its
 * (u,v), so the two arrays must keep the same length and order. AddSample fills both, GetPoint
 * joins them with the pool, and the checks and boxes read through GetPoint, so a stripe must be
 * read with the pool it was built on.
 */
#include "KvKernel/step30/KvStripe.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvMatrix.h"
#include "KvKernel/step30/KvPoolOfPoints.h"

#include <algorithm>

namespace {

void AddStripePoint(KvBoundingBox& box, const KvStripePoint& p, const KvMatrix* matrix) {
    KvgVector3d point{p.x, p.y, p.z};
    if (matrix) {
        KvgVector3d q;
        TransformPointByMatrix(*matrix, point, q, true);
        point = q;
    }
    box.AddPoint(point, true);
}

} // namespace

KvStripe::~KvStripe() = default;

std::uint32_t KvStripe::AddSample(KvTessSample& sample, KvStripe& stripe, KvPoolOfPoints& pool) {
    // Both marker offsets, 0xFFFFFFFE and 0xFFFFFFFF, pass this one comparison. Since the real
    // offset is written back, a second stripe given the same sample reuses the pool point.
    if (sample.poolOffset >= kKvNewPoolOffset)
        sample.poolOffset = pool.AddPoint(sample.point);
    stripe.m_offsets.Append(sample.poolOffset);
    stripe.m_uv.Append(KvUVPair{static_cast<float>(sample.u), static_cast<float>(sample.v)});
    return sample.poolOffset;
}

bool KvStripe::GetPoint(int i, KvStripePoint& out, const KvPoolOfPoints& pool) const {
    const std::uint32_t offset = m_offsets[i];
    const KvUVPair& uv = m_uv[i];
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    // Keeps the casts and the + 2 below within a signed 32-bit index: 0x7FFFFFF0 + 2 still fits.
    KV_STRONG_ASSERT(offset <= 0x7FFFFFF0u);
    out.u = uv.u;
    out.v = uv.v;
    out.x = c[static_cast<int>(offset)];
    out.y = c[static_cast<int>(offset) + 1];
    out.z = c[static_cast<int>(offset) + 2];
    return true;
}

int KvStripe::GetKind() const {
    const int bits = m_kind & 3;
    if (bits == 3)
        return 3;
    // Clear bits (0) also answer 2.
    return bits == 1 ? 1 : 2;
}

void KvStripe::SetKind(int kind) {
    if ((m_kind & 3) == 3)
        m_kind &= ~3;
    m_kind |= static_cast<std::uint8_t>(kind & 3);
}

void KvStripe::ReservePoints(std::uint32_t n) {
    m_offsets.Reserve(n);
    m_uv.Reserve(n);
}

void KvStripe::SetPointCapacity(std::uint32_t n) {
    m_offsets.SetCapacity(n);
    m_uv.SetCapacity(n);
}

int KvStripe::AppendToSide(const KvUVPair& pair, bool leading) {
    GetSide(leading).Append(pair);
    return 0;
}

KvStripe* KvStripe::Clone() const {
    auto* copy = new KvStripe;
    copy->m_kind = m_kind;
    copy->m_offsets = m_offsets;
    copy->m_uv = m_uv;
    copy->m_leading = m_leading;
    copy->m_trailing = m_trailing;
    return copy;
}

// Offsets and (u,v) turn together so that index i still names one point. What lay before the first
// point now lies after the last, so leading {A, B} and trailing {C} become leading {C} and
// trailing {B, A}.
void KvStripe::Reverse() {
    std::reverse(m_offsets.begin(), m_offsets.end());
    std::reverse(m_uv.begin(), m_uv.end());
    std::swap(m_leading, m_trailing);
    std::reverse(m_leading.begin(), m_leading.end());
    std::reverse(m_trailing.begin(), m_trailing.end());
}

void KvStripe::CheckPoints(const KvPoolOfPoints& pool) const {
    KvStripePoint p;
    for (std::uint32_t i = 0; i < GetPointCount(); ++i)
        GetPoint(static_cast<int>(i), p, pool);
}

int KvStripe::GetBoundingBox(KvBoundingBox& box, const KvPoolOfPoints& pool, const KvMatrix* matrix) const {
    box.Reset();
    KvStripePoint p;
    for (std::uint32_t i = 0; i < GetPointCount(); ++i) {
        GetPoint(static_cast<int>(i), p, pool);
        AddStripePoint(box, p, matrix);
    }
    return 0;
}

KvArrayOfStripes::~KvArrayOfStripes() = default;

void KvArrayOfStripes::CheckPoints(const KvPoolOfPoints& pool) const {
    for (std::uint32_t i = 0; i < GetCount(); ++i) {
        KvStripe* stripe = GetStripe(static_cast<int>(i));
        KV_STRONG_ASSERT(stripe);
        stripe->CheckPoints(pool);
    }
}

int KvArrayOfStripes::GetBoundingBox(KvBoundingBox& box, const KvPoolOfPoints& pool, const KvMatrix* matrix) const {
    box.Reset();
    for (std::uint32_t i = 0; i < GetCount(); ++i) {
        KvStripe* stripe = GetStripe(static_cast<int>(i));
        KV_STRONG_ASSERT(stripe);
        // A stripe resets the box it is given, so each one needs its own; passing the union would
        // lose the stripes before it.
        KvBoundingBox one;
        stripe->GetBoundingBox(one, pool, matrix);
        box.Add(one);
    }
    return 0;
}
