/*
 * Cuts the loop stripe lists of a face at the seams of its closed surface and joins the pieces
 * into regions along the domain boundary. BuildClosedLoopRegions drives it: it collects the seam
 * jumps of the closing lists, undoes jumps straight out and back, pairs each leaving end with the
 * next entering end counter-clockwise, traces the regions, then adds the remaining lists as holes.
 * Until the pairing, crossings lie as leaving at even and entering at odd places, and each step
 * relies on that. Seam and side tests compare floats exactly, so the bounds must be rounded to
 * float just as the points are.
 */
#include "KvKernel/step30/tessellator/ClosedLoopRegions.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessDataLClosed.h"
#include "KvKernel/step30/tessellator/StripeBuilding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A domain bound of exactly this magnitude is no real limit: WalkDomainBoundary puts the loops'
// box in its place. The value is exact in float, so it survives the rounding in FloatDomain and
// the equality test still matches.
constexpr double kUnbounded = 12345.0;

// A position in the loop lists: list, stripe and point.
struct ChainPosition {
    std::uint32_t list = 0;
    std::uint32_t stripe = 0;
    std::int32_t point = 0;
    bool operator==(const ChainPosition& o) const { return list == o.list && stripe == o.stripe && point == o.point; }
};

ChainPosition PositionOf(const KvSeamCrossing& c) {
    return ChainPosition{c.list, c.stripe, c.point};
}

// The stripes of a list cloned in order, or in reverse order each reversed.
KvArrayOfStripes NormalisedCopy(const KvArrayOfStripes& list, bool sameSense) {
    // Clones are reversed, not the list's own stripes, so the source list keeps its sense. Order
    // and stripes must both turn: A from 1 to 2 and B from 2 to 3 become B from 3 to 2, then A
    // from 2 to 1, still one chain.
    KvArrayOfStripes copy;
    const std::uint32_t n = list.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvStripe* stripe = list.GetStripe(int(sameSense ? i : n - 1 - i));
        KV_STRONG_ASSERT(stripe);
        KvStripe* clone = stripe->Clone();
        if (!sameSense)
            clone->Reverse();
        copy.Append(clone);
    }
    return copy;
}

// The side a point lies on (the first that matches), or kNoSide.
std::uint32_t SideOf(const KvSeamCrossing& c, double uMin, double uMax, double vMin, double vMax) {
    // Sides run counter-clockwise: 0 is vMin, 1 is uMax, 2 is vMax, 3 is uMin. A corner gets the
    // first side that matches, so (uMin, vMin) is on side 0, not at the end of side 3. The tests
    // are exact, since the bounds are floats widened to double.
    if (double(c.v) == vMin)
        return 0;
    if (double(c.u) == uMax)
        return 1;
    if (double(c.v) == vMax)
        return 2;
    if (double(c.u) == uMin)
        return 3;
    return KvSeamCrossing::kNoSide;
}

// The crossings of one parity sorted side by side, counter-clockwise along each side; those on no side are left
// out.
std::vector<KvSeamCrossing> SortBySide(const KvgArrayOfSeamCrossing& crossings, std::uint32_t parity, double uMin,
                                       double uMax, double vMin, double vMax) {
    std::vector<KvSeamCrossing> bySide[4];
    // Parity 0 takes the leaving ends and 1 the entering ends, which works only while the array
    // holds whole pairs in that order.
    for (std::uint32_t i = parity; i < crossings.GetCount(); i += 2) {
        KvSeamCrossing c = crossings[int(i)];
        c.side = SideOf(c, uMin, uMax, vMin, vMax);
        if (c.side < 4)
            bySide[c.side].push_back(c);
    }
    // Counter-clockwise means u rising on side 0, v rising on side 1, u falling on side 2 and v
    // falling on side 3. Equal places keep the order in which they were collected.
    std::stable_sort(bySide[0].begin(), bySide[0].end(), [](auto& a, auto& b) { return a.u < b.u; });
    std::stable_sort(bySide[1].begin(), bySide[1].end(), [](auto& a, auto& b) { return a.v < b.v; });
    std::stable_sort(bySide[2].begin(), bySide[2].end(), [](auto& a, auto& b) { return a.u > b.u; });
    std::stable_sort(bySide[3].begin(), bySide[3].end(), [](auto& a, auto& b) { return a.v > b.v; });
    std::vector<KvSeamCrossing> sorted;
    for (const auto& side : bySide)
        sorted.insert(sorted.end(), side.begin(), side.end());
    return sorted;
}

// b comes after a going counter-clockwise from a's place along the boundary.
bool ComesAfter(const KvSeamCrossing& a, const KvSeamCrossing& b) {
    // Going round stops at the end of side 3 and does not wrap to side 0. When no entering end
    // comes after, OrderSeamCrossings keeps start at 0, which is the first end past the wrap.
    switch (a.side) {
    case 0:
        return b.side != 0 || b.u > a.u;
    case 1:
        return b.side == 2 || b.side == 3 || (b.side == 1 && b.v >= a.v);
    case 2:
        return b.side == 3 || (b.side == 2 && b.u <= a.u);
    default:
        return b.side == 3 && b.v <= a.v;
    }
}

// Holds what every trace shares. Nearly all of it is references, so the caller's lists, pool and
// box must outlive it, and a const builder still adds to the pool and to seamIndices. It is
// initialised by position: the field order must match the braces in BuildClosedLoopRegions.
struct RegionBuilder {
    KvSolidFaceTessDataLClosed& tessellation;
    const KvFace& face;
    const KvGraphicParameters& parameters;
    KvPoolOfPoints& pool;
    std::vector<KvArrayOfStripes>& lists;
    KvgArrayOfUInt& seamIndices;
    const KvgBox2d& fallback;
    // In the order uMin, uMax, vMin, vMax, already rounded to float.
    double bounds[4];

    KvStripe& StripeAt(const ChainPosition& p) const {
        KvStripe* stripe = lists[p.list].GetStripe(int(p.stripe));
        KV_STRONG_ASSERT(stripe);
        return *stripe;
    }
    std::uint32_t IndexAt(const ChainPosition& p) const { return StripeAt(p).GetOffsets()[p.point]; }
    KvUVPair UVAt(const ChainPosition& p) const { return StripeAt(p).GetUV()[p.point]; }
    // The next point of the list's chain: along the stripe, then the next stripe's first, cyclically.
    ChainPosition Next(ChainPosition p) const {
        const KvArrayOfStripes& list = lists[p.list];
        ++p.point;
        // Empty stripes are stepped over, and the guard asserts when no stripe has a point. With
        // stripes of 3 and 2 points, (stripe 0, point 2) leads to (1, 0) and (1, 1) leads back to
        // (0, 0).
        for (std::uint32_t guard = 0; p.point >= std::int32_t(StripeAt(p).GetPointCount()); ++guard) {
            KV_STRONG_ASSERT(guard <= list.GetCount());
            p.point = 0;
            p.stripe = (p.stripe + 1) % list.GetCount();
        }
        return p;
    }
    int Walk(const KvSeamCrossing& from, const KvSeamCrossing& to, KvStripe& stripe) const {
        // The walk starts from the pool index of the leaving point. The index it ends on is not
        // handed back, as the trace goes on from the entering crossing's own position.
        std::uint32_t last = IndexAt(PositionOf(from));
        const KvgSurface* surface = face.GetSurface();
        KV_STRONG_ASSERT(surface);
        return WalkDomainBoundary(*surface, from, to, bounds[0], bounds[1], bounds[2], bounds[3], parameters,
                                  seamIndices, fallback, stripe, pool, last);
    }
};

void AppendPoint(KvStripe& stripe, std::uint32_t index, const KvUVPair& uv) {
    // Indices and (u,v) are parallel arrays read with the same point number, so they must grow
    // together.
    stripe.GetOffsets().Append(index);
    stripe.GetUV().Append(uv);
}

// The domain of the loops in floats, as the seam tests compare it.
struct FloatDomain {
    float uMin, uMax, vMin, vMax;
};

bool Closes(const KvgArrayOfByte& closedFlags, std::uint32_t i) {
    // The flags may be fewer than the lists; a list without a flag counts as not closing.
    return i < closedFlags.GetCount() && closedFlags[int(i)] != 0;
}

// The closing lists in the surface's sense; the other lists are left empty.
std::vector<KvArrayOfStripes> ClosingListsInSurfaceSense(KvSolidFaceTessDataLClosed& tessellation,
                                                         const KvgArrayOfByte& closedFlags) {
    KvgArrayOfArrayOfStripes& stored = tessellation.GetLoopStripeLists();
    const std::uint32_t L = stored.GetCount();
    // One slot per stored list, also for those that do not close, so that a crossing's list number
    // and the closing flags use the same index.
    std::vector<KvArrayOfStripes> lists(L);
    for (std::uint32_t i = 0; i < L; ++i)
        if (Closes(closedFlags, i))
            lists[i] = tessellation.GetLoopByte(int(i)) == 1 ? stored[int(i)] : NormalisedCopy(stored[int(i)], false);
    return lists;
}

// The seam jumps of the closing lists, each as its leaving and its entering end, with the point indices of both
// ends, and the box of the lists' points (the last point of each stripe left out).
void CollectSeamCrossings(const std::vector<KvArrayOfStripes>& lists, const KvgArrayOfByte& closedFlags, bool closedU,
                          bool closedV, const FloatDomain& d, KvgArrayOfSeamCrossing& crossings,
                          KvgArrayOfUInt& seamIndices, KvgBox2d& loopBox) {
    const std::uint32_t L = std::uint32_t(lists.size());
    bool anyPoint = false;
    for (std::uint32_t i = 0; i < L; ++i) {
        if (!Closes(closedFlags, i))
            continue;
        const KvArrayOfStripes& list = lists[i];
        const std::uint32_t stripes = list.GetCount();
        // The chain's points in order, with their places.
        std::vector<ChainPosition> chain;
        for (std::uint32_t s = 0; s < stripes; ++s) {
            const KvStripe* stripe = list.GetStripe(int(s));
            KV_STRONG_ASSERT(stripe);
            const std::uint32_t n = stripe->GetPointCount();
            for (std::uint32_t k = 0; k < n; ++k) {
                chain.push_back(ChainPosition{i, s, std::int32_t(k)});
                if (k + 1 < n) {
                    const KvUVPair& uv = stripe->GetUV()[int(k)];
                    // The flag is false just for the first point over all lists, so one box grows
                    // across them.
                    loopBox.AddPoint(KvgVector2d{uv.u, uv.v}, anyPoint);
                    anyPoint = true;
                }
            }
        }
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const ChainPosition& p = chain[k];
            // The last point is followed by the first, so a jump where the chain closes is found
            // too. A chain of one point meets itself, which is no jump.
            const ChainPosition& q = chain[(k + 1) % chain.size()];
            const KvStripe* ps = list.GetStripe(int(p.stripe));
            const KvStripe* qs = list.GetStripe(int(q.stripe));
            const KvUVPair a = ps->GetUV()[p.point], b = qs->GetUV()[q.point];
            if (!IsSeamJump(a, b, closedU, closedV, d.uMin, d.uMax, d.vMin, d.vMax))
                continue;
            KvSeamCrossing leaving{a.u, a.v, i, p.stripe, p.point, 1, KvSeamCrossing::kNoSide};
            KvSeamCrossing entering{b.u, b.v, i, q.stripe, q.point, 0, KvSeamCrossing::kNoSide};
            // Appending both ends together sets the rule that even places leave and odd places
            // enter.
            crossings.Append(leaving);
            crossings.Append(entering);
            seamIndices.Append(ps->GetOffsets()[p.point]);
            seamIndices.Append(qs->GetOffsets()[q.point]);
        }
    }
}

// A point alone across the seam (a jump out and straight back) goes back to its neighbours' side: its crossings
// are removed and the points of the run take the (u,v) of the run's last.
void ReturnLoneSeamPoints(KvgArrayOfSeamCrossing& crossings, std::vector<KvArrayOfStripes>& lists) {
    // A point that is both entered and left would break the trace: TraceRegion steps on from an
    // entering point before it looks for a leaving one, so it would miss the crossing there. Each
    // pass removes one run and scans again, because the removal shifts the places; it ends as
    // every repeat has four crossings fewer.
    for (bool again = !crossings.IsEmpty(); again;) {
        again = false;
        std::uint32_t run = 0;
        std::vector<KvSeamCrossing> follow;
        const std::uint32_t firstList = crossings[0].list;
        for (std::uint32_t r = 1; r < crossings.GetCount(); ++r) {
            const KvSeamCrossing& prev = crossings[int(r - 1)];
            const KvSeamCrossing& cur = crossings[int(r)];
            bool continues = false, same = false;
            if (cur.list == firstList && prev.list == firstList) {
                const KvStripe* ps = lists[prev.list].GetStripe(int(prev.stripe));
                const bool lastOfStripe = prev.point + 1 == std::int32_t(ps->GetPointCount());
                // The next point may also be the first of the following stripe, so a run can cross
                // the joint between two stripes.
                continues = (cur.stripe == prev.stripe && cur.point == prev.point + 1) ||
                            (lastOfStripe && cur.stripe == prev.stripe + 1 && cur.point == 0);
                same = cur.stripe == prev.stripe && cur.point == prev.point;
            }
            if (continues) {
                follow.push_back(cur);
                ++run;
            } else if (same && run == 1) {
                ++run;
            } else {
                run = 0;
                follow.clear();
            }
            // Points 4, 5, 6 with only 5 across the seam give the crossings 4 leaving, 5 entering,
            // 5 leaving, 6 entering. Run counts 1 at the first 5, 2 at the second and 3 at 6, and
            // follow holds 5 and 6, so 5 takes the (u,v) of 6. Two successive points across the
            // seam also reach 3, with three entries in follow.
            if (run == 3) {
                const KvSeamCrossing& keep = follow.back();
                const KvUVPair uv = lists[keep.list].GetStripe(int(keep.stripe))->GetUV()[keep.point];
                for (std::size_t t = 0; t + 1 < follow.size(); ++t)
                    lists[follow[t].list].GetStripe(int(follow[t].stripe))->GetUV()[follow[t].point] = uv;
                // Removed from the highest place down, so the lower places stay valid. Four
                // neighbours out leave the alternation of leaving and entering ends intact.
                for (int d = 0; d < 4; ++d)
                    crossings.RemoveAt(int(r) - d);
                again = !crossings.IsEmpty();
                break;
            }
        }
    }
}

// A single loop of one stripe that ends by jumping across the seam at a pole, on a face of more loops.
bool EndsAcrossSeamAtPole(const KvgArrayOfArrayOfStripes& stored, const KvFace& face,
                          const KvgArrayOfSeamCrossing& crossings) {
    const std::uint32_t L = stored.GetCount();
    const KvArrayOfStripes* only = L == 1 ? &stored[0] : nullptr;
    const KvStripe* onlyStripe = only && only->GetCount() == 1 ? only->GetStripe(0) : nullptr;
    const std::uint32_t n = onlyStripe ? onlyStripe->GetPointCount() : 0;
    auto atEnd = [&](const KvSeamCrossing& c) {
        return c.list == 0 && c.stripe == 0 && (c.point == std::int32_t(n) - 1 || c.point == std::int32_t(n) - 2);
    };
    // The order of the tests matters: the count comes before the two crossings are read, and the
    // stripe and n >= 3 before its last two points. Those two share one pool index but differ in
    // (u,v), so the jump covers no distance in space.
    return L == 1 && face.GetLoopCount() > 1 && onlyStripe && n >= 3 && crossings.GetCount() == 2 &&
           atEnd(crossings[0]) && atEnd(crossings[1]) &&
           onlyStripe->GetOffsets()[int(n - 2)] == onlyStripe->GetOffsets()[int(n - 1)];
}

// Such a loop takes a detour along the boundary instead of the jump: from its last but one point by way of two
// points on the boundary (a corner among them) to its last point, which then takes the last but one's (u,v).
void DetourAlongBoundary(KvStripe& stripe, const KvgSurface& surface, const KvGraphicParameters& parameters,
                         KvPoolOfPoints& pool, bool closedU, bool closedV, const FloatDomain& d) {
    const std::uint32_t n = stripe.GetPointCount();
    const float uMin = d.uMin, uMax = d.uMax, vMin = d.vMin, vMax = d.vMax;
    // Taken by value, since the appends below add to the same arrays and the last point is
    // overwritten at the end.
    const KvUVPair a = stripe.GetUV()[int(n - 2)], b = stripe.GetUV()[int(n - 1)];
    auto uRule = [&](KvUVPair& c1, KvUVPair& c2) {
        // Both rules go round counter-clockwise. With u from 0 to 6, v from 0 to 3, a = (0, 2) and
        // b = (6, 2), the way is down to (0, 0), across to (6, 0) and up to b.
        if (a.u - b.u < 0.0f) {
            c1 = {a.u, vMin};
            c2 = {uMax, vMin};
        } else {
            c1 = {a.u, vMax};
            c2 = {uMin, vMax};
        }
    };
    auto vRule = [&](KvUVPair& c1, KvUVPair& c2) {
        if (a.v - b.v >= 0.0f) {
            c1 = {uMin, a.v};
            c2 = {uMin, vMin};
        } else {
            c1 = {uMax, a.v};
            c2 = {uMax, vMax};
        }
    };
    KvUVPair c1, c2;
    // Closed both ways, the wider gap tells which seam was jumped: 6 in u against 0.5 in v takes
    // the u rule. A tie takes the v rule.
    if (closedU && closedV && std::fabs(a.u - b.u) <= std::fabs(a.v - b.v))
        vRule(c1, c2);
    else if (closedU)
        uRule(c1, c2);
    else
        vRule(c1, c2);
    KvgArrayOfUInt used;
    std::uint32_t last = stripe.GetOffsets()[int(n - 1)];
    (void)AppendSurfaceSegmentToStripe(surface, a, c1, parameters, used, stripe, pool, last);
    (void)AppendSurfaceSegmentToStripe(surface, c1, c2, parameters, used, stripe, pool, last);
    (void)AppendSurfaceSegmentToStripe(surface, c2, b, parameters, used, stripe, pool, last);
    // The detour was appended behind the old last point. Left at b, that point would keep the jump
    // in the chain; at a it merely repeats its predecessor, and the chain runs a, a, detour, b.
    stripe.GetUV()[int(n - 1)] = a;
}

// The index of the leaving crossing at the position, or -1.
std::int32_t FindLeaving(const KvgArrayOfSeamCrossing& ordered, const ChainPosition& p) {
    const std::uint32_t m = ordered.GetCount();
    for (std::uint32_t e = 0; e < m; e += 2)
        if (PositionOf(ordered[int(e)]) == p)
            return std::int32_t(e);
    return -1;
}

// Traces the region that starts at the unvisited crossing k: along the lists from crossing to crossing, each
// leaving crossing walked along the domain boundary to its entering partner, until the region closes. -1 on a
// failure (or past stepLimit steps), 1 when the region runs into crossings already visited (it is dropped), else 0
// with the region's points.
int TraceRegion(const RegionBuilder& builder, const KvgArrayOfSeamCrossing& ordered, std::vector<std::uint8_t>& visited,
                std::uint32_t k, std::uint64_t stepLimit, KvStripe& region) {
    const std::uint32_t m = ordered.GetCount();
    // Each region decides its own dropping.
    bool drop = false;
    ChainPosition cursor;
    std::uint32_t startMark = k;
    // From an entering crossing the trace starts on the list and closes when a boundary walk
    // arrives at k. From a leaving one it starts with the boundary walk and closes when the list
    // leads back to k; startMark tells the two cases apart.
    if (!ordered[int(k)].leaving) {
        cursor = PositionOf(ordered[int(k)]);
        AppendPoint(region, builder.IndexAt(cursor), builder.UVAt(cursor));
    } else {
        KV_STRONG_ASSERT(k + 1 < m);
        if (builder.Walk(ordered[int(k)], ordered[int(k + 1)], region) != 0)
            return -1;
        visited[k] = visited[k + 1] = 1;
        cursor = PositionOf(ordered[int(k + 1)]);
        startMark = k + 1;
    }
    ChainPosition restart = cursor;
    bool finished = false;
    for (std::uint64_t steps = 0; !finished; ++steps) {
        if (steps > stepLimit)
            return -1;
        cursor = builder.Next(cursor);
        // Back at the point where this list was entered without meeting a leaving crossing: the
        // list never goes out to the boundary again, so the region cannot close.
        if (cursor == restart)
            return -1;
        const std::int32_t found = FindLeaving(ordered, cursor);
        if (found < 0) {
            AppendPoint(region, builder.IndexAt(cursor), builder.UVAt(cursor));
            drop = false;
            continue;
        }
        const std::uint32_t mm = std::uint32_t(found);
        const std::uint32_t next = mm + 1 == m ? 0 : mm + 1;
        if (!ordered[int(mm)].leaving)
            return -1;
        // The boundary stretch from k to k + 1 already opens the region, so it is not walked
        // again. The closing point reuses the region's first pool index, with the (u,v) found
        // here.
        if (startMark == k + 1 && mm == k) {
            visited[mm] = visited[next] = 1;
            AppendPoint(region, region.GetOffsets()[0], builder.UVAt(cursor));
            finished = true;
            break;
        }
        if (builder.Walk(ordered[int(mm)], ordered[int(next)], region) != 0)
            return -1;
        if (startMark == k && next == k) {
            visited[mm] = visited[next] = visited[k] = 1;
            finished = true;
            break;
        }
        cursor = PositionOf(ordered[int(next)]);
        // The trace may now be on another list, so the full-circle test counts from the new entry
        // point.
        restart = cursor;
        // Meeting used crossings means this way has been traced before. What the region holds by
        // now goes with it, while the crossings it marked stay visited.
        if (visited[mm] || visited[next]) {
            drop = true;
            break;
        }
        visited[mm] = visited[next] = 1;
    }
    return drop ? 1 : 0;
}

// The regions of the ordered crossings, each kept when it runs counter-clockwise (its id an outer id). 0, or -1
// on a failure (the regions built so far stay).
int BuildRegions(const RegionBuilder& builder, KvgArrayOfSeamCrossing& crossings, const FloatDomain& d) {
    KvgArrayOfSeamCrossing ordered;
    if (OrderSeamCrossings(crossings, d.uMin, d.uMax, d.vMin, d.vMax, ordered) != 0)
        return -1;
    KvSolidFaceTessDataLClosed& tessellation = builder.tessellation;
    const std::uint32_t m = ordered.GetCount();
    std::vector<std::uint8_t> visited(m, 0);
    // Every step moves along a list or visits a crossing: the points and crossings bound the walk.
    std::uint64_t points = 0;
    for (const KvArrayOfStripes& list : builder.lists)
        for (std::uint32_t s = 0; s < list.GetCount(); ++s)
            points += list.GetStripe(int(s))->GetPointCount();
    const std::uint64_t stepLimit = 2 * (points + m) + 8;
    for (;;) {
        // A trace from a leaving crossing marks k before it moves on, so the scan does not pick it
        // again even if its region is dropped or not stored.
        std::uint32_t k = 0;
        while (k < m && visited[k])
            ++k;
        if (k == m)
            break;
        KvHandleT<KvStripe> region(new KvStripe);
        const int traced = TraceRegion(builder, ordered, visited, k, stepLimit, *region);
        if (traced < 0)
            return -1;
        if (traced > 0)
            continue;
        KvArrayOfStripes one;
        one.Append(region.Get());
        std::uint8_t orientation = 0;
        // A region whose orientation cannot be computed is left out and the work goes on; one with
        // any orientation other than 1 fails the whole build.
        if (ComputeStripeListOrientation(one, &builder.face, orientation, nullptr, nullptr) != 0)
            continue;
        if (orientation != 1)
            return -1;
        tessellation.GetRegions().Append(one);
        // The id is the place of the region just appended. Holes are added behind the regions
        // later, so the ids stay valid.
        tessellation.GetOuterIds().Append(tessellation.GetRegions().GetCount() - 1);
    }
    return 0;
}

// The other lists are holes, their gaps joined; the closing ones are in the regions when regions were built.
void AppendHoles(KvSolidFaceTessDataLClosed& tessellation, const KvFace& face, const KvGraphicParameters& parameters,
                 double tolerance, KvPoolOfPoints& pool, const KvgArrayOfByte& closedFlags, bool regionsBuilt) {
    KvgArrayOfArrayOfStripes& stored = tessellation.GetLoopStripeLists();
    const std::uint32_t L = stored.GetCount();
    for (std::uint32_t i = 0; i < L; ++i) {
        // The pieces of a closing list already bound the regions, so adding it again as a hole
        // would count it twice.
        if (regionsBuilt && Closes(closedFlags, i))
            continue;
        KvArrayOfStripes copy = NormalisedCopy(stored[int(i)], tessellation.GetLoopByte(int(i)) == 1);
        JoinStripeListGaps(copy, face, parameters, tolerance, pool);
        tessellation.GetRegions().Append(copy);
    }
}

} // namespace

bool IsSeamJump(const KvUVPair& a, const KvUVPair& b, bool closedU, bool closedV, float uMin, float uMax, float vMin,
                float vMax) {
    // Only exact hits on opposite bounds count, and the other coordinate is free: with u closed
    // from 0 to 6, (6, 1) to (0, 2) is a jump, but u = 5.99 to 0 is not.
    return (closedU && ((a.u == uMin && b.u == uMax) || (a.u == uMax && b.u == uMin))) ||
           (closedV && ((a.v == vMin && b.v == vMax) || (a.v == vMax && b.v == vMin)));
}

int OrderSeamCrossings(KvgArrayOfSeamCrossing& crossings, double uMin, double uMax, double vMin, double vMax,
                       KvgArrayOfSeamCrossing& ordered) {
    if (crossings.GetCount() % 2 != 0)
        return -1;
    ordered.Reset();
    const std::vector<KvSeamCrossing> a = SortBySide(crossings, 0, uMin, uMax, vMin, vMax);
    const std::vector<KvSeamCrossing> b = SortBySide(crossings, 1, uMin, uMax, vMin, vMax);
    // Ends on no side leave the two lists unpaired.
    if (a.empty() || a.size() != b.size())
        return -1;
    // Only the first leaving end is searched for; the rest pair up in step, as both lists run the
    // same way round. Leaving ends at uMax, v 1 and uMin, v 3 with entering ends at uMax, v 3 and
    // uMin, v 1 give start 0: up uMax from 1 to 3, and down uMin from 3 to 1, the band between two
    // loops.
    std::size_t start = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (ComesAfter(a[0], b[i])) {
            start = i;
            break;
        }
    for (std::size_t i = 0; i < a.size(); ++i) {
        ordered.Append(a[i]);
        ordered.Append(b[(start + i) % b.size()]);
    }
    return 0;
}

int WalkDomainBoundary(const KvgSurface& surface, const KvSeamCrossing& from, const KvSeamCrossing& to, double uMin,
                       double uMax, double vMin, double vMax, const KvGraphicParameters& parameters,
                       KvgArrayOfUInt& seamIndices, const KvgBox2d& fallback, KvStripe& stripe, KvPoolOfPoints& pool,
                       std::uint32_t& lastIndex) {
    // The loop over the sides takes only 0 to 3, so a target with no side would never be reached.
    if (from.side > 3 || to.side > 3)
        return -1;
    if (std::fabs(uMin) == kUnbounded)
        uMin = fallback.uMin;
    if (std::fabs(uMax) == kUnbounded)
        uMax = fallback.uMax;
    if (std::fabs(vMin) == kUnbounded)
        vMin = fallback.vMin;
    if (std::fabs(vMax) == kUnbounded)
        vMax = fallback.vMax;
    // corners[side] is the corner where that side ends going counter-clockwise, hence the start at
    // (uMax, vMin).
    const KvUVPair corners[4] = {
        {float(uMax), float(vMin)}, {float(uMax), float(vMax)}, {float(uMin), float(vMax)}, {float(uMin), float(vMin)}};
    KvUVPair current{from.u, from.v};
    // From side 1 to side 3 the walk passes (uMax, vMax) and (uMin, vMax), then goes to the
    // target. Ends on the same side need no corner, just the one segment below.
    for (std::uint32_t side = from.side; side != to.side; side = (side + 1) % 4) {
        const int status = AppendSurfaceSegmentToStripe(surface, current, corners[side], parameters, seamIndices,
                                                        stripe, pool, lastIndex);
        // The points appended before the failure stay in the stripe, so the caller must discard
        // it.
        if (status != 0)
            return status;
        current = corners[side];
    }
    return AppendSurfaceSegmentToStripe(surface, current, KvUVPair{to.u, to.v}, parameters, seamIndices, stripe, pool,
                                        lastIndex);
}

int BuildClosedLoopRegions(KvSolidFaceTessDataLClosed& tessellation, const KvFace& face, const KvgBox2d& box,
                           bool closedU, bool closedV, const KvGraphicParameters& parameters, double tolerance,
                           const KvgArrayOfByte& closedFlags) {
    KvgArrayOfArrayOfStripes& stored = tessellation.GetLoopStripeLists();
    KvPoolOfPoints* poolPointer = tessellation.GetPoolOfPoints();
    const KvgSurface* surface = face.GetSurface();
    if (!poolPointer || !surface)
        return -1;
    KvPoolOfPoints& pool = *poolPointer;
    // The stripes hold float (u,v), so a double bound such as 6.283185307 would never equal the
    // point stored on it; rounded the same way, the two match.
    const FloatDomain domain{float(box.uMin), float(box.uMax), float(box.vMin), float(box.vMax)};

    std::vector<KvArrayOfStripes> lists = ClosingListsInSurfaceSense(tessellation, closedFlags);
    KvgArrayOfSeamCrossing crossings;
    KvgArrayOfUInt seamIndices;
    KvgBox2d loopBox;
    CollectSeamCrossings(lists, closedFlags, closedU, closedV, domain, crossings, seamIndices, loopBox);
    if (crossings.GetCount() % 2 != 0)
        return -1;
    // Must come before the pole test and the tracing, since both depend on which crossings are
    // left.
    ReturnLoneSeamPoints(crossings, lists);

    bool regionsBuilt = false;
    if (EndsAcrossSeamAtPole(stored, face, crossings)) {
        // This changes the stored stripe itself, not the working copy, because AppendHoles copies
        // from the stored lists afterwards.
        DetourAlongBoundary(*stored[0].GetStripe(0), *surface, parameters, pool, closedU, closedV, domain);
    } else if (!crossings.IsEmpty()) {
        regionsBuilt = true;
        const RegionBuilder builder{
            tessellation, face,
            parameters,   pool,
            lists,        seamIndices,
            loopBox,      {double(domain.uMin), double(domain.uMax), double(domain.vMin), double(domain.vMax)}};
        if (BuildRegions(builder, crossings, domain) != 0)
            return -1;
    }
    AppendHoles(tessellation, face, parameters, tolerance, pool, closedFlags, regionsBuilt);
    // No region has set an outer id in this case, so FindOuterLists has to find them among the
    // lists just appended, and its status is the result.
    if (!regionsBuilt)
        return tessellation.FindOuterLists();
    return 0;
}
