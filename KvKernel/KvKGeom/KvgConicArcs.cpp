/*
 * Rebuilds a stretch of a curve as a rational conic arc from values at its ends and middle, and
 * bounds such a stretch by its ends and vertex. Everything stays in own parameters and the local
 * frame, so the curve's placement is not applied.
 */
#include "KvKernel/KvKGeom/KvgConicArcs.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

KvStatus MakeConicArc(const KvgCurve& curve, const KvgInterval& own, KvgCurve** out) {
    *out = nullptr;
    KvgVector3d start[2], end[2], middle;
    KvStatus status = curve.EvaluateLocalDerivatives(own.min, 1, true, 1e-12, true, start);
    if (status == kKvOk)
        status = curve.EvaluateLocalDerivatives(own.max, 1, true, 1e-12, true, end);
    if (status == kKvOk)
        status = curve.EvaluateLocalDerivatives(0.5 * (own.min + own.max), 0, true, 1e-12, true, &middle);
    if (status != kKvOk)
        return status;
    KvgBSplineCurve* arc = nullptr;
    status = KvgBSplineCurve::CreateConic(start[0], start[1], end[0], end[1], middle, &arc);
    // The handle takes the arc before the status is tested, so that an early return does not leave
    // it behind.
    KvHandleT<KvgCurve> held(arc);
    if (status != kKvOk)
        return status;
    *out = DetachForCaller(held);
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus BuildCachedConicArc(const KvgCurve& curve, KvHandleT<KvgCurve>& arc) {
    arc = nullptr;
    KvgInterval range;
    KvStatus status = curve.GetRange(range);
    if (status != kKvOk)
        return status;
    KvgCurve* made = nullptr;
    status = MakeConicArc(curve, range, &made);
    arc = made;
    return status;
}

KvStatus AddConicArcBox(const KvgCurve& curve, const KvgInterval& own, const KvgVector3d& vertex, KvgOrientedBox& box) {
    // Unit axes cannot fail.
    (void)box.SetAxes(KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    for (const double t : {own.min, own.max}) {
        KvgVector3d p;
        const KvStatus status = curve.EvaluateLocal(t, 0.0, true, p);
        if (status != kKvOk)
            return status;
        (void)box.AddPoint(p); // adding a point cannot fail
    }
    // Own parameters 1 to 3 need the ends alone; from -1 to 3 the curve turns at the vertex, which
    // the ends would miss. A vertex at an end is already added.
    if (own.min < 0.0 && own.max > 0.0)
        (void)box.AddPoint(vertex); // adding a point cannot fail
    return kKvOk;
}
