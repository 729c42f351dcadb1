// The hyperbola branch in the local XY plane, by hyperbolic functions or by its y coordinate.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Kind 1: C(t) = (a cosh t, b sinh t, 0); kind 0: C(t) = (a sqrt((t / b)^2 + 1), t, 0). Fields are open to the geometry
// readers that fill them.
class KvgHyperbola : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14307)

public:
    // The empty object the readers fill.
    KvgHyperbola();
    KvgHyperbola(const KvgHyperbola& other);
    ~KvgHyperbola() override;

    KvStatus Clone(KvgCurve** out) const override; // a copy without the cached arc
    // Through the cached exact arc; a Newton inversion when it finds nothing.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders 0 to 3; -1 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // The ends, and the vertex when the interval holds own parameter 0.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // The exact rational conic arc; 22 when a polynomial is asked for.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    // a and b times the factor; the cached arc is dropped.
    KvStatus ScaleSize(double factor) override;
    // Drops the cached arc; 0.
    KvStatus CheckRange(const KvgInterval& own) override;
    // Drops the cached arc; 0.
    KvStatus OnRangeChanged(const KvgInterval& range) override;

    // The exact arc over the own interval.
    KvStatus MakeArc(const KvgInterval& own, KvgCurve** out) const;

    double a = 0.0;
    double b = 0.0;
    std::uint32_t kind = 1;
    // An arc of the branch in B-spline form, built on demand; never copied.
    KvHandleT<KvgCurve> cachedArc;
    std::uint8_t cacheBuilt = 0;
};
