/*
 * Finds the (u, v) at which a surface comes closest to a 3D point, either by iterating from a
 * given start or by asking the surface for its projections. The iterative path runs a Newton
 * search first and, if that neither converges nor fails within its iterations, a tangent-plane
 * walk from the same start. Newton steps on B-spline surfaces pass through a knot search that
 * shortens a step at a kink and drops second derivatives where they jump. A status of kKvOk does
 * not by itself mean a foot was found; callers of the iterative path must also read the found
 * flag. The remaining helpers interpolate between two parameter pairs, locate knot spans,
 * normalize 2D vectors and sort projections.
 */
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"

#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <cmath>

namespace {
// Compared with squared lengths, so a vector counts as null below a length of 1e-12.
constexpr double kNullSquared = 1e-24;
constexpr double kKnotOvershoot = 1e-12;
constexpr std::uint32_t kBlendSurfaceClassId = 15039;

// The base surface of an offset surface.
const KvgSurface* OffsetBaseSurface(const KvgSurface& surface) {
    const KvgGeometry* base = static_cast<const KvgOffsetSurface&>(surface).GetBase().object.Get();
    return base && base->IsKindOf(KvgSurface::kClassId) ? static_cast<const KvgSurface*>(base) : nullptr;
}

bool IsBSpline(const KvgSurface& surface) {
    return surface.IsKindOf(KvgBSplineSurface::kClassId);
}

// S, Su, Sv, Suu, Suv, Svv at (u, v).
struct Partials {
    KvgVector3d s, su, sv, suu, suv, svv;
};

// Order 2 when asked and possible, else order 1 (second derivatives zero); the order-1 failure.
KvStatus EvaluatePartials(const KvgSurface& surface, const KvgVector2d& uv, bool secondOrder, double tolerance,
                          bool noRangeCheck, bool sideU, bool sideV, Partials& out) {
    // Derivatives arrive as a grid with the v order running fastest, order + 1 entries per u
    // order. At order 2, Su is therefore d[3] and Suu d[6]; at order 1 the row is shorter and Su
    // moves to d[2]. Sv is d[1] in both.
    KvgVector3d d[9];
    if (secondOrder && surface.EvaluateDerivatives(uv, 2, tolerance, noRangeCheck, d, sideU, sideV) == kKvOk) {
        out = Partials{d[0], d[3], d[1], d[6], d[4], d[2]};
        return kKvOk;
    }
    const KvStatus status = surface.EvaluateDerivatives(uv, 1, tolerance, noRangeCheck, d, sideU, sideV);
    if (status != kKvOk)
        return status;
    out = Partials{d[0], d[2], d[1], KvgVector3d(), KvgVector3d(), KvgVector3d()};
    return kKvOk;
}

KvgVector3d Unit(const KvgVector3d& v) {
    KvgVector3d u = v;
    u.Normalize();
    return u;
}

// The tangential part of the residual r with respect to the unit normal.
double TangentialResidual(const KvgVector3d& r, const KvgVector3d& n) {
    return (r - r.Dot(n) * n).Length();
}

// Moves one parameter of a Newton step that leaves [lo, hi] (step 12 and 13 of the first method): wrapping in a
// closed direction, clamping otherwise. atBound is set when the parameter was already held on the bound.
void HoldNewtonStep(double& x, double& dx, double lo, double hi, double period, double wrapLimit, bool wrapping,
                    bool clip, bool& atBound) {
    const bool above = x + dx > hi;
    const bool below = x + dx < lo;
    if (!above && !below) {
        if (!clip)
            atBound = false;
        return;
    }
    if (wrapping) {
        // The caller adds dx afterwards, so x is shifted by a period and dx kept. In [0, 1], x =
        // 0.9 and dx = 0.3 overshoot by 0.2; x becomes -0.1 and the caller lands on 0.2. A step
        // too long for a single shift is dropped and x stays put.
        const double overshoot = above ? x + dx - hi : lo - (x + dx);
        if (std::fabs(dx) > wrapLimit || overshoot >= period)
            dx = 0.0;
        else
            x += above ? -period : period;
        return;
    }
    // With clip the caller has already cut the step to the box, and it works out atBound itself
    // after adding the step.
    if (clip)
        return;
    const double bound = above ? hi : lo;
    // The comparison must come before the assignment. The first step that leaves the box moves x
    // onto the bound with atBound false; it becomes true when a later step pushes outward from
    // there again.
    atBound = x == bound;
    x = bound;
    dx = 0.0;
}

// done is false in one case, when the iterations ran out, and that lets the tangent-plane walk
// start. Convergence is done with kKvOk and found set; every failure is done with its status.
struct NewtonResult {
    KvStatus status = kKvOk;
    bool done = false; // converged or failed: no second method
};

NewtonResult RunNewton(const KvgSurface& surface, const KvgVector3d& point, const KvgVector2d& start, double tolerance,
                       bool& found, KvgVector2d& uv, KvgVector3d& foot, const KvgInversionOptions& options) {
    const bool clip = options.clip, wrap = options.wrap, boundary = options.boundary;
    KvgBox2d domain;
    KvStatus status = surface.GetDomain(domain);
    if (status != kKvOk)
        return {status, true};
    const bool closedU = surface.IsClosed(true);
    const bool closedV = surface.IsClosed(false);
    const double periodU = domain.uMax - domain.uMin;
    const double periodV = domain.vMax - domain.vMin;
    // Evaluation gets half the tolerance, leaving the other half for the residual test.
    const double half = tolerance / 2.0;
    KvgVector3d previousNormal;
    bool sideU = true;
    bool sideV = true;
    int stallU = 0;
    int stallV = 0;
    bool secondOrder = !options.firstOrder;
    double u = start.x;
    double v = start.y;
    // A start exactly on a bound counts as held from the beginning under clip. Without clip, a
    // parameter becomes held only through HoldNewtonStep.
    bool atU = clip && (u == domain.uMin || u == domain.uMax);
    bool atV = clip && (v == domain.vMin || v == domain.vMax);

    for (int iteration = 0; iteration < kSurfaceNewtonIterations; ++iteration) {
        uv = KvgVector2d{u, v};
        Partials p;
        status = EvaluatePartials(surface, uv, secondOrder, half, clip, sideU, sideV, p);
        if (status != kKvOk)
            return {status, true};
        foot = p.s;
        const KvgVector3d r = point - p.s;
        KvgVector3d normal = p.su.Cross(p.sv);
        bool usable = true;
        // A tiny cross product may come from short tangents rather than parallel ones. Two
        // perpendicular tangents of length 1e-7 give a squared length of 1e-28, below the limit,
        // yet their unit vectors give a perfect normal. Only if that fails too is the surface
        // asked for its normal.
        if (normal.SquaredLength() < kNullSquared) {
            bool fromTangents = false;
            if (p.su.SquaredLength() >= kNullSquared && p.sv.SquaredLength() >= kNullSquared) {
                normal = Unit(p.su).Cross(Unit(p.sv));
                fromTangents = normal.SquaredLength() >= kNullSquared && normal.Normalize();
            }
            if (!fromTangents) {
                const KvStatus normalStatus = surface.EvaluateNormal(uv, half, clip, normal);
                // kKvSevere still counts as usable here; the Normalize call below then decides
                // whether the returned vector can serve. With any other failure the convergence
                // test is skipped and the step falls back to a single direction.
                usable = normalStatus == kKvOk || normalStatus == kKvSevere;
            }
        }
        // A normal turned by more than 90 degrees since the last iteration means the step jumped
        // to a differently facing part of the surface or across a fold. The search ends as a
        // failure, without trying the second method.
        if (iteration > 0 && previousNormal.Dot(normal) < 0.0)
            return {kKvSevere, true};
        if (boundary && !clip &&
            ((stallU > 2 && std::fabs(Unit(p.su).Dot(r)) < tolerance) ||
             (stallV > 2 && std::fabs(Unit(p.sv).Dot(r)) < tolerance))) {
            found = true;
            return {kKvOk, true};
        }
        if (usable) {
            if (!normal.Normalize())
                return {kKvSevere, true};
            if (TangentialResidual(r, normal) < tolerance) {
                found = true;
                return {kKvOk, true};
            }
        }

        // Newton step on the squared distance, second derivatives dropped on the first iteration and at bounds.
        KvgVector3d suu = p.suu;
        KvgVector3d suv = p.suv;
        KvgVector3d svv = p.svv;
        // Without second derivatives the matrix is built from Su and Sv alone and cannot be
        // indefinite, so a start far from the foot is not sent toward a maximum or saddle of the
        // distance.
        if (iteration == 0)
            suu = suv = svv = KvgVector3d();
        if (atU)
            suu = suv = KvgVector3d();
        if (atV)
            svv = suv = KvgVector3d();
        // a, b, c are the second derivatives of half the squared distance and gu, gv its gradient;
        // Cramer's rule solves for the step. With Su = (1, 0, 0), Sv = (0, 2, 0), r = (0.3, 0.2,
        // 0) and no curvature: a = 1, b = 0, c = 4, gu = -0.3, gv = -0.4, det = 4, so du = 0.3 and
        // dv = 0.1.
        const double a = p.su.Dot(p.su) - suu.Dot(r);
        const double b = p.su.Dot(p.sv) - suv.Dot(r);
        const double c = p.sv.Dot(p.sv) - svv.Dot(r);
        const double gu = -p.su.Dot(r);
        const double gv = -p.sv.Dot(r);
        const double det = a * c - b * b;
        double du = 0.0;
        double dv = 0.0;
        if (det != 0.0 && usable) {
            du = -(c * gu - b * gv) / det;
            dv = -(a * gv - b * gu) / det;
        } else {
            // With a singular system one direction can still be followed if exactly one tangent is
            // null, as at a pole: r is projected on the other tangent. If both or neither are null
            // there is no direction to prefer, and the search fails.
            const bool nullU = p.su.SquaredLength() < kNullSquared;
            const bool nullV = p.sv.SquaredLength() < kNullSquared;
            if (nullU == nullV)
                return {kKvSevere, true};
            if (nullV)
                du = p.su.Dot(r) / p.su.SquaredLength();
            else
                dv = p.sv.Dot(r) / p.sv.SquaredLength();
        }
        // The order matters: the step is first cut to the box, because the knot search ignores
        // steps ending outside it, and only then shortened at knots. Wrapping or clamping comes
        // last and sees the final step.
        if (clip) {
            bool clipped = false;
            bool negative = false;
            (void)domain.ClipStep(uv, du, dv, clipped, negative); // clipping a step cannot fail
        }
        int crossingU = 2;
        int crossingV = 2;
        status = FindKnotLineCrossing(surface, domain, uv, clip, sideU, sideV, du, dv, crossingU, crossingV);
        if (status != kKvOk)
            return {status, true};
        // Across a knot line that is only C1, second derivatives jump and would mislead the step.
        // They stay off for the rest of the search, not just for this step.
        if (crossingU == 1 || crossingV == 1)
            secondOrder = false;
        HoldNewtonStep(u, du, domain.uMin, domain.uMax, periodU, periodU, closedU && wrap, clip, atU);
        HoldNewtonStep(v, dv, domain.vMin, domain.vMax, periodV, 2.0 * periodV, closedV && wrap, clip, atV);
        u += du;
        v += dv;
        if (clip) {
            atU = u == domain.uMin || u == domain.uMax;
            atV = v == domain.vMin || v == domain.vMax;
        }
        previousNormal = normal;
        // Counts consecutive iterations at a bound and returns to zero once the parameter leaves
        // it. The boundary exit above needs a count over 2, so touching an edge briefly does not
        // end the search.
        stallU = atU ? stallU + 1 : 0;
        stallV = atV ? stallV + 1 : 0;
    }
    uv = KvgVector2d{u, v};
    return {kKvOk, false};
}

// The tangent-plane walk: each step writes the tangential residual as du Su + dv Sv.
KvStatus RunTangentPlane(const KvgSurface& surface, const KvgVector3d& point, const KvgVector2d& start,
                         double tolerance, bool& found, KvgVector2d& uv, KvgVector3d& foot, bool clip, bool wrap) {
    KvgBox2d domain;
    KvStatus status = surface.GetDomain(domain);
    if (status != kKvOk)
        return status;
    const bool closedU = surface.IsClosed(true);
    const bool closedV = surface.IsClosed(false);
    const double periodU = domain.uMax - domain.uMin;
    const double periodV = domain.vMax - domain.vMin;
    const double half = tolerance / 2.0;
    const bool keepWalking = clip && IsBSpline(surface);
    // Without clip the start is pulled into the domain; with clip it is taken as given. The origin
    // kept here is the reference for the drift test on closed surfaces.
    uv = clip ? start : domain.ClampPoint(start);
    const KvgVector2d origin = uv;
    bool negative = false;
    double previousLength = -1.0;
    double previousRatio = -1.0;
    for (int iteration = 0; iteration < kSurfaceTangentPlaneIterations; ++iteration) {
        KvgVector3d d[4];
        status = surface.EvaluateDerivatives(uv, 1, half, clip, d, negative, true);
        if (status != kKvOk)
            return status;
        const KvgVector3d& s = d[0];
        const KvgVector3d& su = d[2];
        const KvgVector3d& sv = d[1];
        foot = s;
        KvgVector3d normal = su.Cross(sv);
        if (normal.SquaredLength() < kNullSquared) {
            status = surface.EvaluateNormal(uv, half, clip, normal);
            if (status != kKvOk)
                return status;
        }
        if (!normal.Normalize())
            return kKvSevere;
        const KvgVector3d r = point - s;
        const KvgVector3d tangential = r - r.Dot(normal) * normal;
        if (tangential.Length() < tolerance) {
            found = true;
            return kKvOk;
        }
        double sAlong = 0.0;
        double tAlong = 0.0;
        // Intersects the line s * Su through the origin with the line tangential + t * Sv. Where
        // they meet, tangential = s * Su - t * Sv, hence the sign change on dv. For Su = (1, 0,
        // 0), Sv = (0, 1, 0) and tangential = (0.3, 0.2, 0), s = 0.3 and t = -0.2, so du = 0.3 and
        // dv = 0.2.
        status = ComputeClosestLineParameters(KvgVector3d(), su, tangential, sv, sAlong, tAlong);
        if (status != kKvOk)
            return status;
        double du = sAlong;
        double dv = -tAlong;
        bool clipped = false;
        if (clip)
            (void)domain.ClipStep(uv, du, dv, clipped, negative); // clipping a step cannot fail
        const double length = std::hypot(du, dv);
        // A clipped step says nothing about convergence, so its length must not enter the ratios;
        // the history starts afresh after it.
        if (clipped) {
            previousLength = -1.0;
            previousRatio = -1.0;
        } else {
            // Two ratios in a row above 0.9 end the walk as not converging. The first step counts
            // as ratio 1, so lengths 1.0 and 0.95 already stop it, while 1.0 and 0.5 let it go on.
            // Clipped walks on B-splines are exempt and may use all their iterations.
            const double ratio = previousLength > 0.0 ? length / previousLength : 1.0;
            if (previousRatio > 0.9 && ratio > 0.9 && !keepWalking)
                return kKvOk;
            previousLength = length;
            previousRatio = ratio;
        }
        // In a closed direction, a step landing more than a full period from the start would be
        // circling the surface, so the walk gives up.
        if ((closedU && std::fabs(uv.x + du - origin.x) > periodU) ||
            (closedV && std::fabs(uv.y + dv - origin.y) > periodV))
            return kKvOk;
        if (uv.x + du > domain.uMax || uv.x + du < domain.uMin) {
            const bool above = uv.x + du > domain.uMax;
            if (closedU && wrap) {
                uv.x += above ? -periodU : periodU;
            } else if (!clip) {
                uv.x = above ? domain.uMax : domain.uMin;
                du = 0.0;
            }
        }
        if (uv.y + dv > domain.vMax || uv.y + dv < domain.vMin) {
            const bool above = uv.y + dv > domain.vMax;
            if (closedV && wrap) {
                uv.y += above ? -periodV : periodV;
            } else if (!clip) {
                uv.y = above ? domain.vMax : domain.vMin;
                dv = 0.0;
            }
        }
        uv.x += du;
        uv.y += dv;
    }
    return kKvOk;
}

// u moved by whole periods back into [lo, hi] when it left it by one.
double IntoBox(double x, double lo, double hi, double period) {
    if (x > hi)
        return x - period;
    if (x < lo)
        return x + period;
    return x;
}
} // namespace

KvStatus InvertPointOnSurface(const KvgSurface& surface, const KvgVector3d& point, const KvgVector2d& start,
                              double tolerance, bool& found, KvgVector2d& uv, KvgVector3d& foot,
                              const KvgInversionOptions& options) {
    found = false;
    uv = start;
    const NewtonResult newton = RunNewton(surface, point, start, tolerance, found, uv, foot, options);
    if (newton.done)
        return newton.status;
    // The walk restarts from start, not from where Newton stopped, and overwrites uv and foot. The
    // boundary and firstOrder options have no effect on it.
    found = false;
    return RunTangentPlane(surface, point, start, tolerance, found, uv, foot, options.clip, options.wrap);
}

// A null tolerance means 1e-8, which is also the smallest value used for B-spline surfaces. If no
// projection exists even after the second attempt, the result is kKvSevere with found false and uv
// untouched.
KvStatus ProjectPointOnSurfaceIterative(const KvgSurface& surface, const KvgVector3d& point, const double* tolerance,
                                        KvgVector2d& uv, bool& found) {
    found = false;
    double t = tolerance ? *tolerance : 1e-8;
    if (IsBSpline(surface) && t < 1e-8)
        t = 1e-8;
    KvgArrayOfSurfaceProjection projections;
    KvStatus status = surface.ProjectPointAll(point, true, nullptr, t, false, projections);
    if (status != kKvOk)
        return status;
    if (projections.GetCount() == 0) {
        // The offset and blend surfaces have a more thorough projection for points the plain one cannot place.
        if (surface.IsKindOf(KvgOffsetSurface::kClassId)) {
            // The refinement is a switch outside this function that must be on during the call. It
            // is turned off before the status is examined, so the failure return below cannot
            // leave it on for later projections. The blend branch follows the same order.
            SetOffsetInversionRefinement(true);
            status = surface.ProjectPointAll(point, true, nullptr, t, false, projections);
            SetOffsetInversionRefinement(false);
        } else if (surface.IsKindOf(kBlendSurfaceClassId)) {
            SetUseBaseCurveProjection(true);
            status = surface.ProjectPointAll(point, true, nullptr, t, false, projections);
            SetUseBaseCurveProjection(false);
        }
        if (status != kKvOk)
            return status;
        if (projections.GetCount() == 0)
            return kKvSevere;
    }
    found = true;
    uv = KvgVector2d{projections[0].u, projections[0].v};
    return kKvOk;
}

// Relies on the surface's own projection and ignores the two unnamed parameters. Geometry that is
// not a surface and an empty result both give kKvSevere; uv and distance are written only on
// success.
KvStatus ProjectPointOnSurfaceNewton(const KvgGeometry& surface, const KvgVector3d& point, KvgVector2d& uv,
                                     double* distance, bool, const KvgVector2d*, KvgVector2d* second) {
    // Set before any return, so second is defined even on failure. The marker pair remains unless
    // at least two projections were found.
    if (second)
        *second = KvgVector2d{-12345.0, -12345.0};
    if (!surface.IsKindOf(KvgSurface::kClassId))
        return kKvSevere;
    KvgArrayOfSurfaceProjection projections;
    const KvStatus status = static_cast<const KvgSurface&>(surface).ProjectPointAll(
        point, true, nullptr, KvgSurface::kDefaultTolerance, true, projections);
    if (status != kKvOk)
        return status;
    if (projections.GetCount() == 0)
        return kKvSevere;
    uv = KvgVector2d{projections[0].u, projections[0].v};
    if (distance)
        *distance = projections[0].distance;
    if (second && projections.GetCount() > 1)
        *second = KvgVector2d{projections[1].u, projections[1].v};
    return kKvOk;
}

// With a null surface, neither out nor endTaken is written.
void InterpolateSurfaceParameters(const KvgBox2d& domain, const KvgVector2d& a, const KvgVector2d& b, double fraction,
                                  KvgVector2d& out, const KvgSurface* surface, bool* endTaken) {
    if (!surface)
        return;
    if (endTaken)
        *endTaken = false;
    const KvgSurface* offsetBase =
        surface->IsKindOf(KvgOffsetSurface::kClassId) ? OffsetBaseSurface(*surface) : nullptr;
    const bool blend =
        surface->IsKindOf(kBlendSurfaceClassId) || (offsetBase && offsetBase->IsKindOf(kBlendSurfaceClassId));
    if (blend) {
        // Blend rows beyond the spine or across it: the nearer end stands for the whole span.
        const bool far = std::fabs(a.y) > 1000.0 || std::fabs(b.y) > 1000.0;
        const bool across = (a.y < 0.0 && b.y > 1.0) || (b.y < 0.0 && a.y > 1.0);
        if (far || across) {
            // Picks an end instead of a point between: a.y = -0.5 and b.y = 1.5 with fraction 0.3
            // gives a, and from 0.5 on gives b. endTaken reports this for far rows but not for
            // spans that merely cross.
            out = fraction < 0.5 ? a : b;
            if (far && endTaken)
                *endTaken = true;
            return;
        }
    }
    const double periodU = domain.uMax - domain.uMin;
    const double periodV = domain.vMax - domain.vMin;
    KvgVector2d from = a;
    bool jumped = false;
    // Ends more than half a period apart on a closed surface are joined the short way, over the
    // seam. In [0, 1], a.x = 0.9 and b.x = 0.1 move from.x to -0.1; fraction 0.25 gives -0.05,
    // which IntoBox below turns into 0.95.
    if (std::fabs(a.x - b.x) > periodU / 2.0 && surface->IsClosed(true)) {
        from.x += b.x > a.x ? periodU : -periodU;
        jumped = true;
    }
    if (std::fabs(a.y - b.y) > periodV / 2.0 && surface->IsClosed(false)) {
        from.y += b.y > a.y ? periodV : -periodV;
        jumped = true;
    }
    out = KvgVector2d{from.x + fraction * (b.x - from.x), from.y + fraction * (b.y - from.y)};

    const bool aIn = domain.ContainsPoint(a, false);
    const bool bIn = domain.ContainsPoint(b, false);
    // Applies when exactly one end is inside the box. The linear result above is already in out
    // and stays if any step here fails, such as a null direction, no box intersection or a failed
    // evaluation.
    if (offsetBase && IsBSpline(*offsetBase) && aIn != bIn && !jumped) {
        // The fraction is measured along the 3D chord, with its break where the line leaves the box.
        const KvgVector2d inside = aIn ? a : b;
        const KvgVector2d other = aIn ? b : a;
        KvgVector2d direction{other.x - inside.x, other.y - inside.y};
        // Twice the box diagonal, so a segment of this length starting inside surely leaves the
        // box. t1 is a fraction of this reach, not of the distance between a and b.
        const double reach = 2.0 * std::hypot(periodU, periodV);
        KvgVector2d unit;
        double t1 = 0.0;
        if (NormalizeVector2d(direction, unit, nullptr, kNullSquared) &&
            IntersectLineWithBox2d(domain, inside, KvgVector2d{reach * unit.x, reach * unit.y}, nullptr, &t1)) {
            const KvgVector2d q{inside.x + t1 * reach * unit.x, inside.y + t1 * reach * unit.y};
            const bool between = q.x >= std::fmin(a.x, b.x) && q.x <= std::fmax(a.x, b.x) &&
                                 q.y >= std::fmin(a.y, b.y) && q.y <= std::fmax(a.y, b.y);
            KvgVector3d pa, pb, pq;
            if (between && surface->EvaluateDerivatives(a, 0, 5e-9, false, &pa) == kKvOk &&
                surface->EvaluateDerivatives(b, 0, 5e-9, false, &pb) == kKvOk &&
                surface->EvaluateDerivatives(q, 0, 5e-9, false, &pq) == kKvOk) {
                const KvgVector3d chord = pb - pa;
                const double length = chord.Length();
                if (length > 0.0) {
                    // g is the share of the 3D chord reached at the exit point q. The parameters
                    // then run linearly from a to q and from q to b. With g = 0.4, fraction 0.2
                    // lies halfway from a to q, and fraction 0.7 gives k = 1 - 0.3 / 0.6 = 0.5,
                    // halfway from q to b. The tests for 0 and 1 keep the divisions defined.
                    const double g = (pq - pa).Dot(Unit(chord)) / length;
                    if (g == 0.0)
                        out = a;
                    else if (g >= fraction)
                        out = KvgVector2d{a.x + fraction / g * (q.x - a.x), a.y + fraction / g * (q.y - a.y)};
                    else if (g != 1.0) {
                        const double k = 1.0 - (1.0 - fraction) / (1.0 - g);
                        out = KvgVector2d{q.x + k * (b.x - q.x), q.y + k * (b.y - q.y)};
                    }
                }
            }
        }
    }
    if (aIn && bIn) {
        out.x = IntoBox(out.x, domain.uMin, domain.uMax, periodU);
        out.y = IntoBox(out.y, domain.vMin, domain.vMax, periodV);
    }
}

namespace {
// One direction of FindKnotLineCrossing.
KvStatus CrossKnots(const KvgBSplineSurface& surface, bool uDirection, double x, bool skipEndKnots, bool& side,
                    double& dx, int& crossing) {
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    KvStatus status = surface.GetKnots(uDirection, knots, &mults);
    if (status != kKvOk)
        return status;
    const int n = int(knots.GetCount());
    if (n < 2 || mults.GetCount() != knots.GetCount())
        return kKvOk;
    int s0 = 0;
    int s1 = 0;
    const int sideIndex = side ? 1 : 0;
    status = FindKnotSpan(x, knots, sideIndex, s0);
    if (status != kKvOk)
        return status;
    status = FindKnotSpan(x + dx, knots, sideIndex, s1);
    if (status != kKvOk)
        return status;
    const int degree = int(surface.GetDegree(uDirection));
    // At degree 1 even a simple interior knot has continuity 0 and would stop every step, so such
    // directions are left alone. Two knots or fewer leave no interior knot to cross.
    if (s0 == s1 || degree == 1 || n <= 2)
        return kKvOk;
    const bool up = dx > 0.0;
    const double end = x + dx;
    // Span i begins at knot i. Going up, the first knot met is therefore s0 + 1; going down, it is
    // s0 itself.
    const int first = up ? s0 + 1 : s0;
    const int step = up ? 1 : -1;
    for (int i = first; up ? i <= s1 : i >= s1; i += step) {
        if (i < 0 || i >= n)
            break;
        if (skipEndKnots && (i == 0 || i == n - 1))
            continue;
        const double knot = knots[i];
        // Only knots the step actually reaches count.
        if (up ? !(knot > x && knot <= end) : !(knot < x && knot >= end))
            continue;
        int mult = int(mults[i]);
        if (i == 0 || i == n - 1)
            --mult;
        // Continuity is degree minus multiplicity: for degree 3, multiplicity 1 gives 2,
        // multiplicity 2 gives 1 and multiplicity 3 gives 0. End knots count one less, so
        // multiplicity 4 there also gives 0.
        const int c = degree - mult;
        if (c < crossing)
            crossing = c;
        if (c <= 0) {
            side = up;
            // Stops the step just past the knot, with side set to the travel direction for the
            // next evaluation. For x = 0.2, dx = 0.5 and such a knot at 0.5, dx becomes 0.3 +
            // 1e-12. Knots farther along are no longer reached, so the loop ends.
            dx = knot - x + (up ? kKnotOvershoot : -kKnotOvershoot);
            break;
        }
    }
    return kKvOk;
}
} // namespace

KvStatus FindKnotLineCrossing(const KvgSurface& surface, const KvgBox2d& box, const KvgVector2d& uv, bool skipEndKnots,
                              bool& sideU, bool& sideV, double& du, double& dv, int& crossingU, int& crossingV) {
    // 2 means that nothing weaker than C2 was met. It is also the answer for surfaces that are not
    // B-splines and for steps that start or end outside the box, which are left unchanged.
    crossingU = crossingV = 2;
    if (!IsBSpline(surface))
        return kKvOk;
    if (!box.ContainsPoint(uv, false) || !box.ContainsPoint(KvgVector2d{uv.x + du, uv.y + dv}, false))
        return kKvOk;
    const auto& bspline = static_cast<const KvgBSplineSurface&>(surface);
    const KvStatus status = CrossKnots(bspline, true, uv.x, skipEndKnots, sideU, du, crossingU);
    if (status != kKvOk)
        return status;
    return CrossKnots(bspline, false, uv.y, skipEndKnots, sideV, dv, crossingV);
}

// side chooses which end of a span is closed: side 1 means [k, next), side 0 means (k, next]. With
// knots 0, 1, 2, 3 and t = 1, side 1 gives index 1 and side 0 gives 0. Values below the first knot
// give 0 and values above the last give n - 2, but t equal to the last knot with side 1 gives n -
// 1.
KvStatus FindKnotSpan(double t, const KvgArrayOfDouble& knots, int side, int& index) {
    if (side != 0 && side != 1)
        return kKvSevere;
    const int n = int(knots.GetCount());
    index = 0;
    if (n < 2)
        return kKvOk;
    if (side == 0 && t == knots[0])
        return kKvOk;
    if (side == 1 && t == knots[n - 1]) {
        index = n - 1;
        return kKvOk;
    }
    int lo = 0;
    int hi = n - 1;
    int mid = -1;
    for (;;) {
        // The bisection ends when the midpoint repeats, which is how a t outside the knots or on
        // an excluded end gets out of the loop.
        const int next = (lo + hi) / 2;
        if (next == mid)
            break;
        mid = next;
        const double k0 = knots[mid];
        const double k1 = knots[mid + 1 < n ? mid + 1 : mid];
        const bool inside = side == 0 ? (k0 < t && t <= k1) : (k0 <= t && t < k1);
        if (inside)
            break;
        if (side == 0 ? t <= k0 : t < k0)
            hi = mid;
        else
            lo = mid;
    }
    index = mid;
    return kKvOk;
}

// threshold applies to the squared length and must be exceeded. Otherwise the result is false and
// out holds the fallback or, without one, the input at its original length.
bool NormalizeVector2d(const KvgVector2d& in, KvgVector2d& out, const KvgVector2d* fallback, double threshold) {
    const double squared = in.x * in.x + in.y * in.y;
    if (squared > threshold) {
        const double length = std::sqrt(squared);
        out = KvgVector2d{in.x / length, in.y / length};
        return true;
    }
    out = fallback ? *fallback : in;
    return false;
}

// Selection sort in place, nearest first. The strict comparison avoids swaps between equal
// distances, and arrays with no or one entry are left as they are.
void SortSurfaceProjections(KvgArrayOfSurfaceProjection& projections) {
    const int n = int(projections.GetCount());
    for (int i = 0; i + 1 < n; ++i) {
        int smallest = i;
        for (int j = i + 1; j < n; ++j)
            if (projections[j].distance < projections[smallest].distance)
                smallest = j;
        if (smallest != i) {
            KvgSurfaceProjection held;
            held.Assign(projections[i]);
            projections[i].Assign(projections[smallest]);
            projections[smallest].Assign(held);
        }
    }
}
