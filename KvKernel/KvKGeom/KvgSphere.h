// The sphere: (u, v) -> r (cos v cos u, cos v sin u, sin v) in the local frame, u the longitude, v the latitude.
#pragma once

#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"

// The poles are v = pi/2 and v = -pi/2. No profile is stored: the meridian circle at u = 0 is made on demand.
class KvgSphere : public KvgSurfOfRevolution {
public:
    static constexpr std::uint32_t kClassId = 15036;

    // Radius 0, no mappings (the reader fills them).
    KvgSphere();
    // The placement from origin, X and Y; u radians over [0, 2 pi], v radians over [-pi/2, pi/2].
    KvgSphere(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection, double radius);
    KvgSphere(const KvgSphere& other);
    ~KvgSphere() override;

    // A sphere whose user u and v run in degrees, count 0; 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double radius, KvgSphere** out);
    // The same sphere with user parameters in radians.
    static KvStatus CreateInRadians(const KvgAxis2Placement& frame, double radius, KvgSphere** out);

    std::uint32_t GetClassId() const override;           // 15036
    bool IsKindOf(std::uint32_t classId) const override; // 15036, 15032, 15031, 12061 and 0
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
    KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override; // answers -1

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) {
        m_radius = radius;
        ForgetDerivedProfile();
    }

private:
    double m_radius = 0.0;
};
