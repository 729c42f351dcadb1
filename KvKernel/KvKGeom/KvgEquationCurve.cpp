#include "KvKernel/KvKGeom/KvgEquationCurve.h"

KvgEquationCurve::KvgEquationCurve() = default;

KvgEquationCurve::KvgEquationCurve(const KvgEquationCurve& other)
    : KvgCurve(other), domain(other.domain), x(CloneMathPart(other.x)), y(CloneMathPart(other.y)),
      z(CloneMathPart(other.z)) {}

KvgEquationCurve::~KvgEquationCurve() = default;

KvStatus KvgEquationCurve::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgEquationCurve(*this)); });
}

KvStatus KvgEquationCurve::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return KvgCurve::EvaluateLocal(s, tolerance, noRangeCheck, local);
}

KvStatus KvgEquationCurve::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                                    KvgVector3d* out) const {
    return KvgCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
}

KvStatus KvgEquationCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return KvgCurve::GetLocalOrientedBox(own, box);
}
