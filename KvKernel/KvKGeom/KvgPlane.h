// The plane: (u, v) -> (u, v, 0) in the local frame of the surface's placement.
#pragma once

#include "KvKernel/KvKGeom/KvgSurface.h"

class KvgAxis2Placement;

// No fields of its own: the placement and the parameter mapping of the surface base describe it entirely.
class KvgPlane : public KvgSurface {
public:
    static constexpr std::uint32_t kClassId = 15011;

    // No placement, no mappings, the empty domain (the reader fills it).
    KvgPlane();
    // The frame from origin, X and Y (no placement for the identity), plain mappings over the unbounded range.
    KvgPlane(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection);
    KvgPlane(const KvgPlane& other);
    ~KvgPlane() override;

    // A new plane on the placement's origin, X and Y, count 0; 200 when nothing was made, 301 when making it
    // threw.
    static KvStatus Create(const KvgAxis2Placement& placement, KvgPlane** out);

    std::uint32_t GetClassId() const override;           // 15011
    bool IsKindOf(std::uint32_t classId) const override; // 15011, 15031, 12061 and 0

    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    KvStatus Clone(KvgSurface** out) const override;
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
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;
    KvStatus AbsorbUniformScale(KvgSurface** out, bool& changed, double& factorU, double& factorV) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    KvStatus ReachesUnboundedLimit(const KvgVector3d& point, bool& reached,
                                   const double* radius = nullptr) const override;
    KvStatus RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors = nullptr,
                             KvgVector2d* offsets = nullptr) override;
};
