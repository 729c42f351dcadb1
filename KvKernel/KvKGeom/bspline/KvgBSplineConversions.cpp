#include "KvKernel/KvKGeom/bspline/KvgBSplineConversions.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"

KvStatus CheckPolynomialArcOptions(const KvgBSplineOptions&) {
    return kKvUndefinedFct;
}

KvStatus CreateArcBSplinePolynomial(double, double, double, const KvgBSplineOptions&, double*, KvgBSplineCurve** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus BuildArcBSplineDegree9(double, double, double, double, double*, KvgBSplineCurve** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus ConvertRevolutionToBSpline(const KvgBSplineCurve&, const KvgVector3d&, const KvgVector3d&, double,
                                    const KvgBSplineOptions&, KvgBSplineSurface**, double*) {
    return kKvUndefinedFct;
}
