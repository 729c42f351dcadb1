// The circle: an ellipse whose two radii are one radius.
#pragma once

#include "KvKernel/KvKGeom/KvgEllipse.h"

class KvgCircle : public KvgEllipse {
public:
    static constexpr std::uint32_t kClassId = 14304;

    // Radius 0, no placement, no mapping (the reader fills them).
    KvgCircle();
    KvgCircle(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
              const KvgInterval& interval, double radius, std::uint32_t dimension);
    KvgCircle(const KvgCircle& other);
    ~KvgCircle() override;

    // The full circle in the frame; the user parameter runs over [0, 360] in degrees (the own one stays in
    // radians). Count 0; 200 when nothing was made, 301 when making it threw.
    static KvStatus Create(const KvgAxis2Placement& frame, const double* radius, KvgCircle** out);
    // The same with the user parameter in radians over [0, 2 pi].
    static KvStatus CreateInRadians(const KvgAxis2Placement& frame, const double* radius, KvgCircle** out);
    // The frame (the identity frame without a placement), the placement's scale factors and the radius; 0.
    KvStatus GetDefinition(KvgAxis2Placement* frame, double* radius, double scales[3]) const;
    double GetRadius() const { return m_b; }

    std::uint32_t GetClassId() const override;           // 14304
    bool IsKindOf(std::uint32_t classId) const override; // 14304 and the ellipse's
    KvStatus Clone(KvgCurve** out) const override;
    // The nearest foot, and the far one unless clamp is set; 0 for a zero radius.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    // The arc of the radius, rotated to the start angle; a span beyond 2 pi gives the full circle.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
};
