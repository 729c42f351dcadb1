// The circular cone: (u, v) -> ((r + v tan a) cos u, (r + v tan a) sin u, s v) in the local frame.
#pragma once

#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"

// r is the radius at v = 0, a the half-angle between the axis and the generators, s -1 when the cone is reversed
// (it opens the other way along Z). The apex is at own v = -r / tan a.
class KvgCone : public KvgSurfOfRevolution {
public:
    static constexpr std::uint32_t kClassId = 15033;

    // All fields 0, no mappings (the reader fills them).
    KvgCone();
    // The placement from origin, X and Y; u radians over [0, 2 pi], v plain over the unbounded range.
    KvgCone(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection, double radius,
            double halfAngle, bool reversed);
    KvgCone(const KvgCone& other);
    ~KvgCone() override; // slot 0

    // A cone from the half-angle in degrees whose user u runs in degrees, count 0; -1 for a half-angle whose
    // sine is below 1e-12 in magnitude (no apex), 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double radius, double halfAngleDegrees, bool reversed,
                           KvgCone** out);

    std::uint32_t GetClassId() const override;           // slot 1: 15033
    bool IsKindOf(std::uint32_t classId) const override; // slot 2: 15033, 15032, 15031, 12061 and 0

    [[nodiscard]] bool Read(KvgDeserialization& reader) override; // slot 8
    KvStatus Clone(KvgSurface** out) const override;              // slot 9
    bool UsesNumericProjection() const override;                  // slot 31: false

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override; // slot 33
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU, bool sideV,
                                      bool skipMixed, double tolerance, bool extrapolate,
                                      KvgVector3d* derivatives) const override; // slot 35
    // The generic normal Su x Sv; -1 at the apex.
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
                              KvgCurve** curve) const override;                                // slot 42
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;                     // slot 44: 22
    KvStatus ScaleSize(double factor) override;                                                // slot 47
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;             // slot 49
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override; // slot 56

    // The user v of the apex and whether it is a user u (the mapping swapped); 0.
    KvStatus GetApexParameter(bool& swapped, double& apex) const;

    double GetRadius() const { return m_radius; }
    double GetHalfAngle() const { return m_halfAngle; }
    double GetApexOwnParameter() const { return m_apexParameter; }
    bool IsReversedCone() const { return m_reversed; }
    // The reader's fields: radius and half-angle in radians; the apex is recomputed and the reversed flag cleared.
    // -1 and nothing changed for a half-angle whose sine is below 1e-12 in magnitude.
    KvStatus SetDefinition(double radius, double halfAngle);

private:
    double m_radius = 0.0;
    double m_halfAngle = 0.0;
    double m_apexParameter = 0.0;
    bool m_reversed = false;
};
