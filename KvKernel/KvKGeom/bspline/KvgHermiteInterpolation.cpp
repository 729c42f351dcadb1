#include "KvKernel/KvKGeom/bspline/KvgHermiteInterpolation.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineFitting.h"

KvStatus InterpolateBSplineCurve(unsigned int, const KvgArrayOfDouble&, const void*, const KvgArrayOfVector3d&,
                                 const KvgArrayOfVector3d&, const KvgArrayOfVector3d&, double, double,
                                 KvgBSplineCurve** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}
KvStatus FitBSplineSurface(KvgArrayOfVector3d&, const KvgArrayOfDouble&, const KvgBox2d&, KvgBSplineSurface** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}
KvStatus AssembleHermiteRows(unsigned int, const KvgBasisTable&, std::vector<double>&, std::vector<int>&) {
    return kKvUndefinedFct;
}
