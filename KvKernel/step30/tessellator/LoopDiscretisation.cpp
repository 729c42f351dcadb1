/*
 * Turns a loop's coedges into stripes of pool indices with (u,v) values, on faces whose surface
 * closes in u or v. Each coedge is sampled, joined to points that are already pooled, cut at the
 * seams and appended as stripes; its samples then go to the edge map for the faces that share the
 * edge. One sampling context runs through the whole loop and carries the last pool point and the
 * held-back first samples, so coedges must be handled in loop order. Where an edge was already
 * sampled elsewhere, stripes stored for it may receive points they lack. Loops on faces without a
 * closed direction are passed on to CutIntoStripes.
 */
#include "KvKernel/step30/tessellator/LoopDiscretisation.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/tessellator/CoEdgeDiscretisation.h"
#include "KvKernel/step30/tessellator/SeamCrossings.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared for exact equality with the box maxima: a direction whose maximum is this value has no
// usable bound, and seam lines running along it are sized from the samples instead.
constexpr double kUnbounded = 12345.0;

// Distances stay squared throughout, so a limit of 1e-12 means points 1e-6 apart.
double SquaredDistance(const KvgVector3d& a, const KvgVector3d& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// An offset is the index of a point's x among the pool's floats, not a point number: offset 6
// reads entries 6, 7 and 8. The assertion keeps the cast to int and the two additions in range.
KvgVector3d PoolPoint(const KvPoolOfPoints& pool, std::uint32_t offset) {
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    KV_STRONG_ASSERT(offset <= 0x7FFFFFF0u);
    const int o = static_cast<int>(offset);
    return KvgVector3d{c[o], c[o + 1], c[o + 2]};
}

// A 2D line through the two (u,v) points; null when it cannot be made.
KvHandleT<KvgLine> SeamLine(double u0, double v0, double u1, double v1) {
    KvgLine* line = nullptr;
    if (KvgLine::CreateThroughPoints({u0, v0, 0.0}, {u1, v1, 0.0}, 2, &line) != kKvOk)
        return KvHandleT<KvgLine>();
    return KvHandleT<KvgLine>(line);
}

// The seam line of an unbounded direction spans the coedge's samples in the other coordinate, five times their
// range beyond each end.
KvHandleT<KvgLine> SampleSpanSeamLine(const KvgArrayOfTessSample& samples, bool uSeam, float low, float high,
                                      float bound) {
    float lo = 0.0f, hi = 0.0f;
    for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
        // A u seam is a line of constant u that runs in v, so the extent is taken from the other
        // coordinate of the samples.
        const float x = static_cast<float>(uSeam ? samples[int(i)].v : samples[int(i)].u);
        lo = i == 0 ? x : std::min(lo, x);
        hi = i == 0 ? x : std::max(hi, x);
    }
    double range = double(hi) - lo;
    // Samples that all share one value would give a line of no length, so a small fraction of the
    // box width stands in for the range.
    if (range < 1e-12)
        range = double(high - low) / 100000.0;
    // Samples with v from 10 to 12 have a range of 2 and give a line from v = 0 to v = 22.
    const double a = lo - 5.0 * range, b = hi + 5.0 * range;
    return uSeam ? SeamLine(bound, a, bound, b) : SeamLine(a, bound, b, bound);
}

// Only the order changes; the samples keep their parameters and offsets. Two calls restore the
// array, which the caller relies on when it stores samples in the direction of the edge.
void ReverseSamples(KvgArrayOfTessSample& samples) {
    const std::uint32_t n = samples.GetCount();
    for (std::uint32_t i = 0; i < n / 2; ++i)
        std::swap(samples[int(i)], samples[int(n - 1 - i)]);
}

// The (u,v) a distinct face's stripe gives point a between two of its entries, kept in the period of the
// interpolation.
KvUVPair SharedPointUV(const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& c, const KvUVPair& from,
                       const KvUVPair& to, const KvgSurface* surface, double squaredTolerance) {
    double t = 0.0;
    KV_STRONG_ASSERT(ComputeLineParameter(b, c - b, a, t) == kKvOk);
    // The interpolated value serves twice: as the starting guess of the projection and as the
    // result when there is no surface or the projection finds nothing. With u from 1 to 3 and t =
    // 0.25 the guess is 1.5.
    double u = from.u + t * (double(to.u) - from.u);
    double v = from.v + t * (double(to.v) - from.v);
    if (surface) {
        KvgBox2d domain;
        const bool hasDomain = surface->GetDomain(domain) == kKvOk;
        bool found = false;
        KvgSurfaceProjection projection;
        if (hasDomain &&
            surface->ProjectPoint(domain, a, KvgVector2d{u, v}, std::sqrt(squaredTolerance), false, false, found,
                                  projection, false) == kKvOk &&
            found) {
            double pu = projection.u, pv = projection.v;
            const double periods[2] = {domain.uMax - domain.uMin, domain.vMax - domain.vMin};
            for (int d = 0; d < 2; ++d) {
                const double w = periods[d];
                double& value = d == 0 ? pu : pv;
                const double near = d == 0 ? u : v;
                if (!surface->IsPeriodic(d == 0) || !(w > 0.0))
                    continue;
                // The projection may answer one or more periods away from the guess. With a period
                // of 6, a guess of 5.9 and a projected value of 0.1, the shift is round(5.8 / 6) =
                // 1 and the value becomes 6.1, outside the domain but next to its neighbours in
                // the stripe.
                const double shifts = std::round((near - value) / w);
                if (std::isfinite(shifts))
                    value += shifts * w;
            }
            u = pu;
            v = pv;
        }
    }
    return KvUVPair{static_cast<float>(u), static_cast<float>(v)};
}

// The pool point that the samples another coedge stored for the edge give the point at one of the edge's ends;
// kKvNoPoolOffset when the edge has no samples yet or neither end is there.
std::uint32_t StoredEndOffset(KvEdgeTessellationMap* map, const KvEdge* edge, const KvgVector3d& point) {
    if (!map || !edge)
        return kKvNoPoolOffset;
    std::uint8_t found = 0;
    const KvEdgeTessellationRecord* record = map->FindEdgeSamples(edge, found);
    if (!record || !found || record->samples.IsEmpty())
        return kKvNoPoolOffset;
    const KvgArrayOfTessSample& stored = record->samples;
    // Offsets from kKvNewPoolOffset upwards mark samples without a pool point yet, so such an end
    // cannot be shared. The first stored sample is preferred when both ends match.
    for (const KvTessSample* end : {&stored[0], &stored[int(stored.GetCount() - 1)]})
        if (end->poolOffset < kKvNewPoolOffset && SquaredDistance(end->point, point) <= 1e-12)
            return end->poolOffset;
    return kKvNoPoolOffset;
}

// Index and (u,v) go in at the same position because the two arrays of a stripe run in parallel.
void InsertStripePoint(KvStripe& stripe, int position, std::uint32_t a, const KvUVPair& uv) {
    stripe.GetOffsets().InsertAt(std::uint32_t(position), a);
    stripe.GetUV().InsertAt(std::uint32_t(position), uv);
}

} // namespace

// A surface counts as closed here only when the box covers its full domain in that direction. For
// a domain from 0 to 6 and a box from 0 to 3 the answer is false, even if the surface itself
// closes.
bool IsFaceDomainClosed(const KvgSurface& surface, const KvgBox2d& box, bool inU, double tolerance) {
    KvgBox2d domain;
    if (surface.GetDomain(domain) != kKvOk)
        return false;
    const double lo = inU ? box.uMin : box.vMin, hi = inU ? box.uMax : box.vMax;
    const double dlo = inU ? domain.uMin : domain.vMin, dhi = inU ? domain.uMax : domain.vMax;
    return std::fabs(lo - dlo) <= 1e-12 && std::fabs(hi - dhi) <= 1e-12 && surface.IsClosed(inU, &tolerance);
}

// Adds pool point a to a stripe that steps straight from b to c, in either direction. The searches
// go from strict to loose, and a later one runs only if those before it found nothing. A stripe
// with no such step is left unchanged, so the function can be tried on stripes that do not use the
// edge at all.
void InsertSharedEdgePoint(std::uint32_t a, std::uint32_t b, std::uint32_t c, KvStripe& stripe,
                           const KvPoolOfPoints& pool, double squaredTolerance, const KvgSurface* surface) {
    const int count = static_cast<int>(stripe.GetPointCount());
    KV_STRONG_ASSERT(count >= 2);
    const KvgArrayOfUInt& index = stripe.GetOffsets();
    const KvgArrayOfUVPair& uv = stripe.GetUV();
    const KvgVector3d pa = PoolPoint(pool, a), pb = PoolPoint(pool, b), pc = PoolPoint(pool, c);
    auto near = [&](std::uint32_t offset, std::uint32_t other) {
        return SquaredDistance(PoolPoint(pool, offset), PoolPoint(pool, other)) <= squaredTolerance;
    };
    auto isBC = [&](std::uint32_t i) { return i == b || i == c; };
    auto otherOf = [&](std::uint32_t i) { return i == b ? c : b; };
    // Where a goes (between position-1 and position) and the entries its (u,v) is interpolated between.
    int position = -1, from = 0, to = 0;
    // The strict search wants both indices next to each other. With a = 12, b = 3, c = 21 and a
    // stripe of 21, 3, the match is at position 1, b is entry 1 and c is entry 0, and the stripe
    // becomes 21, 12, 3.
    for (int k = 1; k < count && position < 0; ++k)
        if ((index[k - 1] == b && index[k] == c) || (index[k - 1] == c && index[k] == b)) {
            position = k;
            from = index[k - 1] == b ? k - 1 : k;
            to = index[k - 1] == b ? k : k - 1;
        }
    // At the stripe's start the outer entry may be a different pool point at nearly the same
    // place, so one index has to match and the other only has to lie within the tolerance.
    if (position < 0 && isBC(index[1]) && near(index[0], otherOf(index[1]))) {
        position = 1;
        from = 0;
        to = 1;
    }
    // The same looser match for the last pair of the stripe.
    if (position < 0 && isBC(index[count - 2]) && near(index[count - 1], otherOf(index[count - 2]))) {
        position = count - 1;
        from = count - 1;
        to = count - 2;
    }
    // The looser match for the inner pairs; the first and last pair were tried above. Entries that
    // already are a are passed over, so that a is not put in beside itself.
    for (int k = 1; position < 0 && count > 3 && k + 2 < count; ++k) {
        if ((index[k] != a && isBC(index[k + 1]) && near(index[k], otherOf(index[k + 1]))) ||
            (index[k + 1] != a && isBC(index[k]) && near(index[k + 1], otherOf(index[k])))) {
            position = k + 1;
            from = k;
            to = k + 1;
        }
    }
    if (position < 0)
        return;
    // The value is computed before the insertion, while from and to still point at the entries
    // they were chosen for.
    const KvUVPair value = SharedPointUV(pa, pb, pc, uv[from], uv[to], surface, squaredTolerance);
    InsertStripePoint(stripe, position, a, value);
}

// Looks for a point that appears twice in a row in the new stripe, between two different
// neighbours, and adds it to stripes stored earlier for the same edge. Entries 3, 12, 12, 21 give
// a = 12, b = 3 and c = 21. The doubled index is how a stripe records samples with different (u,v)
// at one place.
void RepairSharedEdgeJunctions(const KvStripe& own, KvEdgeTessellationMap& map, const void* edge,
                               const KvPoolOfPoints& pool, double squaredTolerance) {
    std::uint8_t found = 0;
    KvEdgeTessellationRecord* record = map.FindEdgeSamples(edge, found);
    if (!record || !found || record->handles.IsEmpty() || !record->value)
        return;
    // The record's value is read back as a surface pointer, so that surface must still exist when
    // a later coedge reaches this point.
    const auto* surface = reinterpret_cast<const KvgSurface*>(static_cast<std::uintptr_t>(record->value));
    const std::uint32_t n = own.GetPointCount();
    // The pattern b, a, a, c needs at least four entries.
    if (n <= 3)
        return;
    const KvgArrayOfUInt& index = own.GetOffsets();
    auto* face = static_cast<KvSolidFaceTessData*>(record->handle.Get());
    const std::uint32_t stripes = record->handles.GetCount();
    for (std::uint32_t e = 0; e < stripes; ++e) {
        auto* other = static_cast<KvStripe*>(record->handles[int(e)].Get());
        // Only a stripe with fewer points than the new one can be lacking a point.
        if (!other || other->GetPointCount() >= n)
            continue;
        for (std::uint32_t j = 0; j + 3 < n; ++j) {
            const std::uint32_t a = index[int(j + 1)];
            if (index[int(j + 2)] != a || a == index[int(j)] || a == index[int(j + 3)])
                continue;
            const std::uint32_t b = index[int(j)], c = index[int(j + 3)];
            InsertSharedEdgePoint(a, b, c, *other, pool, squaredTolerance, surface);
            // The same step from b to c may occur in further stripes of that face, so all its
            // stripe lists are tried as well; the stripe just handled is left out.
            if (face)
                for (KvgArrayOfArrayOfStripes* lists : {&face->GetLoopStripeLists(), &face->GetStripeList(0)})
                    for (const KvArrayOfStripes& list : *lists)
                        for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
                            KvStripe* stripe = list.GetStripe(int(s));
                            if (stripe && stripe != other && stripe->GetPointCount() > 1)
                                InsertSharedEdgePoint(a, b, c, *stripe, pool, squaredTolerance, surface);
                        }
            // Only the first doubled point of the new stripe is used for each stored stripe.
            break;
        }
    }
}

// Builds up to two stripes from the samples of one coedge. The full one has an entry for every
// sample, repeating an index where neighbouring samples coincide; the distinct one drops those
// repeats. Each sample's pool offset is filled in on the way, because the caller stores the
// samples in the edge map afterwards.
int AppendCoEdgeStripes(KvLoopSamplingContext& context, bool last, std::uint32_t, bool fresh, bool skipCrossings,
                        KvArrayOfStripes& stripes, KvArrayOfStripes& distinctStripes, std::uint8_t& repeats,
                        std::uint8_t& crossingFlag, KvgArrayOfUVPair* neighbourUV) {
    KV_STRONG_ASSERT(context.samples && context.pool);
    KvgArrayOfTessSample& samples = *context.samples;
    KvPoolOfPoints& pool = *context.pool;
    KvHandleT<KvStripe> all(new KvStripe), distinct(new KvStripe);
    all->ReservePoints(samples.GetCount());
    distinct->ReservePoints(samples.GetCount());
    std::uint32_t repeated = 0;
    auto uvOf = [](const KvTessSample& s) { return KvUVPair{float(s.u), float(s.v)}; };
    auto appendIndex = [](KvStripe& stripe, std::uint32_t index, const KvUVPair& uv) {
        stripe.GetOffsets().Append(index);
        stripe.GetUV().Append(uv);
    };
    // A sample apart from the one before it gets its own point; one at the same place repeats the previous index.
    auto addFurther = [&](KvTessSample& sample, const KvTessSample& previous, std::uint32_t& lastIndex) {
        // The comparison is with the sample just before, whether or not that one received a point
        // of its own.
        if (SquaredDistance(sample.point, previous.point) >= 1e-12) {
            ExtendTessellationBoundingBox(sample.point);
            lastIndex = KvStripe::AddSample(sample, *all, pool);
            appendIndex(*distinct, lastIndex, uvOf(sample));
        } else {
            appendIndex(*all, lastIndex, uvOf(sample));
            // The repeated sample takes over the index too, so that anyone reading the samples
            // later finds the same pool point as in the stripe.
            sample.poolOffset = lastIndex;
            ++repeated;
        }
    };

    std::uint32_t lastIndex = KvLoopSamplingContext::kNoPoint;
    if (!samples.IsEmpty()) {
        KvTessSample& s0 = samples[0];
        ExtendTessellationBoundingBox(s0.point);
        // Without a last point this is the first coedge of the loop to yield samples. Otherwise
        // the coedge starts on the pool point where the one before it ended, which keeps the loop
        // connected without comparing coordinates.
        if (context.lastPointIndex == KvLoopSamplingContext::kNoPoint) {
            lastIndex = KvStripe::AddSample(s0, *all, pool);
        } else {
            lastIndex = context.lastPointIndex;
            appendIndex(*all, lastIndex, uvOf(s0));
            s0.poolOffset = lastIndex;
        }
        appendIndex(*distinct, lastIndex, uvOf(s0));
        const std::uint32_t firstIndex = lastIndex;
        const std::uint32_t n = samples.GetCount();
        for (std::uint32_t i = 1; i < n; ++i) {
            KvTessSample& sample = samples[int(i)];
            // A closed edge ends at its start: both ends are one pool point, so that the two sides of a seam and
            // the faces on either side of the edge meet there.
            if (i + 1 == n && n > 2 && sample.poolOffset >= kKvNewPoolOffset &&
                SquaredDistance(sample.point, s0.point) < 1e-12 &&
                SquaredDistance(sample.point, samples[int(i - 1)].point) >= 1e-12)
                sample.poolOffset = firstIndex;
            addFurther(sample, samples[int(i - 1)], lastIndex);
        }
        // Left in the context for the first sample of the next coedge.
        context.lastPointIndex = lastIndex;
    }

    if (last && !samples.IsEmpty()) {
        // The step from the last sample back to the loop's first one gets its crossings too.
        KvgArrayOfTessSample* own = context.samples;
        // InsertSeamCrossings works on whichever array the context points to, so the held-back
        // samples are swapped in for this one call. The coedge's own array has to be put back
        // before anything is appended to it.
        context.samples = &context.heldBack;
        const KvSeamParameters& seam = context.seam;
        (void)InsertSeamCrossings(context, false, skipCrossings, seam.uMin, seam.uMax, seam.vMin, seam.vMax,
                                  seam.uWidth, seam.vWidth, seam.closedU != 0, seam.closedV != 0, seam.uSeamLine.Get(),
                                  seam.vSeamLine.Get(), nullptr, nullptr, nullptr);
        context.samples = own;
        KvgArrayOfTessSample& held = context.heldBack;
        const std::uint32_t h = held.GetCount();
        // A single held-back sample adds nothing, as the coedge's samples are already complete;
        // only a longer array has something to append.
        if (h > 1) {
            for (std::uint32_t i = 0; i < h; ++i) {
                samples.Append(held[int(i)]);
                KvTessSample& sample = samples[int(samples.GetCount() - 1)];
                // The neighbour's (u,v) list has no values for the appended samples, so its last
                // entry is repeated to keep it in step with them.
                if (neighbourUV && !neighbourUV->IsEmpty())
                    neighbourUV->Append((*neighbourUV)[int(neighbourUV->GetCount() - 1)]);
                // The first held-back sample goes into the full stripe only and counts as a
                // repeat, which makes the distinct stripe a separate object below.
                if (i == 0) {
                    lastIndex = KvStripe::AddSample(sample, *all, pool);
                    ++repeated;
                } else {
                    addFurther(sample, held[int(i - 1)], lastIndex);
                }
            }
            context.lastPointIndex = lastIndex;
        }
    }

    const int kind = fresh ? 1 : 2;
    stripes.Append(all.Get());
    // Without repeats both output lists hold the same stripe object, so a later change through one
    // list shows in the other. With repeats, the kind is set on the distinct stripe only.
    if (repeated == 0) {
        all->SetKind(kind);
        distinctStripes.Append(all.Get());
    } else {
        distinct->SetKind(kind);
        distinctStripes.Append(distinct.Get());
        repeats = 1;
    }
    crossingFlag = context.crossingFlag;
    return 0;
}

std::int32_t KvLoop::Discretise(KvTopoContext* context, const KvgSurface* surface, std::uint32_t faceIndex,
                                const KvgBox2d& box, KvPoolOfPoints* pool, KvGraphicParameters& parameters,
                                KvArrayOfStripes& stripes, KvArrayOfStripes& distinctStripes,
                                std::uint8_t& closesThroughPeriod, std::uint8_t& orientation) {
    // These defaults stand on an early failure; of the paths below, only CutIntoStripes is handed
    // the orientation.
    orientation = 2;
    closesThroughPeriod = 0;
    if (!context || !surface || !pool)
        return -1;
    const double contextTolerance = context->GetTolerance();
    const bool bodyTolerance = IsBodyToleranceUsed();
    // Without body tolerance the matching distance is a hundred times the context's: 1e-5 becomes
    // 1e-3, and 1e-6 once squared.
    const double t = bodyTolerance ? contextTolerance : contextTolerance * 100.0;
    const double squaredTolerance = t * t;
    const double closure = bodyTolerance ? contextTolerance : *GetTessellationGranularity();
    const bool closedU = IsFaceDomainClosed(*surface, box, true, closure);
    const bool closedV = IsFaceDomainClosed(*surface, box, false, closure);
    const bool uUnbounded = box.uMax == kUnbounded, vUnbounded = box.vMax == kUnbounded;
    KvHandleT<KvgLine> uSeam, vSeam;
    // The u seam lies at uMax and runs along v. When v has no bound the line cannot be made here
    // and is built for each coedge from its samples.
    if (closedU && !vUnbounded && !(uSeam = SeamLine(box.uMax, box.vMin, box.uMax, box.vMax)))
        return -1;
    if (closedV && !uUnbounded && !(vSeam = SeamLine(box.uMin, box.vMax, box.uMax, box.vMax)))
        return -1;
    // Without a closed direction there is no seam to cross, so none of the state below is needed.
    if (!closedU && !closedV)
        return CutIntoStripes(context, surface, faceIndex, box, pool, parameters, true, stripes, orientation, nullptr,
                              nullptr);

    KvgArrayOfTessSample samples;
    // The context keeps a pointer to the sample array, which is therefore one object refilled for
    // each coedge instead of a local of the loop body.
    KvLoopSamplingContext loop(surface, box, squaredTolerance, pool, GetOrientationWithSurface() == 1, &samples);
    const float uMin = loop.uMin, uMax = loop.uMax, vMin = loop.vMin, vMax = loop.vMax;
    bool first = true;
    KvgVector2d previous;
    bool hasPrevious = false;
    const bool behaviourBit0Clear = !context->GetBehaviourBit0();
    KvgArrayOfUVPair scratchUV;
    // Null when the parameters hold no map of this type; the stripes are still made, but nothing
    // is stored for other faces.
    auto* map = dynamic_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
    const std::uint32_t n = GetCoEdgeCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        KvCoEdge* coedge = GetCoEdge(i);
        const KvEdge* edge = coedge->GetEdge();
        scratchUV.Reset();
        std::uint8_t fresh = 1, skip = 0, own = 0, against = 0;
        KvgArrayOfUVPair* neighbourUV = nullptr;
        samples.Reset();
        if (DiscretiseCoEdge(*this, *coedge, parameters, box, closedU, closedV, behaviourBit0Clear,
                             hasPrevious ? &previous : nullptr, true, samples, own, against, fresh, true,
                             contextTolerance, skip, nullptr, nullptr, scratchUV, &neighbourUV) != 0)
            return -1;
        // A coedge without samples leaves the loop state untouched, so the next one continues from
        // the last coedge that had some.
        if (samples.IsEmpty())
            continue;
        // With v unbounded, the u seam is remade for each coedge, since its length follows that
        // coedge's samples.
        if (vUnbounded && closedU)
            uSeam = SampleSpanSeamLine(samples, true, vMin, vMax, uMax);
        if (uUnbounded && closedV)
            vSeam = SampleSpanSeamLine(samples, false, uMin, uMax, vMax);
        const KvCoEdge* neighbour = coedge->GetNextNeighbour();
        const KvgSurface* neighbourSurface =
            neighbourUV && neighbour && neighbour->GetLoop() ? neighbour->GetLoop()->GetSurface() : nullptr;
        // The neighbour's (u,v) values are passed on only when this coedge sampled the edge
        // itself; otherwise the map already has its samples.
        KvgArrayOfUVPair* ownUV = own ? neighbourUV : nullptr;
        // A joint with a coedge whose edge another face has sampled takes that face's pool point, so that a fresh
        // edge and a shared one meet there in both faces: the loop's first point (pooled with the first crossings)
        // looks at the closing coedge, every other coedge's last point at the next one, the closing coedge's last
        // point is the loop's first.
        const auto takeStored = [map](KvTessSample& sample, const KvCoEdge& other) {
            const std::uint32_t offset = StoredEndOffset(map, other.GetEdge(), sample.point);
            if (offset != kKvNoPoolOffset)
                sample.poolOffset = offset;
        };
        if (first && samples[0].poolOffset >= kKvNewPoolOffset)
            takeStored(samples[0], *GetCoEdge(n - 1));
        (void)InsertSeamCrossings(loop, first, skip != 0, uMin, uMax, vMin, vMax, uMax - uMin, vMax - vMin, closedU,
                                  closedV, uSeam.Get(), vSeam.Get(), ownUV, neighbourSurface,
                                  &parameters.chordTolerance);
        const bool last = i + 1 == n;
        // Fetched after the seam crossings are in, because they can change the array and with it
        // the last sample.
        KvTessSample& tail = samples[int(samples.GetCount() - 1)];
        if (!last && tail.poolOffset >= kKvNewPoolOffset)
            takeStored(tail, *GetCoEdge(i + 1));
        if (last && tail.poolOffset >= kKvNewPoolOffset && !loop.heldBack.IsEmpty() &&
            loop.heldBack[0].poolOffset < kKvNewPoolOffset &&
            SquaredDistance(tail.point, loop.heldBack[0].point) <= 1e-12)
            tail.poolOffset = loop.heldBack[0].poolOffset;
        if (!last)
            first = false;
        std::uint8_t repeats = 0;
        (void)AppendCoEdgeStripes(loop, last, faceIndex, fresh != 0, skip != 0, stripes, distinctStripes, repeats,
                                  closesThroughPeriod, ownUV);
        // Read again because the closing coedge may have had held-back samples appended. The end's
        // (u,v) is handed to the sampling of the next coedge.
        const KvTessSample& end = samples[int(samples.GetCount() - 1)];
        previous = KvgVector2d{end.u, end.v};
        hasPrevious = true;
        // The last entry is the full stripe just appended, which is the one the map gets to know.
        KvStripe* stripe = stripes.GetStripe(int(stripes.GetCount() - 1));
        if (!map || !edge)
            continue;
        std::int32_t number = map->FindEdgeNumber(edge);
        if (number == -1)
            number = map->RegisterEdge(edge);
        stripe->SetNumber(number);

        // Repeated samples go, down to no fewer than two.
        const double d = std::min(0.0001, squaredTolerance);
        // The stripes are already built, so this thins only the samples going to the map. After a
        // removal k stays put, and the next sample is compared with the same kept one; the
        // neighbour's (u,v) entry goes too, to keep the lists aligned.
        for (std::uint32_t k = 1; k < samples.GetCount() && samples.GetCount() >= 3;) {
            const KvTessSample& a = samples[int(k - 1)];
            const KvTessSample& b = samples[int(k)];
            if (a.poolOffset == b.poolOffset || SquaredDistance(a.point, b.point) < d) {
                samples.RemoveAt(int(k));
                if (ownUV && k < ownUV->GetCount())
                    ownUV->RemoveAt(int(k));
            } else {
                ++k;
            }
        }

        // An edge sampled earlier keeps its stored samples. This face first gives the stored
        // stripes the points they lack, then adds its own stripe to the record.
        if (!own) {
            RepairSharedEdgeJunctions(*stripe, *map, edge, *pool, squaredTolerance);
            (void)map->AddEdgeStripe(edge, stripe);
        } else {
            // Samples that run against the edge are turned round for storing and turned back
            // afterwards.
            if (against)
                ReverseSamples(samples);
            (void)map->StoreEdgeSamples(edge, samples, stripe, surface, ownUV != nullptr ? 1 : 0, nullptr);
            if (against)
                ReverseSamples(samples);
            if (ownUV) {
                std::uint8_t found = 0;
                if (KvEdgeTessellationRecord* record = map->FindEdgeSamples(edge, found)) {
                    const std::uint32_t m = record->samples.GetCount();
                    for (std::uint32_t r = 0; r < m; ++r) {
                        // The neighbour's (u,v) list was never reversed, so for a reversed edge it
                        // is read from its far end: with 5 samples, record entry 0 takes list
                        // entry 4.
                        const std::uint32_t j = against ? m - 1 - r : r;
                        // Where the list is shorter than the record, the remaining samples keep
                        // the (u,v) they were stored with.
                        if (j < ownUV->GetCount()) {
                            record->samples[int(r)].u = (*ownUV)[int(j)].u;
                            record->samples[int(r)].v = (*ownUV)[int(j)].v;
                        }
                    }
                }
            }
        }
    }
    return 0;
}
