/*
 * Solves small line, plane and segment problems in closed form and derives curvatures from the
 * derivatives of curves and surfaces. The routines build on each other: the distance from a line
 * uses the line parameter, the closest approach of two lines is a pair of line-plane
 * intersections, and segment intersection combines point projection with that closest approach.
 * Inner failures travel up as status codes, except that segment intersection handles parallel
 * lines as a case of its own. No state is kept between calls.
 */
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgLinearSolve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <cmath>

namespace {

// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kSquaredZero = 1e-24;
// A millionth of a degree, in radians.
constexpr double kParallelAngle = 1.7453292519943295e-8;

} // namespace

KvStatus MakeOrthonormalFrame(KvgVector3d& axis, KvgVector3d& direction) {
    if (!axis.Normalize())
        return kKvSevere;
    // For axis (0, 0, 1) and direction (1, 0, 1), w is (0, 1, 0) and the final w x axis is (1, 0,
    // 0): the part of the direction along the axis has gone. A direction shorter than 1e-12 fails
    // the test below just as a parallel one does.
    KvgVector3d w = axis.Cross(direction);
    if (!(w.SquaredLength() > kSquaredZero)) {
        direction = KvgVector3d{0.0, 1.0, 0.0};
        w = axis.Cross(direction);
        // Reached with a tiny product only when the axis is itself along Y, and then Z is certain
        // to be perpendicular to it.
        if (!(w.SquaredLength() > kSquaredZero)) {
            direction = KvgVector3d{0.0, 0.0, 1.0};
            w = axis.Cross(direction);
        }
    }
    if (!w.Normalize())
        return kKvSevere;
    // Both factors are unit and perpendicular, so the product needs no normalising.
    direction = w.Cross(axis);
    return kKvOk;
}

KvStatus ComputeLineParameter(const KvgVector3d& origin, const KvgVector3d& direction, const KvgVector3d& point,
                              double& t) {
    const double dd = direction.SquaredLength();
    if (dd < 1e-12)
        return kKvInvalidInput;
    // The parameter counts lengths of the direction as given: from the origin along (2, 0, 0), the
    // point (6, 1, 0) gives 12 / 4 = 3, not 6.
    t = (point - origin).Dot(direction) / dd;
    return kKvOk;
}

KvStatus ComputePointLineDistance(const KvgVector3d& origin, const KvgVector3d& direction, const KvgVector3d& point,
                                  double& distance) {
    double t = 0.0;
    const KvStatus status = ComputeLineParameter(origin, direction, point, t);
    if (status != kKvOk)
        return status;
    distance = (point - (origin + t * direction)).Length();
    return kKvOk;
}

KvStatus ProjectPointOnPlane(const KvgVector3d& planePoint, const KvgVector3d& normal, const KvgVector3d& point,
                             KvgVector3d& foot) {
    // Dividing by the squared length cancels the length of the normal. For a plane through the
    // origin with normal (0, 0, 2), the point (1, 1, 3) moves by -1.5 normals to (1, 1, 0).
    foot = point + ((planePoint - point).Dot(normal) / normal.SquaredLength()) * normal;
    return kKvOk;
}

KvStatus ProjectPointOnSegment(const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& point, double& distance,
                               double& t, KvgVector3d* foot) {
    const KvgVector3d ab = b - a;
    const double ll = ab.SquaredLength();
    if (ll < kSquaredZero)
        return kKvInvalidInput;
    // Limiting s moves the foot to the nearer end, and the distance is then measured to that end.
    // On the segment from (0, 0, 0) to (4, 0, 0), the point (7, 4, 0) has s = 1.75, cut to 1, and
    // a distance of 5.
    double s = (point - a).Dot(ab) / ll;
    if (s < 0.0)
        s = 0.0;
    else if (s > 1.0)
        s = 1.0;
    const KvgVector3d f = a + s * ab;
    t = s;
    distance = (point - f).Length();
    if (foot)
        *foot = f;
    return kKvOk;
}

KvStatus RemoveComponentAlong(KvgVector3d& v, const KvgVector3d& n) {
    // The result is perpendicular to n only for a unit n: with n = (2, 0, 0), v = (1, 1, 0)
    // becomes (-3, 1, 0).
    v = v - v.Dot(n) * n;
    return kKvOk;
}

KvStatus IntersectLinePlane(const KvgVector3d& linePoint, const KvgVector3d& direction, const KvgVector3d& planePoint,
                            const KvgVector3d& normal, double& t) {
    const double dn = direction.Dot(normal);
    // The product grows with the lengths of both vectors, so this limit is not a pure angle. A
    // line lying in the plane and one running beside it get the same status.
    if (std::fabs(dn) < 1e-12)
        return kKvFullSolution;
    t = (planePoint - linePoint).Dot(normal) / dn;
    return kKvOk;
}

KvStatus ComputeClosestLineParameters(const KvgVector3d& p0, const KvgVector3d& d0, const KvgVector3d& p1,
                                      const KvgVector3d& d1, double& t0, double& t1) {
    KvgVector3d u0 = d0;
    KvgVector3d u1 = d1;
    if (!u0.Normalize() || !u1.Normalize())
        return kKvSevere;
    // The common perpendicular c and one line span a plane, and the other line crosses that plane
    // at its point of closest approach. m0 and m1 are the normals of those two planes.
    KvgVector3d c = u0.Cross(u1);
    if (c.SquaredLength() < kSquaredZero)
        return kKvNoSolution;
    c.Normalize();
    KvgVector3d m0 = c.Cross(u0);
    KvgVector3d m1 = c.Cross(u1);
    if (!m0.Normalize() || !m1.Normalize())
        return kKvSevere;
    double s0 = 0.0;
    double s1 = 0.0;
    // Passing d0 and not u0 keeps the parameter in the caller's units. Lines from (0, 0, 0) along
    // (2, 0, 0) and from (4, -1, 5) along (0, 1, 0) give m1 = (-1, 0, 0), s0 = -4 / -2 = 2 and s1
    // = 1.
    KvStatus status = IntersectLinePlane(p0, d0, p1, m1, s0);
    if (status != kKvOk)
        return status;
    status = IntersectLinePlane(p1, d1, p0, m0, s1);
    if (status != kKvOk)
        return status;
    // Written only after both intersections succeed, so a failure leaves both outputs untouched.
    t0 = s0;
    t1 = s1;
    return kKvOk;
}

KvStatus ComputeLinesMidpoint(const KvgVector3d& p0, const KvgVector3d& d0, const KvgVector3d& p1,
                              const KvgVector3d& d1, KvgVector3d& midpoint) {
    double t0 = 0.0;
    double t1 = 0.0;
    const KvStatus status = ComputeClosestLineParameters(p0, d0, p1, d1, t0, t1);
    if (status != kKvOk)
        return status;
    // For lines that really cross, the two points coincide and this is the crossing; lines that
    // narrowly miss get the point halfway between them.
    midpoint = 0.5 * ((p0 + t0 * d0) + (p1 + t1 * d1));
    return kKvOk;
}

KvStatus IntersectCoplanarLines(const KvgVector3d& p0, const KvgVector3d& d0, const KvgVector3d& p1,
                                const KvgVector3d& d1, KvgVector3d& centre, KvgVector3d& normal) {
    double angle = 0.0;
    KvStatus status = KvgVector3d::Angle(d0, d1, angle);
    if (status != kKvOk)
        return status;
    if (angle < kParallelAngle)
        return kKvSevere;
    KvgVector3d n = d0.Cross(d1);
    if (!n.Normalize())
        return kKvSevere;
    normal = n;
    // m is perpendicular to d0 in the common plane, so the centre is p0 plus a multiple of m,
    // chosen so that centre - p1 is perpendicular to d1. For (1, 0, 0) with tangent (0, 1, 0) and
    // (0, 1, 0) with tangent (-1, 0, 0), the multiple is -1 and the centre is the origin.
    const KvgVector3d m = d0.Cross(n);
    const double md = m.Dot(d1);
    if (md == 0.0)
        return kKvSevere;
    centre = p0 + ((p1 - p0).Dot(d1) / md) * m;
    return kKvOk;
}

KvStatus IntersectThreePlanes(const KvgVector3d& p1, const KvgVector3d& n1, const KvgVector3d& p2,
                              const KvgVector3d& n2, const KvgVector3d& p3, const KvgVector3d& n3, KvgVector3d& point) {
    const double det = n1.Dot(n2.Cross(n3));
    if (std::fabs(det) < 1e-12)
        return kKvSevere;
    math_Matrix a(1, 3, 1, 3);
    math_Vector b(1, 3);
    math_Vector x(1, 3);
    const KvgVector3d* rows[3] = {&n1, &n2, &n3};
    for (int i = 0; i < 3; ++i) {
        a(i + 1, 1) = rows[i]->x;
        a(i + 1, 2) = rows[i]->y;
        a(i + 1, 3) = rows[i]->z;
    }
    // Each plane is the equation n . x = n . p, one row of the system. Matrix and vectors are
    // indexed from 1, unlike the rows array.
    b(1) = n1.Dot(p1);
    b(2) = n2.Dot(p2);
    b(3) = n3.Dot(p3);
    const KvStatus status = SolveLinearSystemGauss(a, b, x);
    if (status != kKvOk)
        return status;
    point = KvgVector3d{x(1), x(2), x(3)};
    return kKvOk;
}

KvStatus ComputePlaneCoordinates(const KvgVector3d& /*origin*/, const KvgVector3d& d1, const KvgVector3d& d2,
                                 const KvgVector3d& point, double& x1, double& x2) {
    const KvgVector3d n = d2.Cross(d1);
    const KvgVector3d p = point - n.Dot(point) * n;
    math_Matrix a(1, 2, 1, 2);
    math_Vector b(1, 2);
    math_Vector x(1, 2);
    // The normal equations of the fit, with d2 as first unknown and d1 as second. For d1 = (1, 0,
    // 0), d2 = (0, 1, 0) and point (3, 4, 9), x1 is 4 and x2 is 3.
    a(1, 1) = d2.Dot(d2);
    a(1, 2) = d1.Dot(d2);
    a(2, 1) = d1.Dot(d2);
    a(2, 2) = d1.Dot(d1);
    b(1) = d2.Dot(p);
    b(2) = d1.Dot(p);
    const KvStatus status = SolveLinearSystemGauss(a, b, x);
    if (status != kKvOk)
        return status;
    x1 = x(1);
    x2 = x(2);
    return kKvOk;
}

KvStatus ComputeCurveFrenetFrame(const KvgCurve& curve, double t, double tolerance, bool noRangeCheck, bool flag,
                                 KvgVector3d& point, KvgVector3d& tangent, KvgVector3d& normal, KvgVector3d& binormal,
                                 double& curvature) {
    KvgVector3d d[3];
    const int order = 2;
    const KvStatus status = curve.EvaluateDerivatives(t, order, tolerance, noRangeCheck, d, flag, 0);
    if (status != kKvOk)
        return status;
    // A null tangent has no frame (the curvature would divide by zero).
    const double dd = d[1].SquaredLength();
    if (!(dd > kSquaredZero))
        return kKvSevere;
    point = d[0];
    tangent = d[1];
    const KvgVector3d cross = d[1].Cross(d[2]);
    // (d1 x d2) x d1 / |d1|^2 is the second derivative without its part along the tangent, so it
    // points to the centre of curvature.
    NormalizeVector3d(cross.Cross(d[1]) * (1.0 / dd), normal, nullptr, kSquaredZero);
    KvgVector3d unit;
    NormalizeVector3d(d[1], unit, nullptr, kSquaredZero);
    NormalizeVector3d(normal.Cross(unit), binormal, nullptr, kSquaredZero);
    // This is |d1 x d2| / |d1|^3, independent of the parameter's speed. A circle of radius 2 over
    // its angle gives 4 / (4 * 2) = 0.5; a straight line gives 0.
    curvature = cross.Length() / (dd * std::sqrt(dd));
    return kKvOk;
}

KvStatus ComputeSurfaceCurvatures(const KvgSurface& surface, double u, double v, double tolerance, bool noRangeCheck,
                                  double& gaussian, double& mean) {
    // Entry 3 i + j is the derivative of order i in u and j in v.
    KvgVector3d d[9];
    const KvStatus status = surface.EvaluateDerivatives(KvgVector2d{u, v}, 2, tolerance, noRangeCheck, d, true, true);
    if (status != kKvOk)
        return status;
    const KvgVector3d& su = d[3];
    const KvgVector3d& sv = d[1];
    KvgVector3d n = su.Cross(sv);
    // Also protects the divisions below: det equals the squared length of su x sv, which vanishes
    // at a point such as the pole of a sphere.
    if (!n.Normalize())
        return kKvSevere;
    const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
    const double l = d[6].Dot(n), m = d[4].Dot(n), nn = d[2].Dot(n);
    const double det = e * g - f * f;
    gaussian = (l * nn - m * m) / det;
    // The sign of the mean curvature follows the direction of su x sv, while the Gaussian one does
    // not depend on it. On a sphere of radius 2 with e = g = 4, f = m = 0 and l = nn = -2, they
    // are -0.5 and 0.25.
    mean = (l * g - 2.0 * m * f + nn * e) / (2.0 * det);
    return kKvOk;
}

KvStatus IntersectSegments(const KvgVector3d& a0, const KvgVector3d& a1, const KvgVector3d& b0, const KvgVector3d& b1,
                           double tolerance, KvgArrayOfVector3d& result) {
    result.Reset();
    double da0 = 0.0, da1 = 0.0, db0 = 0.0, db1 = 0.0;
    double t = 0.0;
    KvgVector3d fa0, fa1, fb0, fb1;
    KvStatus status = ProjectPointOnSegment(b0, b1, a0, da0, t, &fa0);
    if (status == kKvOk)
        status = ProjectPointOnSegment(b0, b1, a1, da1, t, &fa1);
    if (status != kKvOk)
        return status;
    // The first segment lies along the second for its whole length, so its own ends are the
    // overlap. The reverse case is tested next, before parallel and crossing segments are told
    // apart.
    if (da0 < tolerance && da1 < tolerance) {
        result.Append(a0);
        result.Append(a1);
        return kKvOk;
    }
    status = ProjectPointOnSegment(a0, a1, b0, db0, t, &fb0);
    if (status == kKvOk)
        status = ProjectPointOnSegment(a0, a1, b1, db1, t, &fb1);
    if (status != kKvOk)
        return status;
    if (db0 < tolerance && db1 < tolerance) {
        result.Append(b0);
        result.Append(b1);
        return kKvOk;
    }
    const KvgVector3d da = a1 - a0;
    const KvgVector3d db = b1 - b0;
    double s = 0.0;
    double u = 0.0;
    // da and db are the full segments, so parameters from 0 to 1 lie on them.
    status = ComputeClosestLineParameters(a0, da, b0, db, s, u);
    if (status != kKvOk && status != kKvNoSolution)
        return status;
    if (status == kKvOk) {
        const auto clamp = [](double& v) {
            if (v < 0.0) {
                v = 0.0;
                return true;
            }
            if (v > 1.0) {
                v = 1.0;
                return true;
            }
            return false;
        };
        const bool sClamped = clamp(s);
        const bool uClamped = clamp(u);
        double distance = 0.0;
        // Once s is cut to an end, the u found for the endless lines no longer belongs to it, so
        // that end is projected on the other segment for a new u. The second branch does the same
        // with the roles exchanged.
        if (sClamped) {
            const KvStatus again = ProjectPointOnSegment(b0, b1, a0 + s * da, distance, u, nullptr);
            if (again != kKvOk)
                return again;
        } else if (uClamped) {
            const KvStatus again = ProjectPointOnSegment(a0, a1, b0 + u * db, distance, s, nullptr);
            if (again != kKvOk)
                return again;
        }
        const KvgVector3d pa = a0 + s * da;
        const KvgVector3d pb = b0 + u * db;
        if ((pa - pb).Length() <= tolerance)
            result.Append(0.5 * (pa + pb));
        return kKvOk;
    }
    // Parallel: the feet of the four ends that lie within the tolerance, at most two distinct ones.
    const struct {
        double distance;
        KvgVector3d foot;
    } feet[4] = {{da0, fa0}, {da1, fa1}, {db0, fb0}, {db1, fb1}};
    // For a partial overlap of x from 0 to 4 with x from 2 to 6, the end at 4 and the end at 2
    // qualify and give two points.
    for (const auto& f : feet) {
        if (!(f.distance < tolerance))
            continue;
        // A foot close to the first one is a duplicate: segments that only touch end to end
        // qualify with an end of each, but yield one point.
        if (result.GetCount() == 0) {
            result.Append(f.foot);
        } else if ((f.foot - result[0]).Length() > tolerance) {
            result.Append(f.foot);
            break;
        }
    }
    return kKvOk;
}
