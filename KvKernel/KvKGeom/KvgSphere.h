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
    ~KvgSphere() override; // slot 0

    // A sphere whose user u and v run in degrees, count 0; 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double radius, KvgSphere** out);
    // The same sphere with user parameters in radians.
    static KvStatus CreateInRadians(const KvgAxis2Placement& frame, double radius, KvgSphere** out);

    std::uint32_t GetClassId() const override;           // slot 1: 15036
    bool IsKindOf(std::uint32_t classId) const override; // slot 2: 15036, 15032, 15031, 12061 and 0
    bool HasExtendInfo() const override;                 // slot 6: true

    [[nodiscard]] bool Read(KvgDeserialization& reader) override; // slot 8
    KvStatus Clone(KvgSurface** out) const override;              // slot 9
    bool UsesNumericProjection() const override;                  // slot 31: false

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override; // slot 33
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU, bool sideV,
                                      bool skipMixed, double tolerance, bool extrapolate,
                                      KvgVector3d* derivatives) const override; // slot 35
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance, bool extrapolate,
                                 KvgVector3d& normal) const override; // slot 36
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override; // slot 37
    // The generic answer over GetLocalParameters.
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override; // slot 38
    KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection,
                             bool& found) const override;                                  // slot 39
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override; // slot 40
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance,
                              KvgCurve** curve) const override;                                // slot 42
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;                     // slot 44
    KvStatus ScaleSize(double factor) override;                                                // slot 47
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;             // slot 49
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override; // slot 56: -1

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) {
        m_radius = radius;
        ForgetDerivedProfile();
    }

private:
    double m_radius = 0.0;
};
