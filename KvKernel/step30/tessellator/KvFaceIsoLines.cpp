/*
 * Places evenly spread lines across the face's (u,v) boxes and keeps the stretches that run inside
 * the boundary, as sampled stripes. BuildIsoLines chooses the parameter values, then AddIsoLine
 * clips one line, cuts it where boundary stripes cross it, tests the middle of each piece and
 * samples the pieces that pass. The boundary stripes must already be in the record, because the
 * boxes, the cuts and the inside test all read them. Cutting is done in double precision, while
 * the tests and the sampler receive single precision pairs.
 */
#include "KvKernel/step30/tessellator/KvFaceIsoLines.h"

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/KvFaceInteriorLines.h"

#include <cmath>

namespace {

constexpr double kTiny = 1e-12;

// The order along a line: by u, then by v where the u values agree within 1e-12.
bool Precedes(const KvgVector2d& p, const KvgVector2d& q) {
    // The u tolerance lets points of a constant-u line, whose u may differ by rounding, still sort
    // by v.
    return std::fabs(p.x - q.x) < kTiny ? p.y < q.y : p.x < q.x;
}

// Inserts the point between the first two consecutive entries it lies strictly between.
void InsertSorted(KvgArrayOfVector2d& line, const KvgVector2d& point) {
    // Strict order on both sides drops a point equal to an entry, such as a vertex shared by two
    // consecutive boundary segments, and a crossing beyond the line's ends. The line must already
    // be in ascending order.
    for (std::uint32_t i = 0; i + 1 < line.GetCount(); ++i)
        if (Precedes(line[int(i)], point) && Precedes(point, line[int(i) + 1])) {
            line.InsertAt(i + 1, point);
            return;
        }
}

} // namespace

// Whatever the box held before is discarded, so an empty result tells the callers that there are
// no boundary points to clip against.
void ComputeStripePointsBox(KvSolidFaceTessData& record, KvgBox2d& box) {
    box.SetEmpty();
    for (const KvArrayOfStripes& list : record.GetStripeArrayList())
        for (std::uint32_t s = 0; s < list.GetCount(); ++s)
            if (const KvStripe* stripe = list.GetStripe(int(s)))
                for (std::uint32_t i = 0; i + 1 < stripe->GetPointCount(); ++i)
                    box.AddPoint(KvgVector2d{stripe->GetUV()[int(i)].u, stripe->GetUV()[int(i)].v}, true);
}

bool IsOnBoxBoundary(const KvgBox2d& box, const KvgVector2d& p, double tolerance) {
    const bool inU = p.x >= box.uMin - tolerance && p.x <= box.uMax + tolerance;
    const bool inV = p.y >= box.vMin - tolerance && p.y <= box.vMax + tolerance;
    const bool onU = std::fabs(p.x - box.uMin) <= tolerance || std::fabs(p.x - box.uMax) <= tolerance;
    const bool onV = std::fabs(p.y - box.vMin) <= tolerance || std::fabs(p.y - box.vMax) <= tolerance;
    // Each edge test also needs the other coordinate in range, so a point on an edge's extension
    // does not count: for a box from 0 to 1 both ways, (0, 5) fails.
    return (onU && inV) || (onV && inU);
}

// Clips by line parameter, 0 at the start and 1 at the end. For a box from 0 to 1 both ways, the
// segment (0.5, -1) to (0.5, 3) gives 0.25 and 0.5, hence (0.5, 0) to (0.5, 1). On an early return
// the clipped ends are still the original ones.
void ClipSegmentToBox(const KvgBox2d& box, const KvgVector2d& start, const KvgVector2d& end, bool& inside,
                      KvgVector2d& clippedStart, KvgVector2d& clippedEnd) {
    inside = false;
    clippedStart = start;
    clippedEnd = end;
    if (box.IsEmpty())
        return;
    const KvgVector2d d{end.x - start.x, end.y - start.y};
    double t0 = 0.0, t1 = 1.0;
    if (!IntersectLineWithBox2d(box, start, d, &t0, &t1))
        return;
    // The line extends past the segment, so its range is cut to 0..1; a box wholly beyond an end
    // then leaves a negative length, rejected below.
    t0 = std::max(t0, 0.0);
    t1 = std::min(t1, 1.0);
    if (t1 - t0 < kTiny)
        return;
    clippedStart = KvgVector2d{start.x + t0 * d.x, start.y + t0 * d.y};
    clippedEnd = KvgVector2d{start.x + t1 * d.x, start.y + t1 * d.y};
    // The box is convex, so the middle of the clipped piece lies on an edge just when the whole
    // piece runs along it.
    const KvgVector2d middle{0.5 * (clippedStart.x + clippedEnd.x), 0.5 * (clippedStart.y + clippedEnd.y)};
    inside = !IsOnBoxBoundary(box, middle, kTiny);
}

// Treats the iso-line as unbounded, leaving the caller to drop crossings beyond its ends. For u =
// 2 and the segment (1, 0) to (5, 8), the distances are -1 and 3, the fraction is 0.25 and the
// crossing is (2, 2).
void IntersectIsoLineWithSegment(const KvgVector2d& linePoint, bool constantU, const KvgVector2d& a,
                                 const KvgVector2d& b, std::uint32_t& count, KvgVector2d points[2]) {
    count = 0;
    // Along u the roles of the coordinates are exchanged.
    const double c = constantU ? linePoint.x : linePoint.y;
    const double da = (constantU ? a.x : a.y) - c;
    const double db = (constantU ? b.x : b.y) - c;
    const bool nearA = std::fabs(da) <= kTiny, nearB = std::fabs(db) <= kTiny;
    if (nearA)
        points[count++] = a;
    if (nearB)
        points[count++] = b;
    // Returning after a near end keeps the count within the two slots, and the opposite signs left
    // after this test keep the divisor below from being zero.
    if (nearA || nearB || (da > 0.0) == (db > 0.0))
        return;
    const double f = -da / (db - da);
    points[count++] = constantU ? KvgVector2d{c, a.y + f * (b.y - a.y)} : KvgVector2d{a.x + f * (b.x - a.x), c};
}

// Stripes gathered before a failure stay in the output array. As a side effect, the first piece
// found inside may set the record's outer loop index.
std::int32_t AddIsoLine(KvSolidFaceTessData& record, const KvgSurface& surface, const KvUVPair& start,
                        const KvUVPair& end, const KvGraphicParameters& parameters, KvArrayOfStripes& stripes,
                        bool clipToBox) {
    KvPoolOfPoints* pool = record.GetPoolOfPoints();
    if (!pool)
        return -1;
    KvgBox2d box;
    ComputeStripePointsBox(record, box);
    KvgVector2d a{start.u, start.v}, b{end.u, end.v};
    bool inside = false;
    KvgVector2d ca, cb;
    ClipSegmentToBox(box, a, b, inside, ca, cb);
    if (clipToBox) {
        if (!inside)
            return 0;
        a = ca;
        b = cb;
    }
    // InsertSorted needs ascending ends; with them reversed, no crossing would be inserted and the
    // line would stay uncut.
    if (Precedes(b, a))
        std::swap(a, b);
    const bool constantU = std::fabs(double(start.u) - end.u) < kTiny;
    KvgArrayOfVector2d line;
    line.Append(a);
    line.Append(b);
    KvgArrayOfArrayOfStripes& lists = record.GetStripeArrayList();
    for (const KvArrayOfStripes& list : lists)
        for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
            const KvStripe* stripe = list.GetStripe(int(s));
            if (!stripe)
                continue;
            const KvgArrayOfUVPair& uv = stripe->GetUV();
            for (std::uint32_t i = 1; i < uv.GetCount(); ++i) {
                std::uint32_t count = 0;
                KvgVector2d found[2];
                IntersectIsoLineWithSegment(a, constantU, KvgVector2d{uv[int(i) - 1].u, uv[int(i) - 1].v},
                                            KvgVector2d{uv[int(i)].u, uv[int(i)].v}, count, found);
                // Both ends are offered when a boundary segment lies along the line, so that
                // stretch becomes a piece of its own.
                for (std::uint32_t k = 0; k < count; ++k)
                    InsertSorted(line, found[k]);
            }
        }
    const std::uint32_t listCount = lists.GetCount();
    for (std::uint32_t i = 0; i + 1 < line.GetCount(); ++i) {
        const KvgVector2d& p = line[int(i)];
        const KvgVector2d& q = line[int(i) + 1];
        if (listCount > 0) {
            // Inside the face: within exactly one stripe list (two or more: inside a hole).
            const KvUVPair middle{float(0.5 * (p.x + q.x)), float(0.5 * (p.y + q.y))};
            // No boundary crosses a piece between its cuts, so its middle stands for the whole
            // piece. The search stops at the second containing list, which already rules the piece
            // out.
            std::uint32_t containing = 0, first = 0;
            for (std::uint32_t k = 0; k < listCount && containing < 2; ++k)
                if (record.IsInsideStripeList(k, middle)) {
                    if (containing++ == 0)
                        first = k;
                }
            if (containing != 1)
                continue;
            // An index that is already set is kept; otherwise the one list around this piece is
            // taken as the outer loop.
            if (record.GetOuterLoopIndex() == KvSolidFaceTessData::kNoOuterLoop)
                record.SetOuterLoopIndex(std::uint16_t(first));
        }
        KvHandleT<KvStripe> stripe(new KvStripe);
        const std::int32_t status =
            BuildStripeFromSegment(surface, box.IsEmpty() ? nullptr : &box, KvUVPair{float(p.x), float(p.y)},
                                   KvUVPair{float(q.x), float(q.y)}, parameters, *pool, *stripe, false);
        // Runs before the status check, so the samples of a failing piece are still handed to the
        // caller.
        if (stripe->GetPointCount() > 0)
            stripes.Append(stripe.Get());
        if (status != 0)
            return status;
    }
    return 0;
}

// On failure the line in progress is dropped, but lines already appended to the record remain.
std::int32_t BuildIsoLines(const KvgSurface& surface, const KvGraphicParameters& parameters,
                           KvSolidFaceTessData& record) {
    KvgArrayOfBox2d boxes;
    if (const std::int32_t status = ComputeStripeBoxes(record, surface, boxes))
        return status;
    KvgBox2d domain;
    if (!boxes.GetCount())
        return 0;
    if (const KvStatus status = surface.GetDomain(domain))
        return std::int32_t(status);
    for (const KvgBox2d& box : boxes) {
        for (int direction = 0; direction < 2; ++direction) {
            const bool alongU = direction == 0;
            const std::uint32_t n = alongU ? GetULineCount() : GetVLineCount();
            if (n == 0)
                continue;
            const double lo = alongU ? box.uMin : box.vMin, hi = alongU ? box.uMax : box.vMax;
            const double dlo = alongU ? domain.uMin : domain.vMin, dhi = alongU ? domain.uMax : domain.vMax;
            // The wrap-around spacing applies just when the box spans the surface's full closed
            // domain; a partial span is treated as open.
            const bool closed = std::fabs(lo - dlo) < kTiny && std::fabs(hi - dhi) < kTiny && surface.IsClosed(alongU);
            // A closed direction's lines sit in the middle of n equal parts, an open one's between n + 1 parts.
            double t = closed ? 0.5 / n : 1.0 / (n + 1.0);
            // For two lines over 0 to 6, a closed direction gives 1.5 and 4.5, keeping the gap of
            // 3 across the seam, and an open one gives 2 and 4, clear of both ends.
            const double step = closed ? 1.0 / n : 1.0 / (n + 1.0);
            KvgArrayOfArrayOfStripes& out = alongU ? record.GetUIsoLineList() : record.GetVIsoLineList();
            for (std::uint32_t i = 0; i < n; ++i, t += step) {
                const double c = (1.0 - t) * lo + t * hi;
                const KvUVPair start =
                    alongU ? KvUVPair{float(c), float(box.vMin)} : KvUVPair{float(box.uMin), float(c)};
                const KvUVPair end = alongU ? KvUVPair{float(c), float(box.vMax)} : KvUVPair{float(box.uMax), float(c)};
                KvArrayOfStripes line;
                if (const std::int32_t status = AddIsoLine(record, surface, start, end, parameters, line, true))
                    return status;
                // A line with no piece inside the face leaves no entry, so a list may hold fewer
                // lines than requested.
                if (line.GetCount() > 0)
                    out.Append(line);
            }
        }
    }
    return 0;
}
