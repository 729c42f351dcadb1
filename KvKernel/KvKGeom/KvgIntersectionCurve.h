// The intersection curve of two shared surfaces, held as marching chart points.
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfChartPoint.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveLimit.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgVector2d.h"

#include <cstdint>
#include <vector>

class KvgSurface;
struct KvgBSplineOptions;

// Process-wide switches, plain bytes without a lock. The first is set by the surface projection while it retries
// on a rolling-ball blend: the inversion then refines with the base curve projection. The second tells the next
// ProjectPoint that its start parameter comes from the chart and needs no chart search.
extern std::uint8_t useBaseCurveProjection;
extern std::uint8_t chartStartGiven;
void SetUseBaseCurveProjection(bool on);

// The unit normal of the surface at (u, v): Su x Sv from the given first derivatives (P, Sv, Su order) or from an
// evaluation, the surface's own normal when that cross product is null. 0 or the evaluation's status.
KvStatus ComputeSurfaceUnitNormal(const KvgSurface* surface, const KvgVector2d& uv, double tolerance, KvgVector3d* out,
                                  const KvgVector3d* derivatives = nullptr);
// A point on both surfaces near P across the chord direction C, from a sign change of the gap along the mean
// normal within +-tolerance. Replaces uv1, uv2 and point when a crossing is found (the one nearest `near` when
// given); 0 also when none is found (nothing written), or a failing evaluation's status.
KvStatus FindIntersectionStartPoint(const KvgSurface* s1, const KvgSurface* s2, const double* tolerance,
                                    const KvgVector3d* P, const KvgVector3d* C, KvgVector2d& uv1, KvgVector2d& uv2,
                                    KvgVector3d* point, const KvgVector3d* near = nullptr);

// The own parameter is that of the chart points; the range runs from the first point's to the last's. Fields are open
// to the geometry readers that fill them.
class KvgIntersectionCurve : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14308)

public:
    // The empty object the readers fill.
    KvgIntersectionCurve();
    // Shares the surfaces, copies the chart (sub-points included) and the limits; the cache starts empty.
    KvgIntersectionCurve(const KvgIntersectionCurve& other);
    ~KvgIntersectionCurve() override;

    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgCurve** out) const override;
    // The radius of the chart segment holding the own parameter.
    KvStatus ComputeCurvatureRadius(double t, bool noRangeCheck, double& radius) const override;
    // IsClosedLoop over the current range (tolerance 1e-12 when none is given).
    bool IsClosed(const double* tolerance = nullptr) const override;
    // The foot on the curve guided by the chart, then a Newton on both surfaces; hint non-zero filters the chart
    // candidates by distance. Writes the evaluation cache.
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override;
    // At the precision 1e-8 the candidates come from the chart chords alone; every other call is the base's.
    KvStatus ProjectPointAllRefined(const KvgInterval* range, const KvgVector3d& point, double precision, double limit,
                                    const double* knownDistance, bool noRangeCheck,
                                    KvgArrayOfCurveProjection& list) const override;
    // Chart-chord candidates, each confirmed by a projection onto the curve; never fails (an empty list means no
    // foot point). Writes the evaluation cache.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    // EvaluatePoint; noRangeCheck lets the curve march beyond its chart. Writes the evaluation cache.
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // The point, C' along N1 x N2 with the chart's speed and C'' from both surfaces' curvature conditions;
    // 0xFFFFFFFF for an order above 2 or a tangent that cannot be normalised.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // The chart points inside the interval and the curve at its ends, widened by the chart's tolerance margin.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;

    // The replacement of geometry the options do not accept, handed to surface1 and then surface2 (each that is a
    // surface, through its own ReplaceUnsupported): the curve keeps its surfaces, which replace their own
    // sub-geometry. The first non-zero status, else 0. The rolling-ball blend calls it for a spine it keeps; the
    // slot-43 replacement of the curve base stays as the base has it.
    KvStatus ReplaceUnsupportedInSurfaces(const KvgBSplineOptions& options, double& deviation);
    // The last chart index whose parameter is at most t (0 below the chart, n - 1 at or past its end).
    int FindChartSegment(double t) const;
    bool IsLimitSegment(int i) const { return CheckLimitSegment(i, false); }
    // The segment meets a hard end (a kind-1 limit at the exact end point); requireShort also asks for a chord
    // under 0.001.
    bool CheckLimitSegment(int i, bool requireShort) const;
    // The range is the chart's and its ends meet within the tolerance (1e-8 for 0), with three points or more.
    bool IsClosedLoop(const double range[2], double tolerance) const;
    // Whether segment i turns back both parameter directions of surface s (0 or 1); cached in the chart point.
    static bool IsSegmentReversedOnSurface(std::uint8_t s, int i, const KvgGeometryHandle surfaces[2],
                                           KvgArrayOfChartPoint& chart);
    // The chart parameter nearest the point among the local nearest chord places, the one nearest the hint.
    // 0 (out written only when chosen) or 20 for a null chord.
    KvStatus FindNearestChartParameter(bool filter, const KvgVector3d& X, double maxDistance, double hint, double* out);
    // 0 along N1 x N2, 1 against; computed once; a failing normal's status instead.
    KvStatus GetOrientation(const double* tolerance);
    // The point on both surfaces in the plane through Q perpendicular to D, from the given point and pairs: a
    // three-plane Newton, then alternating projections, then a six-variable Newton. Writes the cache on success.
    KvStatus RefinePoint(double t, double tol, const KvgVector3d* Q, const KvgVector3d* D, const std::int32_t* segment,
                         KvgVector3d* point, KvgVector2d& uv1, KvgVector2d& uv2, bool* firstIteration = nullptr,
                         const bool* startAtQ = nullptr, KvgVector3d* tangent = nullptr);
    // The point at an own parameter with its pairs and segment (-1 before the chart). extrapolate marches beyond
    // the ends, closing the curve into a periodic one when it meets its other end.
    KvStatus EvaluatePoint(double t, bool extrapolate, double tol, std::int32_t* segment, KvgVector3d* point,
                           KvgVector2d& uv1, KvgVector2d& uv2);
    // Samples from range[0] to range[1] appended to the three arrays in increasing order: the chart parameters and
    // both ends when the tolerance is coarser than the curve's, else spans halved until each lies within the
    // tolerance of its Hermite cubic, up to range[1]. testFlag counts every span as flat. 0, or the first failing
    // status (-1 for a span that cannot be judged or halved deeper than 19 times).
    KvStatus GetChartPointsInRange(const double range[2], const double* tolerance, const bool* testFlag,
                                   KvgArrayOfDouble* parameters, KvgArrayOfVector3d* points,
                                   KvgArrayOfVector3d* derivatives);
    // The same projection as ProjectPoint, on a curve that may be written.
    KvStatus ProjectPointOnChart(const KvgInterval* range, const KvgVector3d& X, double start, bool filter, double tol,
                                 bool noRangeCheck, bool& found, KvgCurveProjection& out, bool wrap);

    // Fills the curvature radius of every chart point from the arc through its segment (0.001 for a single
    // point); a hard end limit gives the end segments their neighbour's radius.
    void ComputeSegmentRadii();
    // The radius of the circle-like arc through two points with their tangents; 1000 for a straight or null span.
    static double EstimateArcRadius(const KvgVector3d& p0, const KvgVector3d& p1, const KvgVector3d& t0,
                                    const KvgVector3d& t1);

    KvgGeometryHandle surface1;
    KvgGeometryHandle surface2;
    bool surface1Flag = true;
    bool surface2Flag = true;
    KvgArrayOfChartPoint chartPoints;
    bool trailingFlag = true;
    KvgCurveLimit startLimit;
    KvgCurveLimit endLimit;
    // Distance tolerance (model units) and angular tolerance (radians) of the curve.
    double tolerance = 0.0;
    double angularTolerance = 0.0;
    bool formatFlag = false;
    // One cached evaluation; a parameter of 12355.0 marks it empty.
    double cacheParameter = 12355.0;
    double cacheTolerance = 0.0;
    KvgVector3d cachePoint{0.0, 0.0, 0.0};
    std::int32_t cacheSegment = 0;
    KvgVector2d cacheUV1{0.0, 0.0};
    KvgVector2d cacheUV2{0.0, 0.0};
    // Along (0) or against (1) the cross product of the two normals; 2 not known yet.
    std::uint8_t orientation = 2;

private:
    const KvgSurface* Surface(int i) const;
    void ClearCache() { cacheParameter = 12355.0; }
    void WriteCache(double t, double tol, std::int32_t s, const KvgVector3d& p, const KvgVector2d& a,
                    const KvgVector2d& b) {
        cacheParameter = t;
        cacheTolerance = tol;
        cacheSegment = s;
        cachePoint = p;
        cacheUV1 = a;
        cacheUV2 = b;
    }
    KvStatus CopyChartPoint(int i, double t, std::int32_t s, std::int32_t* segment, KvgVector3d* point,
                            KvgVector2d& uv1, KvgVector2d& uv2);
    KvStatus EvaluateInside(double t, double tol, int s, bool marched, std::int32_t* segment, KvgVector3d* point,
                            KvgVector2d& uv1, KvgVector2d& uv2);
    KvStatus March(double t, bool extrapolate, double tol, std::int32_t* segment, KvgVector3d* point, KvgVector2d& uv1,
                   KvgVector2d& uv2);
    KvStatus RefineStages23(double t, double tol, const KvgVector3d& Q, const KvgVector3d& D, std::int32_t s,
                            bool segmentFlag, KvgVector3d* point, KvgVector2d& uv1, KvgVector2d& uv2,
                            KvgVector3d* tangent);
    KvStatus BaseProjection(const KvgInterval* range, const KvgVector3d& X, double start, bool filter, double tol,
                            bool noRangeCheck, bool& found, KvgCurveProjection& out, bool wrap) const;

    // The stages of ProjectPointOnChart, on the state it carries from one to the next.
    struct ChartProjection;
    // The start parameter on the chart and its segment; true when the projection ends here with the status (a
    // failing chart search, a one-point chart).
    bool StartOnChart(ChartProjection& p, KvStatus& status);
    // Near a hard end, the projection onto the extended end chord; true when it answers.
    bool ProjectOntoHardEnd(ChartProjection& p);
    // The pairs and chord direction Newton starts from; true when the projection ends here: a chart point is the
    // foot point, or the chart points lack pairs (nothing found).
    bool PlaceNewtonStart(ChartProjection& p);
    // Newton on both surfaces to the point M of both whose tangent is normal to X - M; false when a step fails or
    // it does not converge.
    bool ConvergeOnBothSurfaces(ChartProjection& p);
    // The parameters of the chords within the range whose foot lies within reach of the converged point.
    std::vector<double> ChordParametersOfConverged(const ChartProjection& p) const;
    // The one chord parameter, or among several the nearest to the start whose chord runs along the tangent and
    // at which the curve has M at its foot; false when none is chosen.
    bool ChooseChordParameter(ChartProjection& p, const std::vector<double>& candidates, double& chosen);
    // The converged point's answer: a nearer chart point, M at the chosen chord parameter (cached), a hard end, or
    // the base projection.
    KvStatus AnswerConvergedPoint(ChartProjection& p);
};
