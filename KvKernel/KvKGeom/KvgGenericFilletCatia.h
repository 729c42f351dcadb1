// The generic fillet: circular arcs between two rails, interpolated from stored sections.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cfloat>

#include <cstdint>

class KvgBSplineCurve;
class KvgEllipse;

// Each section holds a first rail point, a second rail point and a centre with their u derivatives; the arc at v
// opens by angle(u) v / h about the centre with radius |P2 - C|. Fields are open to the geometry readers that
// fill them. The fitted curves and the section ellipse are owned: copies clone them.
class KvgGenericFilletCatia : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15047)

public:
    // The empty object the readers fill; the section curve a full ellipse of radii DBL_MAX.
    KvgGenericFilletCatia();
    KvgGenericFilletCatia(const KvgGenericFilletCatia& other);
    ~KvgGenericFilletCatia() override;

    // Fits the first rail, second rail, centre and angle curves through the sections; 20 with fewer than two
    // sections, else the first failing fit's status (curves made before it stay).
    KvStatus BuildCurves();
    // The quintic Hermite fit through the data over [first parameter, last parameter].
    static KvStatus InterpolateSectionCurve(unsigned int dimension, const KvgArrayOfDouble& parameters,
                                            const KvgArrayOfInt& integers, const KvgArrayOfVector3d& points,
                                            const KvgArrayOfVector3d& firstDerivatives,
                                            const KvgArrayOfVector3d& secondDerivatives, KvHandleT<KvgCurve>& out);
    // Places the section ellipse for u (cached by u) and answers the opening angle there.
    KvStatus SetUpSection(double u, double& angle) const;

    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Orders up to 3 (20 above); entries of total order 3 or more stay zero. 200 without the fitted curves.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    // Feet on the centre curve, then on each section ellipse, refined on the surface.
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // The centre curve's box over [uMin, uMax] widened by the largest centre-to-first-rail pole distance;
    // 0xFFFFFFFF unless both are B-splines with equal pole counts.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    // Along v (uDirection true): the section ellipse at u; along u: a rail at v = 0 or h, 22 elsewhere.
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    // Quintic Hermite fit through the sections around the box, six v samples each; deviation 0.
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;

    std::uint32_t sectionCount = 0;
    std::int32_t integers[5] = {0, 0, 0, 0, 0};
    KvgArrayOfDouble sectionParameters;
    KvgArrayOfInt sectionIntegers;
    // Three points per section: first rail, second rail, centre.
    KvgArrayOfVector3d sectionPoints;
    KvgArrayOfDouble angles;
    KvgArrayOfVector3d sectionFirstDerivatives;
    KvgArrayOfDouble angleFirstDerivatives;
    KvgArrayOfVector3d sectionSecondDerivatives;
    KvgArrayOfDouble angleSecondDerivatives;
    // The v of the second rail.
    double sectionExtent = 0.0;
    std::int32_t orientationSign = 0;
    double values[2] = {0.0, 0.0};
    std::uint8_t flags[3] = {0, 0, 0};
    KvgArrayOfDouble extraValues;
    // Curves fitted through the sections; owned.
    KvHandleT<KvgCurve> centreCurve;
    KvHandleT<KvgCurve> firstRailCurve;
    KvHandleT<KvgCurve> secondRailCurve;
    KvHandleT<KvgCurve> angleCurve;
    // The working ellipse of the current section; rewritten by SetUpSection.
    mutable KvHandleT<KvgCurve> sectionCurve;
    mutable double cachedU = DBL_MAX;
    mutable double cachedAngle = DBL_MAX;

private:
    bool HasCurves() const;
};

// The derivative of |b|: (b . db) / |b|; 0xFFFFFFFF when |b| < 1e-12.
KvStatus ComputeLengthDerivative(const KvgVector3d& b, const KvgVector3d& db, double& out);
// The second derivative of |b|; 0xFFFFFFFF when |b|^2 < 1e-12.
KvStatus ComputeLengthSecondDerivative(const KvgVector3d& b, const KvgVector3d& db, const KvgVector3d& d2b,
                                       double& out);

// The sweeps' boxes, shared with the three-curve blend. The largest distance between corresponding poles of two
// B-splines; 0xFFFFFFFF when their pole counts differ.
KvStatus ComputeLargestPoleDistance(const KvgBSplineCurve& a, const KvgBSplineCurve& b, double& distance);
// The unit-axis box of the curve's box over the span, each interval widened by the margin on both sides.
KvStatus ComputeWidenedCurveBox(const KvgCurve& curve, const KvgInterval& span, double margin, KvgOrientedBox& out);
