#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"

#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// A loop of one stripe holding two samples of one pool point: a pole of the surface.
bool IsPoleLoop(const KvArrayOfStripes& loop) {
    if (loop.GetCount() != 1)
        return false;
    const KvStripe* stripe = loop.GetStripe(0);
    return stripe && stripe->GetPointCount() == 2 && stripe->GetOffsets()[0] == stripe->GetOffsets()[1];
}

// Folds a periodic coordinate into [lower, upper) of the surface domain (single-precision period).
double FoldIntoDomain(double value, double lower, double upper) {
    const double period = static_cast<float>(upper - lower);
    if (value >= upper)
        value -= period;
    if (value < lower)
        value += period;
    if (value >= upper)
        value -= period;
    if (static_cast<float>(upper - value) < 1e-12)
        value = lower;
    return value;
}

double NearestPeriodicDifference(double d, double period) {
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
class VertexGrid {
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

VertexGrid g_grid;

// The largest scaled coordinate of the samples of the face, of its domain and of its periods; a sample that is
// not finite, or that scaling takes past the largest double, fails the face.
double FaceCoordinateBound(KvSolidFaceTessData& face) {
    const TriangulatorState& s = GetTriangulatorState();
    double bound = 0.0;
    auto take = [&bound](double value) {
        if (!std::isfinite(value))
            ThrowTriangulationProblem();
        bound = std::fmax(bound, std::fabs(value));
    };
    for (KvgArrayOfArrayOfStripes* lists : {&face.GetLoopStripeLists(), &face.GetStripeList(3)})
        for (std::uint32_t l = 0; l < lists->GetCount(); ++l) {
            const KvArrayOfStripes& loop = (*lists)[static_cast<int>(l)];
            for (std::uint32_t k = 0; k < loop.GetCount(); ++k)
                for (const KvUVPair& uv : loop.GetStripe(static_cast<int>(k))->GetUV()) {
                    take(uv.u * s.scaleU);
                    take(uv.v * s.scaleV);
                }
        }
    if (s.periodicU) {
        take(s.parameterDomain[0] * s.scaleU);
        take(s.parameterDomain[2] * s.scaleU);
        take(s.periodU * s.scaleU);
    }
    if (s.periodicV) {
        take(s.parameterDomain[1] * s.scaleV);
        take(s.parameterDomain[3] * s.scaleV);
        take(s.periodV * s.scaleV);
    }
    return bound;
}

} // namespace

std::uint64_t GetVertexLookupComparisons() {
    return g_grid.GetComparisons();
}

std::int32_t FindVertexAt(double u, double v) {
    TriangulatorState& s = GetTriangulatorState();
    const double x = u * s.scaleU;
    const double y = v * s.scaleV;
    if (g_grid.IsValid())
        return g_grid.Find(x, y);
    ResetPoolTraversal(s.vertexPool);
    while (DelaunayVertex* vertex = NextLiveVertex()) {
        g_grid.CountComparison();
        double du = vertex->x - x;
        double dv = vertex->y - y;
        if (s.periodicU)
            du = NearestPeriodicDifference(du, s.periodU * s.scaleU);
        if (s.periodicV)
            dv = NearestPeriodicDifference(dv, s.periodV * s.scaleV);
        if (du * du + dv * dv < 1e-12)
            return vertex->mark;
    }
    return 0;
}

std::int32_t FindOrAddVertex(double u, double v, const double point[3], std::int32_t pointIndex) {
    if (const std::int32_t found = FindVertexAt(u, v))
        return found;
    TriangulatorState& s = GetTriangulatorState();
    auto* vertex = static_cast<DelaunayVertex*>(AllocateFromPool(s.vertexPool));
    vertex->x = u * s.scaleU;
    vertex->y = v * s.scaleV;
    for (int k = 0; k < 3; ++k)
        vertex->point[k] = point[k];
    vertex->normalIndex = -1;
    vertex->pointIndex = pointIndex;
    vertex->mark = ++s.vertexCount;
    if (vertex->x < s.vertexBox[0])
        s.vertexBox[0] = vertex->x;
    if (vertex->x > s.vertexBox[1])
        s.vertexBox[1] = vertex->x;
    if (vertex->y < s.vertexBox[2])
        s.vertexBox[2] = vertex->y;
    if (vertex->y > s.vertexBox[3])
        s.vertexBox[3] = vertex->y;
    g_grid.Add(*vertex);
    return vertex->mark;
}

void InsertStripeVertices(KvSolidFaceTessData& face, bool boundary, TriangulatorSerialList& vertices) {
    TriangulatorState& s = GetTriangulatorState();
    KvgArrayOfArrayOfStripes& lists = boundary ? face.GetLoopStripeLists() : face.GetStripeList(3);
    const KvPoolOfPoints& pool = *face.GetPoolOfPoints();
    const int listCount = static_cast<int>(lists.GetCount());
    if (boundary) {
        g_grid.Prepare(FaceCoordinateBound(face));
        std::uint64_t points = 0;
        for (int l = 0; l < listCount; ++l)
            for (std::uint32_t k = 0; k < lists[l].GetCount(); ++k)
                points += lists[l].GetStripe(static_cast<int>(k))->GetPointCount();
        if (vertices.GetCapacity() < points + 10)
            vertices.Reserve(static_cast<std::uint32_t>(points + 10));
    }
    for (int l = 0; l < listCount; ++l) {
        const KvArrayOfStripes& loop = lists[l];
        if (boundary && IsPoleLoop(loop))
            continue;
        std::int32_t first = 0;
        if (boundary) {
            if (vertices.GetCount() != 0)
                vertices.Append(-1);
            vertices.Append(face.GetLoopByte(l) != 0 ? 0 : 1);
        }
        for (std::uint32_t k = 0; k < loop.GetCount(); ++k) {
            const KvStripe* stripe = loop.GetStripe(static_cast<int>(k));
            for (std::uint32_t i = 0; i < stripe->GetPointCount(); ++i) {
                KvStripePoint p;
                (void)stripe->GetPoint(static_cast<int>(i), p, pool);
                double u = p.u;
                double v = p.v;
                if (s.periodicU)
                    u = FoldIntoDomain(u, s.parameterDomain[0], s.parameterDomain[2]);
                if (s.periodicV)
                    v = FoldIntoDomain(v, s.parameterDomain[1], s.parameterDomain[3]);
                const double point[3] = {p.x, p.y, p.z};
                const std::int32_t serial =
                    FindOrAddVertex(u, v, point, static_cast<std::int32_t>(stripe->GetOffsets()[static_cast<int>(i)]));
                if (boundary) {
                    vertices.Append(serial);
                    if (first == 0)
                        first = serial;
                }
            }
        }
        if (boundary && first != 0)
            vertices.Append(first);
    }
}

void CollectConstraintSegments(KvSolidFaceTessData& face, TriangulatorSerialList& segments) {
    KvgArrayOfArrayOfStripes& lists = face.GetLoopStripeLists();
    const KvgArrayOfFloat& coordinates = face.GetPoolOfPoints()->GetCoordinates();
    for (std::uint32_t l = 0; l < lists.GetCount(); ++l) {
        const KvArrayOfStripes& loop = lists[static_cast<int>(l)];
        if (!IsPoleLoop(loop))
            continue;
        const KvStripe* stripe = loop.GetStripe(0);
        const KvUVPair p0 = stripe->GetUV()[0];
        const KvUVPair p1 = stripe->GetUV()[1];
        const std::int32_t index = static_cast<std::int32_t>(stripe->GetOffsets()[0]);
        const double point[3] = {coordinates[index], coordinates[index + 1], coordinates[index + 2]};
        if (segments.GetCount() != 0)
            segments.Append(-1);
        for (int k = 0; k < 10; ++k) {
            const double u = ((10 - k) * double(p0.u) + k * double(p1.u)) / 10.0;
            const double v = ((10 - k) * double(p0.v) + k * double(p1.v)) / 10.0;
            segments.Append(FindOrAddVertex(u, v, point, index));
        }
    }
}

std::uint64_t CountStripeVertices(KvSolidFaceTessData& face) {
    std::uint64_t points = 0;
    KvgArrayOfArrayOfStripes& loops = face.GetLoopStripeLists();
    for (std::uint32_t l = 0; l < loops.GetCount(); ++l) {
        const KvArrayOfStripes& loop = loops[static_cast<int>(l)];
        if (IsPoleLoop(loop)) {
            points += 10;
            continue;
        }
        for (std::uint32_t k = 0; k < loop.GetCount(); ++k)
            points += loop.GetStripe(static_cast<int>(k))->GetPointCount();
    }
    KvgArrayOfArrayOfStripes& lines = face.GetStripeList(3);
    for (std::uint32_t l = 0; l < lines.GetCount(); ++l) {
        const KvArrayOfStripes& line = lines[static_cast<int>(l)];
        for (std::uint32_t k = 0; k < line.GetCount(); ++k)
            points += line.GetStripe(static_cast<int>(k))->GetPointCount();
    }
    return points;
}
