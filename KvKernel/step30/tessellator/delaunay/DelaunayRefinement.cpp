#include "KvKernel/step30/tessellator/delaunay/DelaunayRefinement.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Triangles looked at per point inserted, beyond the first look at every triangle: the new vertex's star and the
// triangles its flips reach.
constexpr std::int64_t kLooksPerInsertion = 64;
constexpr double kNormalTolerance = 5e-9;
constexpr double kTargetShare = 0.98;
// Turns around a new vertex while its star is collected.
constexpr int kMaxStarTurns = 256;

// x reduced into the periodic domain [start, start + period).
double ReduceIntoPeriod(double x, double start, double period) {
    if (period <= 0.0)
        return x;
    const double turns = std::floor((x - start) / period);
    if (turns != 0.0)
        x -= turns * period;
    // Rounding can leave the value one ulp on the wrong side of either end.
    if (x >= start + period)
        x -= period;
    if (x < start)
        x = start;
    return x;
}

// A triangle that the refinement looks at: kept, with three corners and three distinct points.
bool IsKeptTriangle(const DelaunayTriangle* t) {
    if (t->corners[0] == 0 || IsInfected(t))
        return false;
    for (int k = 0; k < 3; ++k)
        if (IsAbsentCorner(t->corners[k]))
            return false;
    const OrientedTriangle o{const_cast<DelaunayTriangle*>(t), 0};
    return o.Origin()->pointIndex != o.Destination()->pointIndex &&
           o.Destination()->pointIndex != o.Apex()->pointIndex && o.Origin()->pointIndex != o.Apex()->pointIndex;
}

// How far the point lies from the plane of the triangle: the deviation of the surface from the flat triangle as the
// host draws it, without the slide of the (u,v) centroid along the surface that an uneven parametrisation gives.
// The distance to the centroid when the triangle has no normal.
double PlaneDistance(const KvgVector3d& point, const KvgVector3d& centroid, const KvgVector3d corners[3]) {
    const KvgVector3d normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    const double length = normal.Length();
    if (!(length > 1e-300))
        return (point - centroid).Length();
    return std::fabs((point - centroid).Dot(normal)) / length;
}

struct Probe {
    double x = 0.0; // the scaled centroid, reduced into the periodic domain
    double y = 0.0;
    KvgVector3d point; // the surface point there, in the pool's units
    double deviation = -1.0;
};

class Refiner {
public:
    Refiner(const KvgSurface& surface, double offsetU, double offsetV, double tolerance, double pointScale)
        : m_surface(surface), m_offsetU(offsetU), m_offsetV(offsetV), m_tolerance(tolerance), m_scale(pointScale) {}

    // The deviation of a kept triangle at its (u,v) centroid; -1 when it is too small to bend by the tolerance or
    // the surface cannot be evaluated there.
    Probe Measure(const DelaunayTriangle* t) const {
        const TriangulatorState& s = GetTriangulatorState();
        Probe probe;
        double cx = 0.0, cy = 0.0;
        KvgVector3d centroid;
        double longest = 0.0;
        KvgVector3d corners[3];
        for (int k = 0; k < 3; ++k) {
            const DelaunayPoint p = TaggedPosition(t->corners[k]);
            cx += p.x;
            cy += p.y;
            const DelaunayVertex* v = VertexOfWord(t->corners[k]);
            const DelaunayVertex* w = VertexOfWord(t->corners[(k + 1) % 3]);
            const KvgVector3d a{v->point[0], v->point[1], v->point[2]};
            const KvgVector3d b{w->point[0], w->point[1], w->point[2]};
            corners[k] = a;
            centroid = centroid + a;
            longest = std::max(longest, (b - a).SquaredLength());
        }
        // A triangle shorter than the tolerance cannot leave a smooth surface by it; what it shows is the corners'
        // own distance from the surface, which no inner point mends.
        if (longest <= m_tolerance * m_tolerance)
            return probe;
        cx /= 3.0;
        cy /= 3.0;
        if (s.periodicU)
            cx = ReduceIntoPeriod(cx, s.parameterDomain[0], s.periodU);
        if (s.periodicV)
            cy = ReduceIntoPeriod(cy, s.parameterDomain[1], s.periodV);
        const KvgVector2d uv{cx / s.scaleU + m_offsetU, cy / s.scaleV + m_offsetV};
        KvgVector3d point;
        if (m_surface.Evaluate(uv, point) != kKvOk)
            return probe;
        point = point * m_scale;
        centroid = centroid * (1.0 / 3.0);
        probe.x = cx;
        probe.y = cy;
        probe.point = point;
        // The larger of the surface point's distance from the triangle's plane and the centroid's distance from the
        // surface's tangent plane there: the first holds where the normal cannot be had, the second where the
        // (u,v) centroid slides away from the 3D one.
        probe.deviation = PlaneDistance(point, centroid, corners);
        KvgVector3d normal;
        if (m_surface.EvaluateNormal(uv, kNormalTolerance, false, normal) == kKvOk)
            probe.deviation = std::max(probe.deviation, std::fabs((centroid - point).Dot(normal)));
        return probe;
    }

    // A little inside the tolerance, so that the centroid's own distance from the surface, which the two measures
    // bound from below, holds it too.
    bool Fails(const Probe& probe) const { return probe.deviation > kTargetShare * m_tolerance; }

private:
    const KvgSurface& m_surface;
    double m_offsetU;
    double m_offsetV;
    double m_tolerance;
    double m_scale;
};

// The triangles around the origin of `start`, turning one way until the star closes or reaches the hull, then
// the other way from `start` when it reached the hull.
void CollectStar(const OrientedTriangle& start, std::vector<DelaunayTriangle*>& out) {
    const TriangulatorState& s = GetTriangulatorState();
    const DelaunayVertex* centre = start.Origin();
    OrientedTriangle t = start;
    for (int turns = 0; turns < kMaxStarTurns; ++turns) {
        out.push_back(t.triangle);
        const OrientedTriangle next = t.PreviousEdge().Opposite();
        if (next.triangle == s.dummyTriangle)
            break;
        if (next.triangle == start.triangle || next.Origin() != centre)
            return;
        t = next;
    }
    t = start;
    for (int turns = 0; turns < kMaxStarTurns; ++turns) {
        const OrientedTriangle across = t.Opposite();
        if (across.triangle == s.dummyTriangle || across.triangle == start.triangle)
            return;
        t = across.NextEdge();
        if (t.Origin() != centre)
            return;
        out.push_back(t.triangle);
    }
}

} // namespace

void SetFaceRefinement(const FaceRefinementSettings& settings) {
    GetTriangulatorState().refinement = settings;
}

const FaceRefinementSettings& GetFaceRefinement() {
    return GetTriangulatorState().refinement;
}

std::int32_t FaceRefinementBudget(std::int32_t vertexCount, std::int32_t cap) {
    const std::int64_t budget = 2 * static_cast<std::int64_t>(std::max(vertexCount, 0)) + 256;
    return static_cast<std::int32_t>(std::min<std::int64_t>(budget, std::max(cap, 0)));
}

std::int32_t RefineTriangulation(const KvgSurface& surface, KvPoolOfPoints& pool, double offsetU, double offsetV,
                                 double tolerance, double pointScale, std::int32_t maxInsertions) {
    TriangulatorState& s = GetTriangulatorState();
    if (!(tolerance > 0.0) || maxInsertions <= 0 || !s.triangulationBuilt || pool.HasExternalStorage())
        return 0;
    const Refiner refiner(surface, offsetU, offsetV, tolerance, pointScale);
    // A queue of triangles to look at: every kept triangle that fails, then the stars of the new vertices.
    std::vector<DelaunayTriangle*> queue;
    ResetPoolTraversal(s.trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle())
        if (IsKeptTriangle(t) && refiner.Fails(refiner.Measure(t)))
            queue.push_back(t);
    std::int32_t inserted = 0;
    std::int64_t looks = 0;
    const std::int64_t maxLooks = static_cast<std::int64_t>(queue.size()) + kLooksPerInsertion * maxInsertions;
    std::vector<DelaunayTriangle*> star;
    std::size_t head = 0;
    while (head < queue.size() && inserted < maxInsertions && looks < maxLooks) {
        DelaunayTriangle* t = queue[head++];
        ++looks;
        if (!IsKeptTriangle(t))
            continue;
        const Probe probe = refiner.Measure(t);
        if (!refiner.Fails(probe))
            continue;
        auto* vertex = static_cast<DelaunayVertex*>(AllocateFromPool(s.vertexPool));
        vertex->x = probe.x;
        vertex->y = probe.y;
        // The point as the pool stores it, so that the triangulation and the mesh see the same vertex.
        vertex->point[0] = static_cast<float>(probe.point.x);
        vertex->point[1] = static_cast<float>(probe.point.y);
        vertex->point[2] = static_cast<float>(probe.point.z);
        vertex->normalIndex = -1;
        vertex->pointIndex = -1;
        vertex->mark = ++s.vertexCount;
        OrientedTriangle where{t, 0};
        if (InsertVertex(vertex, where, false) != kVertexInserted) {
            FreeVertex(vertex);
            --s.vertexCount;
            continue;
        }
        vertex->pointIndex = static_cast<std::int32_t>(pool.AddPoint(probe.point));
        ++inserted;
        star.clear();
        CollectStar(where, star);
        queue.insert(queue.end(), star.begin(), star.end());
        // The consumed head is dropped now and then, so that a long refinement does not hold every triangle twice.
        if (head > 4096 && head * 2 > queue.size()) {
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }
    return inserted;
}
