/*
 * Fits a box aligned with the coordinate axes around curve points evenly spaced in parameter,
 * stopping at the first evaluation that fails.
 */
#include "KvKernel/KvKGeom/KvgCurveSamples.h"

KvStatus AddSampledBox(const KvgCurve& curve, const KvgInterval& own, int count, double tolerance, bool noRangeCheck,
                       KvgOrientedBox& box) {
    // Unit axes cannot fail.
    (void)box.SetAxes(KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    for (int i = 0; i < count; ++i) {
        // Five samples use the fractions 0, 0.25, 0.5, 0.75 and 1, so both range ends are
        // included.
        const double f = static_cast<double>(i) / (count - 1);
        KvgVector3d p;
        const KvStatus status = curve.EvaluateLocal((1.0 - f) * own.min + f * own.max, tolerance, noRangeCheck, p);
        if (status != kKvOk)
            return status;
        (void)box.AddPoint(p); // adding a point cannot fail
    }
    return kKvOk;
}
