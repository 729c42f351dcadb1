// The polyline: straight segments through stored vertices, one unit of own parameter each.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Own parameter t in [i, i + 1] runs from vertex i to vertex i + 1 in the local frame. Fields are open to the geometry
// readers that fill them.
class KvgPolyLine : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14316)

public:
    // The empty object the readers fill.
    KvgPolyLine();
    KvgPolyLine(const KvgPolyLine& other);
    ~KvgPolyLine() override;

    // The model points between two user parameters (the range when none or empty): the curve at the start, the
    // vertices strictly inside, the curve at the end. The output is emptied first; -1 when the interval maps to more
    // than one own interval; statuses of the mapping and the evaluations are passed on.
    KvStatus CollectPoints(const KvgInterval* interval, KvgArrayOfVector3d* out) const;

    KvStatus Clone(KvgCurve** out) const override;
    // Feet on the segments (a shared vertex once), the extended end segments when noRangeCheck, the nearer end
    // when clamp, which also asks for the nearest answer alone; segments shorter than 1e-12 are skipped.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // The degree-1 B-spline through the vertices, restricted to the interval; deviation 0.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    KvStatus ScaleSize(double factor) override;
    // The exact length of the collected points.
    KvStatus ApproximateLength(const KvgInterval& parameters, double tolerance, double& length) const override;

    // The vertices P0 .. P(n-1) in the local frame.
    KvgArrayOfVector3d points;

private:
    // The segment index and fraction at t (clamped into [0, n - 1] unless noRangeCheck).
    void Locate(double t, bool noRangeCheck, int& i, double& f) const;
};
