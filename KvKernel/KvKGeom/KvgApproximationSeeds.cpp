/*
 * Finds the feet of a point on an approximating surface, asking the surface's own projection
 * first. When that answers kKvUndefinedFct and the surface is a B-spline, the search goes through
 * its projection tree, and the feet are evaluated again and sorted by distance. The records are
 * emptied before either attempt, so results of an earlier call do not mix in.
 */
#include "KvKernel/KvKGeom/KvgApproximationSeeds.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/base/KvHandle.h"

#include <algorithm>
#include <vector>

namespace {
// Placeholder until the B-spline surface answers its projection slot: the feet found by its projection tree, the
// nearest ones and, unless only those are asked, every local foot the search reaches.
KvStatus PendingProjectPointOnBSplineSurface(const KvgBSplineSurface& surface, const KvgVector3d& point,
                                             bool nearestOnly, const double* wantedDistance, double tolerance,
                                             KvgArrayOfSurfaceProjection& records) {
    KvgProjectPointOnBSurface* tree = nullptr;
    KvStatus status = surface.GetProjectionTree(tree);
    if (status != kKvOk)
        return status;
    if (!tree)
        return kKvNullPointer;
    // The handle takes over the tree, so the early returns below release it too.
    const KvHandleT<KvgProjectPointOnBSurface> held(tree);
    KvgArrayOfSurfaceProjection found;
    status = tree->FindNearestPoints(point, tolerance, nullptr, wantedDistance, nullptr, found);
    if (status == kKvOk && !nearestOnly)
        status = tree->FindLocalFootPoints(point, tolerance, nullptr, wantedDistance, nullptr, found);
    if (status != kKvOk)
        return status;
    std::vector<KvgSurfaceProjection> sorted;
    for (KvgSurfaceProjection record : found) {
        // A foot that cannot be evaluated is skipped, not reported, so kKvOk can come with no
        // records.
        if (surface.Evaluate(KvgVector2d{record.u, record.v}, record.point) != kKvOk)
            continue;
        record.distance = (record.point - point).Length();
        sorted.push_back(record);
    }
    // The stable sort keeps feet at equal distance in the order the search found them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const KvgSurfaceProjection& a, const KvgSurfaceProjection& b) {
        return a.distance < b.distance;
    });
    for (const KvgSurfaceProjection& record : sorted)
        records.Append(record);
    return kKvOk;
}
} // namespace

KvStatus ProjectOnApproximation(const KvgSurface& approximation, const KvgVector3d& point, bool nearestOnly,
                                const double* wantedDistance, double tolerance, bool extrapolate,
                                KvgArrayOfSurfaceProjection& records) {
    records.Reset();
    const KvStatus status =
        approximation.ProjectPointAll(point, nearestOnly, wantedDistance, tolerance, extrapolate, records);
    // Other statuses go back unchanged. The class test is also what makes the static_cast below
    // valid.
    if (status != kKvUndefinedFct || !approximation.IsKindOf(KvgBSplineSurface::kClassId))
        return status;
    records.Reset();
    return PendingProjectPointOnBSplineSurface(static_cast<const KvgBSplineSurface&>(approximation), point, nearestOnly,
                                               wantedDistance, tolerance, records);
}
