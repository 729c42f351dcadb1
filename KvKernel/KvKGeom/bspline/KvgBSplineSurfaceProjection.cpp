/*
 * Finds the projections of a point onto a B-spline surface, either straight from the surface's
 * projection tree or refined by Newton inversion. With refinement, the tree supplies candidates,
 * the most promising one is worked first, and each is kept as it is, inverted to a true foot
 * point, or searched for again on an enlarged copy made with ExtendDomain. The loop stops as soon
 * as a result meets the request. If refinement yields nothing, the raw candidates are returned,
 * and successful results are sorted.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The nearest points or every local foot point of the tree, appended to the list.
KvStatus QueryTree(KvgProjectPointOnBSurface& tree, bool nearestOnly, const KvgVector3d& point, double tolerance,
                   const double* target, const double* targetTolerance, KvgArrayOfSurfaceProjection& list) {
    return nearestOnly ? tree.FindNearestPoints(point, tolerance, nullptr, target, targetTolerance, list)
                       : tree.FindLocalFootPoints(point, tolerance, nullptr, target, targetTolerance, list);
}

// Newton inversion from the candidate: retried without second derivatives after a failure, and once at a finer
// tolerance when it converged nowhere. False when the candidate is to be dropped.
bool InvertFromCandidate(const KvgSurface& surface, const KvgVector3d& point, const KvgVector2d& start,
                         double tolerance, KvgVector2d& uv, KvgVector3d& foot) {
    // Up to three solves, each begun from the same start and overwriting uv and foot, so these two
    // mean something only when the result is true.
    bool found = false;
    KvgInversionOptions held;
    held.clip = true;
    held.wrap = true;
    KvStatus status = InvertPointOnSurface(surface, point, start, tolerance, found, uv, foot, held);
    if (status != kKvOk) {
        // Only the use of second derivatives changes; clipping and wrapping stay on.
        KvgInversionOptions firstOrder = held;
        firstOrder.firstOrder = true;
        status = InvertPointOnSurface(surface, point, start, tolerance, found, uv, foot, firstOrder);
    }
    if (found && status == kKvOk)
        return true;
    if (status != kKvOk)
        return false;
    // Reached when a solve ran without error but found nothing. It uses second derivatives again,
    // even if the solve before it did not.
    status = InvertPointOnSurface(surface, point, start, 1e-9, found, uv, foot, held);
    return status == kKvOk && found;
}

} // namespace

KvStatus KvgBSplineSurface::ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                            double tolerance, bool refine, KvgArrayOfSurfaceProjection& projections,
                                            const double* toleranceOverride) const {
    const double t = toleranceOverride ? *toleranceOverride : tolerance;
    // Cleared before anything can fail. An error later in the refinement can still leave records
    // found so far, unsorted.
    projections.Reset();
    KvgProjectPointOnBSurface* tree = nullptr;
    KvStatus status = GetProjectionTree(tree);
    if (status != kKvOk)
        return status;
    if (!tree)
        return kKvNullPointer;
    if (!refine) {
        status = QueryTree(*tree, nearestOnly, point, tolerance, wantedDistance, toleranceOverride, projections);
        if (status != kKvOk)
            return status;
        SortSurfaceProjections(projections);
        return kKvOk;
    }

    // Candidates: the nearest points, and the local foot points unless only the nearest are wanted and they
    // already hold the wanted distance.
    KvgArrayOfSurfaceProjection candidates;
    status = tree->FindNearestPoints(point, tolerance, nullptr, nullptr, nullptr, candidates);
    if (status != kKvOk)
        return status;
    // Local foot points are added only when nearestOnly is false. Without a wanted distance they
    // always are; with one, only if the nearest points do not already meet it. For a wanted 5 and
    // t = 0.01, a nearest point at 5.004 makes them unnecessary. A wanted distance of 0 needs them
    // only when there are no nearest points.
    if (!nearestOnly) {
        bool addFeet = !wantedDistance || candidates.IsEmpty();
        if (!addFeet && *wantedDistance != 0.0) {
            addFeet = true;
            for (const KvgSurfaceProjection& c : candidates) {
                if (std::fabs(std::fabs(c.distance) - *wantedDistance) < t)
                    addFeet = false;
            }
        }
        if (addFeet) {
            KvgArrayOfSurfaceProjection feet;
            status = tree->FindLocalFootPoints(point, tolerance, nullptr, nullptr, nullptr, feet);
            if (status != kKvOk)
                return status;
            candidates.AppendAll(feet);
        }
    }
    const std::uint32_t n = candidates.GetCount();
    if (n == 0)
        return kKvOk;

    // The best-scoring candidate is worked first, then the others in order (candidate 0 taking its place).
    std::uint32_t best = 0;
    double bestScore = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        KvgVector3d s;
        status = EvaluateDerivatives(KvgVector2d{candidates[int(i)].u, candidates[int(i)].v}, 0, tolerance, false, &s,
                                     true, true);
        if (status != kKvOk)
            return status;
        // The lowest score wins, and the earlier candidate on a tie. With a wanted distance of 2,
        // candidates at 1 and 2.5 score 1 and 0.5, so the second is best; without one, the first
        // is.
        double score = (s - point).Length();
        if (wantedDistance)
            score = std::fabs(score - *wantedDistance);
        if (i == 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    // A swap of two entries, so each candidate is still visited once: with n = 4 and best = 2 the
    // order is 2, 1, 0, 3.
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t k = 0; k < n; ++k)
        order[k] = k == 0 ? best : (k == best ? 0 : k);

    for (std::uint32_t k = 0; k < n; ++k) {
        const KvgSurfaceProjection& candidate = candidates[int(order[k])];
        const KvgVector2d start{candidate.u, candidate.v};
        KvgVector3d c0;
        KvgVector3d normal;
        status = Evaluate(start, c0);
        if (status == kKvOk)
            status = EvaluateNormal(start, tolerance, false, normal);
        if (status != kKvOk)
            return status;
        // Splits the offset into a part along the normal and a part across it. At a foot point the
        // second part vanishes, however far away the point is.
        const KvgVector3d away = point - c0;
        const KvgVector3d across = away - normal * away.Dot(normal);
        if (across.Length() < tolerance) {
            // Already a foot point.
            projections.Append(candidate);
        } else {
            KvgVector2d uv;
            KvgVector3d c1;
            if (!InvertFromCandidate(*this, point, start, tolerance, uv, c1))
                continue;
            const double d = (c1 - point).Length();
            if (wantedDistance && std::fabs(*wantedDistance - d) > t) {
                // The wanted distance lies beyond the domain: search a copy grown around the foot found.
                KvgBox2d box;
                status = GetDomain(box);
                if (status != kKvOk)
                    return status;
                // A coordinate outside the domain is pushed to twice its distance from the centre,
                // leaving room around the foot: for a domain [0, 1] and uv.x = 1.2, q.x = 0.5 + 2
                // * 0.7 = 1.9. A coordinate inside does not widen its direction.
                const KvgVector2d c{0.5 * (box.uMin + box.uMax), 0.5 * (box.vMin + box.vMax)};
                KvgVector2d q{c.x + 2.0 * (uv.x - c.x), c.y + 2.0 * (uv.y - c.y)};
                if (uv.x >= box.uMin && uv.x <= box.uMax)
                    q.x = uv.x;
                if (uv.y >= box.vMin && uv.y <= box.vMax)
                    q.y = uv.y;
                box.AddPoint(uv, true);
                box.AddPoint(q, true);
                KvgSurface* cloned = nullptr;
                if (Clone(&cloned) != kKvOk || !cloned)
                    continue;
                std::unique_ptr<KvgBSplineSurface> copy(static_cast<KvgBSplineSurface*>(cloned));
                // The null argument selects the copy's own extension type. A type ExtendDomain
                // refuses only drops this candidate and does not end the projection.
                if (copy->ExtendDomain(box, nullptr) != kKvOk)
                    continue;
                KvgProjectPointOnBSurface* copyTree = nullptr;
                status = copy->GetProjectionTree(copyTree);
                if (status != kKvOk)
                    return status;
                if (copyTree) {
                    // Appends straight to the result list, in the parameters of the copy, which
                    // can lie outside this surface's domain.
                    const KvStatus ignored = QueryTree(*copyTree, nearestOnly, point, tolerance, wantedDistance,
                                                       toleranceOverride, projections);
                    (void)ignored; // what the copy finds is taken as it comes
                }
            } else {
                // This matters when the override is looser than the tolerance: with tolerance
                // 0.001, override 0.01 and d = 0.005 the distance passes the test above, yet the
                // point is not on the surface. The negated form also drops a d that is not a
                // number.
                if (nearestOnly && wantedDistance && *wantedDistance == 0.0 && !(d < tolerance))
                    continue;
                KvgSurfaceProjection record;
                record.distance = d;
                record.kind = 0;
                record.u = uv.x;
                record.v = uv.y;
                status = EvaluateDerivatives(uv, 0, tolerance, true, &record.point, true, true);
                if (status != kKvOk)
                    return status;
                projections.Append(record);
            }
        }
        // Needed before the last record is read: the search on the copy may have appended nothing.
        if (projections.IsEmpty())
            continue;
        const double last = projections[int(projections.GetCount() - 1)].distance;
        // Further candidates cannot improve on a point that lies on the surface or on a wanted
        // distance already met. This test uses the plain tolerance, not the override.
        if ((nearestOnly && last < tolerance) ||
            (wantedDistance && std::fabs(last - std::fabs(*wantedDistance)) < tolerance))
            break;
    }
    // Nothing survived the refinement: the raw candidates stand.
    if (projections.IsEmpty())
        projections.AppendAll(candidates);
    SortSurfaceProjections(projections);
    return kKvOk;
}
