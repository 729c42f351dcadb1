// The cylindrical-coordinates surface: a base surface read as (radius, angle, height).
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// The base surface's model point (r, a, z) becomes the local point (r cos a, r sin a, z); own parameters are the
// base's user parameters. Inversion seeds Newton steps from a cached B-spline approximation (tolerance 0.001 unless
// a finer one is there). Fields are open to the geometry readers that fill them.
class KvgCylindricalSurface : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15045)

public:
    // The empty object the readers fill.
    KvgCylindricalSurface();
    // Shares the base surface and clones a B-spline approximation.
    KvgCylindricalSurface(const KvgCylindricalSurface& other);
    ~KvgCylindricalSurface() override;

    // Appends the base surface; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Equal orders up to 2; the entries of orders (2, 1), (1, 2) and (2, 2) are not written.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;

    // Makes sure the cached approximation exists and reached at least the tolerance; a failed conversion keeps
    // the old cache.
    KvStatus GetApproximation(double tolerance) const;
    // The split values of the conversion along own u and own v over the own box (half turns of the angle and the
    // midpoint of a closed base); 200 without a base surface.
    KvStatus GetSplitValues(const KvgBox2d& box, KvgArrayOfDouble& uSplits, KvgArrayOfDouble& vSplits) const;

    KvgGeometryHandle baseSurface;
    mutable KvHandleT<KvgSurface> approximation;
    // The tolerance the cached approximation reached; -1 without one.
    mutable double approximationTolerance = -1.0;
};
