/*
 * Answers the curve base's local queries for a circle from its radius, height and window start.
 * Evaluation works for any angle, while the inversion brings its answers into one turn from the
 * window start. The box is built from points of EvaluateLocal, so it follows the same radius and
 * height.
 */
#include "TestCircleCurve.h"

#include <algorithm>
#include <cmath>

KvStatus TestCircleCurve::Clone(KvgCurve** out) const {
    *out = new TestCircleCurve(*this);
    return kKvOk;
}

KvStatus TestCircleCurve::GetLocalParameter(bool, const KvgVector3d& local, double, bool, KvgArrayOfDouble& own,
                                            const double*, const double*) const {
    const double twoPi = 2.0 * M_PI;
    const auto inWindow = [&](double s) {
        // Whole turns are removed relative to the window start: with a start of 0, -pi/2 has floor
        // -1 and becomes 3 pi/2. Rounding can still land on the excluded upper end, hence the
        // check that follows.
        s -= std::floor((s - m_windowStart) / twoPi) * twoPi;
        return s >= m_windowStart + twoPi ? s - twoPi : s;
    };
    const double s = std::atan2(local.y, local.x);
    // The nearest point comes first and its opposite second. On the axis atan2(0, 0) yields 0, so
    // the answers are the angles 0 and pi, moved into the window.
    own.Append(inWindow(s));
    own.Append(inWindow(s + M_PI));
    return kKvOk;
}

KvStatus TestCircleCurve::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    local = KvgVector3d{m_radius * std::cos(s), m_radius * std::sin(s), m_height};
    return kKvOk;
}

KvStatus TestCircleCurve::EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const {
    if (order > 3)
        return kKvSevere;
    const double c = m_radius * std::cos(s);
    const double n = m_radius * std::sin(s);
    const KvgVector3d table[4] = {{c, n, m_height}, {-n, c, 0.0}, {-c, -n, 0.0}, {n, -c, 0.0}};
    for (int k = 0; k <= order; ++k)
        out[k] = table[k];
    return kKvOk;
}

KvStatus TestCircleCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    box.axes[0] = KvgVector3d{1.0, 0.0, 0.0};
    box.axes[1] = KvgVector3d{0.0, 1.0, 0.0};
    box.axes[2] = KvgVector3d{0.0, 0.0, 1.0};
    for (auto& interval : box.intervals)
        interval.SetEmpty();
    const auto add = [&](double s) {
        KvgVector3d p;
        (void)EvaluateLocal(s, 0.0, true, p); // the circle evaluates anywhere
        (void)box.AddPoint(p);                // adding a point cannot fail
    };
    // An arc's extremes in x and y lie at its ends or at multiples of pi/2. For [1, 4] the loop
    // below starts at k = 1 and adds pi/2 and pi, then stops because 3 pi/2 exceeds 4.
    add(own.min);
    add(own.max);
    if (own.max - own.min >= 2.0 * M_PI) {
        for (int k = 0; k < 4; ++k)
            add(k * M_PI / 2.0);
        return kKvOk;
    }
    // The quarter points inside the interval: at most four.
    for (double k = std::ceil(own.min / (M_PI / 2.0)); k * (M_PI / 2.0) <= own.max; k += 1.0)
        add(k * M_PI / 2.0);
    return kKvOk;
}

KvStatus TestCircleCurve::ScaleSize(double factor) {
    m_radius *= factor;
    // The height scales with the radius so that the whole local shape grows; the window start is
    // an angle and stays.
    m_height *= factor;
    return kKvOk;
}

KvStatus TestCircleCurve::CheckRange(const KvgInterval&) {
    return kKvOk;
}
