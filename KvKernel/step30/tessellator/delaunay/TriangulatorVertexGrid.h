// The cells over the scaled plane through which the triangulator finds the vertex already made at a point.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The difference d, or d moved by one period either way when that brings it nearer 0.
inline double NearestPeriodicDifference(double d, double period) {
    if (std::fabs(d + period) < std::fabs(d))
        d += period;
    if (std::fabs(d - period) < std::fabs(d))
        d -= period;
    return d;
}

// Square cells over the scaled plane holding the vertices made by FindOrAddVertex, so that the search looks at the
// nine cells around a point (and around its translates by a period in a periodic direction) instead of every
// vertex. A cell is wider than the match distance plus the rounding of the differences at the face's largest
// coordinate, so the nine cells hold every vertex the scan would match: the answer is the scan's at any scale.
// It answers for a face only while it holds every vertex of the pool; otherwise the search scans the pool.
class TriangulatorVertexGrid {
public:
    // Starts a face whose scaled coordinates and periods stay within bound in magnitude.
    void Prepare(double bound) {
        m_cells.clear();
        m_count = 0;
        m_comparisons = 0;
        SetBound(bound);
    }

    // Called once the vertex is in the pool: it joins the grid when the grid held every earlier vertex.
    void Add(DelaunayVertex& v) {
        const TriangulatorState& s = GetTriangulatorState();
        if (s.vertexPool.items == 1 && s.vertexCount == 1)
            Prepare(0.0);
        if (m_count < 0 || m_count + 1 != s.vertexPool.items || s.vertexPool.items != s.vertexCount) {
            m_count = -1;
            return;
        }
        ++m_count;
        // A coordinate that is not finite matches nothing: the vertex is counted but not filed.
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return;
        if (!Covers(v.x, v.y))
            Rebuild(std::fmax(std::fmax(std::fabs(v.x), std::fabs(v.y)), std::fmin(2.0 * m_bound, DBL_MAX)));
        m_cells[CellOf(v.x, v.y)].push_back(&v);
    }
    // Empties the grid when the pool has no vertex (a new face).
    bool IsValid() {
        const TriangulatorState& s = GetTriangulatorState();
        if (s.vertexPool.items == 0 && s.vertexCount == 0 && m_count != 0)
            Prepare(0.0);
        return m_count == s.vertexPool.items && s.vertexPool.items == s.vertexCount;
    }
    // The smallest serial within 1e-6 of (x, y), periodic differences as the scan takes them: the first in pool
    // order, as the scan finds.
    std::int32_t Find(double x, double y) {
        const TriangulatorState& s = GetTriangulatorState();
        // A period that is not finite shifts no difference in the scan either.
        const double periodU = FinitePeriod(s.periodicU, s.periodU * s.scaleU);
        const double periodV = FinitePeriod(s.periodicV, s.periodV * s.scaleV);
        if (!std::isfinite(x) || !std::isfinite(y))
            return 0;
        if (!Covers(x, y) || !Covers(periodU, periodV))
            Rebuild(std::fmax(std::fmax(std::fmax(std::fabs(x), std::fabs(y)), std::fmax(periodU, periodV)),
                              std::fmin(2.0 * m_bound, DBL_MAX)));
        std::int32_t best = 0;
        for (int ku = -1; ku <= 1; ++ku)
            for (int kv = -1; kv <= 1; ++kv) {
                if ((ku != 0 && !s.periodicU) || (kv != 0 && !s.periodicV))
                    continue;
                // A translate past the largest double is near no vertex.
                const double px = x + ku * periodU, py = y + kv * periodV;
                if (std::isfinite(px) && std::isfinite(py))
                    FindAround(px, py, x, y, best);
            }
        return best;
    }
    void CountComparison() { ++m_comparisons; }
    std::uint64_t GetComparisons() const { return m_comparisons; }

private:
    struct Cell {
        std::int64_t i, j;
        bool operator==(const Cell& o) const { return i == o.i && j == o.j; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const {
            std::uint64_t h = static_cast<std::uint64_t>(c.i) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(c.j);
            h ^= h >> 31;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
            return static_cast<std::size_t>(h);
        }
    };

    static double FinitePeriod(bool periodic, double period) {
        return periodic && std::isfinite(period) ? period : 0.0;
    }
    // Coordinates up to bound; the cell is wider than the match distance (1e-6) plus eight units in the last place
    // of a translate (twice the bound): the rounding of a difference, of a period added to it and of the
    // translated point.
    void SetBound(double bound) {
        m_bound = std::fmin(std::fmax(bound, 1.0), DBL_MAX);
        // The unit in the last place of twice the bound, which may itself pass the largest double.
        const double ulp = std::ldexp(1.0, std::ilogb(m_bound) - 51);
        m_cell = std::fmax(2e-6, 1e-6 + 8.0 * ulp);
    }
    bool Covers(double x, double y) const { return std::fabs(x) <= m_bound && std::fabs(y) <= m_bound; }
    // A wider bound: every vertex is filed again under the wider cells (the bound at least doubles each time).
    void Rebuild(double bound) {
        std::vector<DelaunayVertex*> all;
        all.reserve(static_cast<std::size_t>(m_count));
        for (const auto& cell : m_cells)
            all.insert(all.end(), cell.second.begin(), cell.second.end());
        m_cells.clear();
        SetBound(bound);
        for (DelaunayVertex* v : all)
            m_cells[CellOf(v->x, v->y)].push_back(v);
    }
    Cell CellOf(double x, double y) const {
        return Cell{static_cast<std::int64_t>(std::floor(x / m_cell)),
                    static_cast<std::int64_t>(std::floor(y / m_cell))};
    }

    // The cells around (px, py), each vertex judged against (x, y) as the scan judges it.
    void FindAround(double px, double py, double x, double y, std::int32_t& best) {
        const TriangulatorState& s = GetTriangulatorState();
        const Cell centre = CellOf(px, py);
        for (std::int64_t i = centre.i - 1; i <= centre.i + 1; ++i)
            for (std::int64_t j = centre.j - 1; j <= centre.j + 1; ++j) {
                const auto it = m_cells.find(Cell{i, j});
                if (it == m_cells.end())
                    continue;
                for (const DelaunayVertex* v : it->second) {
                    ++m_comparisons;
                    double du = v->x - x;
                    double dv = v->y - y;
                    if (s.periodicU)
                        du = NearestPeriodicDifference(du, s.periodU * s.scaleU);
                    if (s.periodicV)
                        dv = NearestPeriodicDifference(dv, s.periodV * s.scaleV);
                    if (du * du + dv * dv < 1e-12 && (best == 0 || v->mark < best))
                        best = v->mark;
                }
            }
    }

    std::unordered_map<Cell, std::vector<DelaunayVertex*>, CellHash> m_cells;
    std::int32_t m_count = 0;
    double m_bound = 1.0;
    double m_cell = 2e-6;
    std::uint64_t m_comparisons = 0;
};
