// The torus: (u, v) -> ((R + r cos v) cos u, (R + r cos v) sin u, r sin v) in the local frame.
#pragma once

#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"

// R is the major radius (of the spine circle of tube centres), r the minor one (of the tube). Spindle and horn
// tori (|r| >= |R|) intersect themselves; negative radii are kept as given.
class KvgTorus : public KvgSurfOfRevolution {
public:
    static constexpr std::uint32_t kClassId = 15035;

    // Both radii 0, no mappings (the reader fills them).
    KvgTorus();
    // The placement from origin, X and Y; u and v radians over [0, 2 pi].
    KvgTorus(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
             double majorRadius, double minorRadius);
    KvgTorus(const KvgTorus& other);
    ~KvgTorus() override;

    // A torus whose user u and v run in degrees, count 0; 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double majorRadius, double minorRadius, KvgTorus** out);

    std::uint32_t GetClassId() const override;           // 15035
    bool IsKindOf(std::uint32_t classId) const override; // 15035, 15032, 15031, 12061 and 0
    bool HasExtendInfo() const override;                 // answers true

    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers false

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    // The generic answer over GetLocalParameters.
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // Decides only v = 0 and v = pi; 22 elsewhere, so that callers fall back to the derivative test.
    KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    // Always [0, 2 pi] x [0, 2 pi].
    KvStatus GetLocalDomain(KvgBox2d& out) const override;
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override; // answers -1

    // The placement's frame, R, r and the placement's scale factors; 0.
    KvStatus GetDefinition(KvgAxis2Placement& frame, double& majorRadius, double& minorRadius, double& scaleX,
                           double& scaleY, double& scaleZ) const;
    // The model circle of tube centres, parameterised as the torus's u; handed out with count 0.
    KvStatus GetSpineCircle(KvgCurve** out) const;
    // |r| >= |R|: a spindle or horn torus.
    bool IsSelfIntersecting() const;
    // Whether the point at user (u, v) lies inside the tube of the opposite side (a spindle torus's inner part).
    bool IsInsideOppositeTube(const KvgVector2d& user) const;

    double GetMajorRadius() const { return m_majorRadius; }
    double GetMinorRadius() const { return m_minorRadius; }
    void SetRadii(double majorRadius, double minorRadius) {
        m_majorRadius = majorRadius;
        m_minorRadius = minorRadius;
        ForgetDerivedProfile();
    }

private:
    double m_minorRadius = 0.0;
    double m_majorRadius = 0.0;
};
