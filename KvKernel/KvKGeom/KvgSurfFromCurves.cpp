/*
 * Evaluates and inverts the surface Cu(u) + Cv(v) - O by handing most of the work to its two
 * curves. Points, derivatives, boxes and iso curves come from combining the curves' own answers,
 * while point inversion uses their projections as seeds for Newton steps on the surface itself.
 * When a fitted approximation is present, it supplies the box and the B-spline conversion instead.
 * The curves and the approximation are shared between copies, so methods that need a changed curve
 * or surface to hand out clone it first.
 */
#include "KvKernel/KvKGeom/KvgSurfFromCurves.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <vector>

namespace {
// The cast checks no type: whoever fills the handle must put a curve in it. A null object stays
// null, which is what the callers test for.
const KvgCurve* AsCurve(const KvgGeometryHandle& handle) {
    return static_cast<const KvgCurve*>(handle.object.Get());
}

const KvgSurface* AsSurface(const KvgGeometryHandle& handle) {
    return static_cast<const KvgSurface*>(handle.object.Get());
}
} // namespace

KvgSurfFromCurves::KvgSurfFromCurves() = default;

// The handles take the same objects as the source, so a change made to a curve through one copy
// shows in the other. The tolerance, the flags and the lists become the copy's own.
KvgSurfFromCurves::KvgSurfFromCurves(const KvgSurfFromCurves& other)
    : KvgSurface(other), vCurve{other.vCurve.object, true}, uCurve{other.uCurve.object, true},
      origin(other.origin), approximation{other.approximation.object, true},
      approximationTolerance(other.approximationTolerance), flags{other.flags[0], other.flags[1]} {
    lists[0].Assign(other.lists[0]);
    lists[1].Assign(other.lists[1]);
}

KvgSurfFromCurves::~KvgSurfFromCurves() = default;

KvStatus KvgSurfFromCurves::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // The pointers are appended without a null test, so an unfilled curve shows up as a null
    // entry.
    referenced.Append(uCurve.object.Get());
    referenced.Append(vCurve.object.Get());
    return kKvOk;
}

KvStatus KvgSurfFromCurves::Clone(KvgSurface** out) const {
    *out = nullptr;
    *out = new KvgSurfFromCurves(*this);
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgSurfFromCurves::UsesNumericProjection() const {
    return true;
}

KvStatus KvgSurfFromCurves::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                          KvgVector3d& point) const {
    if (!AsCurve(uCurve) || !AsCurve(vCurve))
        return kKvNullPointer;
    KvgVector3d pu, pv;
    // The result is the sum of two curve points, so each curve gets half the tolerance and the two
    // errors together stay within the whole.
    KvStatus status = AsCurve(uCurve)->Evaluate(own.x, tolerance / 2.0, extrapolate, pu);
    if (status == kKvOk)
        status = AsCurve(vCurve)->Evaluate(own.y, tolerance / 2.0, extrapolate, pv);
    if (status != kKvOk)
        return status;
    // Both curves are placed in the same space, so their sum counts the origin twice and one is
    // taken off. With O = (1, 0, 0), Cu = (3, 0, 0) and Cv = (1, 2, 0) the point is (3, 2, 0).
    point = pu + pv - origin;
    return kKvOk;
}

KvStatus KvgSurfFromCurves::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                     const KvgLocalEvaluation& how, double tolerance,
                                                     KvgVector3d* derivatives) const {
    const bool sideU = how.sideU;
    const bool sideV = how.sideV;
    const bool extrapolate = how.extrapolate;
    if (!AsCurve(uCurve) || !AsCurve(vCurve))
        return kKvNullPointer;
    // This must come before the arrays are sized: order -1 would give an empty array whose element
    // 0 is read further down.
    if (orderU < 0 || orderV < 0)
        return kKvInvalidInput;
    std::vector<KvgVector3d> du(orderU + 1), dv(orderV + 1);
    KvStatus status =
        AsCurve(uCurve)->EvaluateDerivatives(own.x, orderU, tolerance / 2.0, extrapolate, du.data(), false, sideU);
    if (status == kKvOk)
        status =
            AsCurve(vCurve)->EvaluateDerivatives(own.y, orderV, tolerance / 2.0, extrapolate, dv.data(), false, sideV);
    if (status != kKvOk)
        return status;
    // The entry of order i in u and j in v is at i * row + j. For orderU = 2 and orderV = 1, row
    // is 2: Cv' goes to 1, Cu' to 2 and Cu'' to 4, while the mixed entries 3 and 5 are not
    // written.
    const int row = orderV + 1;
    // The origin enters the point alone; being constant, it drops out of the derivatives.
    derivatives[0] = du[0] + dv[0] - origin;
    for (int i = 1; i <= orderU; ++i)
        derivatives[i * row] = du[i];
    for (int j = 1; j <= orderV; ++j)
        derivatives[j] = dv[j];
    return kKvOk;
}

KvStatus KvgSurfFromCurves::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                               double halfTolerance, double tolerance, bool noClamp,
                                               KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                               const double*) const {
    candidates.Reset();
    const KvgCurve* cu = AsCurve(uCurve);
    const KvgCurve* cv = AsCurve(vCurve);
    if (!cu || !cv)
        return kKvNullPointer;
    KvgInterval uRange, vRange;
    KvgArrayOfCurveProjection uFeet, vFeet;
    KvStatus status = cu->GetRange(uRange);
    // The local point is projected on each curve as if the other were not there. The feet are
    // therefore just starting values, not the parameters of the nearest surface point.
    if (status == kKvOk)
        status = cu->ProjectPointAll(&uRange, local, nearestOnly, wantedDistance, halfTolerance, false, uFeet);
    if (status == kKvOk)
        status = cv->GetRange(vRange);
    if (status == kKvOk)
        status = cv->ProjectPointAll(&vRange, local, nearestOnly, wantedDistance, halfTolerance, false, vFeet);
    if (status != kKvOk)
        return status;
    // Without a foot on both curves there is no pair to start from, which is reported as a failure
    // rather than as an empty list.
    if (uFeet.IsEmpty() || vFeet.IsEmpty())
        return kKvSevere;
    // Each pair seeds Newton steps on this surface; the inversion takes the local point and the own seed to the
    // model point and the user seed it works in. The default tolerance is passed as the half tolerance it halves.
    for (const KvgCurveProjection& a : uFeet) {
        // Two feet on Cu and three on Cv mean six inversions. Results are not compared with each
        // other, so seeds that converge to the same point leave repeated candidates.
        for (const KvgCurveProjection& b : vFeet) {
            bool found = false;
            KvgVector2d refined;
            status = GetLocalParameterByInversion(local, KvgVector2d{a.parameter, b.parameter}, box,
                                                  2.0 * kDefaultTolerance, tolerance, noClamp, found, refined, false);
            // An error ends the search with the earlier candidates still in the list, whereas a
            // seed that merely finds nothing is skipped. Success can therefore come with no
            // candidates.
            if (status != kKvOk)
                return status;
            if (found)
                candidates.Append(refined);
        }
    }
    return kKvOk;
}

KvStatus KvgSurfFromCurves::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                              double halfTolerance, double tolerance, bool noClamp, bool& found,
                                              KvgVector2d& out, bool noRefine) const {
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSurfFromCurves::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    KvBoundingBox bounds;
    if (const KvgSurface* fitted = AsSurface(approximation)) {
        // The box passes on unchanged, so the approximation has to run over the same u and v as
        // this surface.
        const KvStatus status = fitted->GetBoundingBox(box, bounds);
        if (status != kKvOk)
            return status;
    } else {
        // Every point is Cu(u) + Cv(v) - O, so the sum of the curves' boxes, moved by -O, holds the surface.
        const KvgCurve* cu = AsCurve(uCurve);
        const KvgCurve* cv = AsCurve(vCurve);
        if (!cu || !cv)
            return kKvNullPointer;
        const KvgInterval uPart = box.GetURange();
        const KvgInterval vPart = box.GetVRange();
        KvBoundingBox bu, bv;
        KvStatus status = cu->GetBoundingBox(&uPart, bu);
        if (status == kKvOk)
            status = cv->GetBoundingBox(&vPart, bv);
        if (status != kKvOk)
            return status;
        // As u and v vary independently, the lower and upper limits simply add. With x from 0 to 4
        // on Cu, 1 to 2 on Cv and O.x = 1, the surface spans 0 to 5.
        bounds.min = bu.min + bv.min - origin;
        bounds.max = bu.max + bv.max - origin;
    }
    // Two opposite corners determine an axis-parallel box. It is built aside, so the earlier error
    // returns leave the caller's box untouched.
    KvgOrientedBox result;
    (void)result.AddPoint(bounds.min); // adding a point cannot fail
    (void)result.AddPoint(bounds.max); // adding a point cannot fail
    out.Assign(result);
    return kKvOk;
}

KvStatus KvgSurfFromCurves::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    const KvgCurve* cu = AsCurve(uCurve);
    const KvgCurve* cv = AsCurve(vCurve);
    if (!cu || !cv)
        return kKvSevere;
    // At a fixed u the curve is Cv moved by Cu(u) - O; at a fixed v, Cu moved by Cv(v) - O.
    const KvgCurve* fixed = uDirection ? cu : cv;
    // uDirection means that u is held at the value, so the curve that remains to run is Cv.
    const KvgCurve* moving = uDirection ? cv : cu;
    KvgVector3d at;
    // Evaluating before cloning means that a failure here has nothing to release.
    KvStatus status = fixed->Evaluate(value, kDefaultTolerance, false, at);
    if (status != kKvOk)
        return status;
    KvgCurve* moved = nullptr;
    // The stored curve may be shared with other surfaces, so a clone is moved in its place. If the
    // fixed curve gives (4, 0, 0) and O is (1, 0, 0), the clone shifts by (3, 0, 0).
    status = moving->Clone(&moved);
    if (status != kKvOk)
        return status;
    if (!moved)
        return kKvNullPointer;
    KvgTransform shift;
    status = shift.Translate(at - origin);
    if (status == kKvOk)
        status = moved->Transform(shift, nullptr);
    if (status != kKvOk) {
        // The clone belongs to this method until it is handed over, so a failed move has to
        // release it; on success the caller owns it.
        delete moved;
        return status;
    }
    *curve = moved;
    return kKvOk;
}

KvStatus KvgSurfFromCurves::ConvertLocalToBSpline(const KvgBox2d&, const KvgBSplineOptions&, KvgBSplineSurface** out,
                                                  double& deviation) const {
    *out = nullptr;
    const KvgSurface* fitted = AsSurface(approximation);
    if (!fitted)
        return kKvUndefinedFct;
    // The whole approximation is cloned, whatever part of the surface the box asks for.
    KvgSurface* copy = nullptr;
    const KvStatus status = fitted->Clone(&copy);
    if (status != kKvOk)
        return status;
    // The class is tested before the downcast, since the approximation is held as plain geometry
    // and could be a different kind of surface.
    if (!copy || !copy->IsKindOf(KvgBSplineSurface::kClassId)) {
        delete copy;
        return kKvNullPointer;
    }
    *out = static_cast<KvgBSplineSurface*>(copy);
    // The deviation is the tolerance stored with the approximation; nothing is measured here, and
    // it is written on success alone.
    deviation = approximationTolerance;
    return kKvOk;
}
