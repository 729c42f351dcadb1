// The surface through a 3D math function: a shared base surface mapped by a function.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"
#include "KvKernel/base/KvgClassId.h"

#include <memory>

#include <cstdint>

// S(u, v) = F(B(u, v)): own parameters are the base's user parameters, the local point the function applied to
// the base's model point. Fields are open to the geometry readers that fill them.
class KvgTransfoSurface : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15049)

public:
    // The empty object the readers fill.
    KvgTransfoSurface();
    // Shares the base surface and clones the function.
    KvgTransfoSurface(const KvgTransfoSurface& other);
    ~KvgTransfoSurface() override;

    // The base surface's answer (false without one).
    bool HasExtendInfo() const override;
    // Appends the base surface; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgSurface** out) const override;
    // A linear function: the base's projections of the inversely mapped point; a cylindrical wrap: the same after
    // unwrapping (-1 for a wrap factor of 0); each refined on this surface. Any other function: Newton inversion
    // from a 5 x 5 grid of seeds. Ordered by distance.
    KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance, double tolerance,
                             bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                             const double* toleranceOverride = nullptr) const override;
    // Newton inversion from the seed.
    KvStatus ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed, double tolerance,
                          bool withinTolerance, bool extrapolate, bool& found, KvgSurfaceProjection& projection,
                          bool noRefine) const override;

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Equal orders up to 3 through the function's derivative mapping.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // The box of an 11 x 11 grid of points.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    // A linear function maps the base's B-spline form pole by pole; 22 for other functions.
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;

    // The base surface made this surface's own (cloned when others hold it); 200 without a base.
    KvStatus GetUniqueBase(KvgSurface*& out) const;
    // Replaces the base surface (one reference taken, the old one released).
    void SetBase(KvgSurface* surface) const;

    mutable KvgGeometryHandle baseSurface;
    std::unique_ptr<KvgMathFunction3d> function;
};
