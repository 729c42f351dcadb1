#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"

#include "KvKernel/step30/KvSolidFaceTessData.h"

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

// Cells of 1e-6 over the scaled plane holding the serials of the vertices made by FindOrAddVertex, so that the
// search looks at the nine cells around a point (and around its translates by a period in a periodic direction)
// instead of every vertex. It answers for a face only while it holds every vertex of the pool; otherwise the
// search scans the pool.
class VertexGrid {
public:
    static constexpr double kCell = 1e-6;

    // Scaled coordinates beyond this are not gridded (their cell numbers would not fit).
    static bool IsGriddable(double x, double y) { return std::fabs(x) < 1e9 && std::fabs(y) < 1e9; }

    // Called once the vertex is in the pool: it joins the grid when the grid held every earlier vertex.
    void Add(const DelaunayVertex& v) {
        const TriangulatorState& s = GetTriangulatorState();
        if (s.vertexPool.items == 1 && s.vertexCount == 1) {
            m_cells.clear();
            m_count = 0;
        }
        if (m_count < 0 || m_count + 1 != s.vertexPool.items || s.vertexPool.items != s.vertexCount) {
            m_count = -1;
            return;
        }
        m_cells[Key(Cell(v.x), Cell(v.y))].push_back(v.mark);
        ++m_count;
    }
    // Stops the grid answering until the next face.
    void Invalidate() { m_count = -1; }
    // Empties the grid when the pool has no vertex (a new face).
    bool IsValid() {
        const TriangulatorState& s = GetTriangulatorState();
        if (s.vertexPool.items == 0 && s.vertexCount == 0 && m_count != 0) {
            m_cells.clear();
            m_count = 0;
        }
        return m_count == s.vertexPool.items && s.vertexPool.items == s.vertexCount;
    }
    // The smallest serial within 1e-6 of (x, y), periodic differences as the scan takes them: the first in pool
    // order, as the scan finds.
    std::int32_t Find(double x, double y) const {
        const TriangulatorState& s = GetTriangulatorState();
        const double periodU = s.periodicU ? s.periodU * s.scaleU : 0.0;
        const double periodV = s.periodicV ? s.periodV * s.scaleV : 0.0;
        std::int32_t best = 0;
        for (int ku = -1; ku <= 1; ++ku)
            for (int kv = -1; kv <= 1; ++kv) {
                if ((ku != 0 && !s.periodicU) || (kv != 0 && !s.periodicV))
                    continue;
                const double px = x + ku * periodU;
                const double py = y + kv * periodV;
                if (!IsGriddable(px, py))
                    continue;
                FindAround(px, py, x, y, periodU, periodV, best);
            }
        return best;
    }

private:
    // The cells around (px, py), each vertex judged against (x, y) as the scan judges it.
    void FindAround(double px, double py, double x, double y, double periodU, double periodV,
                    std::int32_t& best) const {
        const TriangulatorState& s = GetTriangulatorState();
        const std::int64_t cx = Cell(px);
        const std::int64_t cy = Cell(py);
        for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
            for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
                const auto it = m_cells.find(Key(i, j));
                if (it == m_cells.end())
                    continue;
                for (const std::int32_t serial : it->second) {
                    const DelaunayVertex* v = GetVertexBySerial(serial);
                    double du = v->x - x;
                    double dv = v->y - y;
                    if (s.periodicU)
                        du = NearestPeriodicDifference(du, periodU);
                    if (s.periodicV)
                        dv = NearestPeriodicDifference(dv, periodV);
                    if (du * du + dv * dv < 1e-12 && (best == 0 || serial < best))
                        best = serial;
                }
            }
    }

    static std::int64_t Cell(double c) { return static_cast<std::int64_t>(std::floor(c / kCell)); }
    static std::uint64_t Key(std::int64_t i, std::int64_t j) {
        return static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(j);
    }

    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> m_cells;
    std::int32_t m_count = 0;
};

VertexGrid g_grid;

} // namespace

std::int32_t FindVertexAt(double u, double v) {
    TriangulatorState& s = GetTriangulatorState();
    const double x = u * s.scaleU;
    const double y = v * s.scaleV;
    if (g_grid.IsValid() && g_grid.IsGriddable(x, y))
        return g_grid.Find(x, y);
    ResetPoolTraversal(s.vertexPool);
    while (DelaunayVertex* vertex = NextLiveVertex()) {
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
    if (VertexGrid::IsGriddable(vertex->x, vertex->y))
        g_grid.Add(*vertex);
    else
        g_grid.Invalidate();
    return vertex->mark;
}

void InsertStripeVertices(KvSolidFaceTessData& face, bool boundary, TriangulatorSerialList& vertices) {
    TriangulatorState& s = GetTriangulatorState();
    KvgArrayOfArrayOfStripes& lists = boundary ? face.GetLoopStripeLists() : face.GetStripeList(3);
    const KvPoolOfPoints& pool = *face.GetPoolOfPoints();
    const int listCount = static_cast<int>(lists.GetCount());
    if (boundary) {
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
