/*
 * Measures how far triangle centroids lie from the exact surface and whether triangles wind the
 * way their vertex normals point. AddFaces adds to the public counters and the list of deviations
 * without resetting them, so several bodies can be gathered in one object. Distances are stored
 * divided by the tolerance of their call, which keeps bodies with different tolerances comparable.
 * Worst and Percentile then read the list.
 */
#include "FaceMeshDeviation.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"

#include <algorithm>
#include <cmath>

namespace {

KvgVector3d PointAt(const KvgArrayOfFloat& xyz, std::uint32_t offset) {
    return {xyz[int(offset)], xyz[int(offset) + 1], xyz[int(offset) + 2]};
}

} // namespace

void FaceMeshDeviation::AddFaces(const KvBrepData& body, const KvArrayOfTessData& array, double tolerance,
                                 std::uint32_t skippedClass) {
    for (std::uint32_t i = 0; i < array.GetTessData().GetCount() && i < body.GetFaceCount(); ++i) {
        const KvTessData* entry = array.GetEntry(int(i));
        if (!entry || !entry->IsKindOf(KvSolidFaceTessData::kClassId))
            continue;
        const auto& face = static_cast<const KvSolidFaceTessData&>(*entry);
        const KvgSurface* surface = body.GetFace(i, nullptr, nullptr)->GetSurface();
        const bool skip = surface && skippedClass != 0 && surface->IsKindOf(skippedClass);
        const KvPoolOfPoints* pool = face.GetPoolOfPoints();
        const KvgArrayOfFloat& xyz = pool->GetCoordinates();
        const KvgArrayOfFloat* normals = pool->IsKindOf(KvNormalizedPoolOfPoints::kClassId)
                                             ? &static_cast<const KvNormalizedPoolOfPoints*>(pool)->GetNormals()
                                             : nullptr;
        for (const KvFaceTriangle& t : face.GetTriangles()) {
            ++triangles;
            // Even slots hold point offsets and odd slots normal offsets, both counted in floats,
            // so they index the coordinates without a factor of three.
            const KvgVector3d p[3] = {PointAt(xyz, t.values[0]), PointAt(xyz, t.values[2]), PointAt(xyz, t.values[4])};
            const KvgVector3d centre = (1.0 / 3) * (p[0] + p[1] + p[2]);
            KvgArrayOfSurfaceProjection feet;
            // A centroid with no surface, or whose projection fails or finds nothing, enters
            // neither count, so measured plus skipped can be less than triangles.
            if (skip) {
                ++skipped;
            } else if (surface && surface->ProjectPointAll(centre, true, nullptr, 1e-9, false, feet) == 0 &&
                       !feet.IsEmpty()) {
                ++measured;
                deviations.push_back(feet[0].distance / tolerance);
            }
            // The triangle has already been counted and measured by now; only the winding test is
            // passed over.
            if (!normals || t.values[1] == 0xFFFFFFFFu) {
                ++withoutNormals;
                continue;
            }
            KvgVector3d sum{0, 0, 0};
            for (int k = 0; k < 3; ++k)
                sum = sum + PointAt(*normals, t.values[2 * k + 1]);
            // A triangle whose cross product is no longer than 1e-12 has no dependable direction
            // and is not judged.
            const KvgVector3d winding = (p[1] - p[0]).Cross(p[2] - p[0]);
            if (winding.SquaredLength() > 1e-24 && winding.Dot(sum) < 0.0)
                ++againstNormals;
        }
    }
}

double FaceMeshDeviation::Worst() const {
    return deviations.empty() ? 0.0 : *std::max_element(deviations.begin(), deviations.end());
}

double FaceMeshDeviation::Percentile(double share) const {
    if (deviations.empty())
        return 0.0;
    std::vector<double> sorted = deviations;
    // The rank is rounded down: of 5 values, a share of 0.9 gives 3.6 and so index 3. Clamping the
    // share keeps the index inside the list.
    const auto at = static_cast<std::size_t>(std::min(1.0, std::max(0.0, share)) * double(sorted.size() - 1));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}
