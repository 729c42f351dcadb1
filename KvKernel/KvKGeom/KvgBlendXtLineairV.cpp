/*
 * Evaluates the full circular section of a rolling-ball blend and finds the angle of a point on
 * it. An evaluation goes from the spine point and tangent at u to the two contact points, builds a
 * frame from them with its first axis towards contact 0, and turns through v in that frame.
 * Contacts found on the way go into the section cache inherited from the base class, which
 * GetAngularParameter reads to turn an angle into a fraction of the opening. Evaluation and
 * inversion both turn the spine tangent to the side of the contacts' cross product, so that v
 * grows the same way in both.
 */
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// Compared with squared lengths, so it corresponds to a length of 1e-12, the same limit Radial
// applies.
constexpr double kNormalSquaredTolerance = 1e-24;
constexpr double kCoincidentContacts = 5e-9;

bool Unit(const KvgVector3d& x, KvgVector3d& out) {
    return NormalizeVector3d(x, out, nullptr, kNormalSquaredTolerance);
}

// The scaled direction from C to P, the zero vector when they coincide.
KvgVector3d Radial(const KvgVector3d& P, const KvgVector3d& C, double r) {
    const KvgVector3d d = P - C;
    const double length = d.Length();
    return length > 1e-12 ? d * (r / length) : KvgVector3d{0.0, 0.0, 0.0};
}

} // namespace

KvgBlendXtLineairV::KvgBlendXtLineairV() = default;

KvgBlendXtLineairV::KvgBlendXtLineairV(const KvgBlendXt& source) : KvgBlendXt(source) {
    KvgBox2d domain;
    if (source.GetDomain(domain) != kKvOk)
        return;
    const KvgParam1d u(domain.GetURange(), 1.0, 0.0);
    // Replaces the fraction range of the source by a full turn. When the source gives no domain,
    // this step is skipped and the mapping stays as the base constructor left it.
    const KvgParam1d v(KvgInterval(0.0, kTwoPi), 1.0, 0.0);
    static_cast<void>(GetParam2d().SetParams(u, v)); // refused only when no copy is made
}

KvgBlendXtLineairV::~KvgBlendXtLineairV() = default;

KvStatus KvgBlendXtLineairV::Clone(KvgSurface** out) const {
    // The argument has the tube's own type, so the implicit copy constructor is chosen and not the
    // one taking a KvgBlendXt; the mapping is not rebuilt from the source's domain.
    return CloneAs(*this, out);
}

bool KvgBlendXtLineairV::IsClosed(bool uDirection, const double* tolerance) const {
    // The direction asked for is the caller's, so it is own v when the flag equals the swap state:
    // false on an unswapped tube, true on a swapped one.
    if (uDirection == IsUVSwapped())
        return true;
    const KvgCurve* curve = GetSpine();
    return curve && curve->IsClosed(tolerance);
}

KvStatus KvgBlendXtLineairV::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                           KvgVector3d& point) const {
    // At v = 0 contact 0 alone fixes the point; any other angle needs both contacts for the frame.
    if (own.y != 0.0)
        return EvaluateLocalDerivatives(own, 0, 0, KvgLocalEvaluation::Extrapolating(extrapolate), tolerance, &point);
    return EdgePoint(0, own.x, tolerance, extrapolate, point);
}

KvStatus KvgBlendXtLineairV::EvaluateLocalPartials(const KvgVector2d& own, int orderU, int orderV,
                                                   const KvgLocalEvaluation& how, double tolerance,
                                                   KvgVector3d* derivatives, KvgVector3d* spineOut) const {
    const bool extrapolate = how.extrapolate;
    if (orderU > 2 || orderV > 2 || orderU < 0 || orderV < 0 || !derivatives)
        return kKvSevere;
    const double u = own.x;
    const double v = own.y;
    // Entry (i, j) sits at i * (orderV + 1) + j; for orders (1, 2) the stride is 3 and (1, 1) is
    // entry 4.
    const int stride = orderV + 1;
    // Only the entries within the asked orders are written; the others keep what the caller put there.
    auto put = [&](int i, int j, const KvgVector3d& value) {
        if (i <= orderU && j <= orderV)
            derivatives[i * stride + j] = value;
    };
    // One order serves u and v. With k = 1 the second derivatives are not asked for, and what is
    // computed from them below goes only into entry (2, 0), which put drops.
    const int k = std::max(orderU, orderV);
    double wt = 0.0;
    KvgVector3d Cd[3];
    KvStatus status = SpineDerivatives(u, k, tolerance, extrapolate, Cd, wt, spineOut);
    if (status != kKvOk)
        return status;
    const KvgVector3d& C = Cd[0];
    KvgVector3d P0[3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    KvgVector3d P1[3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    status = ContactDerivatives(0, u, static_cast<unsigned>(std::max(k, 1)), tolerance, extrapolate, Cd, &wt, P0);
    if (status != kKvOk)
        return status;
    // Leaves before contact 1 is computed and before StoreSection, so this path does not store a
    // section for u.
    if (v == 0.0 && orderU == 0 && orderV == 0) {
        put(0, 0, P0[0]);
        return kKvOk;
    }
    status = ContactDerivatives(1, u, static_cast<unsigned>(std::max(k, 1)), tolerance, extrapolate, Cd, &wt, P1);
    if (status != kKvOk)
        return status;
    // Stored before the degeneracy tests, with the contacts as found and not rescaled to the
    // radii.
    StoreSection(u, C, Cd[1], P0[0], P1[0], wt);

    const double r0 = std::fabs(radius[0]);
    const KvgVector3d a0 = Radial(P0[0], C, r0);
    const KvgVector3d a1 = Radial(P1[0], C, std::fabs(radius[1]));
    const double la = a0.Length();
    // Written as a negated comparison so that a NaN fails too. It also stops a contact lying on
    // the spine point, for which Radial gives the zero vector.
    if (!(a0.SquaredLength() > kNormalSquaredTolerance))
        return kKvSevere;
    const KvgVector3d e1 = a0 * (1.0 / la);
    const KvgVector3d n = a0.Cross(a1);
    // Turns the tangent to the side of n so that v runs from contact 0 to contact 1 the short way.
    // With a0 = (1, 0, 0), a1 = (0, 1, 0) and tangent (0, 0, -1), n is (0, 0, 1), the tangent is
    // flipped, and A x a0 = (0, 1, 0) points at a1.
    const KvgVector3d A = Cd[1].Dot(n) >= 0.0 ? Cd[1] : Cd[1] * -1.0;
    // The part of a1 perpendicular to a0, scaled by |a0| squared. It vanishes when the contacts
    // lie exactly opposite each other about C, and then no e2 exists.
    KvgVector3d w = n.Cross(a0);
    const double c = std::cos(v);
    const double s = std::sin(v);

    if ((P0[0] - P1[0]).Length() < kCoincidentContacts) {
        // One contact: the point stays there for every v, the v-derivatives are the circle's about the tangent.
        for (int i = 0; i <= orderU; ++i)
            put(i, 0, P0[i]);
        if (w.Length() < kCoincidentContacts)
            w = Cd[1].Cross(a0);
        const double lw = w.Length();
        if (lw == 0.0)
            return kKvSevere;
        const KvgVector3d e2 = w * (1.0 / lw);
        put(0, 1, (e2 * c - e1 * s) * r0);
        put(0, 2, (e1 * c + e2 * s) * -r0);
        if (orderU == 2 && orderV == 2)
            put(1, 1, {0.0, 0.0, 0.0});
        return kKvOk;
    }
    const double lw = w.Length();
    if (lw == 0.0)
        return kKvSevere;
    const KvgVector3d e2 = w * (1.0 / lw);
    KvgVector3d b{0.0, 0.0, 0.0};
    static_cast<void>(Unit(A.Cross(a0), b)); // a null cross product leaves b null
    // The point uses b, perpendicular to the tangent, while the partials use e2, in the plane of
    // the contacts; the two agree when the tangent is normal to that plane.
    put(0, 0, C + (e1 * c + b * s) * r0);
    if (orderU == 0 && orderV == 0)
        return kKvOk;
    if (r0 <= 1e-12)
        return kKvSevere;

    // e1 moves as if the contact stayed at r0; e2 = w / |w| is differentiated exactly.
    const KvgVector3d da0 = P0[1] - Cd[1];
    const KvgVector3d da1 = P1[1] - Cd[1];
    const KvgVector3d dda0 = P0[2] - Cd[2];
    const KvgVector3d dda1 = P1[2] - Cd[2];
    const KvgVector3d de1 = da0 * (1.0 / r0);
    const KvgVector3d dde1 = dda0 * (1.0 / r0);
    KvgVector3d dw, ddw;
    InPlaneDerivatives(a0, a1, da0, da1, dda0, dda1, dw, ddw);
    KvgVector3d de2, dde2;
    ComputeUnitVectorDerivative(w, de2, dw);
    ComputeUnitVectorSecondDerivative(w, dde2, dw, ddw);
    put(0, 1, (e1 * -s + e2 * c) * r0);
    put(0, 2, (e1 * c + e2 * s) * -r0);
    put(1, 0, Cd[1] + (de1 * c + de2 * s) * r0);
    put(1, 1, (de1 * -s + de2 * c) * r0);
    put(2, 0, Cd[2] + (dde1 * c + dde2 * s) * r0);
    return kKvOk;
}

KvStatus KvgBlendXtLineairV::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how,
                                                 double tolerance, KvgVector3d& normal) const {
    KvgVector3d X;
    KvgVector3d spineAt[3];
    // Asking for the spine output gives C from the same evaluation as X, so the normal needs no
    // second spine call.
    const KvStatus status = EvaluateLocalPartials(own, 0, 0, how.SkippingMixed(false), tolerance, &X, spineAt);
    if (status != kKvOk)
        return status;
    return Unit(spineAt[0] - X, normal) ? kKvOk : kKvSevere;
}

KvStatus KvgBlendXtLineairV::ComputeAngularParameter(double tolerance, const KvgVector3d& point, double u,
                                                     const KvgVector3d spineAt[2], bool clamp, double& v,
                                                     double& openingDegrees, double& workingTolerance,
                                                     bool keepDirection) const {
    KvgVector3d P[2];
    // The contacts are searched beyond the range only when the caller does not clamp.
    const KvStatus status = MeasureSection(tolerance, u, spineAt, !clamp, false, P, workingTolerance);
    if (status != kKvOk)
        return status;
    const KvgVector3d& C = spineAt[0];
    const KvgVector3d& T = spineAt[1];
    const KvgVector3d d0 = P[0] - C;
    KvgVector3d n = d0.Cross(P[1] - C);
    // Coinciding or opposite contacts span no plane, so the tangent alone gives the axis.
    if (!(n.SquaredLength() > kNormalSquaredTolerance))
        n = T;
    else if (!Unit(n, n))
        return kKvSevere;
    KvgVector3d axis, e1, e2;
    if (!Unit(T.Dot(n) >= 0.0 ? T : T * -1.0, axis) || !Unit(d0, e1) || !Unit(axis.Cross(e1), e2))
        return kKvSevere;
    // One radian in degrees: the opposite candidate (v theta + 180) / theta becomes v + pi.
    openingDegrees = 180.0 / M_PI;
    // SectionAngle answers between -pi and pi, so without the clamp v may be negative, or after
    // the reversal lie between pi and 3 pi.
    v = SectionAngle(point - C, e1, e2);
    // v is an angle here: the reversal mirrors it in the full turn and the clamp wraps it into [0, 2 pi).
    if (IsReversed(false) && !keepDirection)
        v = kTwoPi - v;
    if (clamp) {
        // For example -pi / 2 has floor(-0.25) = -1 and becomes 3 pi / 2.
        v -= kTwoPi * std::floor(v / kTwoPi);
        // A tiny negative angle plus 2 pi can round to 2 pi itself, which would fall outside the
        // half-open range.
        if (v >= kTwoPi)
            v = 0.0;
    }
    return kKvOk;
}

KvStatus KvgBlendXtLineairV::GetOppositeParameters(const KvgVector2d& uv, double, KvgVector2d& out) const {
    // The comparison is strict, so v = pi gives 2 pi and not 0; input within [0, 2 pi] stays
    // within it.
    out = {uv.x, uv.y > M_PI ? uv.y - M_PI : uv.y + M_PI};
    return kKvOk;
}

KvStatus KvgBlendXtLineairV::GetAngularParameter(const KvgVector2d& user, double& v) const {
    KvgVector2d own = MapUV(user, true);
    if (user.y != 0.0) {
        // An exact comparison: the cache serves only the very same u. The point is discarded; for
        // an own v other than 0 the evaluation is made for the section it stores.
        if (own.x != sectionU) {
            KvgVector3d point;
            const KvStatus status = EvaluateLocal(own, 5e-9, true, point);
            if (status != kKvOk)
                return status;
        }
        const KvgVector3d d0 = sectionContact[0] - sectionCentre;
        const KvgVector3d d1 = sectionContact[1] - sectionCentre;
        // Taken from the contacts without regard to the tangent, so theta is measured towards
        // contact 1 and is positive for contacts less than half a turn apart.
        KvgVector3d n = d0.Cross(d1);
        if (n.SquaredLength() < kNormalSquaredTolerance)
            n = sectionTangent;
        KvgVector3d e1, e2;
        if (!Unit(d0, e1) || !Unit(n.Cross(e1), e2))
            return kKvSevere;
        const double theta = SectionAngle(d1, e1, e2);
        // Coinciding contacts open no angle to measure a fraction of.
        if (theta == 0.0)
            return kKvSevere;
        // Turns the angle into a fraction of the opening: with theta = pi / 2, an own v of pi / 4
        // becomes 0.5.
        own.y /= theta;
    }
    v = UnmapUV(own, true).y;
    return kKvOk;
}
