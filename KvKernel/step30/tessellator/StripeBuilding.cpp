/*
 * Turns (u,v) segments into stripe points that share 3D positions through pool indices, closes the
 * loop the stripes form and measures the polygon it encloses. AppendSurfaceSegmentToStripe fills
 * the stripes, with usedIndices and lastIndex carrying the sharing from one call to the next.
 * JoinStripeListGaps then unifies the end points and puts the (u,v) points of wider gaps into side
 * lists. ComputeStripeListOrientation reads side lists and points as one polygon; it drops the
 * last entry of each list and so relies on the next list starting there. The edges it can emit are
 * the records CheckSegmentsForCrossing sweeps.
 */
#include "KvKernel/step30/tessellator/StripeBuilding.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvTessAlloc.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"

#include <cmath>

namespace {

// The cube around the tessellation box that every sampled point must lie in.
constexpr double kPlausibilityFactor = 10000.0;
// Per coordinate, in 3D: points this close share a pool point.
constexpr double kPointTolerance = 1e-6;

// Keeps offsets and (u,v) pairs in step, one of each per point. The index is also left in the
// sample, where the following sample and the final lastIndex read it.
void AppendIndexed(KvStripe& stripe, KvTessSample& sample, std::uint32_t index) {
    sample.poolOffset = index;
    stripe.GetOffsets().Append(index);
    stripe.GetUV().Append(KvUVPair{static_cast<float>(sample.u), static_cast<float>(sample.v)});
}

// Clears any index left in the sample before AddSample, then records the new one so that later
// points, also of later calls, can find it.
std::uint32_t AppendPooled(KvStripe& stripe, KvTessSample& sample, KvPoolOfPoints& pool, KvgArrayOfUInt& usedIndices) {
    sample.poolOffset = kKvNoPoolOffset;
    const std::uint32_t index = KvStripe::AddSample(sample, stripe, pool);
    usedIndices.Append(index);
    return index;
}

} // namespace

int AppendSurfaceSegmentToStripe(const KvgSurface& surface, const KvUVPair& from, const KvUVPair& to,
                                 const KvGraphicParameters& parameters, KvgArrayOfUInt& usedIndices, KvStripe& stripe,
                                 KvPoolOfPoints& pool, std::uint32_t& lastIndex) {
    KvgArrayOfTessSample& samples = GetTessAlloc()->GetSampleArray();
    samples.Reset();
    // The test for an empty array also protects the access to sample n - 1 at the end.
    if (SampleSurfaceSegment(&surface, nullptr, from, to, parameters, samples) != 0 || samples.IsEmpty())
        return -1;
    const std::uint32_t n = samples.GetCount();
    stripe.SetPointCapacity(stripe.GetPointCount() + n);

    KvBoundingBox cube;
    KvBoundingBox::MakeCube(cube, *GetTessellationBoundingBox(), kPlausibilityFactor);
    for (std::uint32_t k = 0; k < n; ++k) {
        KvTessSample& sample = samples[static_cast<int>(k)];
        // Tested before the sample reaches the stripe or the pool, so an implausible point enters
        // neither. lastIndex keeps its incoming value on this exit.
        if (!KvBoundingBox::Contains(cube, sample.point))
            return -1;
        std::uint32_t index = 0;
        // The first sample continues the preceding segment and takes its index without comparing
        // positions. Of the remaining tests the cheap one against the previous sample comes first;
        // the search through the used indices is linear.
        if (k == 0 && lastIndex != kKvNoPoolOffset) {
            AppendIndexed(stripe, sample, lastIndex);
        } else if (k > 0 && IsSamePoint(sample.point, samples[static_cast<int>(k - 1)].point)) {
            AppendIndexed(stripe, sample, samples[static_cast<int>(k - 1)].poolOffset);
        } else if (FindPointAmongIndices(usedIndices, pool, sample.point, index)) {
            AppendIndexed(stripe, sample, index);
        } else {
            AppendPooled(stripe, sample, pool, usedIndices);
        }
    }
    lastIndex = samples[static_cast<int>(n - 1)].poolOffset;
    return 0;
}

bool FindPointAmongIndices(const KvgArrayOfUInt& usedIndices, const KvPoolOfPoints& pool, const KvgVector3d& point,
                           std::uint32_t& index) {
    const KvgArrayOfFloat& coordinates = pool.GetCoordinates();
    for (std::uint32_t i = 0; i < usedIndices.GetCount(); ++i) {
        index = usedIndices[static_cast<int>(i)];
        // The index is the offset of the x coordinate in the flat array, not a point number: index
        // 6 stands for the coordinates 6, 7 and 8.
        const int at = static_cast<int>(index);
        if (std::fabs(point.x - double(coordinates[at])) <= kPointTolerance &&
            std::fabs(point.y - double(coordinates[at + 1])) <= kPointTolerance &&
            std::fabs(point.z - double(coordinates[at + 2])) <= kPointTolerance)
            return true;
    }
    return false;
}

namespace {

// Samples the (u,v) gap from..to on the face's surface within its domain into the stripe's side list.
void SampleGapIntoSide(const KvFace& face, const KvGraphicParameters& parameters, const KvUVPair& from,
                       const KvUVPair& to, KvStripe& stripe, bool leading) {
    // Without a surface, a domain or a successful sampling the side list stays as it was. The
    // samples go into a local array, so the session's scratch array is left alone.
    const KvgSurface* surface = face.GetSurface();
    KvgBox2d domain;
    if (!surface || face.GetUVDomain(domain) != 0)
        return;
    KvgArrayOfTessSample samples;
    if (SampleSurfaceSegment(surface, &domain, from, to, parameters, samples) != 0)
        return;
    for (const KvTessSample& s : samples)
        stripe.AppendToSide(KvUVPair{static_cast<float>(s.u), static_cast<float>(s.v)}, leading);
}

// One coordinate is enough: a difference of 0.1 in u counts as a gap even when v agrees.
bool Differs(const KvUVPair& a, const KvUVPair& b) {
    static const double gap = 1e-6;
    return std::fabs(double(a.u) - double(b.u)) >= gap || std::fabs(double(a.v) - double(b.v)) >= gap;
}

} // namespace

void JoinStripeListGaps(KvArrayOfStripes& list, const KvFace& face, const KvGraphicParameters& parameters, double,
                        KvPoolOfPoints&) {
    const std::uint32_t m = list.GetCount();
    if (m == 0)
        return;
    std::uint32_t startIndex = 0;
    KvUVPair startUV;
    std::uint32_t previousIndex = 0;
    KvUVPair previousEnd;
    // Walks the stripes with the end of the previous one at hand. Each stripe needs at least one
    // point, since its first and last entries are read unconditionally.
    for (std::uint32_t j = 0; j < m; ++j) {
        KvStripe* stripe = list.GetStripe(static_cast<int>(j));
        KV_STRONG_ASSERT(stripe);
        KvgArrayOfUInt& offsets = stripe->GetOffsets();
        KvgArrayOfUVPair& uv = stripe->GetUV();
        KvUVPair first = uv[0];
        if (j == 0) {
            startIndex = offsets[0];
            startUV = first;
        } else {
            // After an end at u = 0.5, a start at 0.5000005 is overwritten with the end, while a
            // start at 0.6 keeps its value and the way between goes into the leading side list.
            if (Differs(first, previousEnd))
                SampleGapIntoSide(face, parameters, previousEnd, first, *stripe, true);
            else
                first = previousEnd;
            // The index is shared even across a (u,v) gap: two parameter pairs, as on both sides
            // of a seam, can stand for one 3D point.
            offsets[0] = previousIndex;
            uv[0] = first;
        }
        // Read after the first entry was rewritten, so a stripe of a single point passes the
        // joined values on.
        const int last = static_cast<int>(stripe->GetPointCount()) - 1;
        previousEnd = uv[last];
        previousIndex = offsets[last];
    }

    // Closes the loop in the same way; with a single stripe its own last point is joined to its
    // first.
    KvStripe* stripe = list.GetStripe(static_cast<int>(m - 1));
    const int last = static_cast<int>(stripe->GetPointCount()) - 1;
    KvUVPair lastUV = stripe->GetUV()[last];
    if (Differs(lastUV, startUV))
        SampleGapIntoSide(face, parameters, lastUV, startUV, *stripe, false);
    else
        lastUV = startUV;
    stripe->GetOffsets()[last] = startIndex;
    stripe->GetUV()[last] = lastUV;
}

namespace {

// Every entry but the last; a list of fewer than two entries adds nothing.
void AppendAllButLast(KvgArrayOfUVPair& polygon, const KvgArrayOfUVPair& entries) {
    // The last entry is the first of the following list, so keeping it would double the point.
    // Writing i + 1 < count avoids the unsigned wrap of count - 1 on an empty list.
    for (std::uint32_t i = 0; i + 1 < entries.GetCount(); ++i)
        polygon.Append(entries[static_cast<int>(i)]);
}

} // namespace

int ComputeStripeListOrientation(const KvArrayOfStripes& list, const KvFace*, std::uint8_t& orientation,
                                 KvgListOfIntersect* segmentOwner, double* area) {
    KvgArrayOfUVPair polygon;
    for (std::uint32_t j = 0; j < list.GetCount(); ++j) {
        const KvStripe* stripe = list.GetStripe(static_cast<int>(j));
        KV_STRONG_ASSERT(stripe);
        AppendAllButLast(polygon, stripe->GetSide(true));
        AppendAllButLast(polygon, stripe->GetUV());
        AppendAllButLast(polygon, stripe->GetSide(false));
    }
    const std::uint32_t m = polygon.GetCount();
    if (segmentOwner) {
        KvgArrayOfSegment& segments = segmentOwner->GetSegments();
        for (std::uint32_t i = 0; i < m; ++i) {
            // The edge at i runs from point i - 1 to point i, so the first one emitted is the
            // closing edge from the last point.
            const KvUVPair& a = polygon[static_cast<int>(i == 0 ? m - 1 : i - 1)];
            const KvUVPair& b = polygon[static_cast<int>(i)];
            CSegment record;
            record.id = segments.GetCount() - 1u;
            record.start = KvgVector2d{a.u, a.v};
            record.end = KvgVector2d{b.u, b.v};
            AppendSegmentRecord(segments, record);
        }
    }
    // S = minus twice the signed area, with the midpoints taken in float as the stripes hold them.
    double s = 0.0;
    if (m > 0) {
        // Coordinates are taken relative to the first point, which keeps the products small for a
        // polygon far from the origin.
        const KvUVPair p0 = polygon[0];
        for (std::uint32_t i = 0; i < m; ++i) {
            const KvUVPair& p = polygon[static_cast<int>(i)];
            const KvUVPair& q = polygon[static_cast<int>(i + 1 == m ? 0 : i + 1)];
            const float au = p.u - p0.u;
            const float av = p.v - p0.v;
            const float bu = q.u - p0.u;
            const float bv = q.v - p0.v;
            const float mu = (p.u + q.u) * 0.5f - p0.u;
            const float mv = (p.v + q.v) * 0.5f - p0.v;
            // With the midpoint in place each term reduces to av * bu - au * bv. The unit square
            // (0,0), (1,0), (1,1), (0,1) gives 0 - 1 - 1 + 0 = -2, which is minus twice its area,
            // and so orientation 1.
            s += (double(av) * mu - double(au) * mv) + (double(bu) * mv - double(bv) * mu);
        }
    }
    // The area is handed out before the zero test, so the caller gets it also when the answer is
    // -1.
    if (area)
        *area = s;
    if (s == 0.0)
        return -1;
    orientation = s < 0.0 ? 1 : 0;
    return 0;
}
