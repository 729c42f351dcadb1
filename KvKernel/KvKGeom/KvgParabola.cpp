#include "KvKernel/KvKGeom/KvgParabola.h"

KvgParabola::KvgParabola() = default;

KvgParabola::KvgParabola(const KvgParabola& other) : KvgCurve(other), focal(other.focal), kind(other.kind) {}

KvgParabola::~KvgParabola() = default;

KvStatus KvgParabola::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgParabola(*this)); });
}

KvStatus KvgParabola::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                        KvgArrayOfDouble& own, const double* knownDistance,
                                        const double* secondTolerance) const {
    return KvgCurve::GetLocalParameter(clamp, local, tolerance, noRangeCheck, own, knownDistance, secondTolerance);
}

KvStatus KvgParabola::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return KvgCurve::EvaluateLocal(s, tolerance, noRangeCheck, local);
}

KvStatus KvgParabola::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                               KvgVector3d* out) const {
    return KvgCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
}

KvStatus KvgParabola::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return KvgCurve::GetLocalOrientedBox(own, box);
}

KvStatus KvgParabola::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                            KvgCurve** out) const {
    return KvgCurve::ConvertLocalToBSpline(own, options, deviation, out);
}

KvStatus KvgParabola::ScaleSize(double factor) {
    return KvgCurve::ScaleSize(factor);
}

KvStatus KvgParabola::CheckRange(const KvgInterval& own) {
    return KvgCurve::CheckRange(own);
}

KvStatus KvgParabola::MakeArc(const KvgInterval&, KvgCurve** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

double KvgParabola::KindZeroParameter(double, double) const {
    return 0.0;
}
