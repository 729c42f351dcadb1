#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"

#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>

KvgCurveProjectionNode::~KvgCurveProjectionNode() {
    delete left;
    delete right;
    SetPiece(nullptr);
}

void KvgCurveProjectionNode::SetPiece(Geom_BezierCurve* newPiece) {
    ReplaceLibraryObject(piece, newPiece);
}

std::uint32_t KvgProjectPointOnBCurve::PieceBytes(int degree) {
    return 16u * static_cast<std::uint32_t>(degree + 18);
}

KvgProjectPointOnBCurve::KvgProjectPointOnBCurve() : KvgProjectionTree(kTreeBytes) {}

KvgProjectPointOnBCurve::~KvgProjectPointOnBCurve() {
    delete m_root;
    ReplaceLibraryObject(m_curve, static_cast<Geom_BSplineCurve*>(nullptr));
}

KvStatus KvgProjectPointOnBCurve::Create(const opencascade::handle<Geom_BSplineCurve>&,
                                         KvgProjectPointOnBCurve*& tree) {
    tree = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgProjectPointOnBCurve::FindLocalFootPoints(const KvgVector3d&, double, const KvgInterval*, const double*,
                                                      const double*, KvgArrayOfCurveProjection&) {
    return kKvUndefinedFct;
}

KvStatus KvgProjectPointOnBCurve::FindNearestPoints(const KvgVector3d&, double, const KvgInterval*, const double*,
                                                    const double*, KvgArrayOfCurveProjection&, double*) {
    return kKvUndefinedFct;
}

KvStatus FindCurveProjectionLeaf(KvgCurveProjectionNode*, double, KvgCurveProjectionNode*& leaf, double& local) {
    leaf = nullptr;
    local = 0.0;
    return kKvUndefinedFct;
}

void AppendDistinctCurveProjection(KvgArrayOfCurveProjection& list, const KvgCurveProjection& record, double, double) {
    list.Append(record);
}
