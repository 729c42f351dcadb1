#include "KvKernel/KvKGeom/KvgTransfoCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"

KvgTransfoCurve::KvgTransfoCurve() = default;

KvgTransfoCurve::KvgTransfoCurve(const KvgGeometryHandle& base, KvgMathFunction3d* f) : baseCurve(base), function(f) {
    KvgInterval range;
    if (const KvgCurve* b = Base())
        static_cast<void>(b->GetRange(range));
    static_cast<void>(SetParam1d(KvgParam1d(range, 1.0, 0.0)));
}

KvgTransfoCurve::KvgTransfoCurve(const KvgTransfoCurve& other) : KvgCurve(other), baseCurve(other.baseCurve) {
    if (other.function) {
        KvgMathFunction3d* copy = nullptr;
        if (other.function->Clone(copy) == kKvOk)
            function.reset(copy);
    }
}

KvgTransfoCurve::~KvgTransfoCurve() = default;

const KvgCurve* KvgTransfoCurve::Base() const {
    const KvgGeometry* g = baseCurve.object.Get();
    return g && g->IsKindOf(KvgCurve::kClassId) ? static_cast<const KvgCurve*>(g) : nullptr;
}

KvStatus KvgTransfoCurve::Create(const KvgGeometryHandle& base, KvgMathFunction3d* f, KvgTransfoCurve** out) {
    *out = nullptr;
    if (!base.object)
        return kKvNullPointer;
    return MakeCurveObject(out, [&] { return new KvgTransfoCurve(base, f); });
}

KvStatus KvgTransfoCurve::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    referenced.Append(static_cast<void*>(baseCurve.object.Get()));
    return kKvOk;
}

KvStatus KvgTransfoCurve::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                       double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                       bool wrap) const {
    return KvgCurve::ProjectPoint(range, point, start, hint, tolerance, noRangeCheck, found, record, wrap);
}

KvStatus KvgTransfoCurve::ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                                          const double* knownDistance, double tolerance, bool noRangeCheck,
                                          KvgArrayOfCurveProjection& list, const double* secondTolerance) const {
    return KvgCurve::ProjectPointAll(range, point, clamp, knownDistance, tolerance, noRangeCheck, list,
                                     secondTolerance);
}

KvStatus KvgTransfoCurve::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgTransfoCurve(*this)); });
}

KvStatus KvgTransfoCurve::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return KvgCurve::EvaluateLocal(s, tolerance, noRangeCheck, local);
}

KvStatus KvgTransfoCurve::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                                   KvgVector3d* out) const {
    return KvgCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
}

KvStatus KvgTransfoCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return KvgCurve::GetLocalOrientedBox(own, box);
}

KvStatus KvgTransfoCurve::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options,
                                                double& deviation, KvgCurve** out) const {
    return KvgCurve::ConvertLocalToBSpline(own, options, deviation, out);
}
