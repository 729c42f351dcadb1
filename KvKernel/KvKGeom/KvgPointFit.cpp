/*
 * Fits planes, lines and circles to 3D points through small normal-equation systems, and measures
 * a signed angle about an axis. The plane fit is the base of the others: the line fit regresses
 * inside the fitted plane, with a fallback when there is none, and the circle fit works in two
 * coordinates on that plane. Both measure from the point the plane fit returns, which is the
 * centroid of the input. Nothing is kept between calls. Results leave through reference
 * parameters, some of which may already be written when a call fails.
 */
#include "KvKernel/KvKGeom/KvgPointFit.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgLinearSolve.h"

#include <math_Matrix.hxx>
#include <math_Vector.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Divides by the count, so the array must not be empty; the callers here check the count before or
// through the plane fit.
KvgVector3d Centroid(const KvgArrayOfVector3d& points) {
    KvgVector3d c;
    for (const KvgVector3d& p : points)
        c = c + p;
    return (1.0 / points.GetCount()) * c;
}

// Cofactor expansion along the first row. The indices start from the matrix's own lower bounds, so
// it works for 1-based matrices such as those built below.
double Determinant3(const math_Matrix& m) {
    const int r = m.LowerRow();
    const int c = m.LowerCol();
    return m(r, c) * (m(r + 1, c + 1) * m(r + 2, c + 2) - m(r + 1, c + 2) * m(r + 2, c + 1)) -
           m(r, c + 1) * (m(r + 1, c) * m(r + 2, c + 2) - m(r + 1, c + 2) * m(r + 2, c)) +
           m(r, c + 2) * (m(r + 1, c) * m(r + 2, c + 1) - m(r + 1, c + 1) * m(r + 2, c));
}

// The distance of p from the line through origin along the unit direction.
double DistanceFromLine(const KvgVector3d& p, const KvgVector3d& origin, const KvgVector3d& direction) {
    const KvgVector3d d = p - origin;
    return (d - d.Dot(direction) * direction).Length();
}

} // namespace

bool FitPlaneLeastSquares(const KvgArrayOfVector3d& points, KvgVector3d& point, KvgVector3d& normal,
                          double* deviation) {
    // On every false return the deviation is left unwritten, so a caller must not read it then.
    const std::uint32_t n = points.GetCount();
    if (n < 3)
        return false;
    const KvgVector3d c = Centroid(points);
    // Sums of products about the centroid. Centring makes the linear sums vanish, which is why the
    // third row and column of the system below hold only n on the diagonal.
    double sxx = 0, sxy = 0, sxz = 0, syy = 0, syz = 0, szz = 0;
    for (const KvgVector3d& p : points) {
        const KvgVector3d d = p - c;
        sxx += d.x * d.x;
        sxy += d.x * d.y;
        sxz += d.x * d.z;
        syy += d.y * d.y;
        syz += d.y * d.z;
        szz += d.z * d.z;
    }
    // Three forms of the plane, tried in order: z = A x + B y + C, y = A x + B z + C, x = A y + B z + C.
    struct Form {
        double m11, m12, m22, r1, r2;
    };
    // One dependent coordinate per form, because a plane parallel to the z axis cannot be written
    // as z = A x + B y + C. For points with x constant, sxx, sxy and sxz are 0, so the first two
    // forms are singular and only the third can be solved. The residual is measured along the
    // dependent coordinate, not along the normal.
    const Form forms[3] = {{sxx, sxy, syy, sxz, syz}, {sxx, sxz, szz, sxy, syz}, {syy, syz, szz, sxy, sxz}};
    bool solved = false;
    KvgVector3d offset;
    for (int form = 0; form < 3 && !solved; ++form) {
        const Form& f = forms[form];
        math_Matrix m(1, 3, 1, 3, 0.0);
        m(1, 1) = f.m11;
        m(1, 2) = f.m12;
        m(2, 1) = f.m12;
        m(2, 2) = f.m22;
        m(3, 3) = double(n);
        // The determinant is n * (m11 * m22 - m12 * m12), compared with an absolute limit, so the
        // outcome depends on the size of the coordinates as well as on their shape. For (0,0,0),
        // (1,0,0), (0,1,0) the first form gives 3 * (4/9 - 1/9) = 1 and is accepted.
        if (std::fabs(Determinant3(m)) < 1e-12)
            continue;
        math_Vector rhs(1, 3, 0.0);
        rhs(1) = f.r1;
        rhs(2) = f.r2;
        math_Vector x(1, 3, 0.0);
        if (SolveLinearSystemGauss(m, rhs, x) != kKvOk)
            continue;
        // The right side's third entry stays 0, so k comes out as 0 and the fitted plane passes
        // through the centroid.
        const double a = x(1), b = x(2), k = x(3);
        if (form == 0) {
            // The form z = A x + B y + C rewritten as A x + B y - z + C = 0, whose coefficients
            // are the normal; the other two branches do the same for y and x.
            normal = {a, b, -1.0};
            offset = {0, 0, k};
        } else if (form == 1) {
            normal = {a, -1.0, b};
            offset = {0, k, 0};
        } else {
            normal = {-1.0, a, b};
            offset = {k, 0, 0};
        }
        solved = true;
    }
    if (!solved)
        return false;
    normal.Normalize();
    // The form fixes the normal's sign arbitrarily, so the first three points decide it. For
    // (0,0,0), (1,0,0), (0,1,0) the form gives (0,0,-1), the winding is (0,0,1), and the normal is
    // flipped to (0,0,1). If those three are collinear the sign of the form stays.
    KvgVector3d winding = (points[1] - points[0]).Cross(points[2] - points[0]);
    if (winding.Normalize() && winding.Dot(normal) < 0.0)
        normal = -normal;
    const KvgVector3d onPlane = c + offset;
    point = c - (c - onPlane).Dot(normal) * normal;
    if (deviation) {
        double worst = 0.0;
        for (const KvgVector3d& p : points)
            worst = std::max(worst, std::fabs((p - point).Dot(normal)));
        *deviation = worst;
    }
    return true;
}

KvStatus FitLineToPoints(const KvgArrayOfVector3d& points, KvgVector3d& point, KvgVector3d& direction,
                         double* deviation) {
    // Set before any check, so a failed call leaves null vectors and, if asked for, a deviation of
    // DBL_MAX.
    point = KvgVector3d();
    direction = KvgVector3d();
    if (deviation)
        *deviation = DBL_MAX;
    const std::uint32_t n = points.GetCount();
    if (n < 2)
        return kKvInvalidInput;
    if (n == 2) {
        KvgVector3d d = points[1] - points[0];
        // Two equal points give no direction.
        if (!d.Normalize())
            return kKvSevere;
        point = 0.5 * (points[0] + points[1]);
        direction = d;
        if (deviation)
            *deviation = 0.0;
        return kKvOk;
    }

    KvgVector3d p, u, v;
    KvgAxis2Placement frame;
    KvgVector3d planePoint, planeNormal;
    if (FitPlaneLeastSquares(points, planePoint, planeNormal, nullptr)) {
        const KvStatus status = frame.SetOriginAndDirection(KvgVector3d(), planeNormal);
        if (status != kKvOk)
            return status;
        // The plane's normal is the frame's main direction, so its X and Y axes span the plane.
        // The regression below sees only the components along these two.
        u = frame.GetYDirection();
        v = frame.GetXDirection();
        p = planePoint;
    } else {
        // No plane (collinear points, for one): the direction from the spread about the centroid.
        p = Centroid(points);
        // The farthest point from the centroid serves as a reference side. Offsets about a
        // centroid sum to zero, so those on the other side are subtracted instead of added. For x
        // = 0, 1, 2 on a line, r is (-1,0,0) and s becomes (-2,0,0), which normalises to the
        // line's direction.
        KvgVector3d r;
        double farthest = -1.0;
        for (const KvgVector3d& q : points) {
            const double d = (q - p).SquaredLength();
            if (d > farthest) {
                farthest = d;
                r = q - p;
            }
        }
        KvgVector3d s;
        for (const KvgVector3d& q : points) {
            const KvgVector3d d = q - p;
            s = d.Dot(r) > 0.0 ? s + d : s - d;
        }
        if (!s.Normalize())
            return kKvSevere;
        const KvStatus status = frame.SetOriginAndDirection(KvgVector3d(), s);
        if (status != kKvOk)
            return status;
        u = frame.GetXDirection();
        v = frame.GetZDirection();
    }

    // alpha is the offset along u and beta the offset along v; the line is sought as alpha = k *
    // beta.
    double sa = 0, sb = 0, sbb = 0, sab = 0;
    for (const KvgVector3d& q : points) {
        const KvgVector3d d = q - p;
        const double alpha = d.Dot(u);
        const double beta = d.Dot(v);
        sa += alpha;
        sb += beta;
        sbb += beta * beta;
        sab += alpha * beta;
    }
    const double dn = double(n);
    // Vanishes when the points have no spread along v; a direction of the form k * u + v cannot be
    // determined then.
    const double den = dn * sbb - sb * sb;
    if (std::fabs(den) < 1e-12)
        return kKvSevere;
    // Slope plus intercept of the regression of alpha on beta.
    const double k = (dn * sab - sb * sa) / den + (sa * sbb - sb * sab) / den;
    direction = k * u + v;
    direction.Normalize();
    point = p;
    if (deviation) {
        double worst = 0.0;
        for (const KvgVector3d& q : points)
            worst = std::max(worst, DistanceFromLine(q, p, direction));
        *deviation = worst;
    }
    return kKvOk;
}

bool FitPlaneToPoints(const KvgArrayOfVector3d& points, KvgVector3d& centre, KvgVector3d& normal, double& radius,
                      double* deviation) {
    KvgVector3d p0;
    if (!FitPlaneLeastSquares(points, p0, normal, deviation))
        return false;
    KvgAxis2Placement frame;
    if (frame.SetOriginAndDirection(KvgVector3d(), normal) != kKvOk)
        return false;
    // In-plane axes of a frame whose main direction is the normal; x and y below are coordinates
    // on the plane relative to p0.
    const KvgVector3d ex = frame.GetXDirection();
    const KvgVector3d ey = frame.GetYDirection();
    // The circle is fitted algebraically as x² + y² - 2 cx x - 2 cy y + f = 0, which is linear in
    // cx, cy and f. These means are the coefficients of its three normal equations.
    double mx = 0, my = 0, mxx = 0, myy = 0, mxy = 0, mz = 0, mzx = 0, mzy = 0;
    for (const KvgVector3d& q : points) {
        const double x = (q - p0).Dot(ex);
        const double y = (q - p0).Dot(ey);
        const double z = x * x + y * y;
        mx += x;
        my += y;
        mxx += x * x;
        myy += y * y;
        mxy += x * y;
        mz += z;
        mzx += z * x;
        mzy += z * y;
    }
    const double n = double(points.GetCount());
    mx /= n;
    my /= n;
    mxx /= n;
    myy /= n;
    mxy /= n;
    mz /= n;
    mzx /= n;
    mzy /= n;
    // Minus the determinant of the second moments; it is near zero when the points lie on one line
    // of the plane, and no circle is determined then.
    const double d = mxy * mxy - mxx * myy;
    if (std::fabs(d) < 9.999999999999999e-23)
        return false;
    // The two moment equations give 2 cx = (f * a2 + b2) / d and 2 cy = (f * a1 + b1) / d. Putting
    // these into the mean equation leaves one equation for f, with q as its factor.
    const double a1 = mx * mxy - my * mxx;
    const double b1 = mxy * mzx - mzy * mxx;
    const double a2 = my * mxy - mx * myy;
    const double b2 = mxy * mzy - mzx * myy;
    const double q = (a2 * mx) / d + (a1 * my) / d - 1.0;
    if (std::fabs(q) < 1e-12)
        return false;
    const double f = -((b2 * mx) / d + (b1 * my) / d - mz) / q;
    const double cx = (f * a2 + b2) * 0.5 / d;
    const double cy = (f * a1 + b1) * 0.5 / d;
    centre = p0 + cx * ex + cy * ey;
    // Follows from f = cx² + cy² - r². For (1,0), (-1,0), (0,1), (0,-1), mxx = myy = 0.5 and mz =
    // 1, so q = -1, f = -1, the centre is 0 and r2 = 1.
    const double r2 = cx * cx + cy * cy - f;
    radius = r2;
    if (r2 < 0.0)
        return false;
    radius = std::sqrt(r2);
    if (deviation) {
        double worst = 0.0;
        for (const KvgVector3d& s : points) {
            const double x = (s - p0).Dot(ex) - cx;
            const double y = (s - p0).Dot(ey) - cy;
            worst = std::max(worst, std::fabs(std::sqrt(x * x + y * y) - radius));
        }
        *deviation += worst;
    }
    return true;
}

KvStatus ComputeSignedAngleAroundAxis(const KvgVector3d& axis, const KvgVector3d& u, const KvgVector3d& w,
                                      double& angle) {
    // (a x u) x a equals u with its part along a removed, times the squared length of a. The null
    // test below therefore depends on the axis length too.
    const KvgVector3d pu = axis.Cross(u).Cross(axis);
    const KvgVector3d pw = axis.Cross(w).Cross(axis);
    if (pu.SquaredLength() < 1e-24 || pw.SquaredLength() < 1e-24) {
        angle = 0.0;
        return kKvOk;
    }
    const KvStatus status = KvgVector3d::Angle(pu, pw, angle);
    if (status != kKvOk)
        return status;
    // The sign comes from the turn from pu to pw against the axis. For axis (0,0,1), u = (1,0,5)
    // and w = (0,-1,2) the parts are (1,0,0) and (0,-1,0), their cross product is (0,0,-1), and
    // the angle is -pi/2. Opposite parts have a null cross product and keep +pi.
    if (pu.Cross(pw).Dot(axis) < 0.0)
        angle = -angle;
    return kKvOk;
}
