/*
 * Evaluates the ellipse (a cos s, b sin s) in its local frame, inverts points onto it, bounds its
 * arcs and converts them to B-splines. Inversion has three routes, tried in order: two direct
 * angles for very elongated shapes, the roots of a polynomial when several feet are wanted, and a
 * single Newton search from the angle of the point. Each route refines on the placed curve, going
 * from own to user parameters and back. Conversion makes an exact rational arc, or a polynomial
 * one that is built on a circle and then turned, stretched and given the own interval.
 */
#include "KvKernel/KvKGeom/KvgEllipse.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPolynomialRoots.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineConversions.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Above this ratio of the radii the ellipse is inverted from the acos or asin angles.
constexpr double kElongation = 50.0;
// Points nearer an axis than this get the axis angles as feet.
constexpr double kAxisThreshold = 1e-8;

// The angle reduced into [0, 2 pi).
double ReduceAngle(double t) {
    // Floor rounds downwards, so negative angles come out right too: -pi/2 is -0.25 turns, floor
    // gives -1, and the result is 3 pi/2.
    return t - std::floor(t / (2.0 * M_PI)) * (2.0 * M_PI);
}

// Notes which axis angle (0, pi/2, pi, 3 pi/2) a root lies within 2 degrees of.
void MarkNearAxis(double t, bool near[4]) {
    // Angle 0 is approached from both ends of the turn, hence the two-sided test; t must already
    // be reduced into one turn.
    if (t < 0.03490658503988659 || t > 6.2482787221397)
        near[0] = true;
    if (t > 1.53588974175501 && t < 1.6057029118347832)
        near[1] = true;
    if (t > 3.1066860685499065 && t < 3.1764992386296798)
        near[2] = true;
    if (t > 4.6774823953448035 && t < 4.747295565424576)
        near[3] = true;
}

} // namespace

// Builds an exact arc from quadratic segments that share their end poles. The knots run over the
// given range, so the parameter is not the angle, although both agree at the segment ends.
KvStatus MakeRationalConicArc(double start, double span, double a, double b, const KvgInterval& range,
                              KvgBSplineCurve** out) {
    *out = nullptr;
    // The negated comparisons also turn away NaN.
    if (!(span > 0.0) || !std::isfinite(span) || !(range.max > range.min))
        return kKvInvalidInput;
    // Quadratic rational segments of at most a quarter turn each.
    const int segments = std::max(1, static_cast<int>(std::ceil(span / kHalfPi - 1e-12)));
    const double step = span / segments;
    // The middle weight of a circular segment is the cosine of half its angle. With at most a
    // quarter turn it stays at about 0.707 or more, so the division by it below is sound.
    const double w = std::cos(0.5 * step);
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights;
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    const auto at = [&](double angle, double scale) {
        return KvgVector3d{a * std::cos(angle) * scale, b * std::sin(angle) * scale, 0.0};
    };
    poles.Append(at(start, 1.0));
    weights.Append(1.0);
    for (int i = 0; i < segments; ++i) {
        const double a0 = start + i * step;
        // The middle pole lies where the two end tangents meet. For a quarter of the unit circle
        // from angle 0 that is (0.707, 0.707) / 0.707 = (1, 1).
        poles.Append(at(a0 + 0.5 * step, 1.0 / w));
        weights.Append(w);
        poles.Append(at(a0 + step, 1.0));
        weights.Append(1.0);
    }
    for (int i = 0; i <= segments; ++i) {
        // The last knot is copied from the range, so rounding cannot move the end of the arc.
        knots.Append(i == segments ? range.max : range.min + (range.max - range.min) * i / segments);
        // Triple end knots make the curve start and end on its outer poles, and double inner knots
        // join the segments. Four segments have 9 poles and 3 + 2 + 2 + 2 + 3 = 12 knots, as
        // degree 2 requires.
        mults.Append(i == 0 || i == segments ? 3u : 2u);
    }
    const bool periodic = false;
    return CreateBSplineCurve(poles, &weights, knots, mults, 2, 3, &periodic, out);
}

KvgEllipse::KvgEllipse() = default;

// Both radii are read through their pointers without a test, so neither may be null.
KvgEllipse::KvgEllipse(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                       const KvgInterval& interval, const double* a, const double* b, std::uint32_t dimension)
    : KvgCurve(origin, xDirection, yDirection, dimension), m_a(*a), m_b(*b) {
    m_param = new KvgAngleRadParam1d(interval);
}

KvgEllipse::KvgEllipse(const KvgEllipse& other) = default;

KvgEllipse::~KvgEllipse() = default;

KvStatus KvgEllipse::CreateInRadians(const KvgAxis2Placement& frame, const double* a, const double* b,
                                     KvgEllipse** out) {
    return MakeCurveObject(out, [&] {
        return new KvgEllipse(frame.GetOrigin(), frame.GetXDirection(), frame.GetYDirection(),
                              KvgInterval(0.0, 2.0 * M_PI), a, b, 3);
    });
}

KvStatus KvgEllipse::GetDefinition(KvgAxis2Placement* frame, double* a, double* b, double scales[3]) const {
    const KvgTransform& placement = GetTransform();
    // The caller may pass the curve's own placement as the target; it is then left as it is. The
    // scale is not part of the frame and is handed out separately.
    if (frame != static_cast<const KvgAxis2Placement*>(&placement))
        *frame = placement;
    const KvgVector3d scale = placement.GetScale();
    scales[0] = scale.x;
    scales[1] = scale.y;
    scales[2] = scale.z;
    *a = m_a;
    *b = m_b;
    return kKvOk;
}

std::uint32_t KvgEllipse::GetClassId() const {
    return kClassId;
}

bool KvgEllipse::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

KvStatus KvgEllipse::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgEllipse(*this)); });
}

// Only a periodic mapping has a window to wrap into; with another mapping, or none, the value
// comes back unchanged.
double KvgEllipse::WrapOwn(double s) const {
    if (m_param != nullptr && m_param->IsKindOf(KvgPeriodicParam1d::kClassId))
        return static_cast<const KvgPeriodicParam1d*>(m_param)->WrapParameter(s, true);
    return s;
}

KvStatus KvgEllipse::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                       KvgArrayOfDouble& own, const double* knownDistance, const double*) const {
    if (m_param == nullptr)
        return kKvNullPointer;
    own.Reset();
    double tol2 = 2.0 * tolerance;
    if (HasTransform())
        tol2 *= GetTransform().GetScale().Length() / std::sqrt(3.0);

    const double qx = local.x / m_a;
    const double qy = local.y / m_b;
    // Dividing by the radii maps the ellipse to the unit circle. The angle is exact for a point on
    // the ellipse and otherwise a start value; the centre gets 0.
    const double t0 = (qx == 0.0 && qy == 0.0) ? 0.0 : std::atan2(qy, qx);
    const double t0w = WrapOwn(t0);
    KvgVector3d model;
    GetTransform().TransformPoint(local, model);
    // Newton refinement on the placed curve from an own parameter; the refined own parameter.
    const auto refine = [&](double s, bool& found, double& refined) {
        double user = 0.0;
        const KvStatus status =
            InvertPointOnCurve(*this, model, UnmapParameter(s), tol2, found, user, false, true, nullptr);
        // This is computed whether or not a foot was found, so callers test the flag before they
        // use the value.
        refined = MapParameter(user);
        return status;
    };

    // One coordinate along the long axis fixes two mirrored angles. For radii 100 and 1 and x =
    // 50, acos(0.5) gives 1.047 and its mirror 5.236.
    if (m_a / m_b > kElongation || m_b / m_a > kElongation) {
        double t1 = 0.0;
        double t2 = 0.0;
        if (m_a > m_b) {
            // The clamp keeps a point beyond the end of the long axis from giving NaN.
            t1 = std::acos(std::clamp(qx, -1.0, 1.0));
            t2 = 2.0 * M_PI - t1;
        } else {
            t1 = std::asin(std::clamp(qy, -1.0, 1.0));
            t2 = M_PI - t1;
        }
        t1 = ReduceAngle(t1);
        t2 = ReduceAngle(t2);
        bool found1 = false;
        bool found2 = false;
        double r1 = 0.0;
        double r2 = 0.0;
        const KvStatus s1 = refine(t1, found1, r1);
        // Both feet are needed: if either search fails, the code falls through to the general
        // routes.
        const KvStatus s2 = (s1 == kKvOk && found1) ? refine(t2, found2, r2) : s1;
        if (s1 == kKvOk && found1 && s2 == kKvOk && found2) {
            if (clamp) {
                // The first angle covers the upper half of a wide ellipse or the right half of a
                // tall one, so the sign of the other coordinate picks the foot on the point's
                // side.
                const bool first = m_a > m_b ? local.y > 0.0 : local.x > 0.0;
                own.Append(first ? r1 : r2);
            } else {
                own.Append(r1);
                own.Append(r2);
            }
            return kKvOk;
        }
    }

    bool solverFailed = false;
    if (!clamp) {
        const KvStatus status = InvertByRoots(local, tol2, noRangeCheck, knownDistance, refine, own, solverFailed);
        if (status != kKvOk)
            return status;
        // An empty list is a final answer only when no distance was given and the solver worked.
        // Otherwise the single Newton search below gets a try.
        if (own.GetCount() > 0 || (knownDistance == nullptr && !solverFailed))
            return kKvOk;
    }

    // One answer: Newton from the start angle.
    bool found = false;
    double refined = 0.0;
    const KvStatus status = refine(t0w, found, refined);
    if (status != kKvOk)
        return status;
    if (!found)
        return kKvSevere;
    own.Append(WrapOwn(refined));
    return kKvOk;
}

// Finds feet as roots in T = tan(t / 2), then refines and filters them. Without a known distance
// the first pass is the only one. With one, passes 0 and 2 use a cubic, 1 and 3 the quartic, and
// the search stops after the pass that leaves something in the list; passes 2 and 3 exchange the
// axes and run only if |x| is greater than |y|.
template <class Refine>
KvStatus KvgEllipse::InvertByRoots(const KvgVector3d& p, double tol2, bool noRangeCheck, const double* knownDistance,
                                   const Refine& refine, KvgArrayOfDouble& own, bool& solverFailed) const {
    const bool nearAxis = std::fabs(p.x) < kAxisThreshold || std::fabs(p.y) < kAxisThreshold;
    for (int pass = 0; pass < 4; ++pass) {
        double A = m_a;
        double B = m_b;
        double X = p.x;
        double Y = p.y;
        bool swapped = false;
        if (pass >= 2) {
            if (!(std::fabs(p.x) > std::fabs(p.y)))
                continue;
            std::swap(A, B);
            std::swap(X, Y);
            swapped = true;
        }
        double roots[4] = {};
        int count = 0;
        KvStatus solved = kKvOk;
        if (knownDistance != nullptr && pass % 2 == 0) {
            const double d = *knownDistance;
            // The square of the known distance less the parts that do not depend on the angle; p.z
            // enters because the point may lie off the ellipse's plane.
            const double K = d * d - p.z * p.z - X * X - Y * Y;
            const double e4 = A * A + 2.0 * A * X - K;
            // The foot condition and the distance condition are both quartics in T. Taking e4
            // times the first less q4 (here -B Y) times the second cancels the fourth power, so a
            // foot at the wanted distance is a root of this cubic.
            const double c3 = 2.0 * e4 * (B * B - A * A - A * X) - 4.0 * B * B * Y * Y;
            const double c2 = B * Y * (4.0 * B * B - 2.0 * A * A - 2.0 * K);
            const double c1 = 2.0 * e4 * (A * A - B * B - A * X) - 4.0 * B * B * Y * Y;
            const double c0 = 2.0 * B * Y * (A * A - K);
            solved = SolveCubicEquation(c3, c2, c1, c0, count, roots);
        } else {
            // The condition that the line from the point to the curve is perpendicular to the
            // tangent, multiplied by (1 + T^2)^2. Radii 2 and 1 with point (3, 0) leave -18 T^3 -
            // 6 T = 0, whose real root T = 0 is the foot at angle 0.
            const double q4 = -B * Y;
            const double q3 = 2.0 * (B * B - A * A - A * X);
            const double q2 = 0.0;
            const double q1 = 2.0 * (A * A - B * B - A * X);
            const double q0 = B * Y;
            solved = SolveQuarticEquation(q4, q3, q2, q1, q0, count, roots);
        }
        if (solved != kKvOk) {
            // A polynomial the solver cannot take (it vanishes for a point at the centre of a circle-like
            // ellipse) seeds nothing: the pass is dropped.
            solverFailed = true;
        } else {
            bool near[4] = {false, false, false, false};
            for (int i = 0; i < count; ++i) {
                double t = 2.0 * std::atan(roots[i]);
                // Exchanging the axes exchanges sine and cosine, so angle 0 of the swapped ellipse
                // is pi/2 of the real one.
                if (swapped)
                    t = kHalfPi - t;
                t = ReduceAngle(t);
                if (nearAxis)
                    MarkNearAxis(t, near);
                KvgVector3d c;
                KvStatus status = EvaluateLocal(t, tol2, noRangeCheck, c);
                if (status != kKvOk)
                    return status;
                const double d1 = (c - p).Length();
                bool found = false;
                double refined = 0.0;
                // A root that cannot be refined is skipped, whereas a failing evaluation ends the
                // whole search.
                if (refine(t, found, refined) != kKvOk || !found)
                    continue;
                status = EvaluateLocal(refined, tol2, noRangeCheck, c);
                if (status != kKvOk)
                    return status;
                const double d2 = (c - p).Length();
                // Refinement may not carry the foot farther from the point than its root was,
                // apart from the tolerance. A known distance must also be met, within 5e-9 at the
                // finest.
                if (d2 - tol2 <= d1 &&
                    (knownDistance == nullptr || std::fabs(*knownDistance - d2) <= std::max(tol2, 5e-9)))
                    own.Append(refined);
            }
            if (nearAxis) {
                // Axis points are feet whatever the roots say; they are added as they stand.
                if (std::fabs(p.x) < kAxisThreshold) {
                    // The marks keep an axis angle from being added next to a root already close
                    // to it. They matter most for pi, where T is infinite and no root can stand
                    // for it.
                    if (!near[1])
                        own.Append(kHalfPi);
                    if (!near[3])
                        own.Append(4.71238898038469);
                }
                if (std::fabs(p.y) < kAxisThreshold) {
                    if (!near[0])
                        own.Append(0.0);
                    if (!near[2])
                        own.Append(M_PI);
                }
            }
        }
        if (knownDistance == nullptr || own.GetCount() > 0)
            break;
    }
    return kKvOk;
}

KvStatus KvgEllipse::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    local = KvgVector3d{m_a * std::cos(s), m_b * std::sin(s), 0.0};
    return kKvOk;
}

// Fills order + 1 entries, starting with the point. Each derivative is the one before it moved on
// by a quarter turn, and orders above 3 are refused.
KvStatus KvgEllipse::EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const {
    if (order > 3)
        return kKvInvalidInput;
    const double c = std::cos(s);
    const double n = std::sin(s);
    const KvgVector3d table[4] = {
        {m_a * c, m_b * n, 0.0}, {-m_a * n, m_b * c, 0.0}, {-m_a * c, -m_b * n, 0.0}, {m_a * n, -m_b * c, 0.0}};
    for (int k = 0; k <= order; ++k)
        out[k] = table[k];
    return kKvOk;
}

KvStatus KvgEllipse::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    // Unit axes cannot fail.
    (void)box.SetAxes(KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    KvgVector3d p;
    KvStatus status = EvaluateLocal(own.min, 0.0, true, p);
    if (status != kKvOk)
        return status;
    // The box starts as the start point alone and grows from there. Radii 2 and 1 over [0, pi] end
    // with x in [-2, 2] and y in [0, 1], the 1 coming from the quadrant point at pi/2.
    box.intervals[0] = KvgInterval(p.x, p.x);
    box.intervals[1] = KvgInterval(p.y, p.y);
    const auto extend = [&box](const KvgVector3d& q) {
        box.intervals[0].min = std::min(box.intervals[0].min, q.x);
        box.intervals[0].max = std::max(box.intervals[0].max, q.x);
        box.intervals[1].min = std::min(box.intervals[1].min, q.y);
        box.intervals[1].max = std::max(box.intervals[1].max, q.y);
    };
    if ((status = EvaluateLocal(own.max, 0.0, true, p)) != kKvOk)
        return status;
    extend(p);
    // The quadrant points strictly inside the interval are the extremes of the arc. Two turns of them are walked at
    // the most; an arc longer than that, or so far out that the step no longer moves, reaches all four.
    double s = (std::floor(own.min / kHalfPi) + 1.0) * kHalfPi;
    int walked = 0;
    for (; walked < 8 && own.max > s; ++walked, s += kHalfPi) {
        if ((status = EvaluateLocal(s, 0.0, true, p)) != kKvOk)
            return status;
        extend(p);
    }
    if (walked == 8 && own.max > s) {
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            if ((status = EvaluateLocal(quadrant * kHalfPi, 0.0, true, p)) != kKvOk)
                return status;
            extend(p);
        }
    }
    box.intervals[2] = KvgInterval(0.0, 0.0);
    return kKvOk;
}

KvStatus KvgEllipse::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                           KvgCurve** out) const {
    *out = nullptr;
    // A reversed interval counts as span 0, which the rational route rejects as invalid input.
    const double span = std::max(own.max - own.min, 0.0);
    KvgBSplineCurve* arc = nullptr;
    // Stays 0 on the rational route, which is exact and does not write it. On the polynomial route
    // a unit error of 1e-4 with radii 5 and 2 reports 5e-4, unless the caller's deviation is
    // already larger.
    double unitError = 0.0;
    const KvStatus status = ConvertArc(own, span, 1.0, options, unitError, &arc);
    if (status != kKvOk)
        return status;
    // The unit arc's error stretched by the larger radius bounds the ellipse arc's, also beyond the tolerance.
    deviation = std::max(deviation, std::max(std::fabs(m_a), std::fabs(m_b)) * unitError);
    *out = arc;
    return kKvOk;
}

KvStatus KvgEllipse::ConvertArc(const KvgInterval& own, double span, double polynomialRadius,
                                const KvgBSplineOptions& options, double& error, KvgBSplineCurve** out) const {
    double s0 = own.min - std::floor(own.min / (2.0 * M_PI)) * (2.0 * M_PI);
    // A start angle that is zero up to rounding becomes exactly zero, so the turn below is
    // skipped.
    if (std::fabs(s0) < 1e-12)
        s0 = 0.0;
    // The exact arc is used only if the options ask neither to avoid approximation nor for Bezier
    // segments.
    if (options.failInsteadOfApproximating == 0 && options.bezierSegments == 0)
        return MakeRationalConicArc(s0, span, m_a, m_b, own, out);
    // The polynomial arc of the radius over [0, span] in degrees, turned to the start angle, stretched to the
    // ellipse's radii when it was made on the unit circle, then mapped onto the own interval.
    KvgBSplineCurve* made = nullptr;
    KvStatus status = CreateArcBSplinePolynomial(polynomialRadius, 0.0, span * 180.0 / M_PI, options, &error, &made);
    if (status != kKvOk)
        return status;
    // Holds the arc through the steps below, so an early return frees it; release hands it to the
    // caller at the end.
    std::unique_ptr<KvgBSplineCurve> arc(made);
    // Turning has to come before stretching. With radii 2 and 1 and a start at pi/2, the unit
    // point (1, 0) turns to (0, 1) and stays on the ellipse; stretched first it would end at (0,
    // 2), off the curve.
    if (s0 != 0.0) {
        KvgTransform turn;
        status = turn.SetFromAxes(KvgVector3d{}, KvgVector3d{std::cos(s0), std::sin(s0), 0.0},
                                  KvgVector3d{-std::sin(s0), std::cos(s0), 0.0}, false);
        if (status == kKvOk)
            status = arc->Transform(turn, nullptr);
        if (status != kKvOk)
            return status;
    }
    // An arc made with another radius is taken to have its final size already and is not
    // stretched.
    if (polynomialRadius == 1.0 && (m_a != 1.0 || m_b != 1.0)) {
        const KvgVector3d scale{m_a, m_b, 1.0};
        status = arc->Transform(KvgTransform(), &scale);
        if (status != kKvOk)
            return status;
    }
    // The arc was built from its own start and span, so its parameters are now fitted to the
    // interval the curve uses.
    status = arc->Reparameterize(own);
    if (status != kKvOk)
        return status;
    *out = arc.release();
    return kKvOk;
}

// Both radii grow alike, so a point keeps its angle and the mapping needs no change.
KvStatus KvgEllipse::ScaleSize(double factor) {
    m_a *= factor;
    m_b *= factor;
    return kKvOk;
}

KvStatus KvgEllipse::CheckRange(const KvgInterval& own) {
    // A reversed interval counts as span 0 and passes, and so does a span of exactly kMaxSpan.
    return std::max(own.max - own.min, 0.0) > kMaxSpan ? kKvSevere : kKvOk;
}
