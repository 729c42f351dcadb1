// A periodic parameter mapping: own parameters repeat with period T from the period start p0.
#pragma once

#include "KvKernel/KvKGeom/KvgParam1d.h"

// Own parameters given to the evaluation lie in the period window [p0, p0 + T]; the user interval maps into the
// reference window [r, r + T], where r is the own value at the lower own end of the interval.
class KvgPeriodicParam1d : public KvgParam1d {
public:
    static constexpr std::uint32_t kClassId = 14411;

    // a = 1, b = 0, r = interval min.
    KvgPeriodicParam1d(const KvgInterval& interval, double periodStart, double period);
    KvgPeriodicParam1d(const KvgPeriodicParam1d& other) = default;
    ~KvgPeriodicParam1d() override = default;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    KvStatus Clone(KvgParam1d** out) const override;
    // The base copy, then 200 unless the source is periodic, else its p0, T and r.
    KvStatus Assign(const KvgParam1d* source) override;
    // A KvgPeriodicParam1d over the same interval with a = 1, b = 0, p0 = r = interval min, T = the user period.
    KvStatus CloneWithIdentityMapping(KvgParam1d** out) const override;
    double MapParameter(double t) const override;
    double UnmapParameter(double t, const double* hint = nullptr, const double* tolerance = nullptr) const override;
    KvStatus MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool keepWhole = false) const override;
    KvStatus UnmapInterval(const KvgInterval& own, KvgArrayOfInterval& user) const override;
    // -1 when reversed; else as SetInterval (no containment test).
    KvStatus RestrictInterval(const KvgInterval& interval) override;
    bool IsPeriodic() const override;
    KvStatus GetPeriod(double& period) const override;
    // True whenever wrapping is allowed.
    bool ContainsParameter(double t, bool allowWrap) const override;
    double Clamp(double t, bool wrap) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    // -1 when |length a| exceeds T by more than 1e-12 relative; else stores it and sets r.
    KvStatus SetInterval(const KvgInterval& interval) override;

    // t wrapped into [S, S + T) with S = p0 or r; parameters beyond 12345 in magnitude are left as they are.
    virtual double WrapParameter(double t, bool fromPeriodStart) const;
    // t moved from one window into the other (the period window when asked, else the reference window).
    virtual double ShiftToPeriod(double t, bool toPeriodWindow) const;

    // Makes the mapping follow this one (same user period, direction and interval); mapping is changed only
    // when the final restriction to this interval succeeds. Returns that restriction's status.
    KvStatus AdaptTo(KvgPeriodicParam1d& mapping) const;

    double GetPeriodStart() const { return m_p0; }
    double GetOwnPeriod() const { return m_T; }
    double GetReferenceStart() const { return m_r; }

protected:
    // The interval spans a whole user period.
    bool SpansWholePeriod(double userPeriod) const;

    double m_p0 = 0.0;
    double m_T = 0.0;
    double m_r = 0.0;
};
