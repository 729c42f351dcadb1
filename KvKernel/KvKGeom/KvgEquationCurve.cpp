/*
 * Evaluates a curve whose coordinates are separate functions of one parameter. Derivatives are not
 * taken from those functions: they are differences of points from EvaluateLocal, so the domain,
 * which sets the step, must be filled before derivatives are asked for.
 */
#include "KvKernel/KvKGeom/KvgEquationCurve.h"

#include "KvKernel/KvKGeom/KvgCurveSamples.h"

#include <algorithm>
#include <cmath>

KvgEquationCurve::KvgEquationCurve() = default;

KvgEquationCurve::KvgEquationCurve(const KvgEquationCurve& other)
    : KvgCurve(other), domain(other.domain), x(CloneMathPart(other.x)), y(CloneMathPart(other.y)),
      z(CloneMathPart(other.z)) {}

KvgEquationCurve::~KvgEquationCurve() = default;

KvStatus KvgEquationCurve::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgEquationCurve(*this)); });
}

// The result is gathered in p and copied out only at the end, so a function that fails leaves the
// caller's point unchanged.
KvStatus KvgEquationCurve::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    if (!x || !y)
        return kKvNullPointer;
    KvgVector3d p{0.0, 0.0, 0.0};
    KvStatus status = x->Evaluate(s, p.x);
    if (status == kKvOk)
        status = y->Evaluate(s, p.y);
    if (status == kKvOk && m_dimension != 2 && z)
        status = z->Evaluate(s, p.z);
    if (status != kKvOk)
        return status;
    local = p;
    return kKvOk;
}

KvStatus KvgEquationCurve::EvaluateLocalDerivatives(double s, int order, bool flag, double, bool,
                                                    KvgVector3d* out) const {
    if (order > 2)
        return kKvSevere;
    KvStatus status = EvaluateLocal(s, 0.0, flag, out[0]);
    if (status != kKvOk || order == 0)
        return status;
    // A thousandth of the domain; an empty domain gives no step, so a small one relative to the parameter serves.
    double h = std::max(domain.max - domain.min, 0.0) / 1000.0;
    if (h == 0.0)
        h = 1e-6 * std::max(1.0, std::fabs(s));
    // Both extra samples must stay inside the domain. Over [0, 10] the step is 0.01, and at s =
    // 9.99 the samples move back to 9.98 and 9.97.
    if (s + 2.0 * h > domain.max && !domain.IsEmpty())
        h = -h;
    KvgVector3d c1, c2;
    status = EvaluateLocal(s + h, 0.0, flag, c1);
    if (status != kKvOk)
        return status;
    out[1] = (1.0 / h) * (c1 - out[0]);
    if (order < 2)
        return kKvOk;
    status = EvaluateLocal(s + 2.0 * h, 0.0, flag, c2);
    if (status != kKvOk)
        return status;
    // This equals (c2 - 2 c1 + c0) / h², so the sign of a backward step cancels.
    out[2] = (1.0 / h) * ((1.0 / h) * (c2 - c1) - out[1]);
    return kKvOk;
}

KvStatus KvgEquationCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return AddSampledBox(*this, own, 11, 0.0, false, box);
}
