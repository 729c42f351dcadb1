/*
 * Keeps the stripes and triangles of one tessellated face and answers geometric questions about
 * them: bounding box, point inside a loop, outer loop and continuity. A loop is a cyclic chain of
 * stripes, and a stripe's own (u,v) points can be preceded and followed by side lists, which the
 * tests read in chain order. Coordinates lie in a pool that a face shares with its clone, so box
 * and continuity need the pool, while the outer-loop search works on (u,v) alone.
 */
#include "KvKernel/step30/KvSolidFaceTessData.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvMatrix.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Copies the arrays of stripes, cloning every stripe into the same position.
void CloneStripeLists(KvgArrayOfArrayOfStripes& to, const KvgArrayOfArrayOfStripes& from) {
    to.Clear();
    for (const KvArrayOfStripes& array : from) {
        KvArrayOfStripes copy;
        for (std::uint32_t i = 0; i < array.GetCount(); ++i) {
            KvStripe* stripe = array.GetStripe(static_cast<int>(i));
            // A missing stripe stays a null entry, so stripe indices mean the same in both lists.
            copy.Append(stripe ? stripe->Clone() : nullptr);
        }
        to.Append(copy);
    }
}

void CheckListPoints(const KvgArrayOfArrayOfStripes& list, const KvPoolOfPoints& pool) {
    for (const KvArrayOfStripes& array : list)
        array.CheckPoints(pool);
}

// Counts the crossings of one chain of (u,v) points with the vertical through p, above and below it.
void CountCrossings(const KvUVPair* chain, std::uint32_t n, const KvUVPair& p, std::uint32_t& above,
                    std::uint32_t& below) {
    for (std::uint32_t i = 1; i < n; ++i) {
        const KvUVPair& a = chain[i - 1];
        const KvUVPair& b = chain[i];
        const float cross = (b.u - a.u) * (p.v - a.v) - (b.v - a.v) * (p.u - a.u);
        // The u range is half open, so a vertex shared by two segments is counted once: for the
        // chain u = 0, 1, 2 and p.u = 1 the first segment is skipped and the second counted.
        // Vertical segments drop out by the same test, and a zero cross product means p lies on
        // the segment's line.
        if (cross == 0.0f || p.u >= std::max(a.u, b.u) || std::min(a.u, b.u) > p.u)
            continue;
        if (std::min(a.v, b.v) > p.v)
            ++above;
        else if (p.v > std::max(a.v, b.v))
            ++below;
        else if (b.u > a.u)
            ++(cross > 0.0f ? below : above);
        else if (a.u > b.u)
            ++(cross > 0.0f ? above : below);
    }
}

// The flag is carried from call to call, so several lists can grow one box and only the very first
// point seeds it; the caller's starting zeros never count as a point. The order is low u, low v,
// high u, high v.
void AddUV(double box[4], bool& any, const KvgArrayOfUVPair& pairs) {
    for (const KvUVPair& p : pairs) {
        if (!any) {
            box[0] = box[2] = p.u;
            box[1] = box[3] = p.v;
            any = true;
        } else {
            box[0] = std::min<double>(box[0], p.u);
            box[1] = std::min<double>(box[1], p.v);
            box[2] = std::max<double>(box[2], p.u);
            box[3] = std::max<double>(box[3], p.v);
        }
    }
}

// The end (last) or start (first) point of a stripe, its (u,v) taken from the side list beyond it when there is
// one.
KvStripePoint StripeEnd(const KvStripe& stripe, const KvPoolOfPoints& pool, bool last) {
    KvStripePoint p;
    const int count = static_cast<int>(stripe.GetPointCount());
    stripe.GetPoint(last ? count - 1 : 0, p, pool);
    const KvgArrayOfUVPair& side = stripe.GetSide(!last);
    // Only (u,v) is replaced; x, y and z remain those of the stripe's own end point.
    if (!side.IsEmpty()) {
        const KvUVPair& uv = last ? side[static_cast<int>(side.GetCount()) - 1] : side[0];
        p.u = uv.u;
        p.v = uv.v;
    }
    return p;
}

// The limits are absolute: a gap of 0.001 in a single coordinate already separates two ends,
// whatever the size of the model.
bool StripesMeet(const KvStripePoint& a, const KvStripePoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float du = a.u - b.u, dv = a.v - b.v;
    return std::fabs(dx) < 1e-12f && std::fabs(dy) < 1e-12f && std::fabs(dz) < 1e-12f && du * du + dv * dv < 1e-6f &&
           std::fabs(du) < 1e-12f && std::fabs(dv) < 1e-12f;
}

} // namespace

KvSolidFaceTessData::KvSolidFaceTessData(KvPoolOfPoints* pool, std::uint8_t flag, std::uint16_t outerLoop,
                                         std::uint16_t value)
    : KvTessData(pool), m_value16(value), m_flag(flag), m_outerLoop(outerLoop) {}

KvSolidFaceTessData::~KvSolidFaceTessData() = default;

std::uint32_t KvSolidFaceTessData::GetClassId() const {
    return kClassId;
}

bool KvSolidFaceTessData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTessData::IsKindOf(classId);
}

KvTessData* KvSolidFaceTessData::Clone() const {
    // The flag and the outer-loop index have to go in through the constructor, because CopyFrom
    // leaves both alone.
    auto* copy = new KvSolidFaceTessData(GetPoolOfPoints(), m_flag, m_outerLoop, m_value16);
    copy->CopyFrom(*this);
    return copy;
}

void KvSolidFaceTessData::CopyFrom(const KvSolidFaceTessData& source) {
    m_value16 = source.m_value16;
    m_second16 = source.m_second16;
    std::copy(std::begin(source.m_values32), std::end(source.m_values32), std::begin(m_values32));
    GetBoundingSphere() = source.GetBoundingSphere();
    CloneStripeLists(m_loops, source.m_loops);
    m_loopBytes = source.m_loopBytes;
    CloneStripeLists(m_list3, source.m_list3);
    CloneStripeLists(m_list1, source.m_list1);
    CloneStripeLists(m_list2, source.m_list2);
    // Triangles refer to points by pool offset, so the copied ones are meaningful only when the
    // target uses the same pool as the source, as in Clone.
    m_triangles = source.m_triangles;
}

int KvSolidFaceTessData::GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const {
    box.Reset();
    const KvPoolOfPoints* pool = GetPoolOfPoints();
    // Without a pool the box stays in its reset state and the status is still 0.
    if (!pool)
        return 0;
    if (!m_triangles.IsEmpty()) {
        const KvgArrayOfFloat& c = pool->GetCoordinates();
        for (const KvFaceTriangle& t : m_triangles) {
            for (int k = 0; k < 3; ++k) {
                // Entries 0, 2 and 4 are offsets counted in single floats: offset 6 reads c[6],
                // c[7] and c[8]. The limit below keeps offset + 2 within the range of int.
                const std::uint32_t offset = t.values[2 * k];
                KV_STRONG_ASSERT(offset <= 0x7FFFFFF0u);
                const int o = static_cast<int>(offset);
                KvgVector3d p{c[o], c[o + 1], c[o + 2]};
                if (matrix) {
                    KvgVector3d q;
                    // Each vertex is transformed before it enters the box, which fits tighter
                    // under a rotation than transforming a finished box.
                    TransformPointByMatrix(*matrix, p, q, true);
                    p = q;
                }
                box.AddPoint(p, true);
            }
        }
        return 0;
    }
    for (const KvgArrayOfArrayOfStripes* list : {&m_list3, &m_loops}) {
        for (const KvArrayOfStripes& array : *list) {
            KvBoundingBox one;
            array.GetBoundingBox(one, *pool, matrix);
            box.Add(one);
        }
    }
    return 0;
}

void KvSolidFaceTessData::CheckStripePoints() const {
    KV_STRONG_ASSERT(GetPoolOfPoints());
    const KvPoolOfPoints& pool = *GetPoolOfPoints();
    for (const KvgArrayOfArrayOfStripes* list : {&m_list0, &m_loops, &m_list1, &m_list2, &m_list3})
        CheckListPoints(*list, pool);
}

bool KvSolidFaceTessData::IsInsideStripeList(std::uint32_t k, const KvUVPair& p) const {
    // The lists go through the virtual reader, so that a face with regions is asked about its regions.
    const KvgArrayOfArrayOfStripes& lists = const_cast<KvSolidFaceTessData*>(this)->GetStripeArrayList();
    if (k >= lists.GetCount())
        return false;
    const KvArrayOfStripes& loop = lists[static_cast<int>(k)];
    if (loop.GetCount() == 0)
        return false;
    const KvStripe* last = loop.GetStripe(static_cast<int>(loop.GetCount()) - 1);
    KV_STRONG_ASSERT(last);
    if (last->GetPointCount() == 0)
        return false;
    std::uint32_t above = 0, below = 0;
    for (std::uint32_t i = 0; i < loop.GetCount(); ++i) {
        const KvStripe* stripe = loop.GetStripe(static_cast<int>(i));
        KV_STRONG_ASSERT(stripe);
        // Segments are formed only inside one chain, never from the end of one chain to the start
        // of the next, so neighbouring chains must repeat their common end point for the boundary
        // to be closed.
        for (const KvgArrayOfUVPair* chain : {&stripe->GetSide(true), &stripe->GetUV(), &stripe->GetSide(false)})
            CountCrossings(chain->GetData(), chain->GetCount(), p, above, below);
    }
    // One odd count is enough. For the unit square and p = (0.5, 0) the bottom edge is skipped
    // because p lies on it, the top edge gives above = 1, and the point counts as inside.
    return (above % 2) == 1 || (below % 2) == 1;
}

std::int32_t KvSolidFaceTessData::FindOuterLoop() {
    m_outerLoop = kNoOuterLoop;
    const std::uint32_t loops = m_loops.GetCount();
    if (loops == 0)
        return -1;
    if (loops == 1) {
        m_outerLoop = 0;
        return 0;
    }
    // The loop that holds a point of every other loop.
    for (std::uint32_t i = 0; i < loops; ++i) {
        bool holdsAll = true;
        // One point stands for a whole loop, which presumes that loops do not cross each other. A
        // loop whose first stripe is missing or empty rules out each other candidate.
        for (std::uint32_t j = 0; j < loops && holdsAll; ++j) {
            if (j == i)
                continue;
            const KvArrayOfStripes& other = m_loops[static_cast<int>(j)];
            const KvStripe* first = other.GetCount() ? other.GetStripe(0) : nullptr;
            // Index i counts m_loops, but IsInsideStripeList reads GetStripeArrayList. A class
            // that returns different lists there needs its own FindOuterLoop, as
            // KvSolidFaceTessDataLClosed has.
            holdsAll = first && first->GetPointCount() && IsInsideStripeList(i, first->GetUV()[0]);
        }
        if (holdsAll) {
            m_outerLoop = static_cast<std::uint16_t>(i);
            return 0;
        }
    }
    // Else the loop whose (u,v) box has the longest diagonal; the first one on a tie.
    double longest = -1.0;
    for (std::uint32_t i = 0; i < loops; ++i) {
        double box[4] = {0, 0, 0, 0};
        bool any = false;
        const KvArrayOfStripes& loop = m_loops[static_cast<int>(i)];
        for (std::uint32_t s = 0; s < loop.GetCount(); ++s) {
            const KvStripe* stripe = loop.GetStripe(static_cast<int>(s));
            KV_STRONG_ASSERT(stripe);
            AddUV(box, any, stripe->GetUV());
            AddUV(box, any, stripe->GetSide(true));
            AddUV(box, any, stripe->GetSide(false));
        }
        if (!any)
            continue;
        const double diagonal = std::hypot(box[2] - box[0], box[3] - box[1]);
        // Starting from -1 lets a loop whose points all coincide, with diagonal 0, still be chosen
        // when there is nothing longer.
        if (diagonal > longest) {
            longest = diagonal;
            m_outerLoop = static_cast<std::uint16_t>(i);
        }
    }
    return m_outerLoop == kNoOuterLoop ? -1 : 0;
}

std::int32_t KvSolidFaceTessData::CheckStripeContinuity() const {
    KV_STRONG_ASSERT(GetPoolOfPoints());
    const KvPoolOfPoints& pool = *GetPoolOfPoints();
    bool open = false;
    for (const KvArrayOfStripes& loop : m_loops) {
        const std::uint32_t n = loop.GetCount();
        for (std::uint32_t k = 0; k < n; ++k) {
            const KvStripe* a = loop.GetStripe(static_cast<int>(k));
            // The modulo pairs the last stripe with the first; a loop of one stripe must therefore
            // end where it starts itself.
            const KvStripe* b = loop.GetStripe(static_cast<int>((k + 1) % n));
            KV_STRONG_ASSERT(a && b);
            // Both space and (u,v) must agree, so a loop that closes in space but jumps in u
            // counts as open unless a side list bridges the jump.
            if (!StripesMeet(StripeEnd(*a, pool, true), StripeEnd(*b, pool, false)))
                open = true;
        }
    }
    if (!open)
        return 0;
    // Once a loop is open, an offset outside the pool shows up as a throw here instead of the
    // plain -1.
    CheckStripePoints();
    return -1;
}

std::int32_t KvSolidFaceTessData::GetOuterLoops(KvgArrayOfUInt& loops) const {
    loops.Reset();
    if (m_outerLoop != kNoOuterLoop)
        loops.Append(m_outerLoop);
    return 0;
}

KvWireframeTessData::~KvWireframeTessData() = default;

std::uint32_t KvWireframeTessData::GetClassId() const {
    return kClassId;
}

bool KvWireframeTessData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTessData::IsKindOf(classId);
}

KvTessData* KvWireframeTessData::Clone() const {
    // A member-wise copy will do, since there are no stripes to clone as in the face class.
    return new KvWireframeTessData(*this);
}
