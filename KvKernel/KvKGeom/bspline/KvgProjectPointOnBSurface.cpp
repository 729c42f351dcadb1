#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"

#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>

KvgSurfaceProjectionNode::~KvgSurfaceProjectionNode() {
    delete left;
    delete right;
    SetPatch(nullptr);
}

void KvgSurfaceProjectionNode::SetPatch(Geom_BezierSurface* newPatch) {
    ReplaceLibraryObject(patch, newPatch);
}

std::uint32_t KvgProjectPointOnBSurface::PatchBytes(int uDegree, int vDegree) {
    return 16u * static_cast<std::uint32_t>((uDegree + 2) * (vDegree + 2)) + 320u;
}

std::uint32_t KvgProjectPointOnBSurface::BoundaryCurveBytes(const Geom_BSplineCurve&) {
    return 0;
}

KvgProjectPointOnBSurface::KvgProjectPointOnBSurface() : KvgProjectionTree(kTreeBytes) {}

KvgProjectPointOnBSurface::~KvgProjectPointOnBSurface() {
    delete m_root;
    ReplaceLibraryObject(m_surface, static_cast<Geom_BSplineSurface*>(nullptr));
}

KvStatus KvgProjectPointOnBSurface::Create(const opencascade::handle<Geom_BSplineSurface>&,
                                           KvgProjectPointOnBSurface*& tree) {
    tree = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgProjectPointOnBSurface::FindLocalFootPoints(const KvgVector3d&, double, const KvgBox2d*, const double*,
                                                        const double*, KvgArrayOfSurfaceProjection&) {
    return kKvUndefinedFct;
}

KvStatus KvgProjectPointOnBSurface::FindNearestPoints(const KvgVector3d&, double, const KvgBox2d*, const double*,
                                                      const double*, KvgArrayOfSurfaceProjection&) {
    return kKvUndefinedFct;
}

KvStatus FindSurfaceProjectionLeaf(KvgSurfaceProjectionNode*, const KvgVector2d&, KvgSurfaceProjectionNode*& leaf,
                                   KvgVector2d& local) {
    leaf = nullptr;
    local = KvgVector2d{};
    return kKvUndefinedFct;
}

void AppendDistinctSurfaceProjection(KvgArrayOfSurfaceProjection& list, const KvgSurfaceProjection& record, double,
                                     double, double) {
    list.Append(record);
}
