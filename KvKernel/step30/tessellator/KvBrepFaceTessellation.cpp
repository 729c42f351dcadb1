/*
 * Runs up to three passes over a body's faces, each switched on by a bit of the mode bits:
 * sampling into stripes, interior lines, iso lines. TessellateBrepFaces walks connexes, shells and
 * faces under one running index, which is also the index of the face's entry, and
 * TessellateBodyFace picks the sampling path for a single face and stores its record. The points
 * of the faces go into one pool, whose fill level after the first and second pass is kept in it so
 * that a later run can cut it back and repeat the line passes alone. The edge map held by the
 * parameters and the tessellation bounding box are state shared with the sampling routines, so the
 * box is reset before a face and read right after it. A face that fails in a pass loses its whole
 * entry and is skipped by the passes that follow.
 */
#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/tessellator/KvFaceStripePaths.h"
#include "KvKernel/step30/tessellator/KvWholeFaceDomain.h"

#include <algorithm>
#include <limits>

namespace {

// A pool mark with this value counts as not set; a rerun that needs it throws.
constexpr std::uint32_t kNoMark = 0xFFFFFFFFu;
// The pool is reserved for 100 points a face, never beyond this many floats.
constexpr std::uint64_t kPoolReservationCap = 0x1000000u;

// The cast is unchecked, so whatever the parameters hold as edge map must be a
// KvEdgeTessellationMap. Null comes back as null, which callers test.
KvEdgeTessellationMap* GetEdgeMap(KvGraphicParameters& parameters) {
    return static_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
}

void ResetTessellationBox() {
    GetTessellationBoundingBox()->Reset();
}

void AddTessellationBox(KvTessData& record) {
    const KvBoundingBox* box = GetTessellationBoundingBox();
    // A box that is still invalid since its reset leaves the record's sphere as it was.
    if (box->IsValid())
        record.GetBoundingSphere().AddBox(*box);
}

// The line-style index, behaviour and identifiers of the face's name record.
void CopyNameFields(const KvFace& face, KvSolidFaceTessData& record) {
    // A face without a name record keeps the values its tessellation record already has.
    const KvNameInfo* info = face.GetNameInfo();
    if (!info)
        return;
    record.m_value16 = info->style;
    record.m_second16 = info->behaviour;
    record.m_values32[0] = info->ids.cadId1;
    record.m_values32[1] = info->ids.cadId2;
    record.m_values32[2] = info->ids.uniqueId;
}

// Null for an empty entry as well as for a record of another class, so callers pass over dropped
// faces with one test.
KvSolidFaceTessData* GetRecord(KvArrayOfTessData& array, std::uint32_t index) {
    KvTessData* data = array.GetEntry(int(index));
    if (!data || !data->IsKindOf(KvSolidFaceTessData::kClassId))
        return nullptr;
    return static_cast<KvSolidFaceTessData*>(data);
}

// The largest positive tolerance of the end vertices of the edges of the face's loops other than vertex loops.
double GetMaxVertexTolerance(const KvFace& face, double start) {
    // The start value is a floor: from 0.01, vertices of 0.005 and 0.03 give 0.03, while a lone
    // vertex of 0.005 leaves 0.01.
    double result = start;
    for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
        const KvLoop* loop = face.GetLoop(l);
        if (!loop || loop->IsVertexLoop())
            continue;
        for (std::uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
            const KvEdge* edge = loop->GetCoEdge(c)->GetEdge();
            if (!edge)
                continue;
            for (const KvVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
                const double t = vertex ? vertex->GetTolerance() : 0.0;
                if (t > 0.0 && t > result)
                    result = t;
            }
        }
    }
    return result;
}

// The retry of a failed stripe path on a copy of the face whose surface domain is shifted so that the stripes,
// flat in one direction at its largest value M, start at 0: the new status, or the failed one when the retry does
// not apply.
std::int32_t RetryShiftedFace(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t faceIndex,
                              KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                              KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body, std::int32_t failed) {
    // The failed attempt's edge records go first, even when no retry follows, so that their
    // samples are not taken up again.
    RemoveFaceEdgeRecords(face, parameters);
    // A face with (u,v) curves is not retried, since shifting the surface's domain would leave
    // those curves in the old parameters. The failed attempt's record is needed because its
    // stripes supply the extent measured below.
    if (face.HasUVCurves() || !record)
        return failed;
    // The extent starts inverted, so the first stripe point sets both its minimum and its maximum.
    double uMin = std::numeric_limits<double>::infinity();
    double vMin = uMin;
    double uMax = -uMin;
    double vMax = -uMin;
    bool anyPoint = false;
    for (const KvArrayOfStripes& list : record->GetStripeArrayList())
        for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
            const KvStripe* stripe = list.GetStripe(int(s));
            if (!stripe)
                continue;
            for (const KvUVPair& uv : stripe->GetUV()) {
                uMin = std::min(uMin, double(uv.u));
                uMax = std::max(uMax, double(uv.u));
                vMin = std::min(vMin, double(uv.v));
                vMax = std::max(vMax, double(uv.v));
                anyPoint = true;
            }
        }
    // The retry applies only when the stripes have exactly no extent in at least one direction.
    // With u at 3 throughout and v from 0 to 5, u is flat and m becomes 3; when both are flat, u
    // is taken.
    if (!anyPoint || (uMax > uMin && vMax > vMin))
        return failed;
    const bool flatU = !(uMax > uMin);
    const double m = flatU ? uMax : vMax;

    KvFace* cloneFace = nullptr;
    if (face.Clone(&cloneFace) != 0 || !cloneFace)
        return failed;
    // The handle holds the copy until this function returns, on the early exits too.
    KvHandleT<KvFace> clone(cloneFace);
    KvgSurface* cloneSurface = nullptr;
    if (!face.GetSurface() || face.GetSurface()->Clone(&cloneSurface) != 0 || !cloneSurface)
        return failed;
    KvHandleT<KvgSurface> surface(cloneSurface);
    KvgBox2d domain;
    if (surface->GetDomain(domain) != 0)
        return failed;
    // Both bounds move by m, so the length of the domain is kept. A u domain of 2 to 6 with m = 3
    // becomes -1 to 3, and what lay at u = 3 now lies at 0.
    if (flatU) {
        domain.uMin -= m;
        domain.uMax -= m;
    } else {
        domain.vMin -= m;
        domain.vMax -= m;
    }
    if (surface->Reparameterize(domain) != 0)
        return failed;
    // Only the copy gets the shifted surface; the caller's face keeps its own.
    clone->SetSurface(surface.Get());

    KvHandleT<KvSolidFaceTessData> retried;
    // Calls the stripe path directly rather than TessellateBodyFace, so a second failure does not
    // start another retry.
    const std::int32_t status =
        TessellateFaceInStripes(*clone, context, shell, faceIndex, pool, parameters, retried, body);
    // The stripes are in shifted parameters; adding the offset gives the original ones, as in 0 +
    // 3 = 3 for the example above.
    if (retried) {
        retried->uvOffset[0] = flatU ? m : 0.0;
        retried->uvOffset[1] = flatU ? 0.0 : m;
    }
    // The first attempt's record is replaced even when the retry failed, possibly by null, so the
    // caller has to look at the status before using it.
    record = retried;
    // No edge record may keep the copy's surface once the copy is gone.
    if (KvEdgeTessellationMap* map = GetEdgeMap(parameters)) {
        KvgArrayOfHandle coedges;
        clone->GetCoEdges(coedges);
        for (const KvHandle& handle : coedges) {
            const auto* coedge = static_cast<const KvCoEdge*>(handle.Get());
            if (!coedge || !coedge->GetEdge())
                continue;
            std::uint8_t found = 0;
            std::uint64_t recorded = 0;
            KvEdgeTessellationRecord* edgeRecord =
                map->FindEdgeSamples(coedge->GetEdge(), found, nullptr, &recorded, nullptr, nullptr);
            // Only records that name the copy's surface are cleared; those made with another
            // surface keep their value. The address is compared while the handle still holds the
            // surface, so it cannot belong to a newer object.
            if (edgeRecord && recorded == std::uint64_t(reinterpret_cast<std::uintptr_t>(surface.Get())))
                edgeRecord->value = 0;
        }
    }
    clone->SetSurface(nullptr);
    return status;
}

} // namespace

// Records are found by edge, not by face, so this also takes away samples that the face on the
// other side of an edge would have shared.
void RemoveFaceEdgeRecords(const KvFace& face, KvGraphicParameters& parameters) {
    KvEdgeTessellationMap* map = GetEdgeMap(parameters);
    if (!map)
        return;
    KvgArrayOfHandle coedges;
    face.GetCoEdges(coedges);
    for (const KvHandle& handle : coedges) {
        const auto* coedge = static_cast<const KvCoEdge*>(handle.Get());
        if (coedge && coedge->GetEdge())
            map->RemoveEdgeSamples(coedge->GetEdge());
    }
}

bool IsSeamOnlyFace(const KvFace& face) {
    const KvgSurface* surface = face.GetSurface();
    const std::uint32_t loops = face.GetLoopCount();
    if (!surface || !((surface->IsKindOf(KvgTorus::kClassId) && loops == 2) ||
                      (surface->IsKindOf(KvgSphere::kClassId) && loops == 1)))
        return false;
    KvgArrayOfPointer edges;
    for (std::uint32_t l = 0; l < std::min(loops, 2u); ++l) {
        const KvLoop* loop = face.GetLoop(l);
        if (!loop)
            return false;
        for (std::uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c)
            edges.Append(loop->GetCoEdge(c)->GetEdge());
    }
    // Sorting the pointers brings uses of the same edge side by side, so one pass over neighbours
    // finds the repeats. Edges A, B, A, B become A, A, B, B with m = 4 and 2 repeats, which
    // passes; A, A, B, C has 1 repeat and fails. Loops without coedges leave m at 0 and pass as
    // well.
    std::sort(edges.begin(), edges.end());
    const std::uint32_t m = edges.GetCount();
    std::uint32_t repeats = 0;
    for (std::uint32_t i = 1; i < m; ++i)
        if (edges[int(i)] == edges[int(i - 1)])
            ++repeats;
    return m % 2 == 0 && 2 * repeats == m;
}

std::int32_t TessellateBodyFace(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t indexInShell,
                                std::uint32_t faceIndex, KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                                KvHandleT<KvArrayOfTessData>& array, KvBrepData& body) {
    KV_STRONG_ASSERT(array);
    const KvgSurface* surface = face.GetSurface();
    if (!surface)
        return -1;
    // Any nonzero orientation becomes 1, the form in which both sampling paths take it.
    const std::uint8_t sameSense = shell.GetOrientation(indexInShell) != 0 ? 1 : 0;
    const std::uint32_t loops = face.GetLoopCount();

    // Such a face has no boundary that cuts into its surface, so the whole domain is sampled. That
    // path puts its record into the array itself, which is why it is fetched back by index for the
    // name fields, and it leaves before the tolerance and loop fields set further down.
    if (loops == 0 || IsSeamOnlyFace(face)) {
        if (TessellateWholeFaceDomain(*surface, faceIndex, sameSense, parameters, *array, pool) != 0)
            return -1;
        if (KvSolidFaceTessData* record = GetRecord(*array, faceIndex))
            CopyNameFields(face, *record);
        return 0;
    }

    KvHandleT<KvSolidFaceTessData> record;
    // The context's behaviour bit selects the other builder, whose failure is final; only the
    // stripe path below has a retry. Without a context the stripe path is used.
    if (context && context->GetBehaviourBit0()) {
        const std::int32_t status =
            BuildFaceStripeTessData(face, context, shell, faceIndex, pool, parameters, record, body);
        if (status != 0)
            return status;
        // The record's outer-loop number names the outer loop's stripe list, set by the loop path.
        if (!record)
            return -1;
    } else {
        std::int32_t status = TessellateFaceInStripes(face, context, shell, faceIndex, pool, parameters, record, body);
        if (status != 0) {
            status = RetryShiftedFace(face, context, shell, faceIndex, pool, parameters, record, body, status);
            if (status != 0)
                return status;
        }
        if (!record)
            return -1;
    }

    record->SetFlag(sameSense);
    const double tolerance = body.GetContextTolerance();
    record->tolerance = tolerance;
    // Starting from the body's tolerance keeps this value from falling below it.
    record->maxVertexTolerance = GetMaxVertexTolerance(face, tolerance);
    const KvLoop* first = face.GetLoop(0);
    // Orientation 2 stands for not known here; a missing first loop gives 0 too.
    record->loopOrientationKnown = first && first->GetOrientationWithSurface() != 2 ? 1 : 0;
    AddVertexLoopStripes(*record, face);
    CopyNameFields(face, *record);
    // The entry is written last, so a failure on the way leaves no half-filled record in the
    // array.
    array->GetTessData()[int(faceIndex)] = KvHandle(record.Get());
    return 0;
}

std::uint32_t TessellateBrepFaces(KvBrepData& body, KvGraphicParameters& parameters,
                                  KvHandleT<KvArrayOfTessData>& array) {
    const std::uint32_t n = body.GetFaceCount();
    KV_STRONG_ASSERT(array);
    KvgArrayOfHandle& entries = array->GetTessData();
    // Entries are indexed by global face number. A rerun reads the earlier records from this same
    // array, so it has to be called with the array and body of the first run.
    entries.Resize(n);
    SetBodyToleranceUsed(body.IsFromCompressedData() != 0);
    // The map is created once and then stays with the parameters. The local handle ends with this
    // block, which is why the map is fetched from the parameters again below.
    if (!parameters.GetEdgeMap()) {
        KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap);
        map->CreateTables();
        parameters.SetEdgeMap(map.Get());
    }
    KvEdgeTessellationMap* map = GetEdgeMap(parameters);
    const std::uint32_t flags = parameters.modeBits;
    std::uint32_t dropped = 0;
    KvHandleT<KvPoolOfPoints> pool;
    bool madePool = false;

    // Emptying the entry makes GetRecord return null in later passes, so a face is counted at most
    // once in a run. Faces lost in an earlier run are not counted again.
    auto drop = [&](std::uint32_t g) {
        entries[int(g)] = KvHandle();
        ++dropped;
    };

    if (!(flags & kKvTessSampleFaces)) {
        // A rerun of the passes on the records of an earlier run: the pool goes back to the stage before the first
        // pass that runs again, and the lines whose points lay beyond it go too.
        KvSolidFaceTessData* first = nullptr;
        for (std::uint32_t g = 0; g < entries.GetCount() && !first; ++g)
            first = GetRecord(*array, g);
        KV_STRONG_ASSERT(first && first->GetPoolOfPoints());
        pool = KvHandleT<KvPoolOfPoints>(first->GetPoolOfPoints());
        const bool interior = (flags & kKvTessInteriorLines) != 0;
        // Interior lines start where the stripes end, iso lines where the interior lines end. With
        // 3000 floats after the stripes and 4500 after the interior lines, a rerun that includes
        // interior lines cuts the pool to 3000, one without them to 4500.
        const std::uint32_t mark = interior ? pool->m_value1 : pool->m_value2;
        KV_STRONG_ASSERT(mark != kNoMark && mark <= pool->GetCoordinates().GetCount());
        pool->GetCoordinates().Resize(mark);
        for (std::uint32_t g = 0; g < entries.GetCount(); ++g)
            if (KvSolidFaceTessData* record = GetRecord(*array, g)) {
                if (interior)
                    record->GetInteriorLineList().Clear();
                // Iso-line points lie beyond either mark, so these lists go in both cases, whereas
                // interior lines survive a rerun that starts after them.
                record->GetUIsoLineList().Clear();
                record->GetVIsoLineList().Clear();
            }
    } else {
        pool = KvHandleT<KvPoolOfPoints>(new KvNormalizedPoolOfPoints);
        array->SetSharedPool(pool.Get());
        if (n == 0) {
            array->SetSharedPool(nullptr);
            return kKvBodyRefused;
        }
        madePool = true;
        // 100 points of three floats make 300 a face: 10 faces ask for 3000, and from 55925 faces
        // on the cap takes over. The 64-bit product keeps a large face count from overflowing
        // before the cap is applied.
        const std::uint64_t wanted = std::min<std::uint64_t>(300ull * n, kPoolReservationCap);
        if (pool->GetCoordinates().GetCapacity() < wanted)
            pool->GetCoordinates().SetCapacity(std::uint32_t(wanted));
        map->SetStamp(map->GetStamp() + 1);

        std::uint32_t g = 0;
        for (const KvHandle& connexHandle : body.GetConnexes()) {
            auto* connex = static_cast<KvConnex*>(connexHandle.Get());
            if (!connex)
                continue;
            for (std::uint32_t s = 0; s < connex->GetShellCount(); ++s) {
                KvShell* shell = connex->GetShell(s);
                if (!shell)
                    continue;
                // The index moves on for a null face too, so entry and face number stay in step.
                // The line passes look up their face with body.GetFace under the same number, and
                // so rely on both numberings agreeing.
                for (std::uint32_t f = 0; f < shell->GetFaceCount(); ++f, ++g) {
                    KvFace* face = shell->GetFace(f);
                    ResetTessellationBox();
                    const std::int32_t status = face ? TessellateBodyFace(*face, body.GetTopoContext(), *shell, f, g,
                                                                          *pool, parameters, array, body)
                                                     : -1;
                    // The edge records of a failed face are removed at once, before the next face
                    // can pick up its samples.
                    if (status != 0) {
                        if (face)
                            RemoveFaceEdgeRecords(*face, parameters);
                        drop(g);
                    } else if (KvTessData* record = array->GetEntry(int(g))) {
                        AddTessellationBox(*record);
                    }
                }
            }
        }
        // Rounded down to whole points of three floats, so 3001 would give 3000. A later run
        // resizes the pool to this mark.
        pool->m_value1 = pool->GetCoordinates().GetCount() / 3 * 3;
    }

    if (flags & kKvTessInteriorLines) {
        for (std::uint32_t g = 0; g < n && g < entries.GetCount(); ++g) {
            KvSolidFaceTessData* record = GetRecord(*array, g);
            const KvFace* face = record ? body.GetFace(g, nullptr, nullptr) : nullptr;
            if (!record)
                continue;
            ResetTessellationBox();
            record->GetInteriorLineList().Clear();
            // A failure here drops the whole face, stripes included, not just its interior lines.
            if (!face || !face->GetSurface() || BuildFaceInteriorLines(*record, *face->GetSurface(), parameters) != 0) {
                drop(g);
                continue;
            }
            AddTessellationBox(*record);
        }
        // Set only when this pass runs, and before any iso line is added, since a rerun of the iso
        // lines alone cuts back to it.
        pool->m_value2 = pool->GetCoordinates().GetCount() / 3 * 3;
    }

    if ((flags & kKvTessIsoLines) && n > 0) {
        // Iso lines come last and leave no mark, and unlike the passes before they do not add to
        // the bounding spheres.
        for (std::uint32_t g = 0; g < n && g < entries.GetCount(); ++g) {
            KvSolidFaceTessData* record = GetRecord(*array, g);
            const KvFace* face = record ? body.GetFace(g, nullptr, nullptr) : nullptr;
            if (!record)
                continue;
            record->GetUIsoLineList().Clear();
            record->GetVIsoLineList().Clear();
            if (!face || !face->GetSurface() || BuildFaceIsoLines(*record, *face->GetSurface(), parameters) != 0)
                drop(g);
        }
    }

    // Gives back the unused part of the reservation, only for a pool made in this run.
    if (madePool)
        pool->GetCoordinates().SetCapacity(pool->GetCoordinates().GetCount());
    return dropped;
}
