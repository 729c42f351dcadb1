/*
 * Maps a user parameter to an angle that repeats after two half-turns, and cuts user intervals
 * into pieces of the window from m_p0 to m_p0 + m_T. m_halfTurn names the own unit, while the
 * slope m_a carries the ratio to the user's unit. Changing the unit therefore rescales the
 * interval and the slope and leaves the period alone.
 */
#include "KvKernel/KvKGeom/KvgAngleParam1d.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"

#include <cmath>

KvgAngleParam1d::KvgAngleParam1d(const KvgInterval& interval, double halfTurn, double periodStart)
    : KvgPeriodicParam1d(interval, periodStart, 2.0 * halfTurn), m_halfTurn(halfTurn) {}

std::uint32_t KvgAngleParam1d::GetClassId() const {
    return kClassId;
}

bool KvgAngleParam1d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgPeriodicParam1d::IsKindOf(classId);
}

KvStatus KvgAngleParam1d::Clone(KvgParam1d** out) const {
    return MakeNew<KvgAngleParam1d>(out, *this);
}

KvStatus KvgAngleParam1d::CloneWithIdentityMapping(KvgParam1d** out) const {
    return MakeNew<KvgAngleParam1d>(out, m_interval, m_halfTurn / std::fabs(m_a), m_interval.min);
}

KvStatus KvgAngleParam1d::MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool keepWhole) const {
    const double e0 = WrapParameter(MapParameter(user.min), !keepWhole);
    const double e1 = WrapParameter(MapParameter(user.max), !keepWhole);
    const double length = (user.max < user.min ? 0.0 : user.max - user.min) * m_a;
    if (!IsNearlyLessOrEqual(std::fabs(length), m_T))
        return kKvInvalidInput;
    const double end = m_p0 + m_T;
    const auto before = own.GetCount();
    if (m_a >= 0.0) {
        // The second test keeps a full turn, whose ends wrap to almost the same angle, from
        // passing as a tiny interval.
        if (e1 > e0 && e1 - e0 > 0.1 * length) {
            own.Append(KvgInterval(e0, e1));
        } else if (keepWhole) {
            // Lifts e1 past e0 by whole periods: with T = 360, e0 = 300 and e1 = 40 give [300,
            // 400].
            const double e1w = e1 - std::floor((e1 - e0) / m_T) * m_T;
            if (std::fabs(std::fabs(e1w - e0) - length) < 1e-12)
                own.Append(KvgInterval(e0, e1w));
            else
                own.Append(KvgInterval(e0, e0 + length));
        } else {
            // The same ends split at the seam into [300, 360] and [0, 40] when m_p0 = 0; slivers
            // are dropped.
            if (std::fabs(e0 - end) > 1e-14)
                own.Append(KvgInterval(e0, end));
            if (std::fabs(m_p0 - e1) > 1e-14)
                own.Append(KvgInterval(m_p0, e1));
        }
    } else {
        if (e0 > e1) {
            own.Append(KvgInterval(e1, e0));
        } else if (keepWhole) {
            own.Append(KvgInterval(e1, e0 + m_T));
        } else {
            if (std::fabs(e1 - end) > 1e-14)
                own.Append(KvgInterval(e1, end));
            if (std::fabs(m_p0 - e0) > 1e-14)
                own.Append(KvgInterval(m_p0, e0));
        }
    }
    // A full turn from window end to window start loses both pieces above, so it is added here.
    if (own.GetCount() == before && e0 > e1 && std::fabs(e0 - e1 - m_T) < 1e-14)
        own.Append(KvgInterval(e1, e0));
    return own.GetCount() > before ? kKvOk : kKvSevere;
}

bool KvgAngleParam1d::IsAngle() const {
    return true;
}

double KvgAngleParam1d::GetHalfTurn() const {
    return m_halfTurn;
}

KvStatus KvgAngleParam1d::SetAngleUnit(double halfTurn, double* factor) {
    // From radians to 180 with a = 1, [0, pi] becomes [0, 180] and a becomes pi / 180.
    const double f = std::fabs(m_a) * halfTurn / m_halfTurn;
    if (f != 1.0) {
        m_interval.min *= f;
        m_interval.max *= f;
        m_a = (m_a > 0.0 ? 1.0 : -1.0) * m_halfTurn / halfTurn;
    }
    if (factor)
        *factor = f;
    return kKvOk;
}

KvStatus KvgAngleParam1d::SetRadians(double* factor) {
    return SetAngleUnit(M_PI, factor);
}

KvStatus KvgAngleParam1d::SetDegrees(double* factor) {
    return SetAngleUnit(180.0, factor);
}
