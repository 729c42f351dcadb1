/*
 * Evaluates and inverts a surface made by turning, at each v, the point of the origin curve about
 * an axis through the point of the centre curve by the angle u. EvaluateFrames delivers origin,
 * centre and tangent with their v derivatives, and points, derivatives and normals are built from
 * these. Inversion goes the other way: the foot on the centre curve gives v, the position within
 * the section gives u, and the general surface inversion takes over where that is not exact
 * enough. The box and the extension of the domain work on copies of the curves, as the curves may
 * be shared.
 */
#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

double Dot(const KvgVector3d& a, const KvgVector3d& b) {
    return a.Dot(b);
}
KvgVector3d Cross(const KvgVector3d& a, const KvgVector3d& b) {
    return a.Cross(b);
}
double Length(const KvgVector3d& a) {
    return a.Length();
}

// The curve itself when it is a B-spline, else its B-spline form with the deviation reached.
KvStatus AsBSpline(const KvgCurve& curve, KvHandleT<KvgCurve>& out, double& deviation) {
    deviation = 0.0;
    if (curve.IsKindOf(KvgBSplineCurve::kClassId)) {
        // A copy even though the class already fits, because the box computation may change the
        // curves it gets in MakeCompatible.
        KvgCurve* copy = nullptr;
        const KvStatus status = curve.Clone(&copy);
        out = copy;
        return status;
    }
    KvgBSplineOptions options;
    options.tolerance = 1e-6;
    KvgCurve* made = nullptr;
    const KvStatus status = curve.ConvertToBSpline(nullptr, options, nullptr, &made, &deviation);
    // The handle takes the object before the status is tested, so a curve left by a failed
    // conversion is released too.
    out = made;
    if (status != kKvOk)
        return status;
    // The caller casts the result to KvgBSplineCurve unchecked, so any other class has to be
    // refused here.
    if (!made || !made->IsKindOf(KvgBSplineCurve::kClassId))
        return kKvSevere;
    return kKvOk;
}

} // namespace

KvgBlendProeNeu::KvgBlendProeNeu() = default;

// A copy refers to the same three curves and marks them shared. Extending one of the surfaces
// later puts new curves in its slots, so the other keeps its shape.
KvgBlendProeNeu::KvgBlendProeNeu(const KvgBlendProeNeu& other)
    : KvgSurface(other), originCurve{other.originCurve.object, true}, centreCurve{other.centreCurve.object, true},
      tangentCurve{other.tangentCurve.object, true} {}

KvgBlendProeNeu::~KvgBlendProeNeu() = default;

// Null for an empty slot. The cast is unchecked here and in the two getters below, so the slots
// must hold curves only.
const KvgCurve* KvgBlendProeNeu::GetOriginCurve() const {
    return static_cast<const KvgCurve*>(originCurve.object.Get());
}
const KvgCurve* KvgBlendProeNeu::GetCentreCurve() const {
    return static_cast<const KvgCurve*>(centreCurve.object.Get());
}
const KvgCurve* KvgBlendProeNeu::GetTangentCurve() const {
    return static_cast<const KvgCurve*>(tangentCurve.object.Get());
}

KvStatus KvgBlendProeNeu::CollectReferencedGeometry(KvgArrayOfPointer& objects) const {
    objects.Append(originCurve.object.Get());
    objects.Append(centreCurve.object.Get());
    objects.Append(tangentCurve.object.Get());
    return kKvOk;
}

KvStatus KvgBlendProeNeu::Clone(KvgSurface** out) const {
    *out = new KvgBlendProeNeu(*this);
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgBlendProeNeu::UsesNumericProjection() const {
    return true;
}

// The output arrays have three places each, so order is at most 2. The tangent curve is optional,
// the two others are not. With a tangent curve its values are used as they come, without
// normalising; without one the tangent is the unit derivative of the centre curve.
KvStatus KvgBlendProeNeu::EvaluateFrames(double v, int order, double tolerance, bool extrapolate, KvgVector3d origin[3],
                                         KvgVector3d centre[3], KvgVector3d tangent[3]) const {
    const KvgCurve* o = GetOriginCurve();
    const KvgCurve* c = GetCentreCurve();
    if (!o || !c)
        return kKvNullPointer;
    const KvgCurve* t = GetTangentCurve();
    KvStatus status = o->EvaluateDerivatives(v, order, tolerance, extrapolate, origin, false, 0);
    if (status != kKvOk)
        return status;
    if (t) {
        status = c->EvaluateDerivatives(v, order, tolerance, extrapolate, centre, false, 0);
        if (status == kKvOk)
            status = t->EvaluateDerivatives(v, order, tolerance, extrapolate, tangent, false, 0);
        return status;
    }
    KvgVector3d d[4];
    // One order more than asked for, since the tangent is itself a first derivative: its second
    // derivative needs the third derivative of the centre curve, which fills d up to entry 3.
    status = c->EvaluateDerivatives(v, order + 1, tolerance, extrapolate, d, false, 0);
    if (status != kKvOk)
        return status;
    for (int k = 0; k <= order; ++k)
        centre[k] = d[k];
    // A centre curve that stands still has no direction to normalise. With a tangent this close to
    // null the sine term of the point all but vanishes.
    if (Length(d[1]) <= 1e-12) {
        // The point takes the tangent as it is; its derivatives cannot be formed.
        tangent[0] = d[1];
        return order == 0 ? kKvOk : kKvSevere;
    }
    NormalizeVector3d(d[1], tangent[0], nullptr, 1e-24);
    if (order >= 1)
        ComputeUnitVectorDerivative(d[1], tangent[1], d[2]);
    if (order >= 2)
        ComputeUnitVectorSecondDerivative(d[1], tangent[2], d[2], d[3]);
    return kKvOk;
}

KvStatus KvgBlendProeNeu::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                        KvgVector3d& point) const {
    KvgVector3d o[3], c[3], t[3];
    const KvStatus status = EvaluateFrames(own.y, 0, tolerance, extrapolate, o, c, t);
    if (status != kKvOk)
        return status;
    const KvgVector3d w = o[0] - c[0];
    // With centre (0, 0, 0), origin (2, 0, 0) and tangent (0, 0, 1), w is (2, 0, 0) and T x w is
    // (0, 2, 0), so u = 0 gives the origin curve's point and u = pi / 2 gives (0, 2, 0). The
    // section is a circle when the tangent has length 1 and is perpendicular to w.
    point = c[0] + std::cos(own.x) * w + std::sin(own.x) * Cross(t[0], w);
    return kKvOk;
}

KvStatus KvgBlendProeNeu::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                   const KvgLocalEvaluation& how, double tolerance,
                                                   KvgVector3d* derivatives) const {
    const bool extrapolate = how.extrapolate;
    // Only square requests of order 0, 1 or 2 are served, as the frames stop at the second
    // derivative.
    if (orderU != orderV || orderU < 0 || orderU > 2)
        return kKvInvalidInput;
    const int n = orderU;
    // Cleared before the curves are evaluated, so a failure there leaves zeros and not old values.
    for (int k = 0; k < (n + 1) * (n + 1); ++k)
        ZeroVector3d(derivatives[k]);
    KvgVector3d o[3], c[3], t[3];
    const KvStatus status = EvaluateFrames(own.y, n, tolerance, extrapolate, o, c, t);
    if (status != kKvOk)
        return status;
    KvgVector3d w[3], x[3];
    // w and x = T x w carry all of the dependence on v. Their derivatives follow from the product
    // rule, hence the factor 2 on the mixed term of the second one.
    for (int k = 0; k <= n; ++k)
        w[k] = o[k] - c[k];
    x[0] = Cross(t[0], w[0]);
    if (n >= 1)
        x[1] = Cross(t[1], w[0]) + Cross(t[0], w[1]);
    if (n >= 2)
        x[2] = Cross(t[2], w[0]) + 2.0 * Cross(t[1], w[1]) + Cross(t[0], w[2]);
    // d^i/du^i of (cos u, sin u).
    const double cu = std::cos(own.x), su = std::sin(own.x);
    const double cosD[3] = {cu, -su, -cu};
    const double sinD[3] = {su, cu, -su};
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // Each term is a function of u times a function of v, so a mixed derivative needs no
            // further sum. The centre does not depend on u and enters only in the row i = 0. For n
            // = 2 the derivative once in u and once in v is entry 1 * 3 + 1 = 4.
            KvgVector3d e = cosD[i] * w[j] + sinD[i] * x[j];
            if (i == 0)
                e = e + c[j];
            derivatives[i * (n + 1) + j] = e;
        }
    return kKvOk;
}

KvStatus KvgBlendProeNeu::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                              KvgVector3d& normal) const {
    const bool extrapolate = how.extrapolate;
    KvgVector3d d[4];
    KvStatus status = EvaluateLocalDerivatives(own, 1, 1, how.SkippingMixed(false), tolerance, d);
    if (status != kKvOk)
        return status;
    // Su x Sv, as every surface orients its normal and as the degenerate case below does.
    const KvgVector3d n = Cross(d[2], d[1]);
    // Where the two derivatives are parallel or one vanishes, their product gives no usable
    // direction, and the normal is taken from the section alone.
    if (Length(n) > 1e-10 && NormalizeVector3d(n, normal, nullptr, 1e-24))
        return kKvOk;
    KvgVector3d o[3], c[3], t[3];
    status = EvaluateFrames(own.y, 0, tolerance, extrapolate, o, c, t);
    if (status != kKvOk)
        return status;
    // Without a tangent there is no section plane to take the normal from.
    if (Dot(t[0], t[0]) == 0.0)
        return kKvSevere;
    const KvgVector3d w = o[0] - c[0];
    const KvgVector3d x = Cross(t[0], w);
    const double cu = std::cos(own.x), su = std::sin(own.x);
    // The section's derivative along u; its product with the tangent points along the radius. For
    // w = (2, 0, 0), T = (0, 0, 1) and u = 0 it is (0, 2, 0), and the product is (2, 0, 0).
    const KvgVector3d su_ = -su * w + cu * x;
    if (!NormalizeVector3d(Cross(su_, t[0]), normal, nullptr, 1e-24))
        return kKvSevere;
    // Turned to point away from the centre curve, whatever the sign of the product.
    if (Dot(normal, cu * w + su * x) < 0.0)
        normal = -normal;
    return kKvOk;
}

// Newton's method on f(v) = (point - c(v)) . T(v), which is zero where the point lies in the
// section plane at v. For c = (0, 0, v), a point at height 5 and start 2, f is 3 and its slope -1,
// so the next v is 5 and the following pass ends with f = 0. A status of 0 with found false means
// that the search stopped at an end of the curve.
KvStatus KvgBlendProeNeu::RefineCentreParameter(const KvgCurve& centre, const KvgCurve* tangent,
                                                const KvgVector3d& point, double start, double tolerance, bool& found,
                                                double& v, bool noClamp) {
    v = start;
    found = false;
    KvgInterval range;
    KvStatus status = centre.GetRange(range);
    if (status != kKvOk)
        return status;
    const double s = range.min, e = range.max;
    const double half = tolerance / 2.0;
    for (int iteration = 0; iteration < kRefineIterations; ++iteration) {
        KvgVector3d c[3], t[3];
        if (tangent) {
            status = centre.EvaluateDerivatives(v, 1, half, false, c, false, 0);
            if (status == kKvOk)
                status = tangent->EvaluateDerivatives(v, 1, half, false, t, false, 0);
            if (status != kKvOk)
                return status;
        } else {
            // Without a tangent curve the slope needs the derivative of the unit tangent, and so
            // the second derivative of the centre curve.
            status = centre.EvaluateDerivatives(v, 2, half, false, c, false, 0);
            if (status != kKvOk)
                return status;
            if (!NormalizeVector3d(c[1], t[0], nullptr, 1e-24))
                return kKvSevere;
            ComputeUnitVectorDerivative(c[1], t[1], c[2]);
        }
        const KvgVector3d d = point - c[0];
        const double f = Dot(d, t[0]);
        if (std::fabs(f) < tolerance) {
            found = true;
            return kKvOk;
        }
        // The slope of f: the turning of the tangent less the advance of the centre along it. At
        // zero there is no next step to take.
        const double df = Dot(t[1], d) - Dot(c[1], t[0]);
        if (df == 0.0)
            return kKvSevere;
        double next = v - f / df;
        if (next > e) {
            // A periodic curve is re-entered from its other end: over 0 to 10 a step to 12 goes on
            // at 2. Otherwise the step is cut to the end, and a second attempt to leave from there
            // ends the search without a foot. With noClamp the parameter may run beyond the range.
            if (centre.IsPeriodic(nullptr)) {
                v -= e - s;
                next -= e - s;
            } else if (!noClamp) {
                if (v == e)
                    return kKvOk;
                next = e;
            }
        } else if (next < s) {
            if (centre.IsPeriodic(nullptr)) {
                v += e - s;
                next += e - s;
            } else if (!noClamp) {
                if (v == s)
                    return kKvOk;
                next = s;
            }
        }
        v = next;
    }
    // No parameter met the tolerance within the permitted number of passes.
    return kKvSevere;
}

KvStatus KvgBlendProeNeu::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                             double halfTolerance, double tolerance, bool noClamp,
                                             KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                             const double*) const {
    candidates.Clear();
    const KvgCurve* centre = GetCentreCurve();
    if (!centre || !GetOriginCurve())
        return kKvNullPointer;
    const KvgCurve* tangent = GetTangentCurve();
    KvgArrayOfCurveProjection feet;
    KvStatus status = centre->ProjectPointAll(nullptr, local, nearestOnly, wantedDistance, halfTolerance, false, feet);
    if (status != kKvOk)
        return status;
    // Angles are returned between u0 and u0 + period; a periodic u mapping supplies both values,
    // any other mapping only the start.
    double u0 = 0.0, period = kTwoPi;
    if (const KvgParam1d* uParam = GetParam2d().GetUParam(false)) {
        if (uParam->IsPeriodic() && uParam->IsKindOf(KvgPeriodicParam1d::kClassId)) {
            const auto& periodic = *static_cast<const KvgPeriodicParam1d*>(uParam);
            u0 = periodic.WrapParameter(periodic.GetReferenceStart(), false);
            period = periodic.GetOwnPeriod();
        } else {
            u0 = uParam->MapParameter(uParam->GetInterval().min);
        }
    }
    for (std::uint32_t i = 0; i < feet.GetCount(); ++i) {
        double v = feet[i].parameter;
        double rho = 0.0;
        status = centre->ComputeCurvatureRadius(v, false, rho);
        if (status != kKvOk)
            return status;
        KvgVector3d o[3], c[3], t[3];
        status = EvaluateFrames(v, 0, kDefaultTolerance, false, o, c, t);
        if (status != kKvOk)
            return status;
        const KvgVector3d w = o[0] - c[0];
        const double r = (!tangent || Length(t[0]) >= 1.0) ? Length(w) : Length(Cross(t[0], w));
        // Guards the division that forms the tolerance of the next step.
        if (r + rho == 0.0)
            return kKvSevere;
        bool found = false;
        double refined = v;
        // The section planes of a curved centre fan out, so an error in v grows with the distance
        // from it, by about (r + rho) / rho on the outer side. With rho = 10, r = 5 and half
        // tolerance 1e-6 the foot is sought to 1e-6 * 10 / 15 / 2, about 3.3e-7.
        const KvStatus refine = RefineCentreParameter(*centre, tangent, local, v, rho * halfTolerance / (r + rho) / 2.0,
                                                      found, refined, noClamp);
        // A failed refinement is not passed on as an error; v keeps the projected foot and the
        // surface inversion below has to improve it.
        const bool refineOnSurface = refine != kKvOk || !found;
        if (!refineOnSurface)
            v = refined;
        // The cross-section at v: P - Cn resolved on w and T x w gives the angle of the foot.
        status = EvaluateFrames(v, 0, kDefaultTolerance, false, o, c, t);
        if (status != kKvOk)
            return status;
        const KvgVector3d wv = o[0] - c[0];
        const KvgVector3d xv = Cross(t[0], wv);
        const double ww = Dot(wv, wv), xx = Dot(xv, xv);
        const KvgVector3d d = local - c[0];
        // Dividing by the squared lengths gives the cosine and sine parts even for a point off the
        // surface: w = (2, 0, 0), x = (0, 2, 0) and d = (0, 3, 0) give atan2(1.5, 0) = pi / 2. A
        // section without extent has no angle and takes u0.
        double u = (ww > 0.0 && xx > 0.0) ? std::atan2(Dot(d, xv) / xx, Dot(d, wv) / ww) : u0;
        // fmod keeps the sign of its argument, so the period is added and the remainder taken
        // again: with u0 = 0, -pi / 2 becomes 3 pi / 2.
        u = u0 + std::fmod(std::fmod(u - u0, period) + period, period);
        KvgVector2d entry{u, v};
        // The section is an ellipse when T leans on w: the angle is a start for the surface's own inversion.
        if (refineOnSurface || std::fabs(ww - xx) > 1e-12 * ww) {
            bool solved = false;
            KvgVector2d better;
            status = GetLocalParameter(local, entry, box, halfTolerance, tolerance, noClamp, solved, better, true);
            if (status != kKvOk)
                return status;
            if (solved)
                entry = better;
        }
        candidates.Append(entry);
        const double a = tolerance * 180.0 / M_PI;
        const double radius = std::sqrt(ww);
        // The angular gap times the radius is an arc length. A foot at the seam is moved exactly
        // onto it and entered at both ends, so with u0 = 0 and period 2 pi an angle of 1e-9 yields
        // 0 and 2 pi at the same v.
        if (std::fabs(entry.x - u0) * radius < a) {
            candidates[candidates.GetCount() - 1].x = u0;
            candidates.Append(KvgVector2d{u0 + period, entry.y});
        } else if (std::fabs(entry.x - u0 - period) * radius < a) {
            candidates[candidates.GetCount() - 1].x = u0 + period;
            candidates.Append(KvgVector2d{u0, entry.y});
        }
    }
    return kKvOk;
}

KvStatus KvgBlendProeNeu::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                            double halfTolerance, double tolerance, bool noClamp, bool& found,
                                            KvgVector2d& out, bool noRefine) const {
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgBlendProeNeu::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    const KvgCurve* centre = GetCentreCurve();
    const KvgCurve* origin = GetOriginCurve();
    if (!centre || !origin)
        return kKvNullPointer;
    // Curves of other classes are taken in B-spline form and brought to one knot vector, so that the pole
    // distances bound the radius; the conversion deviations widen the bound.
    KvHandleT<KvgCurve> c, o;
    double deviationC = 0.0, deviationO = 0.0;
    KvStatus status = AsBSpline(*centre, c, deviationC);
    if (status == kKvOk)
        status = AsBSpline(*origin, o, deviationO);
    if (status != kKvOk)
        return status;
    auto& bc = static_cast<KvgBSplineCurve&>(*c);
    auto& bo = static_cast<KvgBSplineCurve&>(*o);
    double r = 0.0;
    // The pole distances can be compared only when the curves match in form. If they do not, both
    // copies are made compatible and the distance is taken again.
    if (ComputeLargestPoleDistance(bc, bo, r) != kKvOk) {
        status = bc.MakeCompatible(bo);
        if (status == kKvOk)
            status = ComputeLargestPoleDistance(bc, bo, r);
        if (status != kKvOk)
            return status;
    }
    // The poles belong to the converted curves, so what each conversion strayed is added: 5 with
    // deviations 1e-6 and 2e-6 gives 5.000003.
    r += deviationC + deviationO;
    // The box follows the original centre curve over the v range and is widened by r on all sides.
    // The u range is not used, so it covers the full turn of each section.
    return ComputeWidenedCurveBox(*centre, KvgInterval(box.vMin, box.vMax), r, out);
}

KvStatus KvgBlendProeNeu::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    canExtend = false;
    if (std::max(box.uMax - box.uMin, 0.0) > 360.0)
        return kKvInvalidInput;
    const KvgCurve* centre = GetCentreCurve();
    const KvgCurve* origin = GetOriginCurve();
    if (!centre || !origin)
        return kKvNullPointer;
    KvgInterval range;
    KvStatus status = centre->GetRange(range);
    if (status != kKvOk)
        return status;
    // Nothing has to be extended: the curves stay and canExtend remains false with status 0.
    if (box.vMin >= range.min && box.vMax <= range.max)
        return kKvOk;
    const KvgInterval wanted(box.vMin, box.vMax);
    const std::uint16_t info = GetExtendInfo();
    KvgCurve* extended[2] = {nullptr, nullptr};
    const KvgCurve* curves[2] = {centre, origin};
    // Both copies are extended before either is put in place. If one fails the surface keeps its
    // old pair, and the curves never end up with different ranges.
    for (int k = 0; k < 2; ++k) {
        status = curves[k]->Clone(&extended[k]);
        if (status == kKvOk && extended[k])
            status = extended[k]->ExtendRange(wanted, &info);
        if (status != kKvOk || !extended[k]) {
            for (KvgCurve* made : extended)
                if (made) {
                    // The temporary handle takes over the copy and releases it on leaving the
                    // block.
                    KvHandleT<KvgCurve> release(made);
                }
            return status != kKvOk ? status : kKvNullPointer;
        }
    }
    // Extending replaces the curves: the slot is const for its callers, the surface is not.
    auto& self = const_cast<KvgBlendProeNeu&>(*this);
    // The new curves belong to this surface alone and are therefore marked unshared; other
    // surfaces holding the old ones are not affected. Curve pointers fetched earlier from this
    // surface must not be used after this.
    self.centreCurve.object = extended[0];
    self.centreCurve.shared = false;
    self.originCurve.object = extended[1];
    self.originCurve.shared = false;
    canExtend = true;
    return kKvOk;
}
