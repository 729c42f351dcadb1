/*
 * Turns a face into stripes in its (u,v) domain, chiefly a face whose domain closes in u or v. A
 * face open in both directions goes to the ordinary stripe builder. Otherwise each loop is
 * discretised into its own stripe list, and the lists then take one of three ways: regions built
 * around loops that close through a period, the domain rectangle as outer boundary with the loops
 * inside it, or the loop stripes as they are. Face and tessellation settle on an outer loop index
 * in each case. Kernel assertions and allocation failures end as -1 at the public entry.
 */
#include "KvKernel/step30/tessellator/ClosedFaceStripes.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvOuterLoop.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessDataLClosed.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/tessellator/ClosedLoopRegions.h"
#include "KvKernel/step30/tessellator/KvFaceStripePaths.h"
#include "KvKernel/step30/tessellator/LoopDiscretisation.h"
#include "KvKernel/step30/tessellator/StripeBuilding.h"

#include <algorithm>
#include <vector>

namespace {

// Twice the signed area of the triangle (origin, a, b), positive when b lies counter-clockwise of
// a. The factors are widened before multiplying, so the small differences summed over a loop are
// not lost to float rounding.
double Cross(const KvUVPair& a, const KvUVPair& b) {
    return double(a.u) * double(b.v) - double(a.v) * double(b.u);
}

// The surfaces whose closed faces may have no loop on the periodic side: the domain boundary then bounds them.
bool TakesFullDomain(const KvgSurface& surface) {
    if (surface.IsKindOf(KvgSphere::kClassId) || surface.IsKindOf(KvgTorus::kClassId) ||
        surface.IsKindOf(KvgBSplineSurface::kClassId))
        return true;
    // A cylinder or cone is turned down even where it counts as a surface of revolution.
    return surface.IsKindOf(KvgSurfOfRevolution::kClassId) && !surface.IsKindOf(KvgCylinder::kClassId) &&
           !surface.IsKindOf(KvgCone::kClassId);
}

// Every coedge's edge used twice within the loop: a loop made of seam edges only.
bool IsSeamEdgeLoop(const KvLoop& loop) {
    std::vector<const void*> edges;
    for (std::uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i)
        edges.push_back(loop.GetCoEdge(i)->GetEdge());
    // Sorting brings the uses of an edge together: A B A B becomes A A B B, which gives two equal
    // neighbours, and 2 * 2 matches the four co-edges.
    std::sort(edges.begin(), edges.end());
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < edges.size(); ++i)
        if (edges[i] == edges[i - 1])
            ++pairs;
    return edges.size() % 2 == 0 && 2 * pairs == edges.size();
}

// Stores the new tessellation in every record of this run made on the face's own surface, so that the other face
// of each edge repairs its junctions in the stripes it holds.
void ShareFaceTessellation(const KvFace& face, std::uint32_t loops, KvGraphicParameters& parameters,
                           KvSolidFaceTessData& tessellation) {
    auto* map = static_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
    if (!map)
        return;
    // A record holds its surface as an integer address. One made on the surface of another face
    // differs here and keeps what it has.
    const auto surface = reinterpret_cast<std::uintptr_t>(face.GetSurface());
    for (std::uint32_t l = 0; l < loops && l < face.GetLoopCount(); ++l) {
        const KvLoop* loop = face.GetLoop(l);
        for (std::uint32_t i = 0; loop && i < loop->GetCoEdgeCount(); ++i) {
            const KvEdge* edge = loop->GetCoEdge(i)->GetEdge();
            std::uint8_t found = 0;
            KvEdgeTessellationRecord* record = edge ? map->FindEdgeSamples(edge, found) : nullptr;
            if (record && record->value == surface)
                map->SetEdgeFaceTessData(edge, &tessellation);
        }
    }
}

// The loop lists with stripes, their orientation flags and (when given) their distinct-point lists, in loop order.
void StoreLoopLists(KvSolidFaceTessData& tessellation, const KvFace& face, const KvgArrayOfArrayOfStripes& all,
                    const KvgArrayOfArrayOfStripes* distinct) {
    for (std::uint32_t i = 0; i < all.GetCount(); ++i) {
        // Loops without stripes are left out of all lists alike, so the stored lists stay parallel
        // to each other but not to the face: with loop 1 of three empty, loop 2 is stored at
        // position 1.
        if (all[int(i)].GetCount() == 0)
            continue;
        tessellation.GetLoopStripeLists().Append(all[int(i)]);
        tessellation.GetLoopBytes().Append(face.GetLoop(i)->GetOrientationWithSurface() == 1 ? 1 : 0);
        if (distinct && i < distinct->GetCount())
            tessellation.GetStripeList(0).Append((*distinct)[int(i)]);
    }
}

// The face and its tessellation agree on the outer loop.
std::int32_t AgreeOuterLoop(KvFace& face, KvSolidFaceTessData& tessellation) {
    // An index already on the face wins. Otherwise the tessellation searches for one, and the face
    // receives it only if the search succeeds.
    if (face.GetOuterLoopIndex() != KvSolidFaceTessData::kNoOuterLoop) {
        tessellation.SetOuterLoopIndex(face.GetOuterLoopIndex());
        return 0;
    }
    const std::int32_t status = tessellation.FindOuterLoop();
    if (status == 0)
        face.SetOuterLoopIndex(tessellation.GetOuterLoopIndex());
    return status;
}

// Returns 0 on success, else -1 or the status of the step that failed. The record is assigned
// before the later steps run, so it can be set even when the result is a failure.
std::int32_t TessellateFace(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t faceIndex,
                            KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                            KvHandleT<KvSolidFaceTessData>& record, KvBrepData* body) {
    KvgSurface* surface = face.GetSurface();
    if (!surface || !context)
        return -1;
    KvgBox2d box;
    if (face.GetUVDomain(box) != 0)
        return -1;
    const double contextTolerance = context->GetTolerance();
    const double t = std::max(face.GetTolerance(), contextTolerance);
    // Closure is tested with the context tolerance alone; the larger t serves the region building
    // and gap joining further down.
    const bool closedU = IsFaceDomainClosed(*surface, box, true, contextTolerance);
    const bool closedV = IsFaceDomainClosed(*surface, box, false, contextTolerance);

    if (!closedU && !closedV) {
        if (!body)
            return -1;
        const std::int32_t status =
            BuildFaceStripeTessData(face, context, shell, faceIndex, pool, parameters, record, *body);
        if (status != 0)
            return status;
        if (!record)
            return -1;
        // Unlike on the closed paths, a failed search is no error here: the face takes whatever
        // index the record then holds.
        if (face.GetOuterLoopIndex() == KvSolidFaceTessData::kNoOuterLoop) {
            (void)record->FindOuterLoop();
            face.SetOuterLoopIndex(record->GetOuterLoopIndex());
            return 0;
        }
        record->SetOuterLoopIndex(face.GetOuterLoopIndex());
        return 0;
    }

    // The loop pass: vertex loops wait until every loop turns out to be one.
    const std::uint32_t n = face.GetLoopCount();
    // Loops skipped in the pass below never write their flag, so each one starts at 0.
    KvgArrayOfByte closes;
    closes.Resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        closes[int(i)] = 0;
    KvgArrayOfArrayOfStripes all, distinct;
    all.Resize(n);
    distinct.Resize(n);
    std::vector<std::uint32_t> vertexLoops;
    std::int32_t computedOuter = -1;
    bool someCloses = false, allVertex = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        KvLoop* loop = face.GetLoop(i);
        KV_STRONG_ASSERT(loop);
        if (!allVertex && loop->IsVertexLoop()) {
            vertexLoops.push_back(i);
            // When the last loop also proves to be a vertex loop, the pass restarts and
            // discretises them all. i wraps to 0xFFFFFFFF and the loop's increment brings it back
            // to 0; allVertex prevents a second restart.
            if (vertexLoops.size() == n) {
                vertexLoops.clear();
                allVertex = true;
                i = std::uint32_t(-1);
            }
            continue;
        }
        // The computed outer loop gets no stripes, and the lists shrink to n - 1. Its place is
        // therefore at the end: a later loop with index n - 1 that needs discretising would find
        // no slot and fail the assertion below.
        if (loop->IsKindOf(KvOuterLoop::kClassId)) {
            all.Resize(n - 1);
            distinct.Resize(n - 1);
            computedOuter = std::int32_t(i);
            continue;
        }
        // 2 stands for undecided: if the call leaves it so, the loop keeps the orientation it had.
        std::uint8_t orientation = 2;
        KV_STRONG_ASSERT(i < all.GetCount());
        const std::int32_t status = loop->Discretise(context, surface, faceIndex, box, &pool, parameters, all[int(i)],
                                                     distinct[int(i)], closes[int(i)], orientation);
        if (orientation != 2)
            loop->SetOrientationWithSurface(orientation);
        if (status != 0)
            return status;
        if (closes[int(i)])
            someCloses = true;
    }

    if (someCloses) {
        auto* closed = new KvSolidFaceTessDataLClosed(&pool, 1, KvSolidFaceTessData::kNoOuterLoop, 0xFFFF);
        record = KvHandleT<KvSolidFaceTessData>(closed);
        ShareFaceTessellation(face, all.GetCount(), parameters, *closed);
        // The lists are short only when the face has a computed outer loop, which is not combined
        // with loops closing through a period.
        if (all.GetCount() < n)
            return -1;
        StoreLoopLists(*closed, face, all, &distinct);
        // The flags follow the stored lists: loops without stripes (vertex loops, empty ones) have none.
        KvgArrayOfByte flags;
        for (std::uint32_t i = 0; i < all.GetCount(); ++i)
            if (all[int(i)].GetCount() != 0)
                flags.Append(closes[int(i)]);
        const std::int32_t status = BuildClosedLoopRegions(*closed, face, box, closedU, closedV, parameters, t, flags);
        if (status != 0)
            return status;
        return AgreeOuterLoop(face, *closed);
    }

    // No loop closes through a period: does a loop bound the face on its periodic side?
    bool fullDomain = vertexLoops.size() < all.GetCount() && TakesFullDomain(*surface) && (closedU || closedV);
    if (fullDomain) {
        std::uint32_t failures = 0;
        const KvLoop* failed = nullptr;
        for (std::uint32_t i = 0; i < all.GetCount(); ++i) {
            if (std::find(vertexLoops.begin(), vertexLoops.end(), i) != vertexLoops.end())
                continue;
            if (std::int32_t(i) == computedOuter) {
                all[int(i)] = KvArrayOfStripes();
                continue;
            }
            // A failure is a loop that runs the way an outer boundary does. Such a loop already
            // bounds the face, and the domain rectangle must not be put around it.
            if (all[int(i)].GetCount() != 0 &&
                !CheckStripeListOrientation(all[int(i)], face.GetLoop(i)->GetOrientationWithSurface() == 1)) {
                ++failures;
                failed = face.GetLoop(i);
            }
        }
        // On a sphere one such loop is tolerated if it consists of seam edges, since it then
        // merely traces the border of the domain.
        fullDomain = failures == 0 ||
                     (failures == 1 && surface->IsKindOf(KvgSphere::kClassId) && failed && IsSeamEdgeLoop(*failed));
    }
    if (fullDomain) {
        auto* closed = new KvSolidFaceTessDataLClosed(&pool, 1, KvSolidFaceTessData::kNoOuterLoop, 0xFFFF);
        record = KvHandleT<KvSolidFaceTessData>(closed);
        std::uint16_t outer = std::uint16_t(computedOuter);
        if (computedOuter < 0) {
            if (face.BuildOuterLoop() != 0)
                return -1;
            // The built outer loop is numbered after the n existing ones.
            outer = std::uint16_t(n);
            face.SetOuterLoopIndex(outer);
        }
        closed->SetOuterLoopIndex(outer);
        // Empty lists are kept here, unlike in StoreLoopLists, so a list's position equals its
        // loop index. With n = 2 and no computed outer loop, the lists sit at 0 and 1 and the
        // outer index is 2.
        for (std::uint32_t i = 0; i < all.GetCount(); ++i) {
            closed->GetLoopStripeLists().Append(all[int(i)]);
            closed->GetLoopBytes().Append(face.GetLoop(i)->GetOrientationWithSurface() == 1 ? 1 : 0);
        }
        return BuildDomainBoundaryStripe(*closed, all, face, parameters);
    }

    // The plain path: the loop stripes as they are.
    auto* plain = new KvSolidFaceTessData(&pool, 1, KvSolidFaceTessData::kNoOuterLoop, 0xFFFF);
    record = KvHandleT<KvSolidFaceTessData>(plain);
    // Gaps are closed before the lists are stored, so that the tessellation receives the joined
    // stripes.
    for (KvArrayOfStripes& list : all)
        if (list.GetCount() != 0)
            JoinStripeListGaps(list, face, parameters, t, pool);
    ShareFaceTessellation(face, all.GetCount(), parameters, *plain);
    StoreLoopLists(*plain, face, all, nullptr);
    return AgreeOuterLoop(face, *plain);
}

} // namespace

std::int32_t TessellateClosedFaceInStripes(KvFace& face, KvTopoContext* context, KvShell& shell,
                                           std::uint32_t faceIndex, KvPoolOfPoints& pool,
                                           KvGraphicParameters& parameters, KvHandleT<KvSolidFaceTessData>& record,
                                           KvBrepData* body) {
    // A kernel assertion or allocation failure below drops this face only.
    try {
        // Other exception types pass through. After -1 the record may hold a partly filled
        // tessellation, so go by the status.
        return TessellateFace(face, context, shell, faceIndex, pool, parameters, record, body);
    } catch (const KvStrongAssertFailed&) {
        return -1;
    } catch (const KvgMallocException&) {
        return -1;
    }
}

// Sums the cross products along the stripes as one closed polygon, which gives twice its signed
// area, and compares the sign with the orientation. True means the loop runs as a hole does, not
// as an outer boundary.
bool CheckStripeListOrientation(const KvArrayOfStripes& list, bool orientedWithSurface) {
    double sum = 0.0;
    const std::uint32_t n = list.GetCount();
    KvUVPair previous;
    // The polygon closes from its last point to its first, so the walk starts at the end of the
    // last stripe that has points.
    for (std::uint32_t s = n; s-- > 0;) {
        const KvStripe* stripe = list.GetStripe(int(s));
        if (stripe && stripe->GetPointCount() != 0) {
            previous = stripe->GetUV()[int(stripe->GetPointCount() - 1)];
            break;
        }
    }
    for (std::uint32_t s = 0; s < n; ++s) {
        const KvStripe* stripe = list.GetStripe(int(s));
        if (!stripe || stripe->GetPointCount() < 2)
            continue;
        const KvgArrayOfUVPair& uv = stripe->GetUV();
        // Bridges from the previous stripe; the term is 0 when this one starts exactly where that
        // one ended.
        sum += Cross(previous, uv[0]);
        for (std::uint32_t j = 0; j + 1 < uv.GetCount(); ++j)
            sum += Cross(uv[int(j)], uv[int(j + 1)]);
        previous = uv[int(uv.GetCount() - 1)];
    }
    // The unit square (0,0), (1,0), (1,1), (0,1) runs counter-clockwise and sums to 2: false if
    // oriented with the surface, true if not. A sum of 0, as from an empty list, is true only for
    // a loop not oriented with the surface.
    return orientedWithSurface ? sum < 0.0 : sum >= 0.0;
}

std::int32_t BuildDomainBoundaryStripe(KvSolidFaceTessDataLClosed& tessellation,
                                       const KvgArrayOfArrayOfStripes& loopLists, const KvFace& face,
                                       const KvGraphicParameters& parameters) {
    KvgBox2d box;
    const KvgSurface* surface = face.GetSurface();
    KvPoolOfPoints* pool = tessellation.GetPoolOfPoints();
    if (!surface || !pool || face.GetUVDomain(box) != 0)
        return -1;
    // Counter-clockwise from the lower left, hence opposite in sense to a loop oriented with the
    // surface that passed CheckStripeListOrientation.
    const KvUVPair corners[4] = {{float(box.uMin), float(box.vMin)},
                                 {float(box.uMax), float(box.vMin)},
                                 {float(box.uMax), float(box.vMax)},
                                 {float(box.uMin), float(box.vMax)}};
    KvHandleT<KvStripe> stripe(new KvStripe);
    KvgArrayOfUInt used;
    std::uint32_t last = 0xFFFFFFFFu;
    // The fourth side wraps to corner 0 and closes the rectangle. A side that fails leaves the
    // regions untouched.
    for (int side = 0; side < 4; ++side)
        if (AppendSurfaceSegmentToStripe(*surface, corners[side], corners[(side + 1) % 4], parameters, used, *stripe,
                                         *pool, last) != 0)
            return -1;
    KvArrayOfStripes outer;
    outer.Append(stripe.Get());
    tessellation.GetRegions().Append(outer);
    // The id is taken before the loop lists are added, while the rectangle is still the last
    // region. Starting from no regions, the rectangle is 0 and the loops follow from 1.
    tessellation.GetOuterIds().Append(tessellation.GetRegions().GetCount() - 1);
    for (const KvArrayOfStripes& list : loopLists)
        tessellation.GetRegions().Append(list);
    return 0;
}
