/*
 * Converts the triangulator's live triangles into point and normal indices of a face's
 * tessellation. One walk over the triangle pool counts what will be kept, so that the entries can
 * be appended up front, and a second walk fills them. A corner's normal is computed once and
 * remembered in its vertex, so neighbouring triangles share it unless a singular point or a fold
 * makes a triangle use its own. Both walks move the pool's single traversal cursor, so each resets
 * it first and they must not be nested.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayOutput.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cmath>

namespace {

constexpr double kNormalTolerance = 5e-9;
constexpr double kRightAngle = 1.5707963267948966;

KvgVector3d PointOf(const DelaunayVertex* v) {
    return KvgVector3d{v->point[0], v->point[1], v->point[2]};
}

// The unit vector, or the zero vector when the squared length is not above 1e-24.
KvgVector3d UnitOrZero(KvgVector3d v) {
    if (NormalizeVector3dInPlace(v) != kKvOk)
        v = KvgVector3d{};
    return v;
}

// Whether the three floats from index on are finite numbers.
bool IsFiniteTriple(const KvgArrayOfFloat& values, std::int32_t index) {
    // The index is the position of the first float, not a point number. With 9 floats, index 6
    // passes and index 7 throws. The sign is tested first because the cast would turn a negative
    // index into a large one.
    if (index < 0 || static_cast<std::uint32_t>(index) + 3 > values.GetCount())
        throw KvStrongAssertFailed();
    return std::isfinite(values[index]) && std::isfinite(values[index + 1]) && std::isfinite(values[index + 2]);
}

} // namespace

// Compares point indices rather than vertices, so two distinct vertices that refer to the same
// point also make a triangle degenerate.
bool IsDegenerateTriangle(std::int32_t i0, std::int32_t i1, std::int32_t i2) {
    return i0 == i1 || i1 == i2 || i0 == i2;
}

void CountOutputTriangles(std::int32_t& maxSerial, std::int32_t& count) {
    TriangulatorState& s = GetTriangulatorState();
    maxSerial = 0;
    count = 0;
    if (s.trianglePool.items == 0)
        return;
    ResetPoolTraversal(s.trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle()) {
        const OrientedTriangle o{t, 0};
        // The largest serial is taken before the infected test, so corners of triangles that are
        // not counted still contribute to it.
        for (const DelaunayVertex* v : {o.Origin(), o.Destination(), o.Apex()})
            if (v && v->mark > maxSerial)
                maxSerial = v->mark;
        if (!IsInfected(t) &&
            !IsDegenerateTriangle(o.Origin()->pointIndex, o.Destination()->pointIndex, o.Apex()->pointIndex))
            ++count;
    }
}

// Returns the position of the normal's x in the float array, so a pool that holds two normals (6
// floats) answers 6, not 2.
std::int32_t AppendNormal(KvNormalizedPoolOfPoints& normals, const KvgVector3d& normal) {
    KvgArrayOfFloat& array = normals.GetNormals();
    const std::int32_t index = static_cast<std::int32_t>(array.GetCount());
    array.Append(static_cast<float>(normal.x));
    array.Append(static_cast<float>(normal.y));
    array.Append(static_cast<float>(normal.z));
    return index;
}

void NegateNormal(KvNormalizedPoolOfPoints& normals, std::int32_t index) {
    KvgArrayOfFloat& array = normals.GetNormals();
    if (index < 0 || static_cast<std::uint32_t>(index) + 3 > array.GetCount())
        throw KvStrongAssertFailed();
    for (int k = 0; k < 3; ++k)
        array[index + k] *= -1.0f;
}

// The result is stored in the vertex, so the first triangle to reach a vertex settles its normal
// for the later ones. That includes the fallback, which is the direction of that first triangle.
std::int32_t ComputeVertexNormal(const KvgSurface& surface, double offsetU, double offsetV,
                                 KvNormalizedPoolOfPoints* normals, DelaunayVertex* const corners[3], int k) {
    DelaunayVertex* v = corners[k];
    if (v->normalIndex != -1)
        return v->normalIndex;
    const TriangulatorState& s = GetTriangulatorState();
    // Vertex positions are scaled and offset surface parameters, so the surface is asked at the
    // undone values: x = 3 with scaleU = 2 and offsetU = 10 gives u = 11.5.
    const KvgVector2d uv{v->x / s.scaleU + offsetU, v->y / s.scaleV + offsetV};
    KvgVector3d normal;
    if (surface.EvaluateNormal(uv, kNormalTolerance, false, normal) != kKvOk) {
        const KvgVector3d p0 = PointOf(corners[0]);
        normal = UnitOrZero((PointOf(corners[1]) - p0).Cross(PointOf(corners[2]) - p0));
    }
    if (!normals)
        throw KvStrongAssertFailed();
    v->normalIndex = AppendNormal(*normals, normal);
    return v->normalIndex;
}

int OutputTriangles(const KvgSurface& surface, bool withNormals, double offsetU, double offsetV,
                    KvSolidFaceTessData& face) {
    TriangulatorState& s = GetTriangulatorState();
    std::int32_t maxSerial = 0;
    std::int32_t count = 0;
    CountOutputTriangles(maxSerial, count);
    // Leaves before anything is appended, so the face's triangle array is unchanged in this case.
    if (count == 0 || maxSerial < 3)
        return -1;
    KvgArrayOfFaceTriangle& triangles = face.GetTriangles();
    // Triangles already in the face stay in front, and the new ones start at this position.
    const std::uint32_t base = triangles.GetCount();
    triangles.Reserve(base + static_cast<std::uint32_t>(count));
    for (std::uint32_t i = base; i < base + static_cast<std::uint32_t>(count); ++i)
        triangles.AppendNew();
    KvHandleT<KvPoolOfPoints> pool(face.GetPoolOfPoints());
    KvNormalizedPoolOfPoints* normals = nullptr;
    if (pool.Get() && pool->IsKindOf(KvNormalizedPoolOfPoints::kClassId))
        normals = static_cast<KvNormalizedPoolOfPoints*>(pool.Get());
    std::int32_t firstNewNormal = -1;
    if (normals) {
        // Room is made for about as many normal floats as there are coordinate floats, plus a
        // tenth: 3000 expected floats reserve 3300 when the capacity is below 3000. This only
        // avoids regrowth, since appending works without it.
        const std::uint64_t expected = std::uint64_t(pool->GetCoordinates().GetCount()) + pool->m_value1;
        const std::uint64_t wanted = static_cast<std::uint64_t>((expected & 0xFFFFFFFFu) * 1.1);
        KvgArrayOfFloat& array = normals->GetNormals();
        if (array.GetCapacity() < (expected & 0xFFFFFFFFu) && wanted > array.GetCapacity() && wanted < 0xFFFFFFFFu)
            array.Reserve(static_cast<std::uint32_t>(wanted));
        // Marks where this face's normals begin, so that the negation at the end does not touch
        // normals that were in the pool before.
        firstNewNormal = static_cast<std::int32_t>(array.GetCount());
    }
    // A triangle with a point or a normal that is not a finite number is left out: the host gets none of them.
    const KvgArrayOfFloat* coordinates = pool.Get() ? &pool->GetCoordinates() : nullptr;
    std::uint32_t written = 0;
    std::uint32_t nonFinite = 0;
    ResetPoolTraversal(s.trianglePool);
    while (DelaunayTriangle* t = NextLiveTriangle()) {
        const OrientedTriangle o{t, 0};
        DelaunayVertex* const corners[3] = {o.Origin(), o.Destination(), o.Apex()};
        if (IsInfected(t) ||
            IsDegenerateTriangle(corners[0]->pointIndex, corners[1]->pointIndex, corners[2]->pointIndex))
            continue;
        // Tested before the entry is written. A skipped triangle does not advance the written
        // count, so the next kept one takes its place.
        if (coordinates && (!IsFiniteTriple(*coordinates, corners[0]->pointIndex) ||
                            !IsFiniteTriple(*coordinates, corners[1]->pointIndex) ||
                            !IsFiniteTriple(*coordinates, corners[2]->pointIndex))) {
            ++nonFinite;
            continue;
        }
        KvFaceTriangle& entry = triangles[static_cast<int>(base + written)];
        // Even slots 0, 2 and 4 hold the corners' point indices, and the odd slot after each holds
        // that corner's normal index.
        for (int k = 0; k < 3; ++k)
            entry.values[2 * k] = static_cast<std::uint32_t>(corners[k]->pointIndex);
        if (withNormals) {
            // A local copy: replacing a normal below affects this triangle alone, while the vertex
            // keeps its shared normal for the neighbours.
            std::int32_t index[3];
            for (int k = 0; k < 3; ++k)
                index[k] = ComputeVertexNormal(surface, offsetU, offsetV, normals, corners, k);
            KvgVector3d n =
                (PointOf(corners[0]) - PointOf(corners[1])).Cross(PointOf(corners[1]) - PointOf(corners[2]));
            // A triangle without area in space has no direction to compare with, so it keeps its
            // vertex normals and both corrections are skipped.
            if (NormalizeVector3dInPlace(n) == kKvOk) {
                std::int32_t own = -1;
                for (int k = 0; k < 3; ++k) {
                    const KvgArrayOfFloat& array = normals->GetNormals();
                    const KvgVector3d corner{array[index[k]], array[index[k] + 1], array[index[k] + 2]};
                    double angle = 0.0;
                    // Only a corner normal more than a right angle away from the triangle's own is
                    // a candidate. The negated comparison also passes over an angle that is not a
                    // number.
                    if (KvgVector3d::Angle(n, corner, angle) != kKvOk || !(angle > kRightAngle))
                        continue;
                    bool uDirection = false;
                    bool singular = false;
                    const KvgVector2d uv{corners[k]->x / s.scaleU + offsetU, corners[k]->y / s.scaleV + offsetV};
                    // Away from a singular point the surface normal is kept here, even when it
                    // opposes the triangle. The sum test below can still replace it.
                    if (surface.GetSingularity(uv, kNormalTolerance, uDirection, singular) != kKvOk || !singular)
                        continue;
                    // Appended at most once per triangle and shared by the corners that need it.
                    if (own == -1)
                        own = AppendNormal(*normals, n);
                    index[k] = own;
                }
                // A sliver that the surface's curvature folds over in space (a long thin triangle near a cone's
                // apex) winds against the surface there; it takes its own normal at every corner, so that it is
                // shaded as it is wound.
                KvgVector3d sum{0.0, 0.0, 0.0};
                const KvgArrayOfFloat& array = normals->GetNormals();
                for (int k = 0; k < 3; ++k)
                    sum = sum + KvgVector3d{array[index[k]], array[index[k] + 1], array[index[k] + 2]};
                // Works on the normals left after the singular corners were replaced. Dot products
                // with n of -0.6, -0.5 and 0.2 add up to -0.9, so all three corners switch; -0.3,
                // 0.8 and 0.9 add up to 1.4 and stay.
                if (sum.Dot(n) < 0.0) {
                    if (own == -1)
                        own = AppendNormal(*normals, n);
                    for (int k = 0; k < 3; ++k)
                        index[k] = own;
                }
            }
            const KvgArrayOfFloat& array = normals->GetNormals();
            // The point indices are already in the entry at this point, but it is either
            // overwritten by the next kept triangle or cut off by the resize. Normals appended for
            // it stay in the pool.
            if (!IsFiniteTriple(array, index[0]) || !IsFiniteTriple(array, index[1]) ||
                !IsFiniteTriple(array, index[2])) {
                ++nonFinite;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                entry.values[2 * k + 1] = static_cast<std::uint32_t>(index[k]);
        }
        ++written;
    }
    if (nonFinite != 0) {
        // Cuts the unused entries off the end. Both walks skip the same infected and degenerate
        // triangles, so without a non-finite one every appended entry is filled.
        triangles.Resize(base + written);
        GetReportTable().printWarning(nullptr,
                                      u"A computed face tessellation holds points or normals that are not finite "
                                      u"numbers: %u triangles that use them are left out.\n",
                                      unsigned(nonFinite));
    }
    // Done after the walk, so the angle and sum tests above see this face's new normals as
    // computed, and a normal shared by several triangles is flipped only once.
    if (normals && face.GetFlag() == 0) {
        const std::int32_t end = static_cast<std::int32_t>(normals->GetNormals().GetCount());
        for (std::int32_t i = firstNewNormal; i < end; i += 3)
            NegateNormal(*normals, i);
    }
    // Also -1 when triangles were counted but each one was left out as not finite.
    return written != 0 ? 0 : -1;
}
