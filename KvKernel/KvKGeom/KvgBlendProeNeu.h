// The three-curve blend: circular sections about a centre curve through an origin curve.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// With w(v) = O(v) - Cn(v): S(u, v) = Cn + cos u w + sin u (T x w); without a tangent curve T is the unit
// tangent of the centre curve. u is the angle in radians, v the user parameter of the three curves. Fields are
// open to the geometry readers that fill them; copies share the curves.
class KvgBlendProeNeu : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15040)

public:
    // The empty object the readers fill.
    KvgBlendProeNeu();
    KvgBlendProeNeu(const KvgBlendProeNeu& other);
    ~KvgBlendProeNeu() override;

    // Appends the origin, centre and tangent curves (a missing tangent curve as null); 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& objects) const override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Equal orders up to 2 (20 otherwise), every entry of order (i, j), i, j <= n, exact.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // Sv x Su, or at a degenerate point Su x T turned towards the radial vector.
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    // The centre curve's feet, each refined into the section plane, then the feet on the section circle; seam
    // points are given at both ends of the period.
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // The centre curve's box over [vMin, vMax] widened by the largest distance between the B-spline poles of the
    // centre and origin curves (both converted and made compatible when needed) and the conversion deviations.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    // Extends clones of the centre and origin curves over [vMin, vMax]; 20 for a u span above 360.
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;

    // Newton on f(v) = (P - Cn(v)) . T(v) from the start, at most kRefineIterations steps; found when
    // |f| < tolerance. A null tangent curve stands for the unit centre tangent. -1 for f' = 0 or no convergence.
    static KvStatus RefineCentreParameter(const KvgCurve& centre, const KvgCurve* tangent, const KvgVector3d& point,
                                          double start, double tolerance, bool& found, double& v, bool noClamp);
    static constexpr int kRefineIterations = 20;

    const KvgCurve* GetOriginCurve() const;
    const KvgCurve* GetCentreCurve() const;
    const KvgCurve* GetTangentCurve() const;

    KvgGeometryHandle originCurve;
    KvgGeometryHandle centreCurve;
    KvgGeometryHandle tangentCurve;

private:
    // O, Cn, T and their v derivatives up to the order at v; without a tangent curve T is the unit centre
    // tangent, or Cn' as it is when |Cn'| is not above 1e-12 (then -1 for an order above 0).
    KvStatus EvaluateFrames(double v, int order, double tolerance, bool extrapolate, KvgVector3d origin[3],
                            KvgVector3d centre[3], KvgVector3d tangent[3]) const;
};
