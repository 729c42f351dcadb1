#include "KvKernel/step30/tessellator/CoEdgeDiscretisation.h"

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/tessellator/CoEdgeSampling.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"

#include <algorithm>
#include <utility>

namespace {

bool IsBlendWithMappings(const KvgSurface* surface) {
    return surface && surface->IsKindOf(KvgBlendXt::kClassId) && surface->GetParam2d().GetUParam(false) &&
           surface->GetParam2d().GetVParam(false);
}

// Reverses the samples in place (local: the shared reversal of the samplers is not declared yet).
void ReverseSampleOrder(KvgArrayOfTessSample& samples) {
    std::reverse(samples.begin(), samples.end());
}

// The projection tolerance of the co-edge's points.
double ProjectionTolerance(const KvCoEdge& coedge, double tolerance, bool closedU, bool closedV) {
    if (IsBodyToleranceUsed())
        return tolerance;
    const double thickness = *GetTessellationThickness();
    if (!closedU && !closedV)
        return thickness;
    double x = tolerance;
    if (x != thickness)
        x = x < coedge.GetEdgeTolerance() ? coedge.GetEdgeTolerance() : x * 100.0;
    return std::min(x, 0.001);
}

KvTessSample PoleSample(const KvgVector3d& point, double u, double v) {
    KvTessSample s;
    s.parameter = 0.0;
    s.point = point;
    s.poolOffset = kKvNoPoolOffset;
    s.u = u;
    s.v = v;
    return s;
}

// An edge without a curve (a pole): three samples along the seam line through the projected vertex, from the upper
// bound to the lower one.
int SamplePoleEdge(const KvCoEdge& coedge, const KvgSurface& surface, const KvgBox2d& box, bool closedU, bool closedV,
                   double tp, KvgArrayOfTessSample& samples, std::uint8_t& againstEdge) {
    KvHandleT<KvVertex> start, end;
    coedge.GetEdgeStartVertex(start);
    coedge.GetEdgeEndVertex(end);
    if (!start || !end)
        return -1;
    KvgVector3d p0, p1;
    start->GetPoint(p0);
    end->GetPoint(p1);
    KvgArrayOfVector2d candidates;
    if (ProjectPointToFaceUV(surface, p0, tp, 1, nullptr, false, candidates) != 0 || candidates.IsEmpty())
        return -1;
    const KvgVector2d uv = candidates[0];
    samples.Reset();
    if (closedU) {
        samples.Append(PoleSample(p1, box.uMax, uv.y));
        samples.Append(PoleSample(p0, 0.5 * (box.uMin + box.uMax), uv.y));
        samples.Append(PoleSample(p0, box.uMin, uv.y));
    } else if (closedV) {
        samples.Append(PoleSample(p1, uv.x, box.vMax));
        samples.Append(PoleSample(p0, uv.x, 0.5 * (box.vMin + box.vMax)));
        samples.Append(PoleSample(p0, uv.x, box.vMin));
    } else {
        return -1;
    }
    againstEdge = coedge.GetOrientationWithLoop() == 1 ? 0 : 1;
    return 0;
}

bool HasCurveUV(const KvgArrayOfTessSample& samples, const KvgArrayOfVector2d& secondUV) {
    if (secondUV.GetCount() != samples.GetCount())
        return false;
    for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
        const KvTessSample& s = samples[int(i)];
        const KvgVector2d& t = secondUV[int(i)];
        if (s.u == kKvUnsetParameter || s.v == kKvUnsetParameter || t.x == kKvUnsetParameter ||
            t.y == kKvUnsetParameter)
            return false;
    }
    return true;
}

// The curve's own (u,v) of the face and of the neighbour, from the blends' own parameters into user parameters
// where a surface is a blend; the neighbour's go into the list as floats.
void ConvertCurveUV(const KvgSurface& surface, const KvgSurface* neighbourSurface, KvgArrayOfTessSample& samples,
                    const KvgArrayOfVector2d& secondUV, KvgArrayOfUVPair& list) {
    if (IsBlendWithMappings(&surface)) {
        for (KvTessSample& s : samples) {
            const KvgVector2d user = surface.GetParam2d().UnmapUV(KvgVector2d{s.u, s.v}, true);
            s.u = user.x;
            s.v = user.y;
        }
    }
    const bool neighbourBlend = IsBlendWithMappings(neighbourSurface);
    list.Reset();
    list.Reserve(secondUV.GetCount());
    for (const KvgVector2d& uv : secondUV) {
        const KvgVector2d user = neighbourBlend ? neighbourSurface->GetParam2d().UnmapUV(uv, true) : uv;
        list.Append(KvUVPair{static_cast<float>(user.x), static_cast<float>(user.y)});
    }
}

// An ellipse edge on a blend whose spine is an ellipse: the end samples take the v of their neighbours.
void KeepEllipseSpineEnds(const KvgCurve& curve, const KvgSurface& surface, KvgArrayOfTessSample& samples) {
    const std::uint32_t n = samples.GetCount();
    // Ellipses proper: a circle (a kind of ellipse) keeps its projected ends.
    if (n < 3 || curve.GetClassId() != KvgEllipse::kClassId || !surface.IsKindOf(KvgBlendXt::kClassId))
        return;
    const KvgGeometry* spine = static_cast<const KvgBlendXt&>(surface).spine.object.Get();
    if (!spine || spine->GetClassId() != KvgEllipse::kClassId)
        return;
    samples[0].v = samples[1].v;
    samples[int(n - 1)].v = samples[int(n - 2)].v;
}

} // namespace

int DiscretiseCoEdge(const KvLoop& loop, const KvCoEdge& coedge, const KvGraphicParameters& parameters,
                     const KvgBox2d& box, bool closedU, bool closedV, bool behaviourBit0Clear,
                     const KvgVector2d* previousUV, bool vertexSnap, KvgArrayOfTessSample& samples,
                     std::uint8_t& ownSamples, std::uint8_t& againstEdge, std::uint8_t& fresh, bool seamFlag,
                     double tolerance, std::uint8_t& skipCrossings, const void*, const void*,
                     KvgArrayOfUVPair& scratchUV, KvgArrayOfUVPair** neighbourUV) {
    (void)vertexSnap;
    if (neighbourUV)
        *neighbourUV = nullptr;
    const KvgSurface* surface = loop.GetSurface();
    const KvEdge* edge = coedge.GetEdge();
    if (!surface || !edge)
        return -1;
    const double tp = ProjectionTolerance(coedge, tolerance, closedU, closedV);
    ownSamples = 0;
    skipCrossings = 0;
    const bool loopReversed = loop.GetOrientationWithSurface() == 1;

    // The edge's shared samples of this run; an earlier run's record counts as none.
    auto* map = dynamic_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
    auto findRecord = [&]() -> KvEdgeTessellationRecord* {
        if (!map)
            return nullptr;
        std::uint8_t found = 0;
        KvEdgeTessellationRecord* r = map->FindEdgeSamples(edge, found);
        return found ? r : nullptr;
    };
    KvEdgeTessellationRecord* record = findRecord();

    // The neighbour face's (u,v): carried by an intersection curve or a blend boundary between the two surfaces,
    // or kept with a record whose own-(u,v) flag is set.
    std::uint8_t side = 0;
    std::uint8_t* sideAddress = nullptr;
    const KvgSurface* neighbourSurface = nullptr;
    KvgArrayOfUVPair* list = nullptr;
    if (!record)
        FindIntersectionCurveSide(coedge, surface, scratchUV, side, &sideAddress, &neighbourSurface, &list);
    else if (record->flag)
        list = &scratchUV;

    KvHandleT<KvgCurve> curve;
    coedge.GetEdgeCurve(curve);
    const KvgCurve* uvCurve = coedge.GetUVCurve();
    bool reversed = false;
    std::uint8_t base = 1;
    // The rules of the co-edge's (u,v) on this face; each path sets the direction it samples in.
    KvCoEdgeUVRules rules;
    rules.loopReversed = loopReversed;
    rules.closedU = closedU;
    rules.closedV = closedV;
    rules.seamRules = seamFlag;

    if (!uvCurve || list) {
        // The 3D path.
        if (!curve) {
            fresh = 1;
            return SamplePoleEdge(coedge, *surface, box, closedU, closedV, tp, samples, againstEdge);
        }
        if (!record) {
            fresh = 1;
            KvgInterval interval;
            edge->GetInterval(interval);
            KvgArrayOfVector2d secondUV;
            if (SampleEdgeCurve(curve.Get(), &interval, closedU, closedV, parameters, samples,
                                list ? &secondUV : nullptr, sideAddress) != 0)
                return -1;
            // A curve that gave no (u,v) of its own (the sampler knows them only for intersection curves): its
            // samples are projected like any 3D curve's.
            if (list && !HasCurveUV(samples, secondUV)) {
                list->Reset();
                list = nullptr;
            }
            if (list)
                ConvertCurveUV(*surface, neighbourSurface, samples, secondUV, *list);
            KvHandleT<KvVertex> start, end;
            coedge.GetEdgeStartVertex(start);
            coedge.GetEdgeEndVertex(end);
            if (start && end && !samples.IsEmpty()) {
                start->GetPoint(samples[0].point);
                end->GetPoint(samples[int(samples.GetCount() - 1)].point);
            }
            ownSamples = 1;
        } else {
            fresh = 0;
            samples.Assign(record->samples);
            const KvCoEdge* neighbour = coedge.GetNextNeighbour();
            if (neighbour && neighbour != &coedge && neighbour->GetUVCurve())
                list = nullptr;
        }
        reversed = coedge.GetOrientationWithLoop() != 0;
        if (!list) {
            // The second co-edge of a seam edge of the same face: the first one's (u,v) are its only candidates.
            const KvCoEdge* neighbour = coedge.GetNextNeighbour();
            const bool sameSurface = record && neighbour && neighbour != &coedge && neighbour->GetLoop() &&
                                     coedge.GetLoop() &&
                                     record->value == reinterpret_cast<std::uintptr_t>(coedge.GetLoop()->GetSurface());
            rules.reversed = reversed;
            rules.sameSurface = sameSurface;
            if (AssignSampleParameters(coedge, rules, tp, *surface, box, curve.Get(), previousUV, samples,
                                       skipCrossings) != 0)
                return -1;
            KeepEllipseSpineEnds(*curve, *surface, samples);
        } else {
            FitCurveUVToSeams(*surface, box, closedU, closedV, tp, samples);
        }
    } else if (!(parameters.modeBits & kKvTessShareEdges) || !record) {
        // The (u,v)-curve path.
        fresh = 1;
        reversed = coedge.GetUVOrientation() != 0;
        if (SampleCurveOnFace(surface, box, closedU, closedV, *uvCurve, parameters, behaviourBit0Clear, samples) != 0)
            return -1;
        KvHandleT<KvVertex> start, end;
        coedge.GetEdgeStartVertex(start);
        coedge.GetEdgeEndVertex(end);
        if (start && end &&
            SnapSamplesToVertices(coedge, coedge.GetOrientationWithLoop() == coedge.GetUVOrientation(), samples) != 0)
            return -1;
        if (closedU || closedV)
            rules.reversed = reversed;
        PlaceSeamEdgeSamples(coedge, rules, tp, *surface, box, previousUV, samples);
        base = coedge.GetOrientationWithLoop() == coedge.GetUVOrientation() ? 1 : 0;
        if (parameters.modeBits & kKvTessShareEdges)
            ownSamples = 1;
    } else {
        // The shared (u,v)-curve path with a record of this run.
        fresh = 0;
        reversed = coedge.GetOrientationWithLoop() != 0;
        samples.Assign(record->samples);
        rules.reversed = reversed;
        rules.useUVCurve = true;
        if (AssignSampleParameters(coedge, rules, tp, *surface, box, uvCurve, previousUV, samples, skipCrossings) != 0)
            return -1;
    }

    if (!reversed) {
        ReverseSampleOrder(samples);
        if (list)
            std::reverse(list->begin(), list->end());
        againstEdge = base;
    } else {
        againstEdge = base ? 0 : 1;
    }
    if (neighbourUV)
        *neighbourUV = list;
    return 0;
}
