#include "KvKernel/KvKGeom/KvgHyperbola.h"

KvgHyperbola::KvgHyperbola() = default;

KvgHyperbola::KvgHyperbola(const KvgHyperbola& other) : KvgCurve(other), a(other.a), b(other.b), kind(other.kind) {}

KvgHyperbola::~KvgHyperbola() = default;

KvStatus KvgHyperbola::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgHyperbola(*this)); });
}

KvStatus KvgHyperbola::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                         KvgArrayOfDouble& own, const double* knownDistance,
                                         const double* secondTolerance) const {
    return KvgCurve::GetLocalParameter(clamp, local, tolerance, noRangeCheck, own, knownDistance, secondTolerance);
}

KvStatus KvgHyperbola::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return KvgCurve::EvaluateLocal(s, tolerance, noRangeCheck, local);
}

KvStatus KvgHyperbola::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                                KvgVector3d* out) const {
    return KvgCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
}

KvStatus KvgHyperbola::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return KvgCurve::GetLocalOrientedBox(own, box);
}

KvStatus KvgHyperbola::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options,
                                             double& deviation, KvgCurve** out) const {
    return KvgCurve::ConvertLocalToBSpline(own, options, deviation, out);
}

KvStatus KvgHyperbola::ScaleSize(double factor) {
    return KvgCurve::ScaleSize(factor);
}

KvStatus KvgHyperbola::CheckRange(const KvgInterval& own) {
    return KvgCurve::CheckRange(own);
}

KvStatus KvgHyperbola::OnRangeChanged(const KvgInterval& range) {
    return KvgCurve::OnRangeChanged(range);
}

KvStatus KvgHyperbola::MakeArc(const KvgInterval&, KvgCurve** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}
