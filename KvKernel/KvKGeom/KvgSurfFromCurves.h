// The surface from two curves: a u curve translated along a v curve about an origin.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// S(u, v) = Cu(u) + Cv(v) - O, own parameters the curves' user parameters. Fields are open to the geometry readers
// that fill them; no operation fills the approximation, the further references, the lists or the flags.
class KvgSurfFromCurves : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15041)

public:
    // The empty object the readers fill.
    KvgSurfFromCurves();
    // Shares both curves and the approximation; copies the lists, the tolerance and the flags.
    KvgSurfFromCurves(const KvgSurfFromCurves& other);
    ~KvgSurfFromCurves() override;

    // Appends Cu, then Cv; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Mixed derivatives are zero and are left as the caller cleared them.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // Every pair of the two curves' projections, refined by Newton steps on the surface.
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    // Newton inversion from the seed (GetLocalParameterByInversion).
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // The sum of the two curves' boxes moved by -O (the approximation's box when there is one).
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    // A clone of the approximation when there is one; else 22, so that the general fitting serves.
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;

    KvgGeometryHandle vCurve;
    KvgGeometryHandle uCurve;
    KvgVector3d origin{0.0, 0.0, 0.0};
    KvgGeometryHandle approximation;
    KvHandleT<KvgGeometry> furtherReferences[2];
    double approximationTolerance = 0.0;
    KvgArrayOfDouble lists[2];
    std::uint8_t flags[2] = {0, 0};
};
