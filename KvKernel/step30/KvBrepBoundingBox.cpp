/*
 * Builds the box of a body in stages and stops once the result will do. AddEdges unites vertices
 * and curve boxes and fills two maps keyed by edge: what the edge has got so far, and which coedge
 * may stand in for its curve. SampleEdgesWithoutCurve reads the second map, so it must run
 * afterwards. The surface passes follow only when they are needed. A curve or surface that fails
 * is passed over, so the box is made from whatever worked.
 */
#include "KvKernel/step30/KvBrepBoundingBox.h"

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"

#include <cmath>
#include <cstdint>

namespace {

// The status of an edge whose 3D curve box is in the body box; any other status is the class of the surface
// whose face samples the edge.
constexpr std::uintptr_t kCurveBoxAdded = 15030;
// Curve boxes reaching this far are taken for unbounded curves.
constexpr double kHugeCoordinate = 1e8;

// Class 0, which SurfaceClass gives for a face without surface, falls into the default and ranks
// with the ordinary surfaces.
int SurfacePriority(std::uint32_t classId) {
    switch (classId) {
    case KvgBSplineSurface::kClassId:
        return 10;
    case KvgOffsetSurface::kClassId:
        return 50;
    case KvgBlendXt::kClassId:
        return 100;
    default:
        return 1;
    }
}

bool IsHuge(const KvBoundingBox& box) {
    const double values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    // NaN compares false with everything, so the negated test counts it as huge too. A value of
    // exactly 1e8 is huge as well.
    for (double v : values)
        if (!(std::fabs(v) < kHugeCoordinate))
            return true;
    return false;
}

std::uint32_t SurfaceClass(const KvFace& face) {
    const KvgSurface* surface = face.GetSurface();
    return surface ? surface->GetClassId() : 0;
}

void AddVertexOnce(const KvVertex* vertex, KvMapPtrToPtr& visited, KvBoundingBox& box) {
    if (!vertex)
        return;
    void* seen = nullptr;
    if (visited.Lookup(vertex, seen))
        return;
    // The map serves as a set: only the presence of the key counts. A vertex shared by three edges
    // is evaluated once.
    visited.FindOrAdd(vertex) = const_cast<KvVertex*>(vertex);
    KvgVector3d point;
    vertex->GetPoint(point);
    box.AddPoint(point, true);
}

// The edge pass: vertices and 3D curve boxes, and for each edge left the coedge of the face that samples it.
void AddEdges(const KvgArrayOfPointer& faces, KvBoundingBox& box, KvMapPtrToPtr& status, KvMapPtrToPtr& chosen) {
    KvMapPtrToPtr visited;
    for (void* pointer : faces) {
        const KvFace& face = *static_cast<const KvFace*>(pointer);
        const std::uint32_t surfaceClass = SurfaceClass(face);
        for (std::uint32_t l = 0; l < face.GetLoopCount(); ++l) {
            const KvLoop& loop = *face.GetLoop(l);
            for (std::uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) {
                KvCoEdge* coedge = loop.GetCoEdge(c);
                const KvEdge* edge = coedge->GetEdge();
                if (!edge)
                    continue;
                void* known = nullptr;
                // An edge comes up again through each further coedge that uses it. It is left
                // alone when its curve box is in, or when the recorded class ranks at least as
                // high: a recorded B-spline (10) stays against a cone (1) but gives way to an
                // offset surface (50).
                if (status.Lookup(edge, known)) {
                    const auto value = reinterpret_cast<std::uintptr_t>(known);
                    // The mark and the class ids share one value range, so no surface class may
                    // have the id 15030.
                    if (value == kCurveBoxAdded || CompareSurfacePriority(std::uint32_t(value), surfaceClass))
                        continue;
                    status.FindOrAdd(edge) = reinterpret_cast<void*>(std::uintptr_t(surfaceClass));
                    chosen.FindOrAdd(edge) = coedge;
                    continue;
                }
                // Reached only when the edge is first met. The end points go in before the curve
                // is tried, so they count even if its box is refused.
                AddVertexOnce(edge->GetStartVertex(), visited, box);
                AddVertexOnce(edge->GetEndVertex(), visited, box);
                const KvgCurve* curve = edge->GetCurve();
                if (curve && !curve->IsKindOf(KvgSatCrvOnSurf::kClassId)) {
                    KvgInterval interval;
                    edge->GetInterval(interval);
                    KvBoundingBox curveBox;
                    // The curve is boxed over the edge's interval, so a long curve trimmed to a
                    // short edge adds only the trimmed part. On a failure or a huge box the edge
                    // falls through to the coedge choice below.
                    if (curve->GetBoundingBox(&interval, curveBox) == 0 && !IsHuge(curveBox)) {
                        box.Add(curveBox);
                        status.FindOrAdd(edge) = reinterpret_cast<void*>(kCurveBoxAdded);
                        continue;
                    }
                }
                status.FindOrAdd(edge) = reinterpret_cast<void*>(std::uintptr_t(surfaceClass));
                chosen.FindOrAdd(edge) = coedge;
            }
        }
    }
}

// Edges without 3D curve, sampled through the chosen coedge's (u,v) curve on its face's surface at fifths of its
// range: 0 to 0.6, or 0.2 and 0.4 when both vertices are in the box already.
void SampleEdgesWithoutCurve(const KvMapPtrToPtr& chosen, KvBoundingBox& box) {
    std::uintptr_t position = KvMapPtrToPtr::kStartPosition;
    while (position != 0) {
        void* key = nullptr;
        void* value = nullptr;
        // This moves the position on before any of the continue statements below, so a skipped
        // entry cannot stall the loop.
        chosen.GetNextAssoc(position, key, value);
        const KvCoEdge* coedge = static_cast<const KvCoEdge*>(value);
        const KvEdge* edge = coedge ? coedge->GetEdge() : nullptr;
        const KvgCurve* uvCurve = coedge ? coedge->GetUVCurve() : nullptr;
        // The map also lists edges whose curve gave no usable box. They do have a curve, so they
        // are passed over here, and the edge passes add no more than their vertices.
        if (!edge || edge->GetCurve() || !uvCurve)
            continue;
        const KvLoop* loop = coedge->GetLoop();
        const KvgSurface* surface = loop ? loop->GetSurface() : nullptr;
        KvgInterval range;
        if (!surface || uvCurve->GetRange(range) != 0)
            continue;
        const bool bothVertices = edge->GetStartVertex() && edge->GetEndVertex();
        const int first = bothVertices ? 1 : 0;
        const int end = bothVertices ? 3 : 4;
        for (int i = first; i < end; ++i) {
            const double t = i / 5.0;
            // With a range from 10 to 20 and both vertices known, the samples lie at 12 and 14;
            // with a vertex missing they lie at 10, 12, 14 and 16.
            const double p = (1.0 - t) * range.min + t * range.max;
            KvgVector3d uv;
            KvgVector3d point;
            // The (u,v) curve answers with a point whose x and y are the surface parameters. A
            // failure on either step drops this sample only.
            if (uvCurve->Evaluate(p, 5e-9, false, uv) != 0 || surface->Evaluate(KvgVector2d{uv.x, uv.y}, point) != 0)
                continue;
            box.AddPoint(point, true);
        }
    }
}

// The surface pass: B-spline control boxes (degree-1 surfaces left out), cones, cylinders and unbounded surfaces
// passed over, other surfaces boxed over the face domain.
void AddFaceSurfaces(const KvgArrayOfPointer& faces, KvBoundingBox& box) {
    for (void* pointer : faces) {
        const KvFace& face = *static_cast<const KvFace*>(pointer);
        const KvgSurface* surface = face.GetSurface();
        if (!surface)
            continue;
        KvBoundingBox surfaceBox;
        if (surface->IsKindOf(KvgBSplineSurface::kClassId)) {
            const auto& spline = static_cast<const KvgBSplineSurface&>(*surface);
            if (spline.GetDegree(true) == 1 || spline.GetDegree(false) == 1)
                continue;
            std::uint8_t unbounded = 0;
            // With non-negative weights a B-spline surface lies within the hull of its control
            // points, so their box encloses it. It covers the whole surface and can be larger than
            // the trimmed face.
            if (ComputeBSplineControlBox(*surface, surfaceBox, unbounded) == 0 && !unbounded)
                box.Add(surfaceBox);
            // A B-spline ends here whether or not its box was added, so the domain box below is
            // never tried for it.
            continue;
        }
        const std::uint32_t id = surface->GetClassId();
        if (id == KvgCone::kClassId || id == KvgCylinder::kClassId || surface->HasUnboundedDomain())
            continue;
        KvgBox2d domain;
        if (face.GetUVDomain(domain) == 0 && surface->GetBoundingBox(domain, surfaceBox) == 0)
            box.Add(surfaceBox);
    }
}

// The last resort: every surface over its own domain, B-splines by their control points.
void AddWholeSurfaces(const KvgArrayOfPointer& faces, KvBoundingBox& box) {
    for (void* pointer : faces) {
        const KvgSurface* surface = static_cast<const KvFace*>(pointer)->GetSurface();
        if (!surface)
            continue;
        KvBoundingBox surfaceBox;
        // Unlike the face pass, this one keeps B-splines of degree 1 and, further down, cones and
        // cylinders with a bounded domain.
        if (surface->IsKindOf(KvgBSplineSurface::kClassId)) {
            std::uint8_t unbounded = 0;
            if (ComputeBSplineControlBox(*surface, surfaceBox, unbounded) == 0 && !unbounded)
                box.Add(surfaceBox);
            continue;
        }
        if (surface->HasUnboundedDomain())
            continue;
        KvgBox2d domain;
        if (surface->GetDomain(domain) == 0 && surface->GetBoundingBox(domain, surfaceBox) == 0)
            box.Add(surfaceBox);
    }
}

} // namespace

bool CompareSurfacePriority(std::uint32_t a, std::uint32_t b) {
    return SurfacePriority(a) >= SurfacePriority(b);
}

std::int32_t ComputeBrepBoundingBox(const KvBrepData& body, KvBoundingBox& box, std::uint8_t edgesOnly) {
    box.Reset();
    KvgArrayOfPointer faces;
    body.GetFacePointers(faces, nullptr);
    KvMapPtrToPtr status;
    KvMapPtrToPtr chosen;
    AddEdges(faces, box, status, chosen);
    SampleEdgesWithoutCurve(chosen, box);
    // edgesOnly is a wish: a body whose edges and vertices gave nothing still goes on to its
    // surfaces.
    if (edgesOnly && box.IsValid())
        return 0;
    AddFaceSurfaces(faces, box);
    // A box shrunk to a point counts as nothing found. A flat box passes, since its diagonal is
    // still long.
    if (box.IsValid() && (box.max - box.min).Length() > 1e-12)
        return 0;
    AddWholeSurfaces(faces, box);
    // The answer is 0 even when no stage found anything, so the caller has to test the box itself.
    return 0;
}

std::int32_t ComputeBSplineControlBox(const KvgSurface& surface, KvBoundingBox& box, std::uint8_t& unbounded) {
    box.Reset();
    // Set before the class check, so it is filled in on -1 too. An unbounded surface still gets
    // its control box and 0, so callers test both the answer and this flag.
    unbounded = surface.HasUnboundedDomain() ? 1 : 0;
    if (!surface.IsKindOf(KvgBSplineSurface::kClassId))
        return -1;
    KvgArrayOfVector3d poles;
    if (static_cast<const KvgBSplineSurface&>(surface).GetPoles(poles) != 0)
        return -1;
    for (const KvgVector3d& pole : poles)
        box.AddPoint(pole, true);
    return 0;
}
