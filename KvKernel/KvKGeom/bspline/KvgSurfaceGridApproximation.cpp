#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"

KvStatus ApproximateSurfaceByBSpline(const KvgSurface&, const KvgBox2d&, const double*, const KvgArrayOfDouble*,
                                     const KvgArrayOfDouble*, KvgBSplineSurface**, const unsigned int*) {
    return kKvUndefinedFct;
}
KvStatus InsertKnotValue(KvgArrayOfDouble&, const double&) {
    return kKvUndefinedFct;
}
KvStatus FindKnotSpanRange(const KvgArrayOfDouble&, const double&, const double&, unsigned int&, unsigned int&) {
    return kKvUndefinedFct;
}
KvStatus RecutCellAlongKnots(const KvgBox2d&, const KvgArrayOfDouble&, const KvgArrayOfDouble&, bool&,
                             KvgArrayOfBox2d&) {
    return kKvUndefinedFct;
}
KvStatus ComputeBicubicCellPatch(const KvgSurface&, const KvgBox2d&, KvgArrayOfVector3d&) {
    return kKvUndefinedFct;
}
KvStatus MakeCellBSplinePatch(const KvgSurface&, const KvgBox2d&, KvgBSplineSurface**) {
    return kKvUndefinedFct;
}
KvStatus MeasureCellPatchError(const KvgSurface&, const KvgBSplineSurface&, const KvgBox2d&, double&) {
    return kKvUndefinedFct;
}
KvStatus TestCellPatch(const KvgSurface&, const KvgBox2d&, const double*, bool&, bool&) {
    return kKvUndefinedFct;
}
KvStatus ChooseCellSplit(const KvgBox2d&, const KvgArrayOfDouble&, const KvgArrayOfDouble&, bool, double&, bool&) {
    return kKvUndefinedFct;
}
KvStatus RefineCell(const KvgSurface&, const KvgBox2d&, KvgArrayOfDouble&, KvgArrayOfDouble&, const double*,
                    KvgArrayOfBox2d&) {
    return kKvUndefinedFct;
}
