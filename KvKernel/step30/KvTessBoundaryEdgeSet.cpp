/*
 * Finds the edges that occur once among a face's outlines and chains them into boundary wires.
 * CollectBoundaryEdges fills one sorted edge set shared by the faces, where an edge already
 * entered by an earlier face gets the later one as face2. AppendBoundaryWires then selects one
 * face's edges, pulls chains from NextChain until it answers -1, and stores their points and
 * sizes. The used flags, candidates and remaining count describe the face selected last, so one
 * face must be finished before the next is selected.
 */
#include "KvKernel/step30/KvTessBoundaryEdgeSet.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvFaceTessData.h"
#include "KvKernel/step30/KvTessDataIteratorEntitiesBounds.h"

#include <algorithm>
#include <vector>

// The faces take no part in the order, so an edge found from one face matches the same edge
// entered by another. Comparing instead of subtracting avoids signed overflow.
int CompareTessBoundaryEdges(const KvTessBoundaryEdge& x, const KvTessBoundaryEdge& y) {
    const std::int32_t xa = std::int32_t(x.a), ya = std::int32_t(y.a), xb = std::int32_t(x.b), yb = std::int32_t(y.b);
    if (xa != ya)
        return xa < ya ? -1 : 1;
    if (xb != yb)
        return xb < yb ? -1 : 1;
    return 0;
}

namespace {

bool EdgeLess(const KvTessBoundaryEdge& x, const KvTessBoundaryEdge& y) {
    return CompareTessBoundaryEdges(x, y) < 0;
}

void SortEdges(KvgArrayOfTessBoundaryEdge& edges) {
    std::sort(edges.GetData(), edges.GetData() + edges.GetCount(), EdgeLess);
}

bool SamePair(const KvTessBoundaryEdge& e, std::uint32_t f1, std::uint32_t f2) {
    return (e.face1 == f1 && e.face2 == f2) || (e.face1 == f2 && e.face2 == f1);
}

} // namespace

// The used flags are indexed by edge number, not by position among the candidates, so they cover
// all n edges. The hint only reserves room and is cut to n; 0 reserves nothing.
std::uint32_t KvTessBoundaryEdgeSet::SelectFaceEdges(std::uint32_t capacityHint, std::uint32_t face) {
    const std::uint32_t n = edges.GetCount();
    used.Resize(n);
    std::fill(used.GetData(), used.GetData() + n, std::uint8_t(0));
    candidates.Resize(0);
    if (capacityHint > candidates.GetCount())
        candidates.SetCapacity(std::min(capacityHint, n));
    for (std::uint32_t i = 0; i < n; ++i)
        if (edges[int(i)].face1 == face || edges[int(i)].face2 == face)
            candidates.Append(i);
    remaining = candidates.GetCount();
    return remaining;
}

// Follows edges end to end while they border the same pair of faces. With edges (0,3), (0,9),
// (3,6) and (6,9) of one face and e = -1, it starts at 0, appends 0, 3, 6, 9, 0, and reports count
// 5 and closed. If the pair of faces changes on the way, the chain stops open and e keeps its end,
// so the next call goes on from there and repeats that point as its first.
int KvTessBoundaryEdgeSet::NextChain(KvgArrayOfUInt& points, std::uint32_t& count, std::int64_t& e, bool& closed) {
    closed = false;
    count = 0;
    const std::uint32_t n = candidates.GetCount();
    std::uint32_t first = n;
    std::uint32_t start = 0, next = 0;
    if (e != -1) {
        for (std::uint32_t k = 0; k < n && first == n; ++k) {
            const KvTessBoundaryEdge& edge = edges[int(candidates[int(k)])];
            if (used[int(candidates[int(k)])])
                continue;
            if (edge.a == std::uint32_t(e) || edge.b == std::uint32_t(e)) {
                first = k;
                start = std::uint32_t(e);
                next = edge.a == start ? edge.b : edge.a;
            }
        }
        // No unused edge touches the old end. If edges remain elsewhere, the answer is 0 with
        // count 0, which tells the caller that the loop is over; e = -1 makes the next call start
        // afresh.
        if (first == n) {
            if (remaining == 0)
                return -1;
            e = -1;
            return 0;
        }
    } else {
        for (std::uint32_t k = 0; k < n && first == n; ++k)
            if (!used[int(candidates[int(k)])]) {
                first = k;
                start = edges[int(candidates[int(k)])].a;
                next = edges[int(candidates[int(k)])].b;
            }
        if (first == n)
            return -1;
    }
    std::uint32_t last = candidates[int(first)];
    used[int(last)] = 1;
    --remaining;
    points.Append(start);
    points.Append(next);
    count = 2;
    e = next;
    // The first edge fixes the pair of faces for the whole chain; SamePair accepts the two in
    // either order.
    const std::uint32_t f1 = edges[int(last)].face1, f2 = edges[int(last)].face2;
    for (;;) {
        bool found = false;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t i = candidates[int(k)];
            if (used[int(i)] || i == last)
                continue;
            const KvTessBoundaryEdge& edge = edges[int(i)];
            if (!SamePair(edge, f1, f2) || (edge.a != std::uint32_t(e) && edge.b != std::uint32_t(e)))
                continue;
            used[int(i)] = 1;
            --remaining;
            last = i;
            e = edge.a == std::uint32_t(e) ? edge.b : edge.a;
            points.Append(std::uint32_t(e));
            ++count;
            found = true;
            break;
        }
        if (!found)
            return 0;
        // Tested after each added edge, so a closed chain holds its start point twice, first and
        // last.
        if (std::uint32_t(e) == start) {
            closed = true;
            e = -1;
            return 0;
        }
    }
}

int KvFaceTessData::CollectBoundaryEdges(const Kv3DTessData& tessellation, std::uint32_t face,
                                         KvTessBoundaryEdgeSet& set) const {
    const std::uint64_t triangles = GetTriangleCount();
    if (triangles == 0)
        return 0;
    const std::uint32_t m = set.edges.GetCount();
    KvTessDataIteratorEntitiesBounds walk(this, tessellation.GetCoordinates().GetData(), nullptr,
                                          tessellation.GetTriangulatedIndexArray().GetData(), 0xFFFF, 0);
    std::vector<KvTessBoundaryEdge> local;
    // Three edges per triangle is the estimate; the cap limits only the memory reserved up front,
    // not the number of edges.
    local.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(3 * triangles, 1u << 24)));
    KvgArrayOfUInt outline;
    auto add = [&](std::uint32_t p, std::uint32_t q) {
        KvTessBoundaryEdge edge;
        // Smaller offset first, so that neighbours running along an edge in opposite directions
        // yield equal records.
        edge.a = std::min(p, q);
        edge.b = std::max(p, q);
        edge.face1 = face;
        local.push_back(edge);
    };
    while (walk.NextEntity(outline) == 0) {
        const std::uint32_t k = outline.GetCount();
        if (k <= 1)
            continue;
        for (std::uint32_t i = 1; i < k; ++i)
            add(outline[int(i - 1)], outline[int(i)]);
        if (outline[int(k - 1)] != outline[0])
            add(outline[int(k - 1)], outline[0]);
    }
    std::sort(local.begin(), local.end(), EdgeLess);
    // Equal edges are now adjacent, and only runs of length one are boundary. Outlines 0, 3, 6 and
    // 3, 9, 6 both hold (3,6), which is dropped; (0,3), (0,6), (3,9) and (6,9) stay.
    for (std::size_t i = 0; i < local.size();) {
        std::size_t j = i + 1;
        while (j < local.size() && CompareTessBoundaryEdges(local[i], local[j]) == 0)
            ++j;
        if (j - i == 1) {
            // Read anew on each pass because Append may move the storage. The search covers only
            // the m edges present on entry, which must be sorted; edges appended here are
            // distinct, so they need no lookup.
            KvTessBoundaryEdge* begin = set.edges.GetData();
            KvTessBoundaryEdge* end = begin + m;
            KvTessBoundaryEdge* it = std::lower_bound(begin, end, local[i], EdgeLess);
            if (it != end && CompareTessBoundaryEdges(*it, local[i]) == 0)
                it->face2 = face;
            else
                set.edges.Append(local[i]);
        }
        i = j;
    }
    // Restores the order that the binary search for the next face depends on.
    SortEdges(set.edges);
    return 0;
}

int KvFaceTessData::AppendBoundaryWires(Kv3DTessData& tessellation, std::uint32_t face,
                                        KvTessBoundaryEdgeSet& set) {
    if (GetTriangleCount() == 0 || set.SelectFaceEdges(0, face) == 0)
        return 0;
    KvgArrayOfUInt& wireIndices = tessellation.GetWireIndexArray();
    // The start is set only for a face without wires; otherwise the new sizes continue the face's
    // existing list.
    if (m_wireSizes.GetCount() == 0) {
        m_wireSizes.SetCapacity(10);
        m_startWire = wireIndices.GetCount();
    }
    KvgArrayOfUInt points;
    std::uint32_t added = 0;
    std::int64_t e = -1;
    std::uint32_t count = 0;
    bool closed = false;
    while (set.NextChain(points, count, e, closed) == 0) {
        // The chain before this one could not be continued, so its wire is the last of its loop.
        if (count == 0) {
            if (added > 0)
                m_wireSizes[int(m_wireSizes.GetCount() - 1)] |= kWireClosesLoop;
            continue;
        }
        if (count > kWireSizeMask) {
            // A wire size holds 14 bits of count: the chain goes in pieces, each starting at the end of the one
            // before so that no segment is lost.
            const std::uint32_t begin = points.GetCount() - count;
            std::vector<std::uint32_t> chain(points.GetData() + begin, points.GetData() + points.GetCount());
            points.Resize(begin);
            std::size_t at = 0;
            // The step of piece - 1 repeats the joint point. With a limit of 16383, a chain of
            // 20000 points gives pieces of 16383 and 3618, 20001 stored points in all. Stopping at
            // the last point avoids a piece of a single point.
            while (at + 1 < chain.size()) {
                const std::size_t piece = std::min<std::size_t>(kWireSizeMask, chain.size() - at);
                for (std::size_t k = 0; k < piece; ++k)
                    points.Append(chain[at + k]);
                m_wireSizes.Append(std::uint16_t(piece));
                ++added;
                at += piece - 1;
            }
        } else {
            m_wireSizes.Append(std::uint16_t(count));
            ++added;
        }
        if (closed)
            m_wireSizes[int(m_wireSizes.GetCount() - 1)] |= kWireClosesLoop;
    }
    // The final chain may end open with no edge left, and then NextChain answers -1 without
    // reporting a gap, so the loop flag is set here. OR-ing it in twice changes nothing.
    if (added > 0) {
        wireIndices.AppendAll(points);
        m_wireSizes[int(m_wireSizes.GetCount() - 1)] |= kWireClosesLoop;
    }
    return 0;
}
