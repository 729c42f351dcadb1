/*
 * Converts between user parameters and own parameters that repeat with period T, by own = a * user
 * + b. MapParameter moves the result from the reference window at r into the period window at p0,
 * and UnmapParameter moves it back before solving for the user value. The interval methods build
 * on these two and cut a range that crosses a seam in two. SetInterval derives r from the current
 * a and b, so the coefficients have to be set before the interval.
 */
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <cmath>

KvgPeriodicParam1d::KvgPeriodicParam1d(const KvgInterval& interval, double periodStart, double period)
    : KvgParam1d(interval, 1.0, 0.0), m_p0(periodStart), m_T(period), m_r(interval.min) {}

std::uint32_t KvgPeriodicParam1d::GetClassId() const {
    return kClassId;
}

bool KvgPeriodicParam1d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgParam1d::IsKindOf(classId);
}

KvStatus KvgPeriodicParam1d::Clone(KvgParam1d** out) const {
    return MakeNew<KvgPeriodicParam1d>(out, *this);
}

KvStatus KvgPeriodicParam1d::Assign(const KvgParam1d* source) {
    const KvStatus status = KvgParam1d::Assign(source);
    if (status != kKvOk)
        return status;
    if (!source->IsKindOf(kClassId))
        return kKvNullPointer;
    const auto* periodic = static_cast<const KvgPeriodicParam1d*>(source);
    m_p0 = periodic->m_p0;
    m_T = periodic->m_T;
    m_r = periodic->m_r;
    return kKvOk;
}

KvStatus KvgPeriodicParam1d::CloneWithIdentityMapping(KvgParam1d** out) const {
    // The copy takes this mapping's user parameters as its own, so its period is the user one: T =
    // 360 with a = 2 gives 180.
    return MakeNew<KvgPeriodicParam1d>(out, m_interval, m_interval.min, m_T / std::fabs(m_a));
}

double KvgPeriodicParam1d::MapParameter(double t) const {
    return ShiftToPeriod(m_a * t + m_b, true);
}

bool KvgPeriodicParam1d::SpansWholePeriod(double userPeriod) const {
    const double length = m_interval.max < m_interval.min ? 0.0 : m_interval.max - m_interval.min;
    return IsNearlyEqual(length, userPeriod);
}

double KvgPeriodicParam1d::UnmapParameter(double t, const double* hint, const double* tolerance) const {
    const double u = (ShiftToPeriod(t, false) - m_b) / m_a;
    const double period = std::fabs(m_T / m_a);
    // r belongs to the lower own end, which for a < 0 is the user maximum, so one period is taken
    // off: interval [0, 360] with a = -1, b = 360 has r = 0 and start 360, then 0.
    double start = (m_r - m_b) / m_a;
    if (m_a < 0.0)
        start -= period;
    const double lo = m_interval.min;
    const double hi = m_interval.max;
    const auto nearerEnd = [&](double h) { return std::fabs(h - lo) <= std::fabs(h - hi) ? lo : hi; };

    // At an end of the interval: that end exactly, or on a whole period the end on the hint's side.
    if (IsNearlyEqual(u, lo)) {
        if (!hint)
            return lo;
        if (SpansWholePeriod(period))
            return nearerEnd(*hint);
    } else if (IsNearlyEqual(u, hi)) {
        if (!hint)
            return hi;
        if (SpansWholePeriod(period))
            return nearerEnd(*hint);
    }
    const double wrapped = u - std::floor((u - start) / period) * period;
    if (!hint || !tolerance)
        return wrapped;
    // Near the seam the answer follows the side of the hint.
    const double tolU = std::fabs(*tolerance / m_a);
    // On [0, 360] with a = 1, a wrapped value of 0.01, hint 359.99 and tolerance 0.1 lie more than
    // 359.9 apart, so the answer is 360 and does not jump across the seam.
    if (std::fabs(wrapped - *hint) > period - tolU)
        return nearerEnd(*hint);
    return wrapped;
}

KvStatus KvgPeriodicParam1d::MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool) const {
    const double e0 = WrapParameter(MapParameter(user.min), true);
    const double e1 = WrapParameter(MapParameter(user.max), true);
    const double span = user.max < user.min ? 0.0 : user.max - user.min;
    if (!IsNearlyLessOrEqual(std::fabs(span * m_a), m_T))
        return kKvInvalidInput;
    const double end = m_p0 + m_T;
    if (m_a >= 0.0) {
        // On a whole turn both ends wrap to the same value; the span shows that the full window is
        // meant.
        if (IsNearlyEqual(e0, e1) && span > 1e-12) {
            own.Append(KvgInterval(m_p0, end));
        } else if (e1 > e0) {
            own.Append(KvgInterval(e0, e1));
        } else {
            // Across the seam.
            if (std::fabs(e0 - end) > 1e-14)
                own.Append(KvgInterval(e0, end));
            // An upper end on the seam wraps to p0 and adds no empty piece: with p0 = 0, T = 360
            // and a = 1, [270, 360] stays one interval, while [270, 450] gives [270, 360] and [0,
            // 90].
            if (std::fabs(m_p0 - e1) > 1e-14)
                own.Append(KvgInterval(m_p0, e1));
        }
    } else {
        // e0 is the upper own end.
        if (e1 > e0) {
            // The own range rises from e1 to e0, so e1 > e0 means it crosses the seam: a = -1, b =
            // 0, p0 = 0, T = 360 turn user [-90, 90] into [270, 360] and [0, 90].
            own.Append(KvgInterval(e1, end));
            if (e0 > m_p0)
                own.Append(KvgInterval(m_p0, e0));
        } else if (e0 == e1 && span > 1e-12) {
            own.Append(KvgInterval(m_p0, end));
        } else {
            own.Append(KvgInterval(e1, e0));
        }
    }
    return kKvOk;
}

KvStatus KvgPeriodicParam1d::UnmapInterval(const KvgInterval& own, KvgArrayOfInterval& user) const {
    const double u0 = UnmapParameter(own.min);
    const double u1 = UnmapParameter(own.max);
    const double period = m_T / std::fabs(m_a);
    const double start = (m_r - m_b) / m_a;
    if (m_a >= 0.0) {
        if (u1 >= u0) {
            // A full own turn can unmap to one value twice: with a = 1, own [0, 360] on the
            // interval [90, 450] gives 360 for both ends, and the whole window [90, 450] is
            // returned.
            if (u0 == u1 && own.min != own.max)
                user.Append(KvgInterval(start, start + period));
            else
                user.Append(KvgInterval(u0, u1));
        } else {
            user.Append(KvgInterval(u0, start + period));
            user.Append(KvgInterval(start, u1));
        }
    } else {
        // start is then the upper end of the user window [start - P, start).
        if (u0 > u1) {
            user.Append(KvgInterval(u1, u0));
        } else {
            user.Append(KvgInterval(u1, start));
            user.Append(KvgInterval(start - period, u0));
        }
    }
    return kKvOk;
}

KvStatus KvgPeriodicParam1d::RestrictInterval(const KvgInterval& interval) {
    // SetInterval counts a reversed interval as length 0 and would store it, so it is refused
    // here.
    if (interval.min > interval.max)
        return kKvSevere;
    return KvgPeriodicParam1d::SetInterval(interval);
}

bool KvgPeriodicParam1d::IsPeriodic() const {
    return true;
}

KvStatus KvgPeriodicParam1d::GetPeriod(double& period) const {
    period = m_T / std::fabs(m_a);
    return kKvOk;
}

bool KvgPeriodicParam1d::ContainsParameter(double t, bool allowWrap) const {
    return allowWrap || KvgParam1d::ContainsParameter(t, false);
}

double KvgPeriodicParam1d::Clamp(double t, bool wrap) const {
    if (!wrap)
        return KvgParam1d::Clamp(t, false);
    const double lo = m_interval.min;
    const double hi = m_interval.max;
    if (lo <= t && t <= hi)
        return t;
    const double period = m_T / std::fabs(m_a);
    const double wrapped = t - std::floor((t - lo) / period) * period;
    // Within 0.1% of a period an end attracts the value. On a whole-period interval the side t
    // came from decides: on [0, 360], 360.1 returns 360 and -0.1 returns 0.
    const double near = 0.001 * period;
    if (std::fabs(wrapped - lo) > near && std::fabs(wrapped - hi) > near)
        return wrapped; // may lie in the gap after the interval when it is shorter than a period
    if (IsNearlyEqual(hi - lo, period))
        return t < lo ? lo : hi;
    return std::fabs(wrapped - lo) < std::fabs(wrapped - hi) ? lo : hi;
}

KvStatus KvgPeriodicParam1d::SetInterval(const KvgInterval& interval) {
    const double length = interval.max < interval.min ? 0.0 : interval.max - interval.min;
    if (std::fabs(length * m_a) > m_T * 1.000000000001)
        return kKvSevere;
    // The lower own end is at the user maximum when a < 0: a = -1, b = 0 on [10, 100] gives r =
    // -100.
    m_r = m_a < 0.0 ? m_a * interval.max + m_b : m_a * interval.min + m_b;
    m_interval = interval;
    return kKvOk;
}

double KvgPeriodicParam1d::WrapParameter(double t, bool fromPeriodStart) const {
    const double start = fromPeriodStart ? m_p0 : m_r;
    // 12345 marks the unbounded default interval: such parameters are not wrapped.
    if (std::fabs(t) > 12345.0 || std::fabs(m_r) > 12345.0)
        return t;
    const double d = t - start;
    // A value a rounding error below the start would otherwise wrap to almost start + T.
    if (std::fabs(d) < 1e-12 || std::fabs(d - m_T) < 1e-12)
        return start;
    return t - std::floor(d / m_T) * m_T;
}

double KvgPeriodicParam1d::ShiftToPeriod(double t, bool toPeriodWindow) const {
    const double start = toPeriodWindow ? m_p0 : m_r;
    const double end = start + m_T;
    if (start <= t && t < end)
        return t;
    // The whole number of periods between the two windows.
    const double offset = m_r - m_p0;
    // With p0 = 0, T = 360 and r = -90, k is -1, so -60 goes to 300 and back. trunc rounds towards
    // zero, hence the extra step for negative offsets. At most one more period is corrected below,
    // so t is expected in or near the other window.
    double k = std::trunc(offset / m_T);
    if (offset < 0.0)
        k -= 1.0;
    double shifted = toPeriodWindow ? t - k * m_T : t + k * m_T;
    if (std::fabs(shifted - start) < 1e-12)
        shifted = start;
    else if (shifted < start)
        shifted += m_T;
    if (std::fabs(shifted - end) < 1e-12)
        shifted = end;
    else if (shifted > end)
        shifted -= m_T;
    return shifted;
}

KvStatus KvgPeriodicParam1d::AdaptTo(KvgPeriodicParam1d& mapping) const {
    KvgParam1d* copy = nullptr;
    KvStatus status = mapping.Clone(&copy);
    if (status != kKvOk)
        return status;
    double referencePeriod = 0.0;
    double ownPeriod = 0.0;
    (void)GetPeriod(referencePeriod); // a periodic mapping has its period
    (void)copy->GetPeriod(ownPeriod); // the copy is periodic too
    const double rho = referencePeriod / ownPeriod;
    // Rescaling has to precede the restriction, which tests the length against the copy's period:
    // with user periods 360 here and 180 there, rho is 2, and [0, 360] would be refused without
    // it.
    if (rho != 1.0) {
        const KvgInterval& iv = copy->GetInterval();
        status = copy->Reparameterize(KvgInterval(iv.min * rho, iv.max * rho));
        if (status != kKvOk) {
            delete copy;
            return status;
        }
    }
    if (m_a < 0.0)
        (void)copy->Reverse(); // reversing a mapping cannot fail
    status = copy->RestrictInterval(m_interval);
    if (status == kKvOk)
        status = mapping.Assign(copy);
    delete copy;
    return status;
}
