/*
 * Finds the outer boundaries of a face that keeps regions in (u,v) besides its loops.
 * FindOuterLists collects the regions that lie in no other region, and FindOuterLoop starts from
 * these to find the original loop that the outer boundary came from, running the region search
 * itself when no result is stored. With more than one loop, the regions must be filled before
 * either search. Region and loop are matched by exactly equal (u,v) values.
 */
#include "KvKernel/step30/KvSolidFaceTessDataLClosed.h"

#include "KvKernel/step30/KvPoolOfPoints.h"

#include <cfloat>
#include <cmath>

KvSolidFaceTessDataLClosed::KvSolidFaceTessDataLClosed(KvPoolOfPoints* pool, std::uint8_t flag, std::uint16_t outerLoop,
                                                       std::uint16_t value)
    : KvSolidFaceTessData(pool, flag, outerLoop, value) {}

KvSolidFaceTessDataLClosed::~KvSolidFaceTessDataLClosed() = default;

std::uint32_t KvSolidFaceTessDataLClosed::GetClassId() const {
    return kClassId;
}

bool KvSolidFaceTessDataLClosed::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvSolidFaceTessData::IsKindOf(classId);
}

KvTessData* KvSolidFaceTessDataLClosed::Clone() const {
    // The 0xFFFF is only a placeholder: CopyFrom overwrites it with the source's value. CopyFrom
    // handles base-class members alone, so regions and outer ids are copied below.
    auto* copy = new KvSolidFaceTessDataLClosed(GetPoolOfPoints(), GetFlag(), GetOuterLoopIndex(), 0xFFFF);
    copy->CopyFrom(*this);
    for (const KvArrayOfStripes& region : m_regions) {
        KvArrayOfStripes stripes;
        for (std::uint32_t i = 0; i < region.GetCount(); ++i) {
            const KvStripe* stripe = region.GetStripe(static_cast<int>(i));
            stripes.Append(stripe ? stripe->Clone() : nullptr);
        }
        copy->m_regions.Append(stripes);
    }
    // The ids are region indices and stay valid because the regions were cloned in order.
    copy->m_outerIds = m_outerIds;
    return copy;
}

std::int32_t KvSolidFaceTessDataLClosed::FindOuterLists() {
    m_outerIds.Reset();
    const std::uint32_t loops = GetLoopStripeLists().GetCount();
    if (loops == 0)
        return -1;
    // A single loop is outer by definition, and the regions are not looked at.
    if (loops == 1) {
        m_outerIds.Append(0);
        return 0;
    }
    const std::uint32_t regions = m_regions.GetCount();
    for (std::uint32_t i = 0; i < regions; ++i) {
        const KvArrayOfStripes& region = m_regions[static_cast<int>(i)];
        const KvStripe* first = region.GetCount() ? region.GetStripe(0) : nullptr;
        if (!first || first->GetPointCount() == 0)
            continue;
        const KvUVPair p = first->GetUV()[0];
        bool inside = false;
        // If region 0 contains region 1 and region 2 lies apart, the ids become 0 and 2. As
        // before, only the first point of a region is tested.
        for (std::uint32_t j = 0; j < regions && !inside; ++j)
            inside = j != i && IsInsideStripeList(j, p);
        if (!inside)
            m_outerIds.Append(i);
    }
    return m_outerIds.IsEmpty() ? -1 : 0;
}

std::int32_t KvSolidFaceTessDataLClosed::GetOuterLoops(KvgArrayOfUInt& ids) const {
    ids = m_outerIds;
    return 0;
}

std::int32_t KvSolidFaceTessDataLClosed::FindOuterLoop() {
    SetOuterLoopIndex(kNoOuterLoop);
    const KvgArrayOfArrayOfStripes& loops = GetLoopStripeLists();
    if (loops.IsEmpty())
        return -1;
    if (loops.GetCount() == 1) {
        SetOuterLoopIndex(0);
        return 0;
    }
    KvgArrayOfUInt ids;
    (void)GetOuterLoops(ids);
    // Ids from an earlier search are used as they stand, so after a change to the regions
    // FindOuterLists has to be called first.
    if (ids.IsEmpty()) {
        if (FindOuterLists() != 0)
            return -1;
        (void)GetOuterLoops(ids);
    }
    const KvPoolOfPoints* pool = GetPoolOfPoints();
    KV_STRONG_ASSERT(pool);

    // The v range of the outer regions' points decides how close two v count as equal.
    double vLow = DBL_MAX, vHigh = -DBL_MAX;
    for (std::uint32_t id : ids) {
        const KvArrayOfStripes& region = m_regions[static_cast<int>(id)];
        for (std::uint32_t s = 0; s < region.GetCount(); ++s)
            for (const KvUVPair& uv : region.GetStripe(static_cast<int>(s))->GetUV()) {
                vLow = std::fmin(vLow, uv.v);
                vHigh = std::fmax(vHigh, uv.v);
            }
    }
    // For v from 0 to 10 this gives 0.0001, so the tolerance follows the parameter range of the
    // face.
    const double eps = (vHigh - vLow) / 100000.0;

    // The lowest point (then leftmost) of the outer regions.
    double bestU = DBL_MAX, bestV = DBL_MAX;
    int bestRegion = -1, bestStripe = -1, bestPoint = -1;
    for (std::uint32_t id : ids) {
        const KvArrayOfStripes& region = m_regions[static_cast<int>(id)];
        for (std::uint32_t s = 0; s < region.GetCount(); ++s) {
            const KvStripe* stripe = region.GetStripe(static_cast<int>(s));
            for (std::uint32_t k = 0; k < stripe->GetPointCount(); ++k) {
                KvStripePoint p;
                (void)stripe->GetPoint(static_cast<int>(k), p, *pool);
                const double u = p.u, v = p.v;
                // With eps 0.0001 and a best point of (5, 2), the point (3, 2.00005) takes over:
                // its v counts as equal and it lies further left.
                if (v < bestV - eps || (std::fabs(v - bestV) < eps && u < bestU)) {
                    bestU = u;
                    bestV = v;
                    bestRegion = static_cast<int>(id);
                    bestStripe = static_cast<int>(s);
                    bestPoint = static_cast<int>(k);
                }
            }
        }
    }
    if (bestRegion < 0)
        return -1;

    // From the lowest point along the region's chain: the first loop that holds one of its (u,v) is the outer one.
    const KvArrayOfStripes& region = m_regions[bestRegion];
    // The number of points limits the walk to one full lap of the region.
    std::uint64_t total = 0;
    for (std::uint32_t s = 0; s < region.GetCount(); ++s)
        total += region.GetStripe(static_cast<int>(s))->GetPointCount();
    int s = bestStripe, k = bestPoint;
    for (std::uint64_t visited = 0; visited < total; ++visited) {
        const KvUVPair p = region.GetStripe(s)->GetUV()[k];
        // A region point that occurs in no loop is passed over and the walk moves on. The
        // comparison has no tolerance, so the region must carry unchanged copies of the loop's
        // values; side lists are not searched.
        for (std::uint32_t l = 0; l < loops.GetCount(); ++l) {
            const KvArrayOfStripes& loop = loops[static_cast<int>(l)];
            for (std::uint32_t t = 0; t < loop.GetCount(); ++t)
                for (const KvUVPair& q : loop.GetStripe(static_cast<int>(t))->GetUV())
                    if (q.u == p.u && q.v == p.v) {
                        SetOuterLoopIndex(static_cast<std::uint16_t>(l));
                        return 0;
                    }
        }
        // The next point of the chain: along the stripe, then the next stripe's first, cyclically.
        ++k;
        // A loop rather than a single test, so that empty stripes are skipped: with 3, 0 and 2
        // points, the last point of stripe 0 is followed by the first of stripe 2. It ends because
        // the starting stripe has points.
        while (k >= static_cast<int>(region.GetStripe(s)->GetPointCount())) {
            k = 0;
            s = (s + 1) % static_cast<int>(region.GetCount());
        }
    }
    // The index still holds kNoOuterLoop, set at the start.
    return -1;
}
