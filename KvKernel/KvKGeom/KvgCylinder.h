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
    ~KvgCylinder() override; // slot 0

    // A cylinder whose user u runs in degrees, count 0; 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double radius, KvgCylinder** out);

    std::uint32_t GetClassId() const override;           // slot 1: 15034
    bool IsKindOf(std::uint32_t classId) const override; // slot 2: 15034, 15032, 15031, 12061 and 0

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
    KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const override;  // slot 41
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance,
                              KvgCurve** curve) const override;                    // slot 42
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;         // slot 44
    KvStatus ScaleSize(double factor) override;                                    // slot 47
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override; // slot 49
    const KvgVector2d* GetParameterSteps(double length, KvgVector2d& steps,
                                         const KvgVector2d& uv) const override; // slot 52
    KvStatus ReachesUnboundedLimit(const KvgVector3d& point, bool& reached,
                                   const double* radius = nullptr) const override; // slot 54
    KvStatus RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors = nullptr,
                             KvgVector2d* offsets = nullptr) override;                         // slot 55
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override; // slot 56

    double GetRadius() const { return m_radius; }
    void SetRadius(double radius) {
        m_radius = radius;
        ForgetDerivedProfile();
    }

private:
    double m_radius = 0.0;
};
