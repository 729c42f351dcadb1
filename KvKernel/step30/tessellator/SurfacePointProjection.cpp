/*
 * Finds the (u,v) of a 3D point on a surface and puts the preferred one first in the result.
 * Without a start the full projection runs; with one, a local refinement is tried first and the
 * full projection serves as its fallback, the start then choosing the preferred solution. The
 * result array is emptied and refilled on each path.
 */
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

#include <utility>

namespace {

// The factor of the widened projection and of the distance beyond which one refined (u,v) is not trusted.
constexpr double kRetryFactor = 10.0;

double SquaredUVDistance(const KvgVector2d& a, const KvgVector2d& b) {
    const double du = a.x - b.x;
    const double dv = a.y - b.y;
    return du * du + dv * dv;
}

} // namespace

int ProjectPointOnSurfaceUV(const KvgSurface& surface, const KvgVector3d& point, double tolerance,
                            const KvgVector2d* start, KvgArrayOfVector2d& result, std::uint8_t flag) {
    if (!start)
        return ProjectPointOnSurfaceAll(surface, point, tolerance, nullptr, result);
    return ProjectPointOnSurfaceNear(surface, point, tolerance, *start, result, flag);
}

int ProjectPointOnSurfaceAll(const KvgSurface& surface, const KvgVector3d& point, double tolerance,
                             const KvgVector2d* nearUV, KvgArrayOfVector2d& result) {
    result.Reset();
    // The feet at the nearest distance (within the tolerance of it): the surface's complete list also holds the
    // farther feet (a sphere's antipode), ordered by (u,v), whose first would not be a foot worth preferring.
    KvgArrayOfSurfaceProjection solutions;
    if (surface.ProjectPointAll(point, true, nullptr, tolerance, false, solutions) != kKvOk || solutions.IsEmpty())
        return -1;
    const std::uint32_t n = solutions.GetCount();
    if (result.GetCapacity() < n)
        result.SetCapacity(n);
    for (const KvgSurfaceProjection& s : solutions)
        result.Append(KvgVector2d{s.u, s.v});
    // A single exchange, not a sort: near (0,0), the solutions (3,0), (1,0), (2,0) become (1,0),
    // (3,0), (2,0). On equal distances the earlier solution wins.
    if (n > 1 && nearUV) {
        std::uint32_t best = 0;
        double bestDistance = SquaredUVDistance(result[0], *nearUV);
        for (std::uint32_t i = 1; i < n; ++i) {
            const double d = SquaredUVDistance(result[static_cast<int>(i)], *nearUV);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        std::swap(result[0], result[static_cast<int>(best)]);
    }
    return 0;
}

int ProjectPointOnSurfaceNear(const KvgSurface& surface, const KvgVector3d& point, double tolerance,
                              const KvgVector2d& start, KvgArrayOfVector2d& result, std::uint8_t flag) {
    KvgBox2d domain;
    if (surface.GetDomain(domain) != kKvOk)
        return ProjectPointOnSurfaceAll(surface, point, tolerance, &start, result);
    bool found = false;
    KvgSurfaceProjection solution;
    KvStatus status = surface.ProjectPoint(domain, point, start, tolerance, false, false, found, solution, flag != 0);
    if (status != kKvOk || !found) {
        // found is cleared because the first attempt may have set it along with a failing status.
        // The wider attempt counts only within 10 times the caller's tolerance.
        found = false;
        status = surface.ProjectPoint(domain, point, start, kRetryFactor * tolerance, false, false, found, solution,
                                      flag != 0);
        if (status != kKvOk || !found || solution.distance > kRetryFactor * tolerance)
            return ProjectPointOnSurfaceAll(surface, point, tolerance, &start, result);
    }
    const KvgVector2d uv{solution.u, solution.v};
    // With a tolerance of 0.001, a distance of 0.005 is accepted away from a singularity, while
    // 0.02 leads to the full projection. At a singularity, such as a sphere's pole, many (u,v)
    // give the same point, so the refined pair says little.
    if (solution.distance > tolerance) {
        bool uDirection = false;
        bool singular = false;
        // A failed query counts as no singularity, which leaves the decision to the distance.
        if (surface.GetSingularity(uv, tolerance, uDirection, singular) != kKvOk)
            singular = false;
        result.Reset();
        if (singular || solution.distance > kRetryFactor * tolerance) {
            const int all = ProjectPointOnSurfaceAll(surface, point, tolerance, &start, result);
            // When the full projection finds nothing, the refined (u,v) is still returned below as
            // the one solution available.
            if (!result.IsEmpty())
                return all;
        }
    }
    result.Reset();
    result.Append(uv);
    return 0;
}
