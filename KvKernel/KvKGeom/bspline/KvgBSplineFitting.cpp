#include "KvKernel/KvKGeom/bspline/KvgBSplineFitting.h"

KvStatus MakeMultiplicities(unsigned int, unsigned int, unsigned int, KvgArrayOfUInt&) {
    return kKvUndefinedFct;
}
KvStatus ExpandKnots(const KvgArrayOfUInt&, const KvgArrayOfDouble&, KvgArrayOfDouble&, bool) {
    return kKvUndefinedFct;
}
KvStatus EvaluateBasisDerivatives(unsigned int, unsigned int, const KvgArrayOfDouble&, const KvgArrayOfDouble&,
                                  KvgBasisTable&, std::vector<int>*) {
    return kKvUndefinedFct;
}
KvStatus SolveBandedSystem(unsigned int, unsigned int, const std::vector<int>&, const std::vector<double>&,
                           KvgArrayOfVector3d&) {
    return kKvUndefinedFct;
}
KvStatus FitBSplineCurve(unsigned int, const KvgArrayOfVector3d&, const KvgArrayOfVector3d*, KvgBSplineCurve** out,
                         KvgArrayOfDouble*) {
    *out = nullptr;
    return kKvUndefinedFct;
}
KvStatus InterpolateQuadraticBSpline(unsigned int, const KvgArrayOfVector3d&, KvgBSplineCurve** out,
                                     const KvgArrayOfDouble*) {
    *out = nullptr;
    return kKvUndefinedFct;
}
