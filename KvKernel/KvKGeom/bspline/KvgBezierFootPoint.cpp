#include "KvKernel/KvKGeom/bspline/KvgBezierFootPoint.h"

KvStatus SolveFootPointOnBezierCurve(const Geom_BezierCurve&, const KvgVector3d&, double&, double, bool& found,
                                     KvgCurveProjection&, double*) {
    found = false;
    return kKvUndefinedFct;
}

KvStatus SolveFootPointOnBezierSurface(const Geom_BezierSurface&, const KvgVector3d&, KvgVector2d&, double, bool& found,
                                       KvgSurfaceProjection&, double, double, KvgVector2d*) {
    found = false;
    return kKvUndefinedFct;
}

KvStatus ComputeBezierPatchNormal(const Geom_BezierSurface&, const KvgVector2d&, const KvgVector3d&, const KvgVector3d&,
                                  const KvgVector3d&, double, double, KvgVector3d&) {
    return kKvUndefinedFct;
}
