/*
 * Evaluates a parabola in its local plane under two parameterisations and turns points back into
 * parameters. Both kinds trace the same points at different speeds, so the box and arc work goes
 * to conic helpers that take the curve itself. Inversion is direct for kind 0 without clamping;
 * otherwise the point is projected onto an exact arc that is built on first use and kept. Whatever
 * makes that arc stale must reset it.
 */
#include "KvKernel/KvKGeom/KvgParabola.h"

#include "KvKernel/KvKGeom/KvgConicArcs.h"

#include <cmath>

KvgParabola::KvgParabola() = default;

KvgParabola::KvgParabola(const KvgParabola& other) : KvgCurve(other), focal(other.focal), kind(other.kind) {}

KvgParabola::~KvgParabola() = default;

KvStatus KvgParabola::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgParabola(*this)); });
}

KvStatus KvgParabola::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    const double f = focal;
    if (kind == 1) {
        local = KvgVector3d{f * s * s, 2.0 * f * s, 0.0};
        return kKvOk;
    }
    // The odd closed form of Y = 2 f sqrt(X / f) sign(t) needs no division at the vertex.
    const double w = std::sqrt(16.0 * f * f + s * s);
    // With f = 1 and s = 3, w is 5, so x = 1.8 and y = 6 / sqrt(5); y^2 = 7.2 = 4 f x, which puts
    // the point on the parabola.
    local = KvgVector3d{s * s / w, 2.0 * std::sqrt(f) * s / std::sqrt(w), 0.0};
    return kKvOk;
}

KvStatus KvgParabola::EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const {
    const double f = focal;
    // The caller's array needs min(order, 3) + 1 entries, entry 0 being the point itself.
    const int written = order < 3 ? order : 3;
    KvgVector3d all[4];
    if (kind == 1) {
        all[0] = KvgVector3d{f * s * s, 2.0 * f * s, 0.0};
        all[1] = KvgVector3d{2.0 * f * s, 2.0 * f, 0.0};
        all[2] = KvgVector3d{2.0 * f, 0.0, 0.0};
        all[3] = KvgVector3d{0.0, 0.0, 0.0};
    } else {
        const double w = std::sqrt(16.0 * f * f + s * s);
        // Since w' = s / w, differentiating a power of w lowers it by two, hence the steps of w^2
        // between the terms below.
        const double w2 = w * w, w3 = w2 * w, w5 = w3 * w2, w7 = w5 * w2;
        const double r = 1.0 / std::sqrt(w);
        // Powers w^(-1/2), w^(-5/2), w^(-9/2), w^(-13/2).
        const double r1 = r, r5 = r1 / w2, r9 = r5 / w2, r13 = r9 / w2;
        const double c = 2.0 * std::sqrt(f);
        const double t2 = s * s, t3 = t2 * s, t4 = t3 * s, t5 = t4 * s;
        all[0] = KvgVector3d{t2 / w, c * s * r1, 0.0};
        all[1] = KvgVector3d{2.0 * s / w - t3 / w3, c * (r1 - 0.5 * t2 * r5), 0.0};
        all[2] = KvgVector3d{2.0 / w - 5.0 * t2 / w3 + 3.0 * t4 / w5, c * (-1.5 * s * r5 + 1.25 * t3 * r9), 0.0};
        all[3] = KvgVector3d{-12.0 * s / w3 + 27.0 * t3 / w5 - 15.0 * t5 / w7,
                             c * (-1.5 * r5 + 7.5 * t2 * r9 - 5.625 * t4 * r13), 0.0};
    }
    for (int k = 0; k <= written; ++k)
        out[k] = all[k];
    // Derivatives of kind 1 from the third on are zero, so a higher order still succeeds, but
    // entries past 3 are left unwritten.
    return kind == 0 && order > 3 ? kKvSevere : kKvOk;
}

KvStatus KvgParabola::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return AddConicArcBox(*this, own, KvgVector3d{0.0, 0.0, 0.0}, box);
}

KvStatus KvgParabola::MakeArc(const KvgInterval& own, KvgCurve** out) const {
    return MakeConicArc(*this, own, out);
}

KvStatus KvgParabola::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double&,
                                            KvgCurve** out) const {
    *out = nullptr;
    if (options.failInsteadOfApproximating != 0)
        return kKvUndefinedFct;
    return MakeArc(own, out);
}

KvStatus KvgParabola::ScaleSize(double factor) {
    focal *= factor;
    // The cached arc is of the old size.
    cachedArc = nullptr;
    return kKvOk;
}

KvStatus KvgParabola::CheckRange(const KvgInterval&) {
    cachedArc = nullptr;
    return kKvOk;
}

// Squaring x = s^2 / w gives s^4 - x^2 s^2 - 16 f^2 x^2 = 0, and the positive root for s^2 is
// taken. With f = 1 and x = 1.8 that is sqrt(51.84 + 2.6244) + 1.62 = 9, so s is 3 or, for
// negative y, -3.
double KvgParabola::KindZeroParameter(double x, double y) const {
    const double f = focal;
    const double sign = (x < 0.0 ? -1.0 : 1.0) * (y < 0.0 ? -1.0 : 1.0);
    return sign * std::sqrt(std::sqrt(16.0 * f * f * x * x + x * x * x * x / 4.0) + x * x / 2.0);
}

KvStatus KvgParabola::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                        KvgArrayOfDouble& own, const double* knownDistance, const double*) const {
    own.Reset();
    if (!m_param)
        return kKvNullPointer;
    if (kind == 0 && !clamp) {
        // The point is taken to lie on the curve: y adds only its sign, and no distance is tested.
        own.Append(KindZeroParameter(local.x, local.y));
        return kKvOk;
    }
    if (!cachedArc) {
        auto& self = const_cast<KvgParabola&>(*this);
        const KvStatus status = BuildCachedConicArc(*this, self.cachedArc);
        if (status != kKvOk)
            return status;
    }
    KvgArrayOfCurveProjection solutions;
    KvStatus status =
        cachedArc->ProjectPointAll(nullptr, local, clamp, knownDistance, tolerance, noRangeCheck, solutions);
    if (status != kKvOk)
        return status;
    for (const KvgCurveProjection& solution : solutions) {
        KvgVector3d q;
        // The arc has a parameter of its own, so each solution goes through its point to reach the
        // parabola's parameter.
        status = cachedArc->Evaluate(solution.parameter, 0.0, true, q);
        if (status != kKvOk)
            return status;
        if (kind == 1) {
            // Solves y = 2 f t for t: f = 2 and y = 12 give 3.
            own.Append(q.y / (2.0 * focal));
            continue;
        }
        if (knownDistance && !(std::fabs((q - local).Length() - *knownDistance) < tolerance))
            continue;
        own.Append(KindZeroParameter(q.x, q.y));
    }
    return kKvOk;
}
