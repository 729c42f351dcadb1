/*
 * Finds the curve parameter at which the vector to a given point stands perpendicular to the
 * tangent, and sorts projection results. InvertPointOnCurve builds a fresh CurveInversion for each
 * call, whose Run loop evaluates the curve, tests convergence and chooses a step. That step goes
 * to NormalStep, which applies it and leaves range overshoots to PastEnd, or to Bisect after two
 * doubtful steps in a row. These methods share the current parameter, the last step and one
 * iteration counter. The two sorts do not touch that state.
 */
#include "KvKernel/KvKGeom/KvgCurveInversion.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t kBSplineCurveClassId = 14033;

// One step of the walk: go on, or stop with the status given.
enum class Step { Continue, Stop };

// The evaluations and the state of one inversion.
class CurveInversion {
public:
    CurveInversion(const KvgCurve& curve, const KvgVector3d& point, double tolerance, bool outside, bool wrap,
                   const KvgInterval* range)
        : m_curve(curve), m_point(point), m_tolerance(tolerance), m_outside(outside), m_wrap(wrap), m_lowOpen(outside),
          m_highOpen(outside) {
        if (range)
            m_range = *range;
        else
            (void)curve.GetRange(m_range); // no range gives a zero length
        // An inverted range counts as zero length, which makes Run replace a nonzero Newton step
        // by the first-order one.
        m_length = m_range.max < m_range.min ? 0.0 : m_range.max - m_range.min;
        // An intersection curve closes an end whose limit is a hard one, whatever the outside flag says.
        if (curve.IsKindOf(KvgIntersectionCurve::kClassId)) {
            const auto& intersection = static_cast<const KvgIntersectionCurve&>(curve);
            if (intersection.startLimit.kind == 1)
                m_lowOpen = false;
            if (intersection.endLimit.kind == 1)
                m_highOpen = false;
        }
    }

    KvStatus Run(double start, bool& found, double& parameter) {
        found = false;
        m_t = start;
        while (m_iteration < kCurveInversionIterations) {
            ++m_iteration;
            KvgVector3d d[3];
            KvStatus status = Evaluate(m_t, 2, d);
            if (status != kKvOk) {
                // When order 2 fails, order 1 is tried, and the zero second derivative turns the
                // Newton step below into the first-order one.
                status = Evaluate(m_t, 1, d);
                if (status != kKvOk)
                    return status;
                d[2] = KvgVector3d{};
            }
            const KvgVector3d r = m_point - d[0];
            if (Converged(d[1], r))
                return Found(m_t, found, parameter);

            const double c1 = d[1].SquaredLength();
            KvgVector3d c2 = d[2];
            // If the first-order step would land on or beyond a range end, the second derivative
            // is dropped. With range 0 to 1, t = 0.9 and a first-order step of 0.3, the target 1.2
            // lies outside, so den becomes c1.
            if (m_outside && m_curve.IsKindOf(kBSplineCurveClassId)) {
                if (c1 == 0.0)
                    return kKvSevere;
                const double firstOrder = m_t + d[1].Dot(r) / c1;
                if (!(m_range.min < firstOrder && firstOrder < m_range.max))
                    c2 = KvgVector3d{};
            }
            // This is half the second derivative of the squared distance, and d[1].Dot(r) is minus
            // half the first, so their quotient is the Newton step.
            const double den = c1 - c2.Dot(r);
            if (den == 0.0)
                return kKvSevere;
            double dt;
            // A negative den means the squared distance curves downwards here and Newton would
            // head for a maximum; dividing by the positive c1 keeps the step descending. A Newton
            // step longer than the range is replaced in the same way.
            if (c1 * den < 0.0) {
                dt = d[1].Dot(r) / c1;
            } else {
                dt = d[1].Dot(r) / den;
                if (std::fabs(dt) > m_length)
                    dt = d[1].Dot(r) / c1;
            }
            // A last step of zero means the iteration has stalled without meeting the convergence
            // test.
            if (m_previous == 0.0)
                return kKvSevere;

            bool oscillation = false;
            bool slow = false;
            if (m_previous != DBL_MAX) {
                // After a step of 1, a step of -0.8 is an oscillation (1.5 * 0.8 > 1, opposite
                // sign) and 0.8 is slow (ratio above 0.7), while -0.5 and 0.6 pass. The slow test
                // is off at a range end, where the last step may have been cut short by PastEnd.
                if (1.5 * std::fabs(dt) > std::fabs(m_previous) && dt * m_previous < 0.0)
                    oscillation = true;
                else if (std::fabs(dt / m_previous) > 0.7 && m_t != m_range.min && m_t != m_range.max)
                    slow = true;
            }
            // The first doubtful step only sets the latch and is still taken. A second one in a
            // row starts the bisection, and a good step in between clears the latch.
            bool bisect = false;
            if (!oscillation && !slow) {
                m_latch = false;
            } else if (!m_latch) {
                m_latch = true;
            } else {
                m_latch = false;
                bisect = true;
            }

            KvStatus result = kKvOk;
            if (!bisect) {
                if (NormalStep(dt, found, parameter, result) == Step::Stop)
                    return result;
                continue;
            }
            if (Bisect(oscillation, dt, found, parameter, result) == Step::Stop)
                return result;
        }
        parameter = m_t;
        return kKvSevere;
    }

private:
    KvStatus Evaluate(double t, int order, KvgVector3d* d) const {
        return m_curve.EvaluateDerivatives(t, order, m_tolerance / 2.0, m_outside, d, true, 0);
    }

    // Measures the part of r along the tangent as a length, so the result does not depend on the
    // curve's parameter speed. A point 5 units straight off the curve converges, since the
    // distance itself is not limited.
    bool Converged(const KvgVector3d& derivative, const KvgVector3d& r) const {
        KvgVector3d unit;
        NormalizeVector3d(derivative, unit, nullptr, 1e-24);
        return std::fabs(unit.Dot(r)) < m_tolerance;
    }

    static KvStatus Found(double t, bool& found, double& parameter) {
        parameter = t;
        found = true;
        return kKvOk;
    }

    // The curve is asked on first need, and the answer is kept for later overshoots.
    bool Periodic() {
        if (!m_periodicKnown) {
            m_periodic = m_curve.IsPeriodic(nullptr);
            m_periodicKnown = true;
        }
        return m_periodic;
    }

    // Leaving the range past one end: wrap a periodic curve, go on through an open end, or stop at a closed one
    // (first moving onto it). Continue when the step is to be added.
    Step PastEnd(double end, bool open, double wrapBy, double& dt, bool& found, double& parameter, KvStatus& result,
                 bool& restart) {
        if (m_wrap && Periodic()) {
            m_t += wrapBy;
            return Step::Continue;
        }
        if (open)
            return Step::Continue;
        // A step pointing outwards from the end itself makes that end the answer, although the
        // perpendicular test failed there. On the last allowed pass it is reported as a failure
        // instead.
        if (m_t == end) {
            if (m_iteration >= kCurveInversionIterations) {
                parameter = m_t;
                result = kKvSevere;
                return Step::Stop;
            }
            result = Found(end, found, parameter);
            return Step::Stop;
        }
        // Records the move really made, not the step asked for: from t = 9 with the end at 10 and
        // a step of 3, the last step becomes 1. The restart flag makes NormalStep return without
        // adding dt.
        m_previous = end - m_t;
        m_t = end;
        dt = 0.0;
        restart = true;
        return Step::Continue;
    }

    // On a wrapping periodic curve with range 0 to 10, t = 9 and dt = 3 first give t = -1 and then
    // 2. The last step stays 3, so a later Bisect starts its bracket at 2 - 3 = -1, one range
    // length below 9.
    Step NormalStep(double dt, bool& found, double& parameter, KvStatus& result) {
        m_previous = dt;
        bool restart = false;
        if (m_t + dt > m_range.max) {
            if (PastEnd(m_range.max, m_highOpen, -m_length, dt, found, parameter, result, restart) == Step::Stop)
                return Step::Stop;
            if (restart)
                return Step::Continue;
        }
        if (m_t + dt < m_range.min) {
            if (PastEnd(m_range.min, m_lowOpen, m_length, dt, found, parameter, result, restart) == Step::Stop)
                return Step::Stop;
            if (restart)
                return Step::Continue;
        }
        m_t += dt;
        return Step::Continue;
    }

    // Closes in on the zero of the first-order step between a and b, where reference is the step
    // seen at a. With a = 2, b = 4 and a positive reference, a negative step at 3 shrinks the
    // bracket to 2..3, and the next midpoint is 2.5.
    Step Bisect(bool oscillation, double dt, bool& found, double& parameter, KvStatus& result) {
        double a, b, reference;
        KvgVector3d d[3];
        if (oscillation) {
            // The steps at the previous and the current parameter point towards each other, so the
            // zero lies between the two.
            a = m_t - m_previous;
            b = m_t;
            reference = m_previous;
        } else {
            a = m_t;
            b = dt > 0.0 ? m_range.max : m_range.min;
            reference = dt;
            // The far end is evaluated only to stop on a failure or a zero derivative there; its
            // values do not steer the bracket.
            result = Evaluate(b, 1, d);
            if (result != kKvOk)
                return Step::Stop;
            if (d[1].SquaredLength() == 0.0) {
                result = kKvSevere;
                return Step::Stop;
            }
        }
        double s = 0.0;
        bool stepped = false;
        while (m_iteration < kCurveInversionIterations) {
            // Midpoints count against the same budget as the passes of Run.
            ++m_iteration;
            const double m = (a + b) / 2.0;
            m_t = m;
            result = Evaluate(m, 1, d);
            if (result != kKvOk)
                return Step::Stop;
            const KvgVector3d r = m_point - d[0];
            if (Converged(d[1], r)) {
                result = Found(m, found, parameter);
                return Step::Stop;
            }
            const double c1 = d[1].SquaredLength();
            if (c1 == 0.0) {
                result = kKvSevere;
                return Step::Stop;
            }
            s = d[1].Dot(r) / c1;
            stepped = true;
            if (s * reference < 0.0) {
                b = m;
            } else {
                a = m;
                reference = s;
            }
        }
        // The budget ran out inside the bisection: one plain step from the last midpoint.
        if (stepped)
            return NormalStep(s, found, parameter, result);
        // Reached when the budget was already spent on entry; the loop in Run then ends with its
        // failure status.
        return Step::Continue;
    }

    // Held by reference, so the curve must outlive this object.
    const KvgCurve& m_curve;
    const KvgVector3d m_point;
    const double m_tolerance;
    const bool m_outside;
    const bool m_wrap;
    bool m_lowOpen;
    bool m_highOpen;
    KvgInterval m_range;
    double m_length = 0.0;
    double m_t = 0.0;
    // DBL_MAX stands for no step yet and switches off the oscillation and slow tests on the first
    // pass.
    double m_previous = DBL_MAX;
    bool m_latch = false;
    int m_iteration = 0;
    bool m_periodicKnown = false;
    bool m_periodic = false;
};

} // namespace

KvStatus InvertPointOnCurve(const KvgCurve& curve, const KvgVector3d& point, double start, double tolerance,
                            bool& found, double& parameter, bool outside, bool wrap, const KvgInterval* range) {
    CurveInversion inversion(curve, point, tolerance, outside, wrap, range);
    return inversion.Run(start, found, parameter);
}

// Each pass moves the smallest remaining distance to position i with at most one exchange: 3, 1, 2
// becomes 1, 3, 2 and then 1, 2, 3. Arrays of zero or one record are left as they are.
void SortCurveProjections(KvgArrayOfCurveProjection& projections) {
    const int n = static_cast<int>(projections.GetCount());
    for (int i = 0; i + 1 < n; ++i) {
        int best = i;
        for (int k = i + 1; k < n; ++k) {
            if (projections[k].distance < projections[best].distance)
                best = k;
        }
        if (best != i) {
            KvgCurveProjection held;
            held.Assign(projections[i]);
            projections[i].Assign(projections[best]);
            projections[best].Assign(held);
        }
    }
}

KvStatus SortParametersAscending(KvgArrayOfDouble& values, KvgArrayOfVector2d& records) {
    // Checked before anything moves, so a mismatch leaves both arrays unchanged.
    if (values.GetCount() != records.GetCount())
        return kKvSevere;
    const int n = static_cast<int>(values.GetCount());
    for (int i = 0; i + 1 < n; ++i) {
        int best = i;
        for (int k = i + 1; k < n; ++k) {
            if (values[k] < values[best])
                best = k;
        }
        if (best != i) {
            std::swap(values[i], values[best]);
            std::swap(records[i], records[best]);
        }
    }
    return kKvOk;
}
