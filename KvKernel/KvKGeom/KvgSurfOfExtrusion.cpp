/*
 * Evaluates, inverts, converts and edits a surface made by sliding one basis curve along a
 * direction; nearly every method fetches that curve first and leaves the work in u to it.
 * Inversion projects the point on a curve where it can, and otherwise lets BuildApproximation fill
 * two cached B-spline objects whose projections give the start values for Newton steps. The caches
 * are mutable and filled from const methods, so they mirror the basis curve as it stood when they
 * were built. Code that edits the curve makes it private to this surface first, or puts another in
 * its place, and then drops cached geometry. Heights are taken as plain dot products with
 * direction, which holds for a unit vector.
 */
#include "KvKernel/KvKGeom/KvgSurfOfExtrusion.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <algorithm>
#include <cmath>

namespace {
// The tolerance of the approximation that inversion builds for a basis curve off every plane normal to D.
constexpr double kApproximationTolerance = 0.001;
constexpr std::uint32_t kLineClassId = 14305;
constexpr std::uint32_t kPeriodicParamClassId = 14411;

// The flag is a parameter because BuildApproximation tries the curve conversion with it clear and
// then again with it set; the remaining settings are the same for both tries.
KvgBSplineOptions CubicOptions(double tolerance, std::uint8_t failInsteadOfApproximating) {
    KvgBSplineOptions options;
    options.failInsteadOfApproximating = failInsteadOfApproximating;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = tolerance;
    options.factor = 1.0;
    return options;
}

// A failed clone ends as a null handle and not as an error. For the caches this is enough, since
// GetLocalParameters builds them again when either one is null.
template <class T> KvHandleT<T> CloneOrNull(const KvHandleT<T>& source) {
    if (!source)
        return nullptr;
    T* copy = nullptr;
    if (source->Clone(&copy) != kKvOk)
        return nullptr;
    return KvHandleT<T>(copy);
}
} // namespace

KvgSurfOfExtrusion::KvgSurfOfExtrusion() = default;

// The two surfaces refer to one basis curve after the copy, which is why ScaleSize and
// OnRangeChanged call MakeUnique before they touch it. The projected curve starts out null here
// and is made again by the first inversion that needs it.
KvgSurfOfExtrusion::KvgSurfOfExtrusion(const KvgSurfOfExtrusion& other)
    : KvgSurface(other), direction(other.direction), basisCurve(other.basisCurve),
      cachedBSplineSurface(CloneOrNull(other.cachedBSplineSurface)),
      cachedBSplineCurve(CloneOrNull(other.cachedBSplineCurve)) {}

KvgSurfOfExtrusion::~KvgSurfOfExtrusion() = default;

KvgCurve* KvgSurfOfExtrusion::GetBasisCurve() const {
    // The cast is unchecked: whoever fills basisCurve must put a KvgCurve into it.
    return static_cast<KvgCurve*>(basisCurve.object.Get());
}

KvStatus KvgSurfOfExtrusion::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // Without a basis curve this appends a null pointer, so the reader of the array has to expect
    // one.
    referenced.Append(basisCurve.object.Get());
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::Clone(KvgSurface** out) const {
    *out = nullptr;
    // No exception leaves this method: one thrown by the allocation or by the copy constructor
    // becomes a status, and *out is still null then.
    try {
        *out = new KvgSurfOfExtrusion(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgSurfOfExtrusion::UsesNumericProjection() const {
    return true;
}

// Const because CanExtendDomain is const and changes the curve as well. After basisCurve is edited
// or replaced this has to run, or the inversion goes on working with the shape of the old curve.
void KvgSurfOfExtrusion::ReleaseCaches() const {
    cachedBSplineSurface = nullptr;
    cachedBSplineCurve = nullptr;
    cachedPlanarCurve = nullptr;
}

// ---- Evaluation ----------------------------------------------------------------------------------------------------

KvStatus KvgSurfOfExtrusion::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                           KvgVector3d& point) const {
    if (!GetBasisCurve())
        return kKvNullPointer;
    KvgVector3d c;
    const KvStatus status = GetBasisCurve()->Evaluate(own.x, tolerance, extrapolate, c);
    if (status != kKvOk)
        return status;
    // The surface is linear in v, so own.y is not held to a range here; the tolerance and the
    // extrapolation flag concern the curve parameter alone.
    point = c + own.y * direction;
    return kKvOk;
}

// The table is laid out by rows of equal u order: the derivative of order i in u and k in v stands
// at i * (orderV + 1) + k. With orderU 2 and orderV 1 a row has 2 entries and the table 6: the
// point at 0, Sv at 1, Su at 2, Suu at 4, while 3 and 5 are mixed and stay zero.
KvStatus KvgSurfOfExtrusion::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                      const KvgLocalEvaluation& how, double tolerance,
                                                      KvgVector3d* derivatives) const {
    const bool extrapolate = how.extrapolate;
    if (!GetBasisCurve())
        return kKvNullPointer;
    // c has room for orders 0 to 3, so a larger orderU would write past its end. orderV needs no
    // upper limit, because the entries above order 1 are just zeros.
    if (orderU > 3 || orderU < 0 || orderV < 0)
        return kKvInvalidInput;
    const int row = orderV + 1;
    // Clearing the whole table first supplies the derivatives that vanish, and it also means a
    // failing curve evaluation leaves zeros and not stale values. The caller's array must hold
    // (orderU + 1) * (orderV + 1) vectors.
    for (int i = 0; i < (orderU + 1) * row; ++i)
        derivatives[i] = KvgVector3d{};
    KvgVector3d c[4];
    const KvStatus status = GetBasisCurve()->EvaluateDerivatives(own.x, orderU, tolerance, extrapolate, c, false, 0);
    if (status != kKvOk)
        return status;
    for (int i = 1; i <= orderU; ++i)
        derivatives[i * row] = c[i];
    if (orderV >= 1)
        derivatives[1] = direction;
    derivatives[0] = c[0] + own.y * direction;
    return kKvOk;
}

// ---- Inversion -----------------------------------------------------------------------------------------------------

KvStatus KvgSurfOfExtrusion::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                                double halfTolerance, double tolerance, bool noClamp,
                                                KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                const double*) const {
    candidates.Reset();
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvNullPointer;
    KvgInterval range;
    KvStatus status = basis->GetRange(range);
    if (status != kKvOk)
        return status;
    // The middle of the range serves as the reference point: the plane through p0 normal to D is
    // the one the curve is tested against, projected into and measured from.
    KvgVector3d p0;
    status = basis->Evaluate(0.5 * (range.min + range.max), kDefaultTolerance, false, p0);
    if (status != kKvOk)
        return status;
    bool planar = false;
    status = basis->IsInPlane(p0, direction, 1e-8, planar);
    if (status != kKvOk)
        return status;

    // The curve whose nearest points, with the height along D, give the feet of the point.
    const KvgCurve* inPlane = nullptr;
    if (planar) {
        inPlane = basis;
    } else if (basis->GetClassId() == KvgBSplineCurve::kClassId) {
        // The projection depends on the curve and the direction but not on the point, so it is
        // made once and kept for later calls. Other curve classes that are not planar go on to the
        // B-spline approximation below.
        if (!cachedPlanarCurve) {
            KvgBSplineCurve* projected = nullptr;
            status = static_cast<const KvgBSplineCurve*>(basis)->ProjectOntoPlane(p0, direction, &projected);
            if (status != kKvOk)
                return status;
            cachedPlanarCurve = projected;
        }
        inPlane = cachedPlanarCurve.Get();
    }
    if (inPlane) {
        // h is the height of the point above the plane through p0, and q is the point dropped into
        // that plane. Sliding along D does not change the distance to a ruling, so the foot of q
        // on the in-plane curve gives the u of the surface foot.
        const double h = (local - p0).Dot(direction);
        const KvgVector3d q = local - h * direction;
        // Just a planar basis with clamping is searched within the u range of the box; the other
        // cases take the full range of the curve.
        const KvgInterval within = (!planar || noClamp) ? range : box.GetURange();
        // A nearest foot whose height leaves the box is no foot of the bounded surface: then every local foot of
        // the curve joins the candidates, so that a nearer one within the heights is not lost.
        for (bool nearest : {nearestOnly, false}) {
            KvgArrayOfCurveProjection feet;
            status = inPlane->ProjectPointAll(&within, q, nearest, nullptr, tolerance, noClamp, feet);
            if (status != kKvOk)
                return status;
            bool leaves = false;
            for (const KvgCurveProjection& foot : feet) {
                // For a planar curve each of its points has the height of p0, so h is the v of
                // every foot. Otherwise the curve rises and falls along D, and v is measured from
                // the true curve point at the foot's parameter, not from the projected one.
                double v = h;
                if (!planar) {
                    KvgVector3d c;
                    status = basis->Evaluate(foot.parameter, kDefaultTolerance, noClamp, c);
                    if (status != kKvOk)
                        return status;
                    v = (local - c).Dot(direction);
                }
                leaves = leaves || v < box.vMin || v > box.vMax;
                candidates.Append(KvgVector2d{foot.parameter, v});
            }
            // With nearestOnly false the first round has already asked for every foot, so there is
            // no second one. When the second round does run, the candidates of the first stay in
            // the array, and the same foot can appear twice.
            if (!nearest || noClamp || !leaves)
                break;
        }
        // For the nearest point of the bounded surface: beyond a height bound it lies on the bounding copy of the
        // basis curve, at the curve's foot of the point brought to that height (not at the foot's own u); and it
        // may lie on the rulings at the ends of the u range, where no foot of the curve is.
        if (nearestOnly && !noClamp) {
            for (double end : {box.uMin, box.uMax}) {
                KvgVector3d c;
                status = basis->Evaluate(end, kDefaultTolerance, false, c);
                if (status != kKvOk)
                    return status;
                // The height on the end ruling is clamped to the box, which gives the nearest
                // point of that bounded segment. With v from 0 to 10 and a point 12 above the end
                // of the curve, the candidate is (end, 10).
                const double v = std::min(std::max((local - c).Dot(direction), box.vMin), box.vMax);
                candidates.Append(KvgVector2d{end, v});
            }
            // The count is taken before the loop because the loop appends to the same array; the
            // feet it adds already lie on a bound and need no visit.
            const std::uint32_t n = candidates.GetCount();
            for (std::uint32_t i = 0; i < n; ++i) {
                const double v = candidates[int(i)].y;
                if (v >= box.vMin && v <= box.vMax)
                    continue;
                // Take v from 0 to 10 and a foot at height 12: bound is 10, the point is moved
                // back by 10 D, and its nearest foot on the basis curve itself is added with v =
                // 10. The candidate at height 12 is not removed.
                const double bound = v < box.vMin ? box.vMin : box.vMax;
                KvgArrayOfCurveProjection feet;
                status =
                    basis->ProjectPointAll(&range, local - bound * direction, true, nullptr, tolerance, false, feet);
                if (status != kKvOk)
                    return status;
                for (const KvgCurveProjection& foot : feet)
                    candidates.Append(KvgVector2d{foot.parameter, bound});
            }
        }
        // An empty result is no failure: it sends the point on to the approximation, just like a
        // basis curve that offers no in-plane curve.
        if (!candidates.IsEmpty())
            return kKvOk;
    }

    // Seeds from the approximation of the whole surface, refined by Newton steps on this surface.
    if (!cachedBSplineSurface || !cachedBSplineCurve) {
        // Both caches are needed, so the loss of one makes both be built again. The constant is a
        // model tolerance; BuildApproximation turns it into a local one.
        status = BuildApproximation(kApproximationTolerance);
        if (status != kKvOk)
            return status;
    }
    if (!cachedBSplineSurface || !cachedBSplineCurve)
        return kKvNullPointer;
    KvgArrayOfSurfaceProjection seeds;
    status = cachedBSplineSurface->ProjectPointAll(local, nearestOnly, wantedDistance, tolerance, noClamp, seeds);
    if (status != kKvOk)
        return status;
    KvgArrayOfBox2d boxes;
    status = SplitDomain(boxes);
    if (status != kKvOk)
        return status;
    if (boxes.GetCount() != 1)
        return kKvOk;
    const KvgBox2d own = boxes[0];
    for (const KvgSurfaceProjection& seed : seeds) {
        bool found = false;
        KvgVector2d refined;
        // The approximation shares the u and v of this surface, so its projected parameters can be
        // used directly as Newton start values on the exact surface.
        status = GetLocalParameter(local, KvgVector2d{seed.u, seed.v}, own, halfTolerance, tolerance, noClamp, found,
                                   refined, false);
        if (status != kKvOk)
            return status;
        // A seed from which the iteration finds nothing is passed over, while an error status ends
        // the whole search.
        if (!found)
            continue;
        if (!noClamp)
            refined = own.ClampPoint(refined);
        candidates.Append(refined);
    }
    return kKvOk;
}

// Both caches are cleared at the start and stored at the very end, so a failure at any step
// between leaves them both null and never one without the other.
KvStatus KvgSurfOfExtrusion::BuildApproximation(double tolerance) const {
    cachedBSplineCurve = nullptr;
    cachedBSplineSurface = nullptr;
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvNullPointer;
    const double local = ToLocalTolerance(tolerance);
    KvgCurve* curve = nullptr;
    KvStatus status = basis->ConvertToBSpline(nullptr, CubicOptions(local, 0), nullptr, &curve, nullptr);
    if (status != kKvOk) {
        // A failed conversion may still have handed out a curve. It is deleted before the second
        // try, which writes into the same pointer.
        delete curve;
        curve = nullptr;
        status = basis->ConvertToBSpline(nullptr, CubicOptions(local, 1), nullptr, &curve, nullptr);
    }
    // The handle takes the curve before the status is looked at, so a curve that comes along with
    // an error is let go on return.
    KvHandleT<KvgCurve> held(curve);
    if (status != kKvOk)
        return status;
    if (!curve)
        return kKvNullPointer;
    KvgInterval range;
    status = curve->GetRange(range);
    if (status != kKvOk)
        return status;
    const double length = direction.Length();
    KvgBSplineSurface* surface = nullptr;
    double deviation = 0.0;
    // This converts the basis curve again over the range just found, since the method starts from
    // the basis and not from the curve held here. The v bounds are scaled kUnbounded values, so
    // seeds are not confined to the heights of one box.
    status = ConvertLocalToBSpline(KvgBox2d(range.min, -kUnbounded * length, range.max, kUnbounded * length),
                                   CubicOptions(local, 0), &surface, deviation);
    KvHandleT<KvgSurface> made(surface);
    if (status != kKvOk)
        return status;
    // ConvertLocalToBSpline answers OK with a null surface when there is no basis curve, so the
    // status alone does not prove that there is a result.
    if (!surface)
        return kKvNullPointer;
    cachedBSplineCurve = held;
    cachedBSplineSurface = made;
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                               double halfTolerance, double tolerance, bool noClamp, bool& found,
                                               KvgVector2d& out, bool noRefine) const {
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSurfOfExtrusion::IsLocalSingular(const KvgVector2d&, double, bool&, bool& found) const {
    // The direction argument is left unwritten, so a caller may read it just when found is true.
    found = false;
    return kKvOk;
}

// ---- Boxes and curves ----------------------------------------------------------------------------------------------

KvStatus KvgSurfOfExtrusion::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvNullPointer;
    const KvgInterval u = box.GetURange();
    KvgOrientedBox curveBox;
    KvStatus status = basis->GetOrientedBox(&u, curveBox);
    if (status != kKvOk)
        return status;
    KvgOrientedBox result;
    // Sweeping along a line turns nothing, so the axes of the curve's box serve the surface too
    // and the intervals alone have to grow.
    status = result.SetAxes(curveBox.axes[0], curveBox.axes[1], curveBox.axes[2]);
    if (status != kKvOk)
        return status;
    for (int k = 0; k < 3; ++k) {
        // d is the share of D along this axis, and the v range moves the interval by a to b. With
        // d = -0.5, v from 0 to 10 and a curve interval of 1 to 3, a is 0 and b is -5, giving -4
        // to 3. Taking min and max covers a negative d and negative heights.
        const double d = direction.Dot(curveBox.axes[k]);
        const double a = box.vMin * d;
        const double b = box.vMax * d;
        result.intervals[k] =
            KvgInterval(curveBox.intervals[k].min + std::min(a, b), curveBox.intervals[k].max + std::max(a, b));
    }
    // The argument is written once everything has succeeded, so it keeps its old content on
    // failure.
    out.Assign(result);
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    vStraight = true;
    uStraight = false;
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvOk;
    // B-spline curves are excluded before ScalesParameterWithSize is asked, so for them that
    // answer never counts as straightness.
    uStraight = basis->IsKindOf(kLineClassId) ||
                (!basis->IsKindOf(KvgBSplineCurve::kClassId) && basis->ScalesParameterWithSize());
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvNullPointer;
    // With uDirection set, value is a fixed u and the result is the ruling through B(value).
    // Otherwise value is a fixed v and the result is the whole basis curve moved by value * D.
    if (uDirection) {
        KvgVector3d c;
        const KvStatus status = basis->Evaluate(value, kDefaultTolerance, false, c);
        if (status != kKvOk)
            return status;
        KvgLine* line = nullptr;
        const KvStatus made = KvgLine::Create(c, direction, &line);
        *curve = line;
        return made;
    }
    KvgCurve* moved = nullptr;
    // The move is applied to a clone because the basis curve may be shared with other surfaces.
    // Until it is handed out, the clone belongs to this method and must be deleted on failure.
    KvStatus status = basis->Clone(&moved);
    if (status != kKvOk)
        return status;
    if (!moved)
        return kKvNullPointer;
    KvgTransform shift;
    status = shift.Translate(value * direction);
    if (status == kKvOk)
        status = moved->Transform(shift, nullptr);
    if (status != kKvOk) {
        delete moved;
        return status;
    }
    *curve = moved;
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                   KvgBSplineSurface** out, double& deviation) const {
    *out = nullptr;
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvOk;
    const KvgInterval u = box.GetURange();
    KvgCurve* curve = nullptr;
    double curveDeviation = 0.0;
    KvStatus status = basis->ConvertToBSpline(&u, options, nullptr, &curve, &curveDeviation);
    KvHandleT<KvgCurve> held(curve);
    if (status != kKvOk)
        return status;
    // The kind is checked because the cast below is static, and the options leave open what the
    // conversion returns.
    if (!curve || !curve->IsKindOf(KvgBSplineCurve::kClassId))
        return kKvNullPointer;
    const double along[3] = {direction.x, direction.y, direction.z};
    const double v[2] = {box.vMin, box.vMax};
    status = CreateExtrusionBSplineSurface(*static_cast<const KvgBSplineCurve*>(curve), along, v, out);
    if (status != kKvOk)
        return status;
    // The sweep along a straight line adds no error of its own to the report: the deviation is
    // that of the curve conversion. It is not written when the method fails.
    deviation = curveDeviation;
    return kKvOk;
}

// ---- Changes of size, range and form -------------------------------------------------------------------------------

KvStatus KvgSurfOfExtrusion::ScaleSize(double factor) {
    if (factor == 1.0)
        return kKvOk;
    if (basisCurve.object) {
        // Other surfaces may hold the same curve, so it is made unique before the scaling;
        // otherwise they would change size as well.
        auto* basis = static_cast<KvgCurve*>(basisCurve.MakeUnique());
        if (!basis)
            return kKvNullPointer;
        const KvgVector3d scale{factor, factor, factor};
        KvStatus status = basis->Transform(KvgTransform(), &scale);
        if (status != kKvOk)
            return status;
        if (!basis->IsKindOf(KvgBSplineCurve::kClassId)) {
            KvgCurve* unit = nullptr;
            bool scaled = false;
            double f = 1.0;
            status = basis->CloneWithUnitScale(&unit, scaled, f);
            if (status != kKvOk)
                return status;
            // A null unit together with OK means that the transformed curve stays. Once the handle
            // is replaced, basis may point to a released curve and must not be used again.
            if (unit)
                basisCurve = KvgGeometryHandle{KvHandleT<KvgGeometry>(unit), false};
        }
    }
    // Own v is a length along D: its offset scales with the surface, as the plane's and the cylinder's do.
    if (KvgParam1d* v = GetParam2d().GetVParam(true))
        v->SetCoefficients(v->GetA(), v->GetB() * factor);
    ReleaseCaches();
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::OnRangeChanged(const KvgArrayOfBox2d& boxes) {
    // One basis curve has one u range, so a domain split into several boxes, or an empty one,
    // cannot be expressed and is refused.
    if (boxes.GetCount() != 1)
        return kKvSevere;
    auto* basis = static_cast<KvgCurve*>(basisCurve.MakeUnique());
    if (!basis)
        return kKvNullPointer;
    const KvStatus status = basis->RestrictRange(boxes[0].GetURange());
    if (status != kKvOk)
        return status;
    ReleaseCaches();
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    canExtend = false;
    auto* basis = GetBasisCurve();
    if (!basis)
        return kKvNullPointer;
    KvgInterval range;
    // canExtend tells whether a lengthened curve was put in place, so it stays false here although
    // the status is OK: the curve already spans the box.
    if (basis->GetRange(range) == kKvOk && !range.IsEmpty() && range.min <= box.uMin && box.uMax <= range.max) {
        ReleaseCaches();
        return kKvOk;
    }
    const KvgInterval wanted(box.uMin, box.uMax);
    if (basis->IsPeriodic(nullptr)) {
        auto* unique = static_cast<KvgCurve*>(basisCurve.MakeUnique());
        if (!unique)
            return kKvNullPointer;
        const KvStatus status = unique->RestrictRange(wanted);
        // The restricted curve no longer has the projected shape that was cached for the old one.
        cachedPlanarCurve = nullptr;
        return status;
    }
    KvgCurve* copy = nullptr;
    // The extension is tried on a clone, so a failing ExtendRange leaves the surface with its old
    // curve and its valid caches.
    KvStatus status = basis->Clone(&copy);
    KvHandleT<KvgCurve> held(copy);
    if (status != kKvOk)
        return status;
    if (!copy)
        return kKvNullPointer;
    const std::uint16_t extendInfo = GetExtendInfo();
    status = copy->ExtendRange(wanted, &extendInfo);
    if (status != kKvOk)
        return status;
    basisCurve = KvgGeometryHandle{KvHandleT<KvgGeometry>(copy), false};
    ReleaseCaches();
    canExtend = true;
    return kKvOk;
}

KvStatus KvgSurfOfExtrusion::ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) {
    const KvgCurve* basis = GetBasisCurve();
    if (!basis)
        return kKvOk;
    const std::uint32_t id = basis->GetClassId();
    // The table is indexed from class id 14001, so id 14305 reads entry 304. The lower bound is
    // tested before the subtraction, because the ids are unsigned and a smaller one would wrap
    // round to a huge index.
    if (options.acceptedCurveClasses && id >= 14001 && id - 14001 < options.acceptedCurveClasses->GetCount() &&
        (*options.acceptedCurveClasses)[int(id - 14001)] != 0) {
        deviation = 0.0;
        return kKvOk;
    }
    KvgArrayOfBox2d boxes;
    KvStatus status = SplitDomain(boxes);
    if (status != kKvOk)
        return status;
    KvgInterval covered;
    // The converted curve has to serve each box of a split domain, so their u ranges are joined
    // into one interval.
    for (const KvgBox2d& b : boxes)
        (void)covered.Add(b.GetURange()); // an empty interval adds nothing
    KvgCurve* replacement = nullptr;
    status = basis->ConvertToBSpline(&covered, options, nullptr, &replacement, &deviation);
    KvHandleT<KvgCurve> held(replacement);
    if (status != kKvOk)
        return status;
    if (!replacement)
        return kKvNullPointer;
    basisCurve = KvgGeometryHandle{KvHandleT<KvgGeometry>(replacement), false};
    ReleaseCaches();
    const KvgParam1d* u = GetParam2d().GetUParam(true);
    const KvgParam1d* v = GetParam2d().GetVParam(true);
    // A mapping that is not periodic goes on fitting the replacement, since the conversion runs
    // over the covered own range. A periodic one is looked at further below.
    if (!u || !v || !u->IsKindOf(kPeriodicParamClassId))
        return kKvOk;
    const auto& periodic = static_cast<const KvgPeriodicParam1d&>(*u);
    double period = 0.0;
    status = periodic.GetPeriod(period);
    if (status != kKvOk)
        return status;
    // The copy is made before SetParams, so the arguments do not refer to the mappings that the
    // call is replacing.
    const KvgParam1d vCopy(*v);
    // A curve that covers a full period, to within 1e-12, keeps its periodic mapping. A shorter
    // one gets a plain mapping with A = 1 and B = 0, so that a parameter is no longer wrapped to a
    // place where the new curve does not reach.
    if (covered.max - covered.min >= period - 1e-12) {
        const KvgPeriodicParam1d same(periodic);
        // SetParams takes the mappings in user order, so with U and V swapped the one for own v
        // goes first.
        return IsUVSwapped() ? GetParam2d().SetParams(vCopy, same) : GetParam2d().SetParams(same, vCopy);
    }
    KvgParam1d plain(covered, 1.0, 0.0);
    status = plain.SetInterval(periodic.GetInterval());
    if (status != kKvOk)
        return status;
    return IsUVSwapped() ? GetParam2d().SetParams(vCopy, plain) : GetParam2d().SetParams(plain, vCopy);
}
