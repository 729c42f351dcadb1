/*
 * Turns the coedges of one loop into rows of samples and gives each sample a (u,v) on the face,
 * mostly by projecting its point onto the surface. BuildLoopStripesByProjection runs the passes in
 * a fixed order: sample the coedges, look for a seed on a closed surface, walk the ring of coedges
 * assigning (u,v), then assemble stripes. The passes share the KvLoopSampleRecord, where each
 * reads what the earlier ones left, and a side table holds the (u,v) on the face across. The walk
 * is what keeps (u,v) continuous: each projection starts from the sample before it, and a point on
 * a seam is moved to the side the walk came from. A non-zero status stops the run.
 */
#include "KvKernel/step30/tessellator/KvLoopProjection.h"

#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvLoopSampleRecord.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/tessellator/CoEdgeSampling.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"
#include "KvKernel/step30/tessellator/KvLoopStripes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool SharesEdgeSamples(const KvLoopSampleRecord& record) {
    return record.parameters && (record.parameters->modeBits & kKvTessShareEdges) != 0;
}

KvEdgeTessellationMap* EdgeMap(const KvLoopSampleRecord& record) {
    // The cast yields null for a map of another type as well as for no map; FindCurrentRecord
    // treats both as having no samples.
    return record.parameters ? dynamic_cast<KvEdgeTessellationMap*>(record.parameters->GetEdgeMap()) : nullptr;
}

// The edge's samples of this run; an earlier run's record counts as none.
KvEdgeTessellationRecord* FindCurrentRecord(KvEdgeTessellationMap* map, const KvEdge* edge) {
    if (!map || !edge)
        return nullptr;
    std::uint8_t found = 0;
    KvEdgeTessellationRecord* record = map->FindEdgeSamples(edge, found);
    return found ? record : nullptr;
}

KvgVector2d SampleUV(const KvTessSample& s) {
    return KvgVector2d{s.u, s.v};
}

// The passes keep (u,v) in float precision.
void StoreUV(KvTessSample& s, const KvgVector2d& uv) {
    s.u = static_cast<float>(uv.x);
    s.v = static_cast<float>(uv.y);
}

double SquaredUVDistance(const KvgVector2d& a, const KvgVector2d& b) {
    const double du = a.x - b.x, dv = a.y - b.y;
    // Left squared because comparing distances needs no root; a caller that tests against a length
    // has to take the root itself.
    return du * du + dv * dv;
}

// The projection tolerance of passes 2 and 3 for the coedge, from the vertex at its start in (u,v) or the edge.
double VertexTolerance(const KvCoEdge& coedge, double contextTolerance) {
    const KvEdge* edge = coedge.GetEdge();
    const std::uint8_t uvOrientation = coedge.GetUVOrientation();
    const KvVertex* vertex = nullptr;
    // Orientation 2 names no vertex and falls back on the edge tolerance; 1 takes the start vertex
    // and other values the end vertex.
    if (edge && uvOrientation != 2)
        vertex = uvOrientation == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
    const double t = vertex ? vertex->GetTolerance() : coedge.GetEdgeTolerance();
    // With a context tolerance of 0.001, a vertex tolerance of 0.0005 gives 0.1, while one of
    // 0.002 exceeds the context and is returned unchanged.
    return contextTolerance >= t ? 100.0 * contextTolerance : t;
}

// Projects the point, with or without a start; 0 with at least one candidate.
std::int32_t Project(const KvLoopSampleRecord& record, const KvgVector3d& point, double tolerance,
                     const KvgVector2d* start, KvgArrayOfVector2d& candidates) {
    candidates.Reset();
    const int status = ProjectPointToFaceUV(*record.surface, point, tolerance, 0, start, false, candidates);
    if (status != 0)
        return status;
    // A projection that succeeds without an answer becomes a failure, so after a 0 the callers may
    // read candidates[0] untested.
    return candidates.IsEmpty() ? -1 : 0;
}

// The single candidate, or the one nearest the reference.
KvgVector2d Choose(const KvgArrayOfVector2d& candidates, const KvgVector2d& reference) {
    // A lone candidate is taken however far it lies from the reference. The list must not be
    // empty, since FindNearestUV would then return -1 as the index.
    if (candidates.GetCount() == 1)
        return candidates[0];
    return candidates[FindNearestUV(reference, candidates)];
}

// The walk of one step: the candidate nearest the start, moved to the start's side of a seam it lies on.
std::int32_t ProjectFromStart(const KvLoopSampleRecord& record, KvTessSample& sample, const KvgVector2d& start,
                              double tolerance, double seamTolerance, KvgArrayOfVector2d& candidates) {
    // The start serves twice, as the guess for the projection and as the reference for the choice.
    // On failure the sample keeps the (u,v) it had.
    if (const std::int32_t status = Project(record, sample.point, tolerance, &start, candidates))
        return status;
    KvgVector2d uv = Choose(candidates, start);
    if (IsNearSeam(record, uv, seamTolerance))
        ShiftAcrossSeam(record, start, uv);
    StoreUV(sample, uv);
    return 0;
}

void NearerEnd(float lower, float upper, float x, float& out) {
    // A tie goes to the upper end: between 0 and 1, 0.25 gives 0 and 0.5 gives 1.
    out = std::fabs(x - lower) < std::fabs(x - upper) ? lower : upper;
}

// A rolling-ball blend answers (u,v) in its own parameters: back into the user parameters the face uses (a blend
// read without its mappings has none to undo).
KvgVector2d UserUV(const KvgSurface* surface, const KvgVector2d& own) {
    if (!surface || surface->GetClassId() != KvgBlendXt::kClassId || !surface->GetParam2d().GetUParam(false) ||
        !surface->GetParam2d().GetVParam(false))
        return own;
    return surface->GetParam2d().UnmapUV(own, true);
}

// On a rolling-ball blend bounded by its own boundary curve on a support side, each sample's (u,v) is (t, w):
// t its spine parameter (recovered by projection when unset), w the side's edge of the section, 0 or 1. False,
// leaving the samples' (u,v) to projection, when the step does not apply or a projection fails.
bool AssignBlendBoundaryUV(const KvLoopSampleRecord& record, const KvgCurve& curve, KvgArrayOfTessSample& samples) {
    if (curve.GetClassId() != KvgBBoundary::kClassId || !record.surface ||
        record.surface->GetClassId() != KvgBlendXt::kClassId || samples.GetCount() < 2)
        return false;
    const auto& boundary = static_cast<const KvgBBoundary&>(curve);
    const auto& blend = static_cast<const KvgBlendXt&>(*record.surface);
    // The serial ties the boundary curve to this very blend; a boundary of another blend has
    // parameters that mean nothing here.
    if (boundary.side > 1 || !blend.GetSupportSurface(int(boundary.side)) || boundary.blendSerial != blend.serial)
        return false;
    // Side 0 lies at w = 0 and side 1 at w = 1; a reversed blend swaps them, so side 0 then gets w
    // = 1.
    double w = boundary.side == 0 ? 0.0 : 1.0;
    if (blend.IsReversed(true))
        w = 1.0 - w;
    const bool reversed = curve.IsReversed();
    const std::uint32_t count = samples.GetCount();
    std::vector<double> t(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        KvTessSample& s = samples[int(k)];
        // A set parameter is smaller in magnitude than the unset marker, and is used as it is.
        if (std::fabs(s.parameter) < kKvUnsetParameter) {
            t[k] = s.parameter;
            continue;
        }
        // The search starts at the parameter just found for the sample before; the first sample
        // has none and borrows from the second.
        const double from = k == 0 ? samples[1].parameter : t[k - 1];
        bool found = false;
        KvgCurveProjection foot;
        KvgInterval range;
        if (curve.GetRange(range) != kKvOk ||
            curve.ProjectPoint(&range, s.point, from, 0, 5e-9, false, found, foot, false) != kKvOk || !found)
            return false;
        t[k] = foot.parameter;
    }
    // Written only once every parameter is known, so a projection that fails halfway leaves no
    // sample changed.
    for (std::uint32_t k = 0; k < count; ++k) {
        samples[int(k)].u = reversed ? curve.MapParameter(t[k]) : t[k];
        samples[int(k)].v = w;
    }
    return true;
}

// The curve's (u,v) of both faces when the sampler gave them at every sample: this face's into the samples, the
// face across's into the table as coedge i's range. False (nothing appended) otherwise.
bool AppendCurveUV(const KvLoopSampleRecord& record, const KvgSurface* neighbourSurface, KvgArrayOfTessSample& samples,
                   const KvgArrayOfVector2d& secondUV, KvLoopUVTable& table, std::uint32_t i) {
    const std::uint32_t count = samples.GetCount();
    if (count == 0 || secondUV.GetCount() != count)
        return false;
    // The whole row is checked before anything is written, because one unset value sends the
    // coedge to projection and must leave samples and table as they were.
    for (std::uint32_t k = 0; k < count; ++k) {
        const KvTessSample& s = samples[int(k)];
        const KvgVector2d& t = secondUV[int(k)];
        if (s.u == kKvUnsetParameter || s.v == kKvUnsetParameter || t.x == kKvUnsetParameter ||
            t.y == kKvUnsetParameter)
            return false;
    }
    for (KvTessSample& s : samples) {
        const KvgVector2d user = UserUV(record.surface, KvgVector2d{s.u, s.v});
        s.u = user.x;
        s.v = user.y;
    }
    KvCoEdgeUVRange& range = table.ranges[int(i)];
    // Ranges lie one behind the other in the pairs: with 12 pairs present and 5 samples, this
    // coedge gets start 12 and count 5, and the next one would start at 17.
    range.start = table.pairs.GetCount();
    range.count = count;
    table.pairs.Reserve(range.start + count);
    for (const KvgVector2d& uv : secondUV) {
        const KvgVector2d user = UserUV(neighbourSurface, uv);
        table.pairs.Append(KvUVPair{static_cast<float>(user.x), static_cast<float>(user.y)});
    }
    return true;
}

// A circle edge on a rolling-ball blend between two coedges that carry their (u,v): its samples go on the
// straight (u,v) segment from the previous coedge's end to the next one's start, by their place on the circle's
// range (run backwards when the coedge opposes its edge). False when the step does not apply.
bool InterpolateBlendCircle(KvLoopSampleRecord& record, std::uint32_t i) {
    const std::uint32_t n = record.coedgeSamples.GetCount();
    // With fewer than three coedges the previous and the next one would be the same coedge, or
    // this one itself.
    if (!record.surface || record.surface->GetClassId() != KvgBlendXt::kClassId || n < 3)
        return false;
    const KvCoEdge& coedge = *record.loop->GetCoEdge(i);
    KvHandleT<KvgCurve> curve;
    coedge.GetEdgeCurve(curve);
    if (!curve || curve->GetClassId() != KvgCircle::kClassId)
        return false;
    // Adding n before subtracting keeps the unsigned index from wrapping: in a ring of 4, coedge 0
    // has previous 3 and next 1.
    const KvCoEdgeSamples& previous = record.coedgeSamples[int((i + n - 1) % n)];
    const KvCoEdgeSamples& next = record.coedgeSamples[int((i + 1) % n)];
    if (!previous.hasUVPoints || !next.hasUVPoints || previous.samples.IsEmpty() || next.samples.IsEmpty())
        return false;
    KvgInterval range;
    // Written as a negated comparison so that NaN limits are refused along with an empty range,
    // which would make the division below divide by zero.
    if (curve->GetRange(range) != kKvOk || !(range.max > range.min))
        return false;
    const KvgVector2d a = SampleUV(previous.samples[int(previous.samples.GetCount() - 1)]);
    const KvgVector2d b = SampleUV(next.samples[0]);
    const bool backwards = coedge.GetOrientationWithLoop() == 0;
    for (KvTessSample& s : record.coedgeSamples[int(i)].samples) {
        // The samples of an opposed coedge are already in loop order, but their parameters still
        // run along the curve. On a range of 0 to 2 the first sample has parameter 2, which
        // becomes t = 0 and f = 0 and lands on a; parameter 1.5 becomes t = 0.5 and f = 0.25.
        const double t = backwards ? range.max - (s.parameter - range.min) : s.parameter;
        const double f = (t - range.min) / (range.max - range.min);
        StoreUV(s, KvgVector2d{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)});
    }
    return true;
}

} // namespace

// Fills one entry per coedge, with the samples in loop order, from the edge map when it has a
// current record and from the curve otherwise. The table is optional; without it no (u,v) of the
// face across is collected. An empty loop, a coedge without a curve or one with fewer than two
// samples fails the whole loop.
std::int32_t SampleLoopCoEdges(KvLoopSampleRecord& record, KvLoopUVTable* table) {
    const KvLoop* loop = record.loop;
    const std::uint32_t n = loop ? loop->GetCoEdgeCount() : 0;
    if (n == 0 || !record.surface || !record.parameters)
        return -1;
    record.coedgeSamples.Resize(n);
    // A reused record may hold entries of an earlier run, and a stale hasUVPoints would make
    // ComputeLoopParameters skip a projection it needs.
    for (KvCoEdgeSamples& entry : record.coedgeSamples) {
        entry.samples.Clear();
        entry = KvCoEdgeSamples();
    }
    record.uses3DCurve.Resize(n);
    if (table) {
        // One range per coedge, even where it stays empty, so that the table is indexed like
        // coedgeSamples.
        table->ranges.Resize(n);
        for (KvCoEdgeUVRange& range : table->ranges)
            range = KvCoEdgeUVRange{};
        table->pairs.Clear();
    }
    KvEdgeTessellationMap* map = EdgeMap(record);
    const bool sharing = SharesEdgeSamples(record);
    KvgArrayOfTessSample scratch;
    KvgArrayOfVector2d secondUV;
    KvgArrayOfUVPair pairScratch;
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvCoEdge& coedge = *loop->GetCoEdge(i);
        KvCoEdgeSamples& entry = record.coedgeSamples[int(i)];
        scratch.Clear();
        KvHandleT<KvgCurve> curve;
        coedge.GetEdgeCurve(curve);
        const KvgCurve* uvCurve = coedge.GetUVCurve();
        entry.store = 0;
        if (!curve && !uvCurve)
            return -1;
        record.uses3DCurve[int(i)] = curve ? 1 : 0;
        const KvEdge* edge = coedge.GetEdge();
        KvHandleT<KvVertex> start, end;
        coedge.GetEdgeStartVertex(start);
        coedge.GetEdgeEndVertex(end);
        // From here to the end of the step, order tells whether the scratch samples already run in
        // loop direction, and sense is worked into the reversed flag.
        bool order = coedge.GetOrientationWithLoop() != 0;
        bool sense = true;
        if (!curve) {
            // Without a 3D curve, a record is used only in the sharing mode; the branch for 3D
            // curves below looks one up regardless.
            KvEdgeTessellationRecord* shared = sharing ? FindCurrentRecord(map, edge) : nullptr;
            if (shared) {
                entry.fresh = 0;
                scratch.Assign(shared->samples);
            } else {
                entry.fresh = 1;
                // Fresh samples follow the (u,v) curve and not the edge, so the direction comes
                // from the (u,v) orientation; shared samples keep the edge's.
                order = coedge.GetUVOrientation() != 0;
                sense = coedge.GetOrientationWithLoop() == coedge.GetUVOrientation();
                if (const std::int32_t status =
                        SampleCurveOnFace(record.surface, record.domain, record.closedU != 0, record.closedV != 0,
                                          *uvCurve, *record.parameters, record.wrap != 0, scratch))
                    return status;
                if (start && end && !scratch.IsEmpty())
                    SnapSamplesToVertices(coedge, sense, scratch);
                if (sharing)
                    entry.store = 1;
            }
        } else {
            if (!edge)
                return -1;
            KvEdgeTessellationRecord* shared = FindCurrentRecord(map, edge);
            // The (u,v) of the face across: from an intersection curve or a blend boundary between the two
            // surfaces, or already in a record that holds this face's own (u,v).
            std::uint8_t side = 0;
            std::uint8_t* sideAddress = nullptr;
            const KvgSurface* neighbourSurface = nullptr;
            KvgArrayOfUVPair* list = nullptr;
            // Searched only when new samples are about to be made. A non-null list afterwards
            // means the face across wants its (u,v), and it alone decides whether the sampler is
            // asked for the second row.
            if (table && !shared)
                FindIntersectionCurveSide(coedge, record.surface, pairScratch, side, &sideAddress, &neighbourSurface,
                                          &list);
            // The mark makes ComputeLoopParameters keep these (u,v) instead of projecting the
            // points.
            if (table && shared && shared->flag)
                entry.hasUVPoints = 1;
            if (shared) {
                entry.fresh = 0;
                scratch.Assign(shared->samples);
            } else {
                entry.fresh = 1;
                KvgInterval interval;
                edge->GetInterval(interval);
                secondUV.Clear();
                if (const std::int32_t status =
                        SampleEdgeCurve(curve.Get(), &interval, record.closedU != 0, record.closedV != 0,
                                        *record.parameters, scratch, list ? &secondUV : nullptr, sideAddress))
                    return status;
                // If the sampler left a gap, the range stays empty and the coedge falls through to
                // the blend step below or to projection.
                if (list && AppendCurveUV(record, neighbourSurface, scratch, secondUV, *table, i))
                    entry.hasUVPoints = 1;
                // The end points are replaced by the vertices' own, so that edges meeting at a
                // vertex meet in one point. This has to come before the reversal, while the first
                // sample still belongs to the edge's start.
                if (start && end && !scratch.IsEmpty()) {
                    start->GetPoint(scratch[0].point);
                    end->GetPoint(scratch[int(scratch.GetCount() - 1)].point);
                }
                entry.store = 1;
            }
            // Runs for shared samples too, whose record may lack this face's (u,v).
            if (!entry.hasUVPoints && AssignBlendBoundaryUV(record, *curve, scratch))
                entry.hasUVPoints = 1;
        }
        // Every later pass reads both ends of a coedge.
        if (scratch.GetCount() < 2)
            return -1;
        if (!order) {
            scratch.ReverseRange(0, scratch.GetCount());
            if (table && table->ranges[int(i)].count > 0) {
                const KvCoEdgeUVRange range = table->ranges[int(i)];
                // The pairs turn round together with the samples, so that pair k still belongs to
                // sample k.
                std::reverse(table->pairs.begin() + range.start, table->pairs.begin() + range.start + range.count);
            }
        } else {
            sense = !sense;
        }
        // With orientations of 0 or 1, the flag ends up as 1 exactly when the coedge opposes its
        // edge. Loop 1 and (u,v) 0: sense starts false, the samples are reversed, the flag is 0.
        // Loop 0 and (u,v) 1: sense starts false, is flipped, the flag is 1.
        entry.reversed = sense ? 1 : 0;
        entry.samples.Assign(scratch);
    }
    return 0;
}

// Measures in space, not in (u,v): the point at uv is compared with the point reached by moving a
// closed coordinate to the nearer end of the surface's domain. On a cylinder of radius 10 with u
// from 0 to 6.2832, u = 6.28 lies about 0.032 from the seam, near for a tolerance of 0.05 but not
// for 0.01.
bool IsNearSeam(const KvLoopSampleRecord& record, const KvgVector2d& uv, double tolerance) {
    KvgBox2d own;
    if (!record.surface || record.surface->GetDomain(own) != 0)
        return false;
    KvgVector3d at;
    bool evaluated = false;
    for (int d = 0; d < 2; ++d) {
        if (!(d == 0 ? record.closedU : record.closedV))
            continue;
        // Evaluated at most once, and not at all on a surface that is closed in neither direction.
        if (!evaluated) {
            if (record.surface->Evaluate(uv, at) != kKvOk)
                return false;
            evaluated = true;
        }
        KvgVector2d moved = uv;
        const float lower = static_cast<float>(d == 0 ? own.uMin : own.vMin);
        const float upper = static_cast<float>(d == 0 ? own.uMax : own.vMax);
        float end = 0.0f;
        NearerEnd(lower, upper, static_cast<float>(d == 0 ? uv.x : uv.y), end);
        (d == 0 ? moved.x : moved.y) = end;
        KvgVector3d seam;
        // A failure in one direction still lets the other be tested.
        if (record.surface->Evaluate(moved, seam) != kKvOk)
            continue;
        const double dx = at.x - seam.x, dy = at.y - seam.y, dz = at.z - seam.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < tolerance)
            return true;
    }
    return false;
}

std::int32_t ShiftAcrossSeam(const KvLoopSampleRecord& record, const KvgVector2d& previous, KvgVector2d& uv) {
    // The seam lies at the ends of the surface's own domain, which a face's box may not reach.
    KvgBox2d own = record.domain;
    // Set back because the failed call may have written into the box.
    if (record.surface && record.surface->GetDomain(own) != kKvOk)
        own = record.domain;
    for (int d = 0; d < 2; ++d) {
        if (!(d == 0 ? record.closedU : record.closedV))
            continue;
        const float lower = static_cast<float>(d == 0 ? own.uMin : own.vMin);
        const float upper = static_cast<float>(d == 0 ? own.uMax : own.vMax);
        const float width = upper - lower;
        const double before = d == 0 ? previous.x : previous.y;
        double& x = d == 0 ? uv.x : uv.y;
        // A jump of more than half the domain means that the projection answered on the other side
        // of the seam. In a domain of 0 to 1, with 0.05 before and 0.98 now, the jump is 0.93 and
        // x becomes 0. The value is set to the end, not shifted by a period, so callers check
        // IsNearSeam first.
        if (std::fabs(x - before) > 0.5 * double(width)) {
            float end = 0.0f;
            NearerEnd(lower, upper, static_cast<float>(before), end);
            x = end;
        }
    }
    return 0;
}

int FindNearestUV(const KvgVector2d& point, const KvgArrayOfVector2d& candidates) {
    if (candidates.IsEmpty())
        return -1;
    int best = 0;
    double bestDistance = SquaredUVDistance(point, candidates[0]);
    for (std::uint32_t i = 1; i < candidates.GetCount(); ++i) {
        const double d = SquaredUVDistance(point, candidates[int(i)]);
        // Strictly less, so of equally near candidates the earliest wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

bool IsNearDomainBoundary(const KvgVector2d& uv, const KvgBox2d& box, double tolerance) {
    // The distances are in parameter units and each is taken to a whole line, so a point far
    // outside the box in v still counts when its u is near uMin.
    return std::fabs(uv.x - box.uMin) < tolerance || std::fabs(uv.x - box.uMax) < tolerance ||
           std::fabs(uv.y - box.vMin) < tolerance || std::fabs(uv.y - box.vMax) < tolerance;
}

// Gives a coedge its (u,v) without a starting point, by projecting the middle sample and walking
// outwards from it both ways. With 5 samples the middle is 2, followed by 1 and 0, then 3 and 4. A
// non-zero result tells the caller to try another coedge; samples walked before the failure stay
// written.
std::int32_t PropagateParametersFromSeed(KvCoEdgeSamples& entry, KvLoopSampleRecord& record, double granularity,
                                         double tolerance) {
    KvgArrayOfTessSample& s = entry.samples;
    const std::uint32_t count = s.GetCount();
    if (count == 0 || !record.surface)
        return -1;
    const std::uint32_t m = count / 2;
    KvgArrayOfVector2d candidates;
    if (Project(record, s[int(m)].point, granularity, nullptr, candidates) != 0)
        return -1;
    // Two separate answers, or one on a seam, leave open which side the coedge lies on, so such a
    // middle sample is no seed.
    if (candidates.GetCount() >= 2 && std::sqrt(SquaredUVDistance(candidates[0], candidates[1])) > tolerance)
        return -1;
    if (IsNearSeam(record, candidates[0], tolerance))
        return -1;
    StoreUV(s[int(m)], candidates[0]);
    // The test comes before the decrement, so the unsigned index goes from m - 1 down to 0 without
    // wrapping.
    for (std::uint32_t j = m; j-- > 0;)
        if (const std::int32_t status =
                ProjectFromStart(record, s[int(j)], SampleUV(s[int(j + 1)]), granularity, tolerance, candidates))
            return status;
    for (std::uint32_t j = m + 1; j < count; ++j)
        if (const std::int32_t status =
                ProjectFromStart(record, s[int(j)], SampleUV(s[int(j - 1)]), granularity, tolerance, candidates))
            return status;
    return 0;
}

std::int32_t SeedClosedLoopParameters(KvLoopSampleRecord& record) {
    const KvLoop* loop = record.loop;
    const std::uint32_t n = loop ? loop->GetCoEdgeCount() : 0;
    record.seedCoEdge = 0;
    if ((!record.closedU && !record.closedV) || n == 0)
        return 0;
    for (std::uint32_t i = 0; i < n; ++i)
        if (loop->GetCoEdge(i)->GetUVCurve()) {
            record.seedCoEdge = std::int32_t(i);
            // A (u,v) curve only fixes where the walk begins. The cleared low byte makes
            // ComputeLoopParameters start at this coedge itself; the upper bits are kept.
            record.seedFound &= ~0xFFu;
            return 0;
        }
    const double granularity = *GetTessellationGranularity();
    for (std::uint32_t i = 0; i < n && i < record.coedgeSamples.GetCount(); ++i) {
        const double tv = VertexTolerance(*loop->GetCoEdge(i), record.contextTolerance);
        if (PropagateParametersFromSeed(record.coedgeSamples[int(i)], record, granularity, tv) == 0) {
            // Here the coedge has its (u,v) already, so the low byte is set and the walk begins at
            // the coedge after it.
            record.seedFound = (record.seedFound & ~0xFFu) | 1u;
            record.seedCoEdge = std::int32_t(i);
            return 0;
        }
    }
    // Finding no seed is no failure: the seed stays coedge 0.
    return 0;
}

// Walks along one coedge, projecting each point from a guess based on the sample before. The
// start, when given, is the end of the coedge before; null means that nothing is known yet. Needs
// at least two samples, which SampleLoopCoEdges ensures, because the second one is read directly.
std::int32_t ProjectCoEdgeSamples(KvCoEdgeSamples& entry, const KvgVector2d* start, KvLoopSampleRecord& record,
                                  double projectionTolerance, double seamTolerance) {
    KvgArrayOfTessSample& s = entry.samples;
    const std::uint32_t count = s.GetCount();
    if (count == 0 || !record.surface)
        return -1;
    KvgArrayOfVector2d candidates;
    KvgVector2d walk;
    bool haveStart = start != nullptr;
    if (start)
        walk = *start;
    bool midpointStart = false;
    if (count == 2) {
        // The midpoint guides both ends of a two-sample coedge.
        const KvgVector3d& a = s[0].point;
        const KvgVector3d& b = s[1].point;
        const KvgVector3d mid{0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
        if (const std::int32_t status = Project(record, mid, projectionTolerance, nullptr, candidates))
            return status;
        KvgVector2d uv = candidates[0];
        if (start) {
            uv = candidates[FindNearestUV(*start, candidates)];
            if (IsNearSeam(record, uv, seamTolerance))
                ShiftAcrossSeam(record, *start, uv);
        }
        walk = uv;
        haveStart = true;
        // Keeps the walk at the midpoint after the first sample is stored, so that the second is
        // projected from the midpoint too.
        midpointStart = true;
    }

    if (const std::int32_t status =
            Project(record, s[0].point, projectionTolerance, haveStart ? &walk : nullptr, candidates))
        return status;
    // Without a start, the second sample's present (u,v) is the reference; it matters only when
    // there are several candidates.
    KvgVector2d first = Choose(candidates, haveStart ? walk : SampleUV(s[1]));
    // A first point on a seam takes the side the walk arrives from.
    if (haveStart && IsNearSeam(record, first, seamTolerance))
        ShiftAcrossSeam(record, walk, first);
    // Close to the boundary the first answer may lie on the wrong side, as nothing further along
    // the coedge was known; the flag has it projected again at the end.
    const bool nearBoundary = IsNearDomainBoundary(first, record.domain, 2.0 * projectionTolerance);
    StoreUV(s[0], first);
    if (!midpointStart)
        walk = SampleUV(s[0]);

    KvgVector2d step{0.0, 0.0};
    for (std::uint32_t j = 1; j < count; ++j) {
        const KvgVector2d previous = walk;
        walk = KvgVector2d{previous.x + step.x, previous.y + step.y};
        if (const std::int32_t status =
                ProjectFromStart(record, s[int(j)], walk, projectionTolerance, seamTolerance, candidates))
            return status;
        walk = SampleUV(s[int(j)]);
        // The next guess runs ahead by a tenth of the last move: after going from u = 0 to u = 1
        // it is 1.1. The move is taken from the sample before, not from the guess, so the lead
        // does not build up.
        step = KvgVector2d{0.1 * (walk.x - previous.x), 0.1 * (walk.y - previous.y)};
    }

    if (nearBoundary) {
        // The first point again, now from the side of the second.
        const KvgVector2d second = SampleUV(s[1]);
        // By now step holds a tenth of the coedge's last move, so the guess lies only slightly
        // back from the second sample.
        const KvgVector2d from{second.x - 0.5 * step.x, second.y - 0.5 * step.y};
        if (const std::int32_t status = Project(record, s[0].point, projectionTolerance, &from, candidates))
            return status;
        KvgVector2d uv = Choose(candidates, second);
        if (IsNearSeam(record, uv, seamTolerance))
            ShiftAcrossSeam(record, second, uv);
        StoreUV(s[0], uv);
    }
    return 0;
}

// Goes once round the ring and hands the last (u,v) of each coedge to the next as its start, since
// the two meet there. With 4 coedges and seed 2, a found seed gives the order 3, 0, 1; otherwise
// it is 2, 3, 0, 1. Needs the samples and the seed of the two passes before.
std::int32_t ComputeLoopParameters(KvLoopSampleRecord& record) {
    const KvLoop* loop = record.loop;
    const std::uint32_t n = loop ? loop->GetCoEdgeCount() : 0;
    if (n == 0 || record.coedgeSamples.GetCount() != n || record.seedCoEdge < 0 ||
        std::uint32_t(record.seedCoEdge) >= n)
        return -1;
    const std::uint32_t seed = std::uint32_t(record.seedCoEdge);
    const bool found = (record.seedFound & 0xFFu) != 0;
    std::uint32_t i = found ? (seed + 1) % n : seed;
    KvgVector2d start;
    bool haveStart = false;
    if (found) {
        const KvgArrayOfTessSample& s = record.coedgeSamples[int(seed)].samples;
        if (s.IsEmpty())
            return -1;
        start = SampleUV(s[int(s.GetCount() - 1)]);
        haveStart = true;
        // The only coedge of the loop is the seed, which is done.
        if (i == seed)
            return 0;
    }
    const bool sharing = SharesEdgeSamples(record);
    for (std::uint32_t steps = 0; steps < n; ++steps) {
        KvCoEdgeSamples& entry = record.coedgeSamples[int(i)];
        // Samples made from this face's own (u,v) curve are right as they stand. In the sharing
        // mode they may come from a record of the edge, so they are projected unless marked as
        // carrying this face's (u,v).
        const bool keep = (record.uses3DCurve[int(i)] == 0 && !sharing) || entry.hasUVPoints == 1;
        if (!keep && InterpolateBlendCircle(record, i)) {
            // The mark lets a neighbouring circle use these samples as an end of its own segment;
            // projected coedges do not get it.
            entry.hasUVPoints = 1;
        } else if (!keep) {
            const double tv = VertexTolerance(*loop->GetCoEdge(i), record.contextTolerance);
            // The edge tolerance governs the projection and the vertex tolerance only the seam
            // test.
            if (ProjectCoEdgeSamples(entry, haveStart ? &start : nullptr, record, record.edgeTolerance, tv) != 0)
                return -1;
        }
        if (entry.samples.IsEmpty())
            return -1;
        start = SampleUV(entry.samples[int(entry.samples.GetCount() - 1)]);
        haveStart = true;
        i = (i + 1) % n;
        if (i == seed)
            return 0;
    }
    return 0;
}

std::int32_t AssembleLoopStripes(KvLoopSampleRecord& record, KvArrayOfStripes& stripes, const KvLoopUVTable& table) {
    if (!record.loop || !record.surface || !record.pool || !record.parameters)
        return -1;
    // Each coedge's pairs of the face across, parallel to its samples, go into the edge map with them.
    const std::uint32_t n = record.coedgeSamples.GetCount();
    // Sized once and not grown afterwards, so the addresses kept in across stay valid until the
    // call below.
    std::vector<KvgArrayOfUVPair> lists(n);
    std::vector<const KvgArrayOfUVPair*> across(n, nullptr);
    bool any = false;
    for (std::uint32_t i = 0; i < n && i < table.ranges.GetCount(); ++i) {
        const KvCoEdgeUVRange range = table.ranges[int(i)];
        // An empty range, or one reaching past the pairs, leaves this coedge's pointer null.
        if (range.count == 0 || range.start + range.count > table.pairs.GetCount())
            continue;
        lists[i].Reserve(range.count);
        for (std::uint32_t k = 0; k < range.count; ++k)
            lists[i].Append(table.pairs[int(range.start + k)]);
        across[i] = &lists[i];
        any = true;
    }
    return AssembleCoEdgeStripes(*record.loop, *record.surface, record.coedgeSamples, *record.parameters, *record.pool,
                                 1e-6f, true, stripes, any ? across.data() : nullptr);
}

std::int32_t BuildLoopStripesByProjection(KvLoopSampleRecord& record, KvArrayOfStripes& stripes) {
    // Emptied first, so that a failure in the three passes before assembly leaves no stripes of an
    // earlier call behind.
    stripes.GetHandles().Clear();
    KvLoopUVTable table;
    if (const std::int32_t status = SampleLoopCoEdges(record, &table))
        return status;
    if (const std::int32_t status = SeedClosedLoopParameters(record))
        return status;
    if (const std::int32_t status = ComputeLoopParameters(record))
        return status;
    return AssembleLoopStripes(record, stripes, table);
}
