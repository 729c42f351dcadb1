/*
 * Gives the surface builds access to co-edges and their end points, and places finished surfaces
 * on faces. Points are reached through a co-edge's edge vertices, either in the edge's own
 * direction or in loop direction. A missing co-edge or vertex throws, while geometry that cannot
 * be made is reported by false or an empty handle, so callers must expect both.
 */
#include "KvKernel/step30/serialization/qz/KvQZSurfaceBuildSupport.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvVertex.h"

void GetQZFaceCoEdges(const KvFace& face, KvgArrayOfHandle& out) {
    static_cast<void>(face.GetCoEdges(out)); // a face without loops lists none
}

KvCoEdge& QZCoEdgeAt(KvgArrayOfHandle& coedges, std::uint32_t index) {
    // The bound is tested first, so an index past the end is never used on the array; an empty
    // slot within it throws as well.
    if (index >= coedges.GetCount() || !coedges[int(index)].Get())
        throw KvStrongAssertFailed();
    return *static_cast<KvCoEdge*>(coedges[int(index)].Get());
}

KvgVector3d QZRequiredPoint(const KvHandleT<KvVertex>& vertex) {
    if (!vertex)
        throw KvStrongAssertFailed();
    KvgVector3d point;
    vertex->GetPoint(point);
    return point;
}

KvgVector3d QZEdgeStartPoint(const KvCoEdge& coedge) {
    KvHandleT<KvVertex> vertex;
    coedge.GetEdgeStartVertex(vertex);
    return QZRequiredPoint(vertex);
}

KvgVector3d QZEdgeEndPoint(const KvCoEdge& coedge) {
    KvHandleT<KvVertex> vertex;
    coedge.GetEdgeEndVertex(vertex);
    return QZRequiredPoint(vertex);
}

KvgVector3d QZLoopStartPoint(const KvCoEdge& coedge) {
    // Any orientation other than 1, including the undecided 2, counts as running against the edge.
    return coedge.GetOrientationWithLoop() == 1 ? QZEdgeStartPoint(coedge) : QZEdgeEndPoint(coedge);
}

KvgVector3d QZLoopEndPoint(const KvCoEdge& coedge) {
    return coedge.GetOrientationWithLoop() == 1 ? QZEdgeEndPoint(coedge) : QZEdgeStartPoint(coedge);
}

KvgVector3d QZNormalizedOrZero(const KvgVector3d& v) {
    KvgVector3d out;
    const KvgVector3d zero;
    static_cast<void>(NormalizeVector3d(v, out, &zero, kQZNormalizeGuard)); // a null vector gives zero
    return out;
}

bool SetQZSurfaceWithDomain(KvFace& face, KvgSurface* surface, const KvgBox2d& domain, const KvgBox2d* lengths) {
    // The handle holds the surface during the steps below, so a failed step releases it unless
    // someone else holds it. The surface must not be null.
    const KvHandleT<KvgSurface> held(surface);
    // The domain is cut before it is mapped onto the lengths, so the new parameters span only the
    // part that is kept.
    if (surface->RestrictDomain(domain) != 0 || (lengths && surface->Reparameterize(*lengths) != 0))
        return false;
    face.SetSurface(surface);
    return true;
}

// The apex parameter replaces one end of v: 5 gives [-12345, 5], -5 gives [-5, 12345], and 0
// counts as a lower end, giving [0, 12345]. A parameter at or beyond either unbounded end, or none
// at all, leaves v uncut.
KvgBox2d QZConeDomain(const KvgCone& cone) {
    KvgBox2d domain(0.0, -kQZUnboundedParameter, 360.0, kQZUnboundedParameter);
    bool swapped = false;
    double a = 0.0;
    if (cone.GetApexParameter(swapped, a) == 0) {
        if (a > 0.0 && a < kQZUnboundedParameter)
            domain.vMax = a;
        else if (a > -kQZUnboundedParameter && a <= 0.0)
            domain.vMin = a;
    }
    return domain;
}

bool SetQZPlaneOnFace(KvFace& face, const KvgVector3d& origin, const KvgVector3d& normal) {
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(origin, KvgVector3d{1.0, 0.0, 0.0}, normal, true) != 0)
        return false;
    return SetQZPlaneInFrame(face, frame);
}

bool SetQZPlaneInFrame(KvFace& face, const KvgAxis2Placement& frame) {
    KvgPlane* plane = nullptr;
    const KvStatus made = KvgPlane::Create(frame, &plane);
    // What a factory made with a failing status is released here too.
    const KvHandleT<KvgPlane> held(plane);
    if (made != 0 || !plane)
        return false;
    face.SetSurface(plane);
    return true;
}

KvHandleT<KvgCylinder> MakeQZCylinder(const KvgAxis2Placement& frame, double radius) {
    KvgCylinder* cylinder = nullptr;
    const KvStatus made = KvgCylinder::Create(frame, radius, &cylinder);
    // What a factory made with a failing status is released here too.
    KvHandleT<KvgCylinder> held(cylinder);
    // Only the status is tested: a success without a cylinder already leaves the handle empty.
    if (made != 0)
        held.Assign(nullptr);
    return held;
}
