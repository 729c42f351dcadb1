// The boundary curve of one side of a rolling-ball blend.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveLimit.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

class KvgBlendXt;
class KvgIntersectionCurve;

// The curve follows the blend's v = 0 (side 0) or v = 1 (side 1) edge; its parameter is the blend's spine
// parameter. The stored points and values come from the file record. Fields are open to the geometry readers that
// fill them. A curve read without a blend, or whose blend has no spine, answers 200 from its operations.
class KvgBBoundary : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14310)

public:
    // The empty object the readers fill.
    KvgBBoundary();
    // The edge of the held blend's side: parameter over the spine's range (periodic for a blend closed along its
    // spine), the blend's serial. A missing blend or spine throws KvStrongAssertFailed.
    KvgBBoundary(const KvgGeometryHandle& blendHandle, unsigned int sideIndex);
    // Shares the blend and the record surface; copies the rest.
    KvgBBoundary(const KvgBBoundary& other);
    ~KvgBBoundary() override;

    // Appends the blend; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    // 200 when no object was made.
    KvStatus Clone(KvgCurve** out) const override;
    // The spine's answer.
    bool IsClosed(const double* tolerance = nullptr) const override;
    // The spine's projection from the start, refined at the spine's working tolerance, carrying this curve's point.
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override;
    // Through the support: its foot, the ball centre there projected on the spine; exactly one answer, or the
    // generic projection.
    KvStatus ProjectPointAllRefined(const KvgInterval* range, const KvgVector3d& point, double precision, double limit,
                                    const double* knownDistance, bool noRangeCheck,
                                    KvgArrayOfCurveProjection& list) const override;
    // The spine feet of the point; with clamp only those nearest to |radius[0]| (ties kept when apart), without
    // it every foot.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    // The blend's point on the edge at the spine parameter.
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // The blend's pure derivatives along the spine to order 3; 20 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // The stored points (widened by the points' tolerance, at most 0.01), or six samples of the interval.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // As IsClosed.
    virtual bool IsSpineClosed(const double* tolerance = nullptr) const;

    // The start (u, v) on the side's support for a point near the edge, interpolated in the chart of the spine
    // between the pairs of the spine surface the side is paired with; found false unless exactly one chart foot
    // lies within radius + the chart's tolerance + tolerance (only the file's chart points without extrapolate).
    KvStatus FindBoundaryStart(const KvgIntersectionCurve& chart, const KvgVector3d& point, double tolerance,
                               double radius, bool extrapolate, KvgVector2d& uv, bool& found) const;

    KvgGeometryHandle blend;
    // 0 or 1.
    std::uint32_t side = 0;
    // The blend's serial number when this curve was made or read.
    std::uint32_t blendSerial = 0;
    KvgArrayOfVector3d points;
    // A positive value widens the box made from the points.
    double pointsTolerance = -1.0;
    double recordValue = -1.0;
    KvgGeometryHandle recordSurface;
    bool recordFlag[3] = {false, false, false};
    double recordRange[2] = {-1.0, -1.0};
    KvgCurveLimit startLimit;
    KvgCurveLimit endLimit;

private:
    // The blend when it and its spine are present, else null.
    const KvgBlendXt* FindBlend() const;
    // The blend's user (u, v) of the edge at spine parameter t.
    KvgVector2d BlendParameters(const KvgBlendXt& rollingBall, double t) const;
};
