/*
 * Produces stripes for faces, or parts of faces, that have no ordinary edges to follow. One
 * function walks the domain rectangle side by side, samples each side and turns the samples into
 * pool points, letting a side begin on the pool point where the previous one ended. The other adds
 * a stripe for each vertex loop at a singular point, where a whole parameter line shrinks to one
 * 3D point. In both, a stripe may name the same pool point several times with different (u,v)
 * values.
 */
#include "KvKernel/step30/tessellator/KvWholeFaceDomain.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/tessellator/KvSamplerScratch.h"
#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"

bool PointsDiffer(const KvgVector3d& p, const KvgVector3d& q) {
    return float(p.x) != float(q.x) || float(p.y) != float(q.y) || float(p.z) != float(q.z);
}

std::int32_t TessellateWholeFaceDomain(const KvgSurface& surface, std::uint32_t faceIndex, std::uint8_t sameSense,
                                       const KvGraphicParameters& parameters, KvArrayOfTessData& array,
                                       KvPoolOfPoints& pool) {
    KvgArrayOfHandle& entries = array.GetTessData();
    // The record stays local until the sides are done and enters the array at the very end, so a
    // failure leaves an empty entry instead of a half-filled record.
    KvHandleT<KvSolidFaceTessData> record(new KvSolidFaceTessData(&pool, 1, KvSolidFaceTessData::kNoOuterLoop, 0xFFFF));
    record->SetOuterLoopIndex(0);
    KvgBox2d domain;
    auto fail = [&]() {
        entries[int(faceIndex)] = KvHandle();
        return std::int32_t(-1);
    };
    // An empty domain has no sides to sample.
    if (surface.GetDomain(domain) != 0 || domain.IsEmpty())
        return fail();
    // The fifth corner repeats the first, so side i runs from corner i to corner i + 1 without a
    // wrap-around case.
    const KvUVPair corners[5] = {{float(domain.uMin), float(domain.vMin)},
                                 {float(domain.uMax), float(domain.vMin)},
                                 {float(domain.uMax), float(domain.vMax)},
                                 {float(domain.uMin), float(domain.vMax)},
                                 {float(domain.uMin), float(domain.vMin)}};
    KvArrayOfStripes sides;
    // This scratch array is refilled for each side, so the offset of the shared corner has to be
    // carried over in a separate variable.
    KvgArrayOfTessSample& samples = GetSamplerScratch().domainSide;
    std::uint32_t previousLast = kKvNoPoolOffset;
    for (int side = 0; side < 4; ++side) {
        if (SampleSurfaceSegment(&surface, nullptr, corners[side], corners[side + 1], parameters, samples) != 0 ||
            samples.GetCount() < 2)
            return fail();
        KvHandleT<KvStripe> stripe(new KvStripe);
        const int n = static_cast<int>(samples.GetCount());
        stripe->ReservePoints(std::uint32_t(n));
        // The corner where the previous side ended is that side's last point.
        if (side > 0)
            samples[0].poolOffset = previousLast;
        // This must be read before the sample is added, because adding assigns the offset. A
        // corner taken over from the previous side has already extended the bounding box.
        const bool fresh = samples[0].poolOffset == kKvNoPoolOffset;
        KvStripe::AddSample(samples[0], *stripe, pool);
        if (fresh)
            ExtendTessellationBoundingBox(samples[0].point);
        KvgVector3d lastAdded = samples[0].point;
        std::uint32_t lastIndex = samples[0].poolOffset;
        for (int i = 1; i < n - 1; ++i) {
            // The comparison is with the last point added, not with the sample before, so a slow
            // drift is kept as soon as it shows in float.
            if (!PointsDiffer(samples[i].point, lastAdded))
                continue;
            lastIndex = KvStripe::AddSample(samples[i], *stripe, pool);
            ExtendTessellationBoundingBox(samples[i].point);
            lastAdded = samples[i].point;
        }
        KvTessSample& end = samples[n - 1];
        if (PointsDiffer(end.point, lastAdded)) {
            lastIndex = KvStripe::AddSample(end, *stripe, pool);
            ExtendTessellationBoundingBox(end.point);
        } else {
            // A collapsed side keeps its (u,v) chain up to the corner on the point it collapsed to.
            end.poolOffset = lastIndex;
            KvStripe::AddSample(end, *stripe, pool);
        }
        // For a collapsed side this is the point it collapsed to, so the next side starts on that
        // same pool point.
        previousLast = lastIndex;
        if (stripe->GetPointCount() > 0) {
            stripe->SetKind(1);
            sides.Append(stripe.Get());
        }
    }
    if (sides.GetCount() > 0) {
        // All four sides form one loop: one stripe list and one loop byte are appended together.
        record->GetStripeArrayList().Append(sides);
        record->GetLoopBytes().Append(1);
        record->SetFlag(sameSense);
    }
    entries[int(faceIndex)] = KvHandle(record.Get());
    return 0;
}

// Loops are handled independently: whatever prevents a stripe for one of them skips that loop and
// leaves the record as it was.
void AddVertexLoopStripes(KvSolidFaceTessData& record, const KvFace& face) {
    const KvgSurface* surface = face.GetSurface();
    KvPoolOfPoints* pool = record.GetPoolOfPoints();
    if (!surface || !pool)
        return;
    KvgBox2d domain;
    if (surface->GetDomain(domain) != 0)
        return;
    KvgArrayOfVector2d solutions;
    for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
        const KvLoop* loop = face.GetLoop(l);
        if (!loop || !loop->IsVertexLoop())
            continue;
        KvHandleT<KvVertex> vertex;
        loop->GetCoEdge(0)->GetEdgeStartVertex(vertex);
        if (!vertex)
            continue;
        KvgVector3d point;
        vertex->GetPoint(point);
        if (ProjectPointOnSurfaceUV(*surface, point, 1e-8, nullptr, solutions, 0) != 0 || solutions.GetCount() == 0)
            continue;
        // Only the first projection solution is used. At a singular point, the coordinate along
        // the collapsed line is arbitrary, and the stripe below replaces it with both domain
        // bounds.
        const KvgVector2d uv = solutions[0];
        bool alongU = false;
        bool singular = false;
        if (surface->GetSingularity(uv, 1e-8, alongU, singular) != 0 || !singular)
            continue;
        // The point comes from the surface rather than from the vertex, which may lie up to the
        // projection tolerance away.
        KvgVector3d pole;
        if (surface->Evaluate(uv, pole) != 0)
            continue;
        const std::uint32_t index = pool->AddPoint(pole);
        KvHandleT<KvStripe> stripe(new KvStripe);
        // Both entries name one pool point and differ only in (u,v). With u from 0 to 6 and a
        // singular line at v = 1.5, they are (0, 1.5) and (6, 1.5).
        stripe->GetOffsets().Append(index);
        stripe->GetOffsets().Append(index);
        if (alongU) {
            stripe->GetUV().Append(KvUVPair{float(domain.uMin), float(uv.y)});
            stripe->GetUV().Append(KvUVPair{float(domain.uMax), float(uv.y)});
        } else {
            stripe->GetUV().Append(KvUVPair{float(uv.x), float(domain.vMin)});
            stripe->GetUV().Append(KvUVPair{float(uv.x), float(domain.vMax)});
        }
        KvArrayOfStripes list;
        list.Append(stripe.Get());
        record.GetStripeArrayList().Append(list);
        record.GetLoopBytes().Append(1);
    }
}
