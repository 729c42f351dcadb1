/*
 * Turns the loops of a face into stripes, one for each coedge that has samples, over points held
 * in a shared pool. CutLoopIntoStripes finds the closed directions, samples from the (u,v) curves
 * or by projection, and decides an unknown orientation from the signed area. The (u,v)-curve path
 * ends in AssembleCoEdgeStripes, which carries the previous end's pool index and (u,v) from coedge
 * to coedge so that neighbours name the same point. Pool indices are written back into the samples
 * during that walk, because later coedges, seam partners and the edge map read them there, so
 * coedges must be handled in loop order.
 */
#include "KvKernel/step30/tessellator/KvLoopStripes.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvLoopSampleRecord.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/tessellator/CoEdgeDiscretisation.h"
#include "KvKernel/step30/tessellator/KvLoopProjection.h"
#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"
#include "KvKernel/step30/tessellator/SegmentCrossingCheck.h"
#include "KvKernel/step30/tessellator/StripeBuilding.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// Two samples closer than this in 3D (squared) name one point.
constexpr double kSquaredCoincidence = 1e-12;

// Values from kKvNewPoolOffset upwards do not count as pool indices.
bool HasPoolOffset(const KvTessSample& s) {
    return s.poolOffset < kKvNewPoolOffset;
}

double SquaredDistance(const KvgVector3d& a, const KvgVector3d& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Stripes keep (u,v) as floats, so junctions are compared after the same narrowing and not on the
// doubles of the samples.
KvUVPair FloatUV(const KvTessSample& s) {
    return KvUVPair{static_cast<float>(s.u), static_cast<float>(s.v)};
}

// The junction test of the two paths on float differences: within the snap distance (the (u,v)-curve path) or
// strictly below it (the projection path).
bool Joins(const KvUVPair& a, const KvUVPair& b, float snap, bool strict) {
    // Each direction is tested on its own: with snap 0.5, du = 0.5 and dv = 0.25 join without
    // strict but not with it.
    const float du = std::fabs(a.u - b.u);
    const float dv = std::fabs(a.v - b.v);
    return strict ? du < snap && dv < snap : du <= snap && dv <= snap;
}

// Per coedge, an earlier coedge of the loop on the same edge (a seam), or -1.
std::vector<std::int32_t> FindSeamPartners(const KvLoop& loop) {
    const std::uint32_t n = loop.GetCoEdgeCount();
    std::vector<std::int32_t> partners(n, -1);
    std::unordered_map<const KvEdge*, std::int32_t> first;
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvEdge* edge = loop.GetCoEdge(i)->GetEdge();
        if (!edge)
            continue;
        // emplace leaves an existing entry alone, so every further coedge on an edge gets the
        // first one as partner: edges A, B, A, C give -1, -1, 0, -1.
        const auto found = first.emplace(edge, std::int32_t(i));
        if (!found.second)
            partners[i] = found.first->second;
    }
    return partners;
}

// The pool point that sample k of coedge i already has in this loop: the seam partner's sample at the same place (in
// either order); at an end, also this coedge's first sample (a closed edge) or the loop's first point (the first
// sample of coedge start). kKvNoPoolOffset when there is none.
std::uint32_t FindLoopOffset(const KvgArrayOfCoEdgeSamples& entries, const std::vector<std::int32_t>& partners,
                             std::uint32_t start, std::uint32_t i, std::uint32_t k, bool end) {
    const KvgArrayOfTessSample& own = entries[int(i)].samples;
    const KvgVector3d& point = own[int(k)].point;
    // A candidate counts only once it has a pool point itself, and only within 1e-6 in 3D; equal
    // indices alone prove nothing.
    auto matches = [&point](const KvTessSample& s) {
        return HasPoolOffset(s) && SquaredDistance(s.point, point) <= kSquaredCoincidence;
    };
    const std::uint32_t count = own.GetCount();
    if (partners[i] >= 0) {
        const KvgArrayOfTessSample& other = entries[partners[i]].samples;
        // Samples are paired by index, which has a meaning only when both coedges carry the same
        // number of them.
        if (other.GetCount() == count) {
            // The opposite direction is tried first, as the two coedges of a seam usually run
            // against each other: with 5 samples, sample 1 here lies at sample 3 there.
            if (matches(other[int(count - 1 - k)]))
                return other[int(count - 1 - k)].poolOffset;
            if (matches(other[int(k)]))
                return other[int(k)].poolOffset;
        }
    }
    // Interior samples are matched with the seam partner only; the tests below are for points
    // where a coedge or the loop may close.
    if (!end)
        return kKvNoPoolOffset;
    // k > 0 keeps the first sample from being compared with itself.
    if (k > 0 && matches(own[0]))
        return own[0].poolOffset;
    // For the loop's very first sample this is the sample itself; it has no pool point yet when
    // TakeLoopOffset asks, so it cannot match.
    const KvgArrayOfTessSample& loopStart = entries[int(start)].samples;
    if (!loopStart.IsEmpty() && matches(loopStart[0]))
        return loopStart[0].poolOffset;
    return kKvNoPoolOffset;
}

// A sample without a pool point takes the one the same point already has in this loop.
void TakeLoopOffset(KvgArrayOfCoEdgeSamples& entries, const std::vector<std::int32_t>& partners, std::uint32_t start,
                    std::uint32_t i, std::uint32_t k, bool end) {
    KvTessSample& s = entries[int(i)].samples[int(k)];
    // An index the sample already carries wins, so a point that is already shared is not renamed.
    if (!HasPoolOffset(s))
        s.poolOffset = FindLoopOffset(entries, partners, start, i, k, end);
}

// Samples the straight (u,v) gap on the surface into a side list of the stripe.
std::int32_t BridgeGap(const KvgSurface& surface, const KvUVPair& from, const KvUVPair& to,
                       const KvGraphicParameters& parameters, KvStripe& stripe, bool leading) {
    KvgArrayOfTessSample bridge;
    const std::uint32_t status = SampleSurfaceSegment(&surface, nullptr, from, to, parameters, bridge);
    if (status != 0)
        return std::int32_t(status);
    // Only (u,v) goes into the side list; the bridge samples get no entry in the stripe's offsets.
    // A failed sampler has returned before this, leaving the list as it was.
    for (const KvTessSample& s : bridge)
        stripe.AppendToSide(FloatUV(s), leading);
    return 0;
}

// The sample names the pool point and goes into the stripe with its own (u,v).
void AppendAtOffset(KvTessSample& sample, std::uint32_t index, KvStripe& stripe) {
    // Offsets and (u,v) grow together, since entry k of both describes the same point.
    sample.poolOffset = index;
    stripe.GetOffsets().Append(index);
    stripe.GetUV().Append(FloatUV(sample));
}

// Joins a stripe's first sample (leading) or the loop's last one to the neighbouring end: the end's (u,v) when they
// join, else the gap bridged into that side list; the sample then names the end's pool point.
std::int32_t JoinSample(KvTessSample& sample, const KvUVPair& end, std::uint32_t index, bool leading, float snap,
                        bool strict, const KvgSurface& surface, const KvGraphicParameters& parameters,
                        KvStripe& stripe) {
    // A bridge follows the loop's direction: from the previous end to this sample when leading,
    // from this sample to the loop's first point when closing.
    const KvUVPair uv = FloatUV(sample);
    if (Joins(uv, end, snap, strict)) {
        // The sample itself is changed, not just the stripe, so samples stored in the edge map
        // later carry the joined (u,v) too.
        sample.u = end.u;
        sample.v = end.v;
    } else if (const std::int32_t status =
                   BridgeGap(surface, leading ? end : uv, leading ? uv : end, parameters, stripe, leading)) {
        return status;
    }
    // The end's pool point is named after a bridge as well: one 3D point may have two (u,v), as on
    // both sides of a seam, and only the (u,v) then differ.
    AppendAtOffset(sample, index, stripe);
    return 0;
}

// dynamic_cast gives null for a null pointer as well as for another map type;
// AssembleCoEdgeStripes then neither stores nor numbers edges.
KvEdgeTessellationMap* EdgeMap(const KvGraphicParameters& parameters) {
    return dynamic_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
}

} // namespace

std::int32_t AssembleCoEdgeStripes(const KvLoop& loop, const KvgSurface& surface, KvgArrayOfCoEdgeSamples& entries,
                                   KvGraphicParameters& parameters, KvPoolOfPoints& pool, float snap, bool strict,
                                   KvArrayOfStripes& stripes, const KvgArrayOfUVPair* const* neighbourUV) {
    const std::uint32_t n = entries.GetCount();
    // Entry i stands for coedge i throughout, so the counts must agree.
    if (n == 0 || n != loop.GetCoEdgeCount())
        return -1;
    // A last coedge without samples would leave the chain open.
    if (entries[int(n - 1)].samples.IsEmpty())
        return -1;
    KvEdgeTessellationMap* map = EdgeMap(parameters);
    const std::vector<std::int32_t> partners = FindSeamPartners(loop);
    std::uint32_t start = 0;
    // This stops at entry n - 1 at the latest, which has just been found to have samples.
    while (entries[int(start)].samples.IsEmpty())
        ++start;
    bool started = false;
    // The first point and its (u,v) wait here for the closing coedge, while the previous pair
    // follows the walk from junction to junction.
    std::uint32_t firstIndex = 0;
    KvUVPair firstUV;
    std::uint32_t previousIndex = 0;
    KvUVPair previousEnd;

    for (std::uint32_t i = 0; i < n; ++i) {
        KvCoEdgeSamples& entry = entries[int(i)];
        KvgArrayOfTessSample& s = entry.samples;
        const std::uint32_t m = s.GetCount();
        // An empty entry yields no stripe and leaves the previous end as it is, so the next coedge
        // with samples joins across it.
        if (m == 0)
            continue;
        // Both ends are indexed below: one sample cannot make a stripe.
        if (m < 2)
            return -1;
        // The last entry has samples, so the closing branch below is reached. A loop of one coedge
        // passes through both cases: its head starts the loop and its tail joins that head.
        const bool last = i == n - 1;
        KvHandleT<KvStripe> stripe(new KvStripe);
        stripe->ReservePoints(m);

        KvTessSample& head = s[0];
        if (!started) {
            // The loop's first point is the one the closing coedge already shares, if any.
            TakeLoopOffset(entries, partners, start, i, 0, true);
            const KvTessSample& closing = entries[int(n - 1)].samples[int(entries[int(n - 1)].samples.GetCount() - 1)];
            // An index found in the coedge's own data or in the loop goes first; the closing
            // sample's index is taken only if the two points coincide.
            if (!HasPoolOffset(head) && HasPoolOffset(closing) &&
                SquaredDistance(closing.point, head.point) <= kSquaredCoincidence)
                head.poolOffset = closing.poolOffset;
            ExtendTessellationBoundingBox(head.point);
            firstIndex = KvStripe::AddSample(head, *stripe, pool);
            firstUV = FloatUV(head);
            started = true;
        } else {
            if (const std::int32_t status =
                    JoinSample(head, previousEnd, previousIndex, true, snap, strict, surface, parameters, *stripe))
                return status;
        }

        // Both ends are left out because they are junctions; with m = 2 the body does not run.
        for (std::uint32_t j = 1; j + 1 < m; ++j) {
            KvTessSample& sample = s[int(j)];
            // A repeated point adds nothing to the stripe but stays in the sample array, so the
            // indices used below remain valid.
            if (SquaredDistance(sample.point, s[int(j - 1)].point) <= kSquaredCoincidence)
                continue;
            TakeLoopOffset(entries, partners, start, i, j, false);
            ExtendTessellationBoundingBox(sample.point);
            KvStripe::AddSample(sample, *stripe, pool);
        }

        KvTessSample& tail = s[int(m - 1)];
        if (!last) {
            if (SquaredDistance(tail.point, s[int(m - 2)].point) > kSquaredCoincidence) {
                // The junction is the point the next coedge already shares, if any.
                TakeLoopOffset(entries, partners, start, i, m - 1, true);
                if (!HasPoolOffset(tail))
                    for (std::uint32_t k = i + 1; k < n; ++k) {
                        KvgArrayOfTessSample& next = entries[int(k)].samples;
                        // Empty coedges are passed over, as they will be when the walk reaches
                        // them.
                        if (next.IsEmpty())
                            continue;
                        KvTessSample& nextHead = next[0];
                        TakeLoopOffset(entries, partners, start, k, 0, true);
                        if (HasPoolOffset(nextHead) &&
                            SquaredDistance(nextHead.point, tail.point) <= kSquaredCoincidence)
                            tail.poolOffset = nextHead.poolOffset;
                        // Only the first coedge with samples is asked, for it is the one whose
                        // head will join this tail.
                        break;
                    }
                ExtendTessellationBoundingBox(tail.point);
                KvStripe::AddSample(tail, *stripe, pool);
            } else {
                // The tail repeats the point before it, so it reuses the last index in the stripe;
                // the head is already there, so there is one. Its own (u,v) still goes in.
                AppendAtOffset(tail, stripe->GetOffsets()[int(stripe->GetPointCount() - 1)], *stripe);
            }
            // Reading the index from the tail relies on AddSample having written it back into the
            // sample, as AppendAtOffset does.
            previousIndex = tail.poolOffset;
            previousEnd = FloatUV(tail);
        } else if (const std::int32_t status =
                       JoinSample(tail, firstUV, firstIndex, false, snap, strict, surface, parameters, *stripe)) {
            return status;
        }

        const KvCoEdge* coedge = loop.GetCoEdge(i);
        const KvEdge* edge = coedge->GetEdge();
        if (entry.store && map && edge) {
            // Stored in the edge's direction; the stripe keeps the coedge's.
            KvgArrayOfTessSample stored(s);
            // The copy is reversed and not the entry, because later coedges still look up samples
            // of this one by index in the coedge's order.
            if (entry.reversed)
                stored.ReverseRange(0, m);
            // The neighbouring face's (u,v), parallel to the samples in the coedge's order, go with them.
            const KvgArrayOfUVPair* other = neighbourUV ? neighbourUV[i] : nullptr;
            // Pairs are matched to samples by index, so a list of another length is not used; the
            // samples then go in with this face's (u,v) and flag 0.
            if (other && other->GetCount() != m)
                other = nullptr;
            for (std::uint32_t k = 0; other && k < m; ++k) {
                // The pairs are in the coedge's order while the copy may be turned: with m = 4 and
                // reversed, stored sample 0 takes pair 3.
                const KvUVPair& uv = (*other)[int(entry.reversed ? m - 1 - k : k)];
                stored[int(k)].u = uv.u;
                stored[int(k)].v = uv.v;
            }
            // A map without an edge table shares nothing: the stripe stands and the other face samples afresh.
            if (map->StoreEdgeSamples(edge, stored, stripe.Get(), &surface, other ? 1 : 0, nullptr) != 0)
                entry.store = 0;
        }
        stripe->SetKind(entry.fresh ? 1 : 2);
        if (map && edge) {
            // The lookup comes first, so an edge that already has a number is not registered
            // again.
            std::int32_t number = map->FindEdgeNumber(edge);
            if (number < 0)
                number = map->RegisterEdge(edge);
            stripe->SetNumber(number);
        }
        // On a later failure the stripes appended so far remain in the list; clearing them is up
        // to the caller.
        stripes.Append(stripe.Get());
    }
    return 0;
}

// A box that covers only part of a closed surface is not closed: over a domain of 0 to 6, a box of
// 0 to 3 returns false before the surface is asked. A surface without a domain counts as open.
bool IsDomainClosedInDirection(const KvgSurface& surface, const KvgBox2d& box, bool uDirection, double tolerance) {
    KvgBox2d own;
    if (surface.GetDomain(own) != 0)
        return false;
    const double lower = uDirection ? box.uMin : box.vMin;
    const double upper = uDirection ? box.uMax : box.vMax;
    const double ownLower = uDirection ? own.uMin : own.vMin;
    const double ownUpper = uDirection ? own.uMax : own.vMax;
    if (std::fabs(lower - ownLower) > 1e-12 || std::fabs(upper - ownUpper) > 1e-12)
        return false;
    return surface.IsClosed(uDirection, &tolerance);
}

std::int32_t BuildLoopStripesFromUVCurves(const KvLoop& loop, const KvgSurface& surface, const KvgBox2d& domain,
                                          std::uint8_t closedU, std::uint8_t closedV, KvGraphicParameters& parameters,
                                          double contextTolerance, KvPoolOfPoints& pool, KvArrayOfStripes& stripes) {
    const std::uint32_t n = loop.GetCoEdgeCount();
    if (n == 0)
        return -1;
    const double g = *GetTessellationGranularity();
    KvgArrayOfCoEdgeSamples entries;
    entries.Resize(n);
    KvgArrayOfUVPair scratchUV;
    // Per coedge, the neighbouring face's (u,v) of its samples when its curve gives them.
    std::vector<KvgArrayOfUVPair> otherUV(n);
    // Both vectors get their full size here, so the addresses of otherUV's elements stay valid
    // until the assembly reads them.
    std::vector<const KvgArrayOfUVPair*> other(n, nullptr);
    bool havePrevious = false;
    KvgVector2d previousEnd;
    for (std::uint32_t i = 0; i < n; ++i) {
        KvCoEdgeSamples& entry = entries[int(i)];
        entry.store = 0;
        entry.reversed = 0;
        entry.fresh = 1;
        std::uint8_t spare = 0;
        scratchUV.Clear();
        KvgArrayOfUVPair* neighbourUV = nullptr;
        if (DiscretiseCoEdge(loop, *loop.GetCoEdge(i), parameters, domain, closedU != 0, closedV != 0, false,
                             havePrevious ? &previousEnd : nullptr, false, entry.samples, entry.store, entry.reversed,
                             entry.fresh, false, contextTolerance, spare, nullptr, nullptr, scratchUV,
                             &neighbourUV) != 0)
            return -1;
        if (neighbourUV) {
            // The pairs are copied because the scratch array given to the sampler is cleared for
            // the next coedge, while these must last until the assembly.
            otherUV[i] = *neighbourUV;
            other[i] = &otherUV[i];
        }
        const std::uint32_t m = entry.samples.GetCount();
        if (m == 0)
            continue;
        if (m < 2)
            return -1;
        // The end is rounded to float and widened again, so the next coedge is sampled from the
        // very value the junction test will compare with.
        const KvUVPair end = FloatUV(entry.samples[int(m - 1)]);
        previousEnd = KvgVector2d{end.u, end.v};
        havePrevious = true;
    }
    // With a granularity of 0.001, ends up to 0.005 apart in both u and v become one junction.
    return AssembleCoEdgeStripes(loop, surface, entries, parameters, pool, float(5.0 * g), false, stripes,
                                 other.data());
}

std::int32_t CutLoopIntoStripes(KvLoop& loop, KvTopoContext* context, const KvgSurface* surface,
                                std::uint32_t faceIndex, const KvgBox2d& domain, KvPoolOfPoints* pool,
                                KvGraphicParameters& parameters, bool firstLoop, KvArrayOfStripes& stripes,
                                std::uint8_t& orientation, const std::uint8_t* crossingCheck, double* area) {
    // Set before any return, so 2 also stands for a failure, an orientation already known and a
    // check that left the matter open.
    orientation = 2;
    if (!surface || !pool)
        return -1;
    const double contextTolerance = context ? context->GetTolerance() : 0.0;
    // The context's tolerance decides closure only when body tolerances are in use and there is a
    // context; otherwise the granularity does.
    const double closure = IsBodyToleranceUsed() && context ? contextTolerance : *GetTessellationGranularity();
    KvgBox2d own;
    if (surface->GetDomain(own) != 0)
        return -1;
    // The surface's own domain is passed as the box, so the extent test holds and closure
    // describes the whole surface, even if the face's domain is narrower.
    const std::uint8_t closedU = IsDomainClosedInDirection(*surface, own, true, closure) ? 1 : 0;
    const std::uint8_t closedV = IsDomainClosedInDirection(*surface, own, false, closure) ? 1 : 0;
    if (!loop.GetSurface())
        loop.SetSurface(const_cast<KvgSurface*>(surface));

    KvLoopSampleRecord record;
    const std::uint8_t wrap = context && context->GetBehaviourBit0() ? 0 : 1;
    InitLoopSampleRecord(record, surface, faceIndex, domain, closedU, closedV, &loop, &parameters, wrap, pool,
                         contextTolerance);
    // Starting with a failure sends a loop that lacks a (u,v) curve straight to the projection
    // below.
    std::int32_t status = -1;
    if (AllCoEdgesHaveUVCurves(record)) {
        status = BuildLoopStripesFromUVCurves(loop, *surface, domain, closedU, closedV, parameters, contextTolerance,
                                              *pool, stripes);
        // Stripes of a half-built loop must not mix with those of the projection path.
        if (status != 0)
            stripes.GetHandles().Clear();
    }
    if (status != 0)
        status = BuildLoopStripesByProjection(record, stripes);
    if (status != 0)
        return -1;
    // With a known orientation the stripes are all that is wanted; area is not written here.
    if (loop.GetOrientationWithSurface() != 2)
        return 0;

    const bool check = crossingCheck && *crossingCheck == 1;
    KvgListOfIntersect segments;
    std::uint8_t counterClockwise = 0;
    const int signedArea =
        ComputeStripeListOrientation(stripes, nullptr, counterClockwise, check ? &segments : nullptr, area);
    // With the check on, a nonzero area status or a crossing leaves the orientation at 2, yet the
    // call succeeds because the stripes stand.
    if (check && (signedArea != 0 || CheckSegmentsForCrossing(segments) != 0))
        return 0;
    // Later loops are expected to run against the first: counter-clockwise gives 1 for the first
    // loop and 0 for a later one, clockwise gives 0 and 1.
    orientation = counterClockwise ? (firstLoop ? 1 : 0) : (firstLoop ? 0 : 1);
    return 0;
}

std::int32_t BuildFaceStripeTessDataFromLoops(KvFace& face, KvTopoContext* context, std::uint32_t faceIndex,
                                              KvPoolOfPoints& pool, const KvGraphicParameters& parameters,
                                              KvHandleT<KvSolidFaceTessData>& record) {
    // Cutting needs parameters it may change, so it works on a copy and the caller's object stays
    // const.
    KvGraphicParameters copy(parameters);
    record = KvHandleT<KvSolidFaceTessData>(new KvSolidFaceTessData(&pool, 1, 0xFFFF, 0xFFFF));
    const std::uint16_t outer = face.GetOuterLoopIndex();
    std::uint16_t outerList = KvSolidFaceTessData::kNoOuterLoop;
    for (std::uint32_t i = 0; i < face.GetLoopCount(); ++i) {
        KvLoop* loop = face.GetLoop(i);
        KV_STRONG_ASSERT(loop);
        KvArrayOfStripes stripes;
        KvgBox2d domain;
        if (face.GetUVDomain(domain) != 0)
            return -1;
        std::uint8_t orientation = 2;
        const std::int32_t status = loop->CutIntoStripes(context, face.GetSurface(), faceIndex, domain, &pool, copy,
                                                         i == 0, stripes, orientation, nullptr, nullptr);
        if (status != 0)
            return status;
        // A value of 2 must not replace what the loop already holds. The store has to come before
        // the orientation byte is read below.
        if (orientation != 2)
            loop->SetOrientationWithSurface(orientation);
        // A loop without stripes adds neither a list nor a byte, which keeps the two arrays
        // parallel.
        if (stripes.GetCount() == 0)
            continue;
        // The outer-loop number names the outer loop's list, which moves up past loops without stripes.
        if (i == outer)
            outerList = std::uint16_t(record->GetStripeArrayList().GetCount());
        // The outer number was taken before this append: if loop 0 is empty and loop 1 is the
        // outer one, it is 0.
        record->GetStripeArrayList().Append(stripes);
        // An orientation still unknown gives 0, the same byte as orientation 0.
        record->GetLoopBytes().Append(loop->GetOrientationWithSurface() == 1 ? 1 : 0);
    }
    if (outer != KvSolidFaceTessData::kNoOuterLoop)
        record->SetOuterLoopIndex(outerList);
    return 0;
}
