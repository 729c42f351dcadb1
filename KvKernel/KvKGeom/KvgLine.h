// The straight line: the local X axis, mapped so that user parameter t gives origin + t direction.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"

// Own parameters are arc lengths along the local X axis: the local point of own parameter s is (s, 0, 0). The
// placement's X axis is the unit direction and its origin a point of the line; the mapping's a is the length of
// the direction the line was made from. A line made without an interval runs over the bounded default range
// [-12345, 12345]; MoveOriginTo keeps points far along it inside that range.
class KvgLine : public KvgCurve {
public:
    static constexpr std::uint32_t kClassId = 14305;
    // The bounded range that stands in for an infinite line.
    static constexpr double kDefaultRangeLimit = 12345.0;

    // An empty line for the geometry readers: no placement, no mapping.
    KvgLine() = default;
    // X = the direction normalised, Y perpendicular to it in the XY plane when it can be (else from the Y axis);
    // the mapping over the interval with a = |direction|, b = 0.
    KvgLine(const KvgVector3d& origin, const KvgVector3d& direction, const KvgInterval& interval,
            std::uint32_t dimension);
    // The same over [-12345, 12345], Y built from the unnormalised direction.
    KvgLine(const KvgVector3d& origin, const KvgVector3d& direction, std::uint32_t dimension);
    KvgLine(const KvgLine& other) = default;
    ~KvgLine() override = default;

    // A new 3D line over the default range into *out (reference count 0); 20 when |direction| <= 1e-12, 200 when
    // nothing was allocated, 301 when construction raised.
    static KvStatus Create(const KvgVector3d& origin, const KvgVector3d& direction, KvgLine** out);
    // A new line over the interval, or null.
    static KvgLine* CreateWithInterval(const KvgVector3d& origin, const KvgVector3d& direction,
                                       const KvgInterval& interval, std::uint32_t dimension);
    // The line from p0 (t = 0) to p1 (t = 1); -1 for coincident points, else as Create.
    static KvStatus CreateThroughPoints(const KvgVector3d& p0, const KvgVector3d& p1, std::uint32_t dimension,
                                        KvgLine** out);
    // The placement origin and X axis times its X scale factor; 0.
    KvStatus GetOriginAndDirection(KvgVector3d& origin, KvgVector3d& direction) const;

    std::uint32_t GetClassId() const override;           // 14305
    bool IsKindOf(std::uint32_t classId) const override; // 14305, 14300, 12061, 0
    KvStatus Clone(KvgCurve** out) const override;
    // The nearest of ProjectPointAll's projections.
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override;
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    bool IsParameterArcLength() const override;           // answers true
    KvStatus CheckRange(const KvgInterval& own) override; // answers 0
    // Far outside the default range (|t| >= 12345) the origin moves to the point's foot; 22 when an output is
    // asked for.
    KvStatus MoveOriginTo(const KvgVector3d& point, double* factor, double* offset) override;
    // Whether the point's foot lies outside the default range; 0.
    virtual KvStatus IsOutsideParameterRange(const KvgVector3d& point, bool& outside) const;

private:
    // The user parameter of a model point's foot.
    double UserParameterOf(const KvgVector3d& point) const;
};
