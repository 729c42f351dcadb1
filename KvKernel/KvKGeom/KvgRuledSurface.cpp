/*
 * Evaluates points, derivatives and normals directly from the two boundary curves, blending them
 * linearly in u at a common v. Projection and boxes instead use a cached B-spline surface that
 * BuildApproximation makes through ConvertLocalToBSpline when the cache is empty; projection then
 * refines each hit on the surface itself. The cached forms are tested for presence and not for
 * age, so whatever replaces a curve must also call ReleaseCaches. Scaling and extension work on
 * clones of the curves and swap them in once both are ready, because copies of the surface share
 * the curve objects.
 */
#include "KvKernel/KvKGeom/KvgRuledSurface.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCurveNodeList.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// The tolerance of the approximation that inversion and boxes build on first need.
constexpr double kApproximationTolerance = 0.001;

// The cast is unchecked, so the handle must hold a curve or nothing; an empty handle gives null,
// which the callers use as their test for a missing curve.
const KvgCurve* AsCurve(const KvgGeometryHandle& handle) {
    return static_cast<const KvgCurve*>(handle.object.Get());
}

KvgBSplineOptions CubicOptions(double tolerance) {
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = tolerance;
    options.factor = 1.0;
    return options;
}

// The curve's B-spline form over [v0, v1] for the ruled approximation: a rational form is replaced by the
// adaptive sampler's non-rational fit, and a form that collapses to a point by the point curve over [v0, v1]
// (the sampler has no tangent to follow there).
KvStatus NonRationalForm(const KvgCurve& curve, double v0, double v1, const KvgBSplineOptions& options,
                         KvHandleT<KvgBSplineCurve>& out, double& deviation) {
    out = nullptr;
    deviation = 0.0;
    const KvgInterval interval(v0, v1);
    KvgCurve* converted = nullptr;
    KvStatus status = curve.ConvertToBSpline(&interval, options, nullptr, &converted, &deviation);
    // The handle is made before the status is looked at, so an object returned together with a
    // failure is still released. The same pattern recurs below wherever a raw pointer comes back.
    KvHandleT<KvgCurve> held(converted);
    if (status != kKvOk)
        return status;
    if (!converted || !converted->IsKindOf(KvgBSplineCurve::kClassId))
        return kKvNullPointer;
    auto* bspline = static_cast<KvgBSplineCurve*>(converted);
    // A polynomial form is used as it is, with the deviation the conversion reported. Rational
    // forms cannot pass, because ConvertLocalToBSpline builds its surface without weights and
    // would lose them.
    if (!bspline->IsRational()) {
        out = bspline;
        return kKvOk;
    }
    if (bspline->IsDegenerate()) {
        KvgArrayOfVector3d poles;
        status = bspline->GetPoles(poles);
        if (status != kKvOk)
            return status;
        KvgBSplineCurve* point = nullptr;
        // One pole is enough to describe a collapsed curve. The point curve then gets the interval
        // as its range, so that it can be paired with the other curve over the same v.
        status = CreateBSplinePoint(poles[0], 3, &point);
        KvHandleT<KvgBSplineCurve> made(point);
        if (status != kKvOk)
            return status;
        if (!point)
            return kKvNullPointer;
        status = point->Reparameterize(interval);
        if (status != kKvOk)
            return status;
        out = point;
        return kKvOk;
    }
    const double range[2] = {v0, v1};
    KvgBSplineCurve* fitted = nullptr;
    CCurveNode* head = nullptr;
    // The sampler follows the original curve and not its rational form. The node list is a
    // by-product that is not needed here, so it is freed before the status test and thus on the
    // failing paths too.
    status = BuildCurveNodeList(curve, range, &options.tolerance, false, &fitted, &head);
    FreeCurveNodeList(head);
    KvHandleT<KvgBSplineCurve> made(fitted);
    if (status != kKvOk)
        return status;
    if (!fitted)
        return kKvNullPointer;
    // The fit is taken to be as far off as its tolerance allows, unless the conversion already
    // reported more: a reported 0.0002 with a tolerance of 0.001 gives 0.001.
    deviation = std::max(deviation, options.tolerance);
    out = fitted;
    return kKvOk;
}

// A clone of the curve of the handle into a new handle: 200 when nothing was made.
KvStatus CloneCurve(const KvgGeometryHandle& handle, KvHandleT<KvgCurve>& out) {
    KvgCurve* copy = nullptr;
    // The curve is dereferenced without a test, so callers check that both handles are filled
    // first, as ScaleSize and CanExtendDomain do.
    const KvStatus status = AsCurve(handle)->Clone(&copy);
    out = copy;
    if (status != kKvOk)
        return status;
    return copy ? kKvOk : kKvNullPointer;
}

// A clone that fails counts as a missing cache and not as an error, since the copy constructor
// that uses this has no status to return. The copy then builds its approximation again when it
// needs one.
template <class T> KvHandleT<T> CloneOrNull(const KvHandleT<T>& source) {
    if (!source)
        return nullptr;
    T* copy = nullptr;
    if (source->Clone(&copy) != kKvOk)
        return nullptr;
    return KvHandleT<T>(copy);
}
} // namespace

KvgRuledSurface::KvgRuledSurface() = default;

bool KvgRuledSurface::HasCurves() const {
    return AsCurve(firstCurve) && AsCurve(secondCurve);
}

// Both surfaces refer to the same curve objects afterwards, so a curve must never be edited in
// place through one of them; the caches are cloned and belong to each surface alone.
KvgRuledSurface::KvgRuledSurface(const KvgRuledSurface& other)
    : KvgSurface(other), firstCurve{other.firstCurve.object, true}, secondCurve{other.secondCurve.object, true},
      flag(other.flag), approximation(CloneOrNull(other.approximation)),
      firstCurveBSpline(CloneOrNull(other.firstCurveBSpline)),
      secondCurveBSpline(CloneOrNull(other.secondCurveBSpline)), approximationTolerance(other.approximationTolerance) {}

KvgRuledSurface::~KvgRuledSurface() = default;

KvStatus KvgRuledSurface::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // The pointers are appended without a null test and without a reference of their own, so the
    // array can contain null and is usable only while the curves live.
    referenced.Append(firstCurve.object.Get());
    referenced.Append(secondCurve.object.Get());
    return kKvOk;
}

KvStatus KvgRuledSurface::Clone(KvgSurface** out) const {
    *out = nullptr;
    *out = new KvgRuledSurface(*this);
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgRuledSurface::UsesNumericProjection() const {
    return true;
}

// ---- Evaluation ----------------------------------------------------------------------------------------------------

KvStatus KvgRuledSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                        KvgVector3d& point) const {
    if (!HasCurves())
        return kKvNullPointer;
    KvgVector3d c1, c2;
    KvStatus status = AsCurve(firstCurve)->EvaluateDerivatives(own.y, 0, tolerance, extrapolate, &c1, false, 0);
    if (status == kKvOk)
        status = AsCurve(secondCurve)->EvaluateDerivatives(own.y, 0, tolerance, extrapolate, &c2, false, 0);
    if (status != kKvOk)
        return status;
    // own.x is u and own.y is v. With C1 = (0, 0, 0), C2 = (4, 0, 0) and u = 0.25 the point is (1,
    // 0, 0). u is not limited to 0..1 here; a value outside continues along the straight ruling.
    point = own.x * c2 + (1.0 - own.x) * c1;
    return kKvOk;
}

KvStatus KvgRuledSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                   const KvgLocalEvaluation& how, double tolerance,
                                                   KvgVector3d* derivatives) const {
    const bool extrapolate = how.extrapolate;
    if (!HasCurves())
        return kKvNullPointer;
    // Negative orders are refused before the array is touched, because the row length and the
    // number of entries to clear are computed from them.
    if (orderU < 0 || orderV < 0)
        return kKvInvalidInput;
    // The derivative of order i in u and j in v sits at derivatives[i * row + j], and the caller's
    // array must hold (orderU + 1) * (orderV + 1) vectors. For orderU = 1 and orderV = 2 the row
    // is 3: S, Sv, Svv at 0 to 2 and Su, Suv, Suvv at 3 to 5.
    const int row = orderV + 1;
    for (int i = 0; i < (orderU + 1) * row; ++i)
        derivatives[i] = KvgVector3d{};
    // S is linear in u; no entry of order 2 or more in u and none above 3 in v is written.
    const int nv = std::min(orderV, 3);
    KvgVector3d c1[4], c2[4];
    KvStatus status = AsCurve(firstCurve)->EvaluateDerivatives(own.y, nv, tolerance, extrapolate, c1, false, 0);
    if (status == kKvOk)
        status = AsCurve(secondCurve)->EvaluateDerivatives(own.y, nv, tolerance, extrapolate, c2, false, 0);
    if (status != kKvOk)
        return status;
    const double u = own.x;
    for (int j = 0; j <= nv; ++j)
        derivatives[j] = u * c2[j] + (1.0 - u) * c1[j];
    // Differentiating the blend once in u leaves the difference of the curves' derivatives, which
    // no longer depends on u. A second differentiation gives zero, which the clearing loop has
    // already stored.
    if (orderU >= 1)
        for (int j = 0; j <= nv; ++j)
            derivatives[row + j] = c2[j] - c1[j];
    return kKvOk;
}

KvStatus KvgRuledSurface::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                              KvgVector3d& normal) const {
    const bool extrapolate = how.extrapolate;
    if (!HasCurves())
        return kKvNullPointer;
    const KvgCurve* curve1 = AsCurve(firstCurve);
    KvgVector3d c1[2], c2[2];
    KvStatus status = curve1->EvaluateDerivatives(own.y, 1, tolerance, extrapolate, c1, false, 0);
    if (status == kKvOk)
        status = AsCurve(secondCurve)->EvaluateDerivatives(own.y, 1, tolerance, extrapolate, c2, false, 0);
    if (status != kKvOk)
        return status;
    const KvgVector3d su = c2[0] - c1[0];
    KvgVector3d a, b;
    // The test is on the squared length, so the curves count as meeting when they are closer than
    // 1e-12.
    if (su.Dot(su) < 1e-24) {
        // The curves meet at this v: the limit of Su x Sv there is along C1' x C2', its sign that of the side the
        // limit comes from (from above, unless v is the upper end of the first curve's range).
        if (!NormalizeVector3d(c1[1], a, nullptr, 1e-24) || !NormalizeVector3d(c2[1], b, nullptr, 1e-24) ||
            !NormalizeVector3d(a.Cross(b), normal, nullptr, 1e-24))
            return kKvSevere;
        // Near a meeting at v0, Su is about (v - v0)(C2' - C1') and Sv is (1 - u)C1' + uC2', so
        // their cross product is about -(v - v0) C1' x C2' for any u. Coming from above gives the
        // minus sign, coming from below the plus sign. A range that cannot be read is treated as
        // not being at the upper end.
        KvgInterval range;
        const bool atUpperEnd = curve1->GetRange(range) == kKvOk && IsNearlyEqual(own.y, range.max);
        if (!atUpperEnd)
            normal = -normal;
        return kKvOk;
    }
    const KvgVector3d sv = own.x * c2[1] + (1.0 - own.x) * c1[1];
    // Both vectors are brought to unit length before the cross product, so the last test depends
    // on the angle between them and not on how fast the curves are parameterized. Parallel
    // directions have no normal and end in the error.
    if (!NormalizeVector3d(su, a, nullptr, 1e-24) || !NormalizeVector3d(sv, b, nullptr, 1e-24) ||
        !NormalizeVector3d(a.Cross(b), normal, nullptr, 1e-24))
        return kKvSevere;
    return kKvOk;
}

// ---- Approximation -------------------------------------------------------------------------------------------------

void KvgRuledSurface::ReleaseCaches() const {
    // Callable from const methods because the fields are mutable. The tolerance is reset with the
    // surface it describes, since GetLocalOrientedBox widens its box by it.
    approximation = nullptr;
    firstCurveBSpline = nullptr;
    secondCurveBSpline = nullptr;
    approximationTolerance = 0.0;
}

KvStatus KvgRuledSurface::BuildApproximation(const KvgBox2d* box, double tolerance) const {
    const KvgCurve* curve1 = AsCurve(firstCurve);
    const KvgCurve* curve2 = AsCurve(secondCurve);
    if (!curve1 || !curve2)
        return kKvNullPointer;
    const KvgBSplineOptions options = CubicOptions(tolerance);
    KvgCurve* b1 = nullptr;
    KvgCurve* b2 = nullptr;
    // The null interval asks for each curve without a restriction to a part, whereas the surface
    // below is converted over the box. These two forms are therefore kept for the cache and are
    // not the ones the surface is made from.
    KvStatus status = curve1->ConvertToBSpline(nullptr, options, nullptr, &b1, nullptr);
    KvHandleT<KvgCurve> held1(b1);
    if (status == kKvOk)
        status = curve2->ConvertToBSpline(nullptr, options, nullptr, &b2, nullptr);
    KvHandleT<KvgCurve> held2(b2);
    if (status != kKvOk)
        return status;
    if (!b1 || !b2)
        return kKvNullPointer;
    KvgBox2d over;
    if (box) {
        over = *box;
    } else {
        // Without a box, u covers the union of the pieces of the domain: pieces 0..0.5 and 0.5..1
        // give 0..1. The v limits of the pieces are not used; they come from the first curve's
        // B-spline form.
        KvgArrayOfBox2d boxes;
        status = SplitBox(GetParam2d().GetDomain(), boxes, true);
        if (status != kKvOk)
            return status;
        if (boxes.IsEmpty())
            return kKvSevere;
        over = boxes[0];
        for (const KvgBox2d& b : boxes) {
            over.uMin = std::min(over.uMin, b.uMin);
            over.uMax = std::max(over.uMax, b.uMax);
        }
        KvgInterval range;
        status = b1->GetRange(range);
        if (status != kKvOk)
            return status;
        over.vMin = range.min;
        over.vMax = range.max;
    }
    KvgBSplineSurface* surface = nullptr;
    double achieved = 0.0;
    status = ConvertLocalToBSpline(over, options, &surface, achieved);
    if (status != kKvOk)
        return status;
    if (!surface)
        return kKvNullPointer;
    // The fields are assigned after the last step that can fail, so an unsuccessful rebuild leaves
    // the earlier approximation and its tolerance in place.
    approximation = surface;
    firstCurveBSpline = held1;
    secondCurveBSpline = held2;
    approximationTolerance = achieved;
    return kKvOk;
}

KvStatus KvgRuledSurface::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                KvgBSplineSurface** out, double& deviation) const {
    *out = nullptr;
    const KvgCurve* curve1 = AsCurve(firstCurve);
    const KvgCurve* curve2 = AsCurve(secondCurve);
    if (!curve1 || !curve2)
        return kKvNullPointer;
    KvHandleT<KvgBSplineCurve> b1, b2;
    double d1 = 0.0, d2 = 0.0;
    // Both curves are converted over the same v range, which is what allows a pole of one to be
    // paired with the pole of the same index of the other.
    KvStatus status = NonRationalForm(*curve1, box.vMin, box.vMax, options, b1, d1);
    if (status == kKvOk)
        status = NonRationalForm(*curve2, box.vMin, box.vMax, options, b2, d2);
    if (status != kKvOk)
        return status;
    // The surface has a single v basis, taken from the first curve, so the second must share its
    // degree, knots and multiplicities before the poles can be blended. The counts are compared
    // below, before the second array is indexed by the first one's size.
    status = b1->MakeCompatible(*b2);
    if (status != kKvOk)
        return status;
    KvgArrayOfVector3d poles1, poles2;
    KvgArrayOfDouble weights1, weights2, knots1, knots2;
    KvgArrayOfUInt mults1, mults2;
    unsigned int degree1 = 0, degree2 = 0, dimension = 0;
    bool periodic = false;
    status = b1->GetDefinition(poles1, weights1, knots1, mults1, degree1, dimension, periodic);
    if (status == kKvOk)
        status = b2->GetDefinition(poles2, weights2, knots2, mults2, degree2, dimension, periodic);
    if (status != kKvOk)
        return status;
    if (poles1.GetCount() != poles2.GetCount() || degree1 != degree2 || knots1.GetCount() != knots2.GetCount())
        return kKvSevere;
    const std::uint32_t n = poles1.GetCount();
    double u0 = 0.0, u1 = 1.0;
    // Limits within tolerance of 0 and 1 are replaced by exactly 0 and 1, so small rounding in the
    // box does not shift the edge rows off the curves.
    if (!IsNearlyEqual(box.uMin, 0.0) || !IsNearlyEqual(box.uMax, 1.0)) {
        u0 = box.uMin;
        u1 = box.uMax;
    }
    KvgArrayOfVector3d poles;
    poles.SetCapacity(2 * n);
    // The poles go in two rows of n, first the row at u0 and then the row at u1. Blending poles
    // equals blending curves because the basis is common: with P1 = (0, 0, 0), P2 = (4, 0, 0) and
    // a box of u 0.25..0.75 the two poles are (1, 0, 0) and (3, 0, 0).
    for (std::uint32_t i = 0; i < n; ++i)
        poles.Append(poles1[int(i)] + u0 * (poles2[int(i)] - poles1[int(i)]));
    for (std::uint32_t i = 0; i < n; ++i)
        poles.Append(poles1[int(i)] + u1 * (poles2[int(i)] - poles1[int(i)]));
    KvgArrayOfDouble uKnots;
    uKnots.Append(u0);
    uKnots.Append(u1);
    KvgArrayOfUInt uMults;
    // Degree 1 with both end knots doubled gives 4 - 1 - 1 = 2 poles in u, matching the two rows
    // above.
    uMults.Append(2u);
    uMults.Append(2u);
    const bool notPeriodic = false;
    KvgBSplineSurface* surface = nullptr;
    status = KvgBSplineSurface::Create(poles, nullptr, uKnots, knots1, uMults, mults1, 1, degree1, &notPeriodic,
                                       &notPeriodic, &surface);
    KvHandleT<KvgBSplineSurface> held(surface);
    if (status != kKvOk)
        return status;
    if (!surface)
        return kKvNullPointer;
    // Puts the result on the limits of the box, so its parameters are those of the ruled surface.
    // GetLocalParameters uses projected parameters as starting values and GetLocalOrientedBox
    // passes its box on unchanged, and both depend on this.
    status = surface->Reparameterize(KvgBox2d(u0, box.vMin, u1, box.vMax));
    if (status != kKvOk)
        return status;
    // The larger of the two is a bound for u in 0..1, where the error is at most (1 - u)d1 + u d2:
    // with 0.0004 and 0.001 at u = 0.5 that is 0.0007, below 0.001.
    deviation = std::max(d1, d2);
    *out = DetachForCaller(held);
    return kKvOk;
}

// ---- Inversion and boxes -------------------------------------------------------------------------------------------

KvStatus KvgRuledSurface::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local,
                                             double halfTolerance, double tolerance, bool noClamp,
                                             KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                             const double*) const {
    candidates.Reset();
    // Each cache is tested by itself, because a copied surface can have received some of them and
    // not others when a clone failed.
    if (!approximation || !firstCurveBSpline || !secondCurveBSpline) {
        const KvStatus status = BuildApproximation(nullptr, kApproximationTolerance);
        if (status != kKvOk)
            return status;
    }
    if (!approximation || !firstCurveBSpline || !secondCurveBSpline)
        return kKvNullPointer;
    KvgArrayOfSurfaceProjection records;
    KvStatus status =
        approximation->ProjectPointAll(local, nearestOnly, wantedDistance, halfTolerance, noClamp, records);
    if (status != kKvOk)
        return status;
    candidates.SetCapacity(records.GetCount());
    KvgArrayOfBox2d boxes;
    status = SplitDomain(boxes);
    if (status != kKvOk)
        return status;
    // The refinement takes one box as its limits, so a domain that splits into several pieces, or
    // none, is refused.
    if (boxes.GetCount() != 1)
        return kKvSevere;
    const KvgBox2d own = boxes[0];
    for (const KvgSurfaceProjection& record : records) {
        bool found = false;
        KvgVector2d refined;
        // The record's parameters belong to the approximation and serve as the start of a search
        // on the surface itself. A start that fails or finds nothing is passed over, so the method
        // can return success with an empty list; callers have to look at the count.
        status = GetLocalParameter(local, KvgVector2d{record.u, record.v}, own, halfTolerance, tolerance,
                                   nearestOnly || noClamp, found, refined, true);
        if (status != kKvOk || !found)
            continue;
        if (!noClamp)
            refined = own.ClampPoint(refined);
        candidates.Append(refined);
    }
    return kKvOk;
}

KvStatus KvgRuledSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    if (!approximation) {
        const KvStatus status = BuildApproximation(nullptr, kApproximationTolerance);
        if (status != kKvOk)
            return status;
    }
    if (!approximation)
        return kKvNullPointer;
    // The approximation's own parameters are this surface's; its box over the part asked, widened by the
    // deviation it was built with, holds the surface (the end rulings alone miss any bulge between them).
    KvgBox2d part = box;
    KvgBox2d domain;
    KvStatus status = approximation->GetDomain(domain);
    if (status != kKvOk)
        return status;
    // A box that does not overlap the domain falls back to the whole domain, which gives a box
    // that is too large instead of an empty one.
    if (part.Intersect(domain) != kKvOk || part.IsEmpty())
        part = domain;
    KvBoundingBox bounds;
    status = approximation->GetBoundingBox(part, bounds);
    if (status != kKvOk)
        return status;
    // The true surface can lie outside the approximation's box by the deviation, so both corners
    // move outwards by it: bounds of 0..10 with a deviation of 0.001 become -0.001..10.001 on each
    // axis.
    const double widen = approximationTolerance;
    KvgOrientedBox result;
    const KvgVector3d margin{widen, widen, widen};
    (void)result.AddPoint(bounds.min - margin); // adding a point cannot fail
    (void)result.AddPoint(bounds.max + margin); // adding a point cannot fail
    out.Assign(result);
    return kKvOk;
}

KvStatus KvgRuledSurface::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    *curve = nullptr;
    const KvgCurve* curve1 = AsCurve(firstCurve);
    const KvgCurve* curve2 = AsCurve(secondCurve);
    if (!curve1 || !curve2)
        return kKvSevere;
    if (uDirection) {
        // The curve at a fixed u comes from the approximation only when it is there; the generic iso curve
        // serves otherwise.
        if (!approximation)
            return kKvNullPointer;
        return approximation->GetIsoCurve(value, tolerance, true, curve);
    }
    // At a fixed v the curve is the ruling from C1(v) to C2(v), computed from the curves
    // themselves, so no approximation is needed for this direction.
    KvgVector3d p1, p2;
    KvStatus status = curve1->Evaluate(value, kDefaultTolerance, false, p1);
    if (status == kKvOk)
        status = curve2->Evaluate(value, kDefaultTolerance, false, p2);
    if (status != kKvOk)
        return status;
    const KvgVector3d d = p2 - p1;
    const double length = d.Length();
    const KvgInterval unit(0.0, 1.0);
    if (length > 1e-12) {
        KvgLine* line = nullptr;
        status = KvgLine::Create(p1, (1.0 / length) * d, &line);
        KvHandleT<KvgCurve> held(line);
        if (status != kKvOk)
            return status;
        if (!line)
            return kKvNullPointer;
        // The line has a unit direction and so runs by length. It is cut to 0..length and then
        // mapped to 0..1, which makes its parameter equal to u: for a ruling of length 5,
        // parameter 0.4 lies 2 units from the first curve.
        status = line->RestrictRange(KvgInterval(0.0, length));
        if (status == kKvOk)
            status = line->Reparameterize(unit);
        if (status != kKvOk)
            return status;
        *curve = DetachForCaller(held);
        return kKvOk;
    }
    // Where the curves meet, the ruling has no direction to build a line from, so a point curve
    // over the same 0..1 range stands in for it.
    KvgBSplineCurve* point = nullptr;
    status = CreateBSplinePoint(p1, 3, &point);
    KvHandleT<KvgCurve> held(point);
    if (status != kKvOk)
        return status;
    if (!point)
        return kKvNullPointer;
    status = point->Reparameterize(unit);
    if (status != kKvOk)
        return status;
    *curve = DetachForCaller(held);
    return kKvOk;
}

// ---- Changes of size and range -------------------------------------------------------------------------------------

KvStatus KvgRuledSurface::ScaleSize(double factor) {
    if (!AsCurve(firstCurve) || !AsCurve(secondCurve))
        return kKvNullPointer;
    // Both curves are scaled as clones and stored only after the loop, so a failure on the second
    // leaves the surface as it was, and other surfaces sharing the originals do not change.
    KvHandleT<KvgCurve> scaled[2];
    const KvgGeometryHandle* sources[2] = {&firstCurve, &secondCurve};
    const KvgVector3d scale{factor, factor, factor};
    for (int i = 0; i < 2; ++i) {
        KvStatus status = CloneCurve(*sources[i], scaled[i]);
        if (status == kKvOk)
            status = scaled[i]->Transform(KvgTransform(), &scale);
        if (status != kKvOk)
            return status;
        // Curves other than B-splines are replaced by a unit-scale clone when the call makes one;
        // without one the scaled clone is kept.
        if (!scaled[i]->IsKindOf(KvgBSplineCurve::kClassId)) {
            KvgCurve* unit = nullptr;
            bool changed = false;
            double f = 1.0;
            status = scaled[i]->CloneWithUnitScale(&unit, changed, f);
            if (status != kKvOk)
                return status;
            if (unit)
                scaled[i] = unit;
        }
    }
    ReleaseCaches();
    firstCurve = KvgGeometryHandle{scaled[0], false};
    secondCurve = KvgGeometryHandle{scaled[1], false};
    return kKvOk;
}

KvStatus KvgRuledSurface::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    // This does more than answer a question: although const, it can replace both curves by
    // extended ones through the mutable handles. The answer stays false on each path that fails.
    canExtend = false;
    if (!AsCurve(firstCurve) || !AsCurve(secondCurve))
        return kKvNullPointer;
    const std::uint16_t extendInfo = GetExtendInfo();
    KvgInterval range;
    // The v range alone is tested, and on the first curve alone; u needs no work because rulings
    // are straight. A range of 0..1 contains a box of v 0.2..0.8, but v -0.5..1 calls for
    // extension, as does a range that is empty or cannot be read.
    const bool inside = AsCurve(firstCurve)->GetRange(range) == kKvOk && !range.IsEmpty() && range.min <= box.vMin &&
                        box.vMax <= range.max;
    if (!inside) {
        KvHandleT<KvgCurve> extended[2];
        const KvgGeometryHandle* sources[2] = {&firstCurve, &secondCurve};
        for (int i = 0; i < 2; ++i) {
            KvStatus status = CloneCurve(*sources[i], extended[i]);
            if (status == kKvOk)
                status = extended[i]->ExtendRange(KvgInterval(box.vMin, box.vMax), &extendInfo);
            if (status != kKvOk)
                return status;
        }
        // Reached once both clones are extended, so the surface never ends up with one extended
        // curve and one that is not.
        firstCurve = KvgGeometryHandle{extended[0], false};
        secondCurve = KvgGeometryHandle{extended[1], false};
    }
    // The caches go even when the curves were already long enough, so the next projection or box
    // after a successful call builds the approximation anew.
    ReleaseCaches();
    canExtend = true;
    return kKvOk;
}
