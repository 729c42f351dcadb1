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
    ~KvgCone() override;

    // A cone from the half-angle in degrees whose user u runs in degrees, count 0; -1 for a half-angle whose
    // sine is below 1e-12 in magnitude (no apex), 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, double radius, double halfAngleDegrees, bool reversed,
                           KvgCone** out);

    std::uint32_t GetClassId() const override;           // 15033
    bool IsKindOf(std::uint32_t classId) const override; // 15033, 15032, 15031, 12061 and 0

    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers false

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // The generic normal Su x Sv; -1 at the apex.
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
    KvStatus MakeOffset(double distance, KvgSurface** out) const override; // answers 22
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const override;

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
