// The surface of extrusion: a shared basis curve swept along a unit direction.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// S(u, v) = B(u) + v D: own u is the basis curve's user parameter, own v the length along D. Inversion projects
// on the basis curve when it lies in a plane normal to D (or on its projection into such a plane when it is a
// B-spline curve) and otherwise seeds Newton steps from a cached B-spline approximation of the surface. Fields
// are open to the geometry readers that fill them.
class KvgSurfOfExtrusion : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15038)

public:
    // The empty object the readers fill.
    KvgSurfOfExtrusion();
    // Shares the basis curve, clones the cached surface and curve; the projected curve is not carried over.
    KvgSurfOfExtrusion(const KvgSurfOfExtrusion& other);
    ~KvgSurfOfExtrusion() override;

    // Appends the basis curve object; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Orders in u up to 3; derivatives of order 2 and more in v, and all mixed ones, are zero.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // The curve's feet with their heights; for the nearest point also the feet on the two bounding copies of the
    // curve and on the end rulings of the box, so that points beyond its heights or u range find their border.
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    // Newton inversion from the seed (GetLocalParameterByInversion).
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // Never singular: found false, 0.
    KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    // The basis curve in B-spline form swept along D over the box.
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;
    // Scales the basis curve and the offset of the v mapping; the caches go.
    KvStatus ScaleSize(double factor) override;
    KvStatus OnRangeChanged(const KvgArrayOfBox2d& boxes) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    KvStatus ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) override;

    // The basis curve object (no new reference; null when none).
    KvgCurve* GetBasisCurve() const;
    // Builds both approximation caches with the model tolerance; the status of the conversions.
    KvStatus BuildApproximation(double tolerance) const;
    // Drops the approximation caches and the projected curve.
    void ReleaseCaches() const;

    // Unit after reading, or (0, 0, 0).
    KvgVector3d direction{0.0, 0.0, 0.0};
    mutable KvgGeometryHandle basisCurve;
    // Built on first need by the const inversion and dropped whenever the basis curve changes.
    mutable KvHandleT<KvgSurface> cachedBSplineSurface;
    mutable KvHandleT<KvgCurve> cachedBSplineCurve;
    mutable KvHandleT<KvgCurve> cachedPlanarCurve;
};
