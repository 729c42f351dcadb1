/*
 * Evaluates, boxes, scales and inverts one hyperbola branch in its local XY plane, in the two
 * parameter forms that kind selects. Parameter lookup projects the point on a B-spline arc of the
 * branch and reads the own parameter from the y of the foot, since the arc runs in a parameter of
 * its own. That arc is built at the first lookup, inside a const method, and kept; changes of size
 * or range must drop it and its built flag together.
 */
#include "KvKernel/KvKGeom/KvgHyperbola.h"

#include "KvKernel/KvKGeom/KvgConicArcs.h"
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"

#include <cmath>

KvgHyperbola::KvgHyperbola() = default;

KvgHyperbola::KvgHyperbola(const KvgHyperbola& other) : KvgCurve(other), a(other.a), b(other.b), kind(other.kind) {}

KvgHyperbola::~KvgHyperbola() = default;

KvStatus KvgHyperbola::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgHyperbola(*this)); });
}

KvStatus KvgHyperbola::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    // With a = 3 and b = 4, kind 0 at s = 3 gives x = 3 sqrt(9/16 + 1) = 3.75, and (3.75/3)^2 -
    // (3/4)^2 = 1 as the hyperbola asks.
    if (kind == 1)
        local = KvgVector3d{a * std::cosh(s), b * std::sinh(s), 0.0};
    else
        local = KvgVector3d{a * std::sqrt((s / b) * (s / b) + 1.0), s, 0.0};
    return kKvOk;
}

KvStatus KvgHyperbola::EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const {
    if (order > 3)
        return kKvSevere;
    if (kind == 1) {
        // Cosh and sinh turn into each other when differentiated, so two vectors serve every
        // order.
        const KvgVector3d even{a * std::cosh(s), b * std::sinh(s), 0.0};
        const KvgVector3d odd{a * std::sinh(s), b * std::cosh(s), 0.0};
        for (int k = 0; k <= order; ++k)
            out[k] = k % 2 == 0 ? even : odd;
        return kKvOk;
    }
    // From x^2 = a^2 + k s^2 follows x x1 = k s; x2 and x3 come from the quotient rule on that.
    const double k = a * a / (b * b);
    const double x = a * std::sqrt((s / b) * (s / b) + 1.0);
    const double x1 = k * s / x;
    const double x2 = k * (x - s * x1) / (x * x);
    const double x3 = -k * (2.0 * x1 * (x - s * x1) + s * x2 * x) / (x * x * x);
    const KvgVector3d all[4] = {{x, s, 0.0}, {x1, 1.0, 0.0}, {x2, 0.0, 0.0}, {x3, 0.0, 0.0}};
    for (int i = 0; i <= order; ++i)
        out[i] = all[i];
    return kKvOk;
}

KvStatus KvgHyperbola::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return AddConicArcBox(*this, own, KvgVector3d{a, 0.0, 0.0}, box);
}

KvStatus KvgHyperbola::MakeArc(const KvgInterval& own, KvgCurve** out) const {
    return MakeConicArc(*this, own, out);
}

KvStatus KvgHyperbola::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double&,
                                             KvgCurve** out) const {
    *out = nullptr;
    if (options.failInsteadOfApproximating != 0)
        return kKvUndefinedFct;
    return MakeArc(own, out);
}

KvStatus KvgHyperbola::ScaleSize(double factor) {
    a *= factor;
    b *= factor;
    // The cached arc is of the old size.
    cachedArc = nullptr;
    // Without this reset the flag would report a build already tried, and later lookups would go
    // to Newton without an arc.
    cacheBuilt = 0;
    return kKvOk;
}

KvStatus KvgHyperbola::CheckRange(const KvgInterval&) {
    cachedArc = nullptr;
    cacheBuilt = 0;
    return kKvOk;
}

KvStatus KvgHyperbola::OnRangeChanged(const KvgInterval&) {
    cachedArc = nullptr;
    cacheBuilt = 0;
    return kKvOk;
}

KvStatus KvgHyperbola::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                         KvgArrayOfDouble& own, const double* knownDistance, const double*) const {
    own.Reset();
    if (!m_param)
        return kKvNullPointer;
    // Here the parameter is y itself, so no search is needed and a point off the curve is answered
    // too.
    if (kind == 0 && !clamp) {
        own.Append(local.y);
        return kKvOk;
    }
    if (!cacheBuilt) {
        auto& self = const_cast<KvgHyperbola&>(*this);
        self.cacheBuilt = 1;
        // A failed build leaves no cache: the Newton below answers instead.
        static_cast<void>(BuildCachedConicArc(*this, self.cachedArc));
    }
    KvgArrayOfCurveProjection solutions;
    if (cachedArc) {
        const KvStatus status =
            cachedArc->ProjectPointAll(nullptr, local, clamp, knownDistance, tolerance, noRangeCheck, solutions);
        if (status != kKvOk)
            return status;
    }
    if (solutions.IsEmpty()) {
        const double start = kind == 0 ? local.y : std::asinh(local.y / b);
        KvgVector3d model = local;
        double tol = tolerance;
        if (m_transform) {
            m_transform->TransformPoint(local, model);
            // A uniform scale of 2 has length sqrt(12), which over sqrt(3) gives back the factor
            // 2.
            tol = tolerance / std::sqrt(3.0) * m_transform->GetScale().Length();
        }
        bool found = false;
        double t = 0.0;
        const KvStatus status =
            InvertPointOnCurve(*this, model, UnmapParameter(start), tol, found, t, noRangeCheck, true, nullptr);
        if (status != kKvOk)
            return status;
        // Finding nothing is no error: the caller gets an empty list.
        if (found)
            own.Append(MapParameter(t));
        return kKvOk;
    }
    for (const KvgCurveProjection& solution : solutions) {
        KvgVector3d q;
        const KvStatus status = cachedArc->Evaluate(solution.parameter, 0.0, true, q);
        if (status != kKvOk)
            return status;
        own.Append(kind == 0 ? q.y : std::asinh(q.y / b));
    }
    return kKvOk;
}
