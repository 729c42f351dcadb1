/*
 * Converts between the parameter callers use and the one the geometry evaluates, through own = a t
 * + b and its inverse. The stored interval is in user units; the own range is not stored but
 * follows from the interval, a and b, so changing one of them alone moves the piece of geometry
 * described. Reverse and Reparameterize adjust them together to keep that piece.
 */
#include "KvKernel/KvKGeom/KvgParam1d.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <algorithm>
#include <cmath>

KvgParam1d::KvgParam1d(const KvgInterval& interval, double a, double b) : m_interval(interval), m_a(a), m_b(b) {}

std::uint32_t KvgParam1d::GetClassId() const {
    return kClassId;
}

bool KvgParam1d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId;
}

KvStatus KvgParam1d::Clone(KvgParam1d** out) const {
    // A subclass has to override this, or its clone would be a plain mapping without the subclass
    // fields.
    return MakeNew<KvgParam1d>(out, *this);
}

KvStatus KvgParam1d::Assign(const KvgParam1d* source) {
    if (!source)
        return kKvNullPointer;
    m_interval = source->m_interval;
    m_a = source->m_a;
    m_b = source->m_b;
    return kKvOk;
}

KvStatus KvgParam1d::CloneWithIdentityMapping(KvgParam1d** out) const {
    return MakeNew<KvgParam1d>(out, m_interval, 1.0, 0.0);
}

double KvgParam1d::MapParameter(double t) const {
    return m_a * t + m_b;
}

double KvgParam1d::UnmapParameter(double t, const double*, const double*) const {
    // Needs a nonzero a: with a = 0 every t maps to b and there is nothing to invert.
    return (t - m_b) / m_a;
}

KvStatus KvgParam1d::MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool) const {
    const double e0 = m_a * user.min + m_b;
    const double e1 = m_a * user.max + m_b;
    // A negative a swaps the ends: a = -3, b = 7 sends [0, 2] to 7 and 1, which is stored as [1,
    // 7].
    own.Append(KvgInterval(std::min(e0, e1), std::max(e0, e1)));
    return kKvOk;
}

KvStatus KvgParam1d::UnmapInterval(const KvgInterval& own, KvgArrayOfInterval& user) const {
    const double u0 = (own.min - m_b) / m_a;
    const double u1 = (own.max - m_b) / m_a;
    user.Append(KvgInterval(std::min(u0, u1), std::max(u0, u1)));
    return kKvOk;
}

KvStatus KvgParam1d::RestrictInterval(const KvgInterval& interval) {
    if (interval.min > interval.max || !m_interval.Contains(interval, false))
        return kKvSevere;
    m_interval = interval;
    return kKvOk;
}

bool KvgParam1d::IsPeriodic() const {
    return false;
}

bool KvgParam1d::IsAngle() const {
    return false;
}

KvStatus KvgParam1d::GetPeriod(double&) const {
    return kKvSevere;
}

double KvgParam1d::GetHalfTurn() const {
    return M_PI;
}

KvStatus KvgParam1d::SetAngleUnit(double, double* factor) {
    if (factor)
        *factor = 1.0;
    return kKvOk;
}

KvStatus KvgParam1d::SetRadians(double* factor) {
    if (factor)
        *factor = 1.0;
    return kKvOk;
}

KvStatus KvgParam1d::SetDegrees(double* factor) {
    if (factor)
        *factor = 1.0;
    return kKvOk;
}

bool KvgParam1d::ContainsParameter(double t, bool) const {
    return m_interval.max >= m_interval.min && m_interval.min <= t && t <= m_interval.max;
}

double KvgParam1d::Clamp(double t, bool) const {
    if (t < m_interval.min)
        return m_interval.min;
    if (t > m_interval.max)
        return m_interval.max;
    return t;
}

double KvgParam1d::ClampOwnParameter(double t) const {
    const double e0 = MapParameter(m_interval.min);
    const double e1 = MapParameter(m_interval.max);
    const double lo = std::min(e0, e1);
    const double hi = std::max(e0, e1);
    return t < lo ? lo : std::min(hi, t);
}

KvStatus KvgParam1d::SetInterval(const KvgInterval& interval) {
    // With a and b unchanged the own range moves along with the interval; Reparameterize is the
    // call that keeps it.
    m_interval = interval;
    return kKvOk;
}

KvStatus KvgParam1d::Reverse() {
    const double a = m_a;
    m_a = -a;
    // Uses the old a. Over [0, 2] with a = 3, b = 1 the own values run 1 to 7; a = -3, b = 1 + 2 *
    // 3 = 7 makes them run 7 to 1.
    m_b = m_b + (m_interval.min + m_interval.max) * a;
    return kKvOk;
}

KvStatus KvgParam1d::Reparameterize(const KvgInterval& interval) {
    const double c = interval.min;
    const double d = interval.max;
    // Tested before the length check, so asking for the current interval succeeds even when it has
    // no length.
    if (IsNearlyEqual(c, m_interval.min) && IsNearlyEqual(d, m_interval.max))
        return kKvOk;
    if (d <= c)
        return kKvSevere;
    const double rho = (m_interval.max - m_interval.min) / (d - c);
    const double a = m_a;
    m_a = a * rho;
    // Moving [0, 2] with a = 3, b = 1 to [10, 14] gives rho = 0.5, a = 1.5 and b = (0 - 5) * 3 + 1
    // = -14, so the ends still map to 1 and 7.
    m_b = (m_interval.min - c * rho) * a + m_b;
    m_interval = interval;
    return kKvOk;
}
