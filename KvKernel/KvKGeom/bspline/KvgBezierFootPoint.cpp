/*
 * Solves for foot points on single Bezier pieces by Newton iteration, working in local parameters
 * between 0 and 1. The curve and surface solvers share one pattern: evaluate, test whether the
 * offset to the point is perpendicular, otherwise step, clamp at the border and repeat. The
 * surface solver also needs a normal in each iteration, which ComputeBezierPatchNormal supplies
 * even where one derivative vanishes. Running out of iterations or being pushed over a border is a
 * normal return with found left false, so callers must check both the status and found.
 */
#include "KvKernel/KvKGeom/bspline/KvgBezierFootPoint.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"

#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCurveIterations = 50;
constexpr int kSurfaceIterations = 30;

KvgVector3d ToKernel(const gp_Pnt& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

KvgVector3d ToKernel(const gp_Vec& v) {
    return KvgVector3d{v.X(), v.Y(), v.Z()};
}

// v / |v|, or zero when v does not normalise.
KvgVector3d UnitOrZero(const KvgVector3d& v) {
    KvgVector3d unit = v;
    return unit.Normalize() ? unit : KvgVector3d{};
}

// Derivatives with respect to the patch's local parameters; the surface solver scales them before
// use.
struct PatchDerivatives {
    KvgVector3d point, su, sv, suu, svv, suv;
};

PatchDerivatives EvaluatePatch(const Geom_BezierSurface& patch, const KvgVector2d& st) {
    gp_Pnt p;
    gp_Vec su, sv, suu, svv, suv;
    patch.D2(st.x, st.y, p, su, sv, suu, svv, suv);
    return PatchDerivatives{ToKernel(p), ToKernel(su), ToKernel(sv), ToKernel(suu), ToKernel(svv), ToKernel(suv)};
}

} // namespace

KvStatus SolveFootPointOnBezierCurve(const Geom_BezierCurve& piece, const KvgVector3d& point, double& s, double tol,
                                     bool& found, KvgCurveProjection& record, double* step) {
    found = false;
    // The whole loop runs inside the guard, because both evaluation and the steps between can
    // involve library exceptions that must become a status.
    return CallGuarded([&]() -> KvStatus {
        for (int iteration = 0; iteration < kCurveIterations; ++iteration) {
            gp_Pnt p;
            gp_Vec d1, d2;
            piece.D2(s, p, d1, d2);
            const KvgVector3d c = ToKernel(p);
            const KvgVector3d c1 = ToKernel(d1);
            // With step given, the second derivative is zero, which makes the denominator the
            // squared tangent length and the step a first-order one.
            const KvgVector3d c2 = step ? KvgVector3d{} : ToKernel(d2);
            const KvgVector3d v = point - c;
            // The offset's component along the unit tangent is a length, so tol is a distance
            // whatever the parameter speed. A vanishing tangent gives zero here, so for a positive
            // tol such a point counts as found.
            if (std::fabs(v.Dot(UnitOrZero(c1))) < tol) {
                found = true;
                record = KvgCurveProjection{};
                record.distance = v.Length();
                record.kind = 2;
                record.parameter = s;
                record.point = c;
                record.extra[0] = c1;
                record.extra[1] = c2;
                return kKvOk;
            }
            // Newton on v.c1 = 0, whose derivative in s is v.c2 - c1.c1; the signs are turned so
            // that a positive denominator steps towards the nearer side.
            double den = c1.SquaredLength() - v.Dot(c2);
            if (den == 0.0)
                return kKvSevere;
            // A negative denominator would step towards a farthest point. With c1 = (1, 0, 0), v =
            // (2, 5, 0) and c2 = (0, 1, 0) it is 1 - 5 = -4 and the step -0.5, away from the
            // point; using c1.c1 = 1 gives +2 instead.
            if (den < 0.0)
                den = c1.SquaredLength();
            const double delta = v.Dot(c1) / den;
            // Here s stays unchanged. When the point was already found above, step is not written
            // at all.
            if (step) {
                *step = delta;
                return kKvOk;
            }
            double next = s + delta;
            // The first overshoot lands exactly on the end and gets one more evaluation there:
            // from s = 0.9 a step of 0.4 gives 1.0. Only a second push outwards ends the solve,
            // which is why the exact comparison with 1.0 works.
            if (next > 1.0) {
                if (s == 1.0)
                    return kKvOk;
                next = 1.0;
            } else if (next < 0.0) {
                if (s == 0.0)
                    return kKvOk;
                next = 0.0;
            }
            s = next;
        }
        // Out of iterations: the piece contributes no point, which is no failure of the search.
        return kKvOk;
    });
}

KvStatus ComputeBezierPatchNormal(const Geom_BezierSurface& patch, const KvgVector2d& st, const KvgVector3d& point,
                                  const KvgVector3d& su, const KvgVector3d& sv, double invDu, double invDv,
                                  KvgVector3d& normal) {
    const double largest = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
    // The threshold grows with the coordinates, since rounding in the derivatives does too: a
    // largest coordinate of 999 gives 1e-9.
    const double e = (largest + 1.0) * 1e-12;
    const bool uDegenerate = su.Length() * invDu < e;
    const bool vDegenerate = sv.Length() * invDv < e;
    const KvgVector3d uUnit = UnitOrZero(su);
    const KvgVector3d vUnit = UnitOrZero(sv);
    normal = uUnit.Cross(vUnit);
    // Both tests are needed: a tiny derivative can still normalise, but its direction would be
    // mostly rounding noise.
    if (normal.Normalize() && !uDegenerate && !vDegenerate)
        return kKvOk;
    if (uDegenerate && vDegenerate)
        return kKvNoSolution;
    const PatchDerivatives local = EvaluatePatch(patch, st);
    KvgVector3d n;
    if (!uDegenerate && !vDegenerate) {
        n = (local.suv + 0.5 * (local.suu + local.svv)).Cross(vUnit);
    } else {
        KvgVector3d along = vDegenerate ? local.su : local.sv;
        KvgVector3d twist = local.suv;
        if (!along.Normalize() || !twist.Normalize())
            return kKvSevere;
        // Where sv vanishes, at a small distance h along s it is about h * suv, so the normal
        // follows h * su x suv, with h pointing into the patch: positive near s = 0, negative near
        // s = 1. Where su vanishes the factors change places, which flips the sign: at t = 0,
        // sigma is -1. A tie at 0.5 is treated as near 1 in both cases.
        double sigma = 1.0;
        if (vDegenerate)
            sigma = std::fabs(st.x - 1.0) <= std::fabs(st.x) ? -1.0 : 1.0;
        else
            sigma = std::fabs(st.y) < std::fabs(st.y - 1.0) ? -1.0 : 1.0;
        n = (sigma * along).Cross(twist);
    }
    if (!n.Normalize())
        return kKvSevere;
    normal = n;
    return kKvOk;
}

KvStatus SolveFootPointOnBezierSurface(const Geom_BezierSurface& patch, const KvgVector3d& point, KvgVector2d& st,
                                       double tol, bool& found, KvgSurfaceProjection& record, double invDu,
                                       double invDv, KvgVector2d* step) {
    found = false;
    return CallGuarded([&]() -> KvStatus {
        bool clampedBefore = false;
        for (int iteration = 0; iteration < kSurfaceIterations; ++iteration) {
            const PatchDerivatives d = EvaluatePatch(patch, st);
            // Scaled to the B-spline's parameters by the chain rule: for a leaf 0.25 wide in u,
            // invDu is 4 and a local derivative (1, 0, 0) becomes (4, 0, 0).
            const KvgVector3d su = invDu * d.su;
            const KvgVector3d sv = invDv * d.sv;
            // After a clamped step the next iteration drops the second derivatives, and they
            // return once a step stays inside. A record found in such an iteration has zeros for
            // them.
            const bool firstOrder = step || clampedBefore;
            const KvgVector3d suu = firstOrder ? KvgVector3d{} : (invDu * invDu) * d.suu;
            const KvgVector3d svv = firstOrder ? KvgVector3d{} : (invDv * invDv) * d.svv;
            const KvgVector3d suv = firstOrder ? KvgVector3d{} : (invDu * invDv) * d.suv;
            KvgVector3d n;
            const KvStatus status = ComputeBezierPatchNormal(patch, st, d.point, su, sv, invDu, invDv, n);
            if (status != kKvOk)
                return status;
            const KvgVector3d v = point - d.point;
            // Removing the normal part of the offset leaves the tangential part, which is zero at
            // a foot point.
            if ((v - n.Dot(v) * n).Length() < tol) {
                found = true;
                record = KvgSurfaceProjection{};
                record.distance = v.Length();
                record.kind = 2;
                record.u = st.x;
                record.v = st.y;
                record.point = d.point;
                record.extra[0] = sv;  // D01
                record.extra[1] = svv; // D02
                record.extra[2] = su;  // D10
                record.extra[3] = suv; // D11
                record.extra[5] = suu; // D20
                return kKvOk;
            }
            // The Newton system for half the squared distance: the matrix holds its second
            // derivatives, and b1 and b2 are the negated slopes.
            const double a11 = su.SquaredLength() - suu.Dot(v);
            const double a12 = su.Dot(sv) - suv.Dot(v);
            const double a22 = sv.SquaredLength() - svv.Dot(v);
            const double b1 = su.Dot(v);
            const double b2 = sv.Dot(v);
            const double det = a11 * a22 - a12 * a12;
            double du = 0.0;
            double dv = 0.0;
            if (det != 0.0) {
                du = (a22 * b1 - a12 * b2) / det;
                dv = (a11 * b2 - a12 * b1) / det;
            } else {
                // With exactly one derivative zero, the other direction can still be solved alone.
                // If both or neither are zero, no single direction stands out and the solve fails.
                const bool uZero = su.SquaredLength() == 0.0;
                const bool vZero = sv.SquaredLength() == 0.0;
                if (uZero == vZero)
                    return kKvSevere;
                if (vZero)
                    du = b1 / su.SquaredLength();
                else
                    dv = b2 / sv.SquaredLength();
            }
            // du and dv are in B-spline parameters while st is local, so the step is scaled back:
            // du = 0.1 with invDu = 4 moves s by 0.4.
            const double ds = du * invDu;
            const double dt = dv * invDv;
            if (step) {
                *step = KvgVector2d{ds, dt};
                return kKvOk;
            }
            // A coordinate leaving the unit box is clamped; a step pushing mainly against a border the point
            // already lies on ends the solve without a point.
            bool uMark = false;
            bool vMark = false;
            double uBound = 0.0;
            double vBound = 0.0;
            const double sNext = st.x + ds;
            const double tNext = st.y + dt;
            // From (1, 0.4), a step (0.2, 0.05) ends the solve, while (0.2, 0.3) slides along the
            // border to (1, 0.7). The bound is stored exactly, so the equality test recognises a
            // point clamped earlier.
            if (sNext < 0.0 || sNext > 1.0) {
                uBound = sNext < 0.0 ? 0.0 : 1.0;
                if (st.x == uBound && std::fabs(ds) > std::fabs(dt))
                    return kKvOk;
                uMark = true;
            }
            if (tNext < 0.0 || tNext > 1.0) {
                vBound = tNext < 0.0 ? 0.0 : 1.0;
                if (st.y == vBound && std::fabs(dt) > std::fabs(ds))
                    return kKvOk;
                vMark = true;
            }
            if (!uMark && !vMark) {
                st = KvgVector2d{sNext, tNext};
            } else if (uMark && vMark) {
                // When both coordinates leave, the step is shortened along its own direction
                // instead of jumping to the corner: from (0.5, 0.5) with step (1, 2) the exit is
                // at 0.25, giving (0.75, 1). The clamp absorbs rounding; without an intersection
                // the point stays where it is.
                double t0 = 0.0;
                double t1 = 0.0;
                const KvgBox2d unit(0.0, 0.0, 1.0, 1.0);
                double exit = 0.0;
                if (IntersectLineWithBox2d(unit, st, KvgVector2d{ds, dt}, &t0, &t1))
                    exit = t1;
                st = KvgVector2d{std::clamp(st.x + exit * ds, 0.0, 1.0), std::clamp(st.y + exit * dt, 0.0, 1.0)};
            } else if (uMark) {
                st = KvgVector2d{uBound, tNext};
            } else {
                st = KvgVector2d{sNext, vBound};
            }
            clampedBefore = uMark || vMark;
        }
        // Thirty iterations without convergence are reported as no point found, not as an error.
        return kKvOk;
    });
}
