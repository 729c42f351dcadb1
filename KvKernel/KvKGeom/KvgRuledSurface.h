// The ruled surface: straight lines from a first curve (u = 0) to a second curve (u = 1).
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// S(u, v) = (1 - u) C1(v) + u C2(v), both curves shared and evaluated at their user parameter v. Inversion and
// boxes go through a B-spline approximation of the whole surface (with both curves in B-spline form), built on
// first need and dropped whenever the curves change. Fields are open to the geometry readers that fill them.
class KvgRuledSurface : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15042)

public:
    // The empty object the readers fill.
    KvgRuledSurface();
    // Shares both curves and clones the caches that exist.
    KvgRuledSurface(const KvgRuledSurface& other);
    ~KvgRuledSurface() override;

    // Appends the first, then the second curve; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // Su x Sv; where the curves meet, the cross product of their unit tangents. -1 when a vector is null.
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    // The approximation's box over the own box, widened by the tolerance it reached.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;

    // Builds the three caches over the own box (the domain when null) with the local tolerance.
    KvStatus BuildApproximation(const KvgBox2d* box, double tolerance) const;
    // Drops the three caches.
    void ReleaseCaches() const;
    // Both curves are there (a record may leave a field empty: every slot then answers 200).
    bool HasCurves() const;

    mutable KvgGeometryHandle firstCurve;
    mutable KvgGeometryHandle secondCurve;
    bool flag = true;
    // A B-spline approximation with the two curves in B-spline form, made and dropped together.
    mutable KvHandleT<KvgSurface> approximation;
    mutable KvHandleT<KvgCurve> firstCurveBSpline;
    mutable KvHandleT<KvgCurve> secondCurveBSpline;
    // The larger deviation of the two curves' B-spline forms in the approximation.
    mutable double approximationTolerance = 0.0;
};
