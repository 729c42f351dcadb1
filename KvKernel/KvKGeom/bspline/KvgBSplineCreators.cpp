#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

KvStatus CreateBSplineCurve(const KvgArrayOfVector3d&, const KvgArrayOfDouble*, const KvgArrayOfDouble&,
                            const KvgArrayOfUInt&, unsigned int, unsigned int, const bool*, KvgBSplineCurve**) {
    return kKvUndefinedFct;
}

KvStatus CreateBSplineSegment(const KvgVector3d&, const KvgVector3d&, unsigned int, KvgBSplineCurve**) {
    return kKvUndefinedFct;
}

KvStatus CreateBSplinePoint(const KvgVector3d& p, unsigned int dimension, KvgBSplineCurve** out) {
    return CreateBSplineSegment(p, p, dimension, out);
}
