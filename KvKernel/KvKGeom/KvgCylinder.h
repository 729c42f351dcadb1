// The circular cylinder: (u, v) -> (r cos u, r sin u, v) in the local frame of its placement.
#pragma once

#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"

// The axis is the local Z axis; a negative radius stands for the same cylinder turned by half a turn. No profile
// is stored: the line at u = 0 is made on demand.
class KvgCylinder : public KvgSurfOfRevolution {
public:
    static constexpr std::uint32_t kClassId = 15034;

    // Radius 0, no mappings (the reader fills them).
    KvgCylinder();
    // The placement from the frame's origin, X and Y; u radians over [0, 2 pi], v plain over the unbounded range.
    KvgCylinder(const KvgAxis2Placement& frame, double radius);
    KvgCylinder(const KvgCylinder& other);
    ~KvgCylinder() override;

    // A cylinder whose user u runs in degrees, count 0; 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double radius, KvgCylinder** out);

    std::uint32_t GetClassId() const override;           // 15034
    bool IsKindOf(std::uint32_t classId) const override; // 15034, 15032, 15031, 12061 and 0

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
    KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    const KvgVector2d* GetParameterSteps(double length, KvgVector2d& steps, const KvgVector2d& uv) const override;
    KvStatus ReachesUnboundedLimit(const KvgVector3d& point, bool& reached,
                                   const double* radius = nullptr) const override;
    KvStatus RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors = nullptr,
                             KvgVector2d* offsets = nullptr) override;
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override;

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) {
        m_radius = radius;
        ForgetDerivedProfile();
    }

private:
    double m_radius = 0.0;
};
