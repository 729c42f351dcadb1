// The parabola x = y^2 / (4 f) in the local XY plane.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Kind 1: C(t) = (f t^2, 2 f t, 0); kind 0 runs the same parabola with a parameter that grows like its arc length.
// Fields are open to the geometry readers that fill them.
class KvgParabola : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14306)

public:
    // The empty object the readers fill.
    KvgParabola();
    KvgParabola(const KvgParabola& other);
    ~KvgParabola() override;

    KvStatus Clone(KvgCurve** out) const override; // a copy without the cached arc
    // Through the cached exact arc; no solution there is no answer.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders 0 to 3; kind 0 answers -1 above, kind 1 writes up to 3 and answers 0.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // The ends, and the vertex when the interval holds own parameter 0.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // The exact rational conic arc; 22 when a polynomial is asked for.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    // the focal value times the factor; the cached arc is dropped.
    KvStatus ScaleSize(double factor) override;
    // Drops the cached arc; 0.
    KvStatus CheckRange(const KvgInterval& own) override;

    // The exact arc over the own interval.
    KvStatus MakeArc(const KvgInterval& own, KvgCurve** out) const;
    // The kind-0 own parameter of the parabola point (x, y).
    double KindZeroParameter(double x, double y) const;

    double focal = 1.0;
    std::uint32_t kind = 1;
    // An arc in B-spline form, built on demand; never copied.
    KvHandleT<KvgCurve> cachedArc;
};
