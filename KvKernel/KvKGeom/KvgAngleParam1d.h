// A periodic mapping whose own parameter is an angle: the period is two half-turns of the own unit.
#pragma once

#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

class KvgAngleParam1d : public KvgPeriodicParam1d {
public:
    static constexpr std::uint32_t kClassId = 14412;

    // a = 1, b = 0, T = 2 halfTurn, r = interval min.
    KvgAngleParam1d(const KvgInterval& interval, double halfTurn, double periodStart);
    KvgAngleParam1d(const KvgAngleParam1d& other) = default;
    ~KvgAngleParam1d() override = default;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    KvStatus Clone(KvgParam1d** out) const override;
    // A KvgAngleParam1d over the same interval with a = 1, b = 0, half-turn h / |a|, p0 = interval min.
    KvStatus CloneWithIdentityMapping(KvgParam1d** out) const override;
    // With keepWhole one span from the reference window is kept rather than split at the seam.
    KvStatus MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool keepWhole = false) const override;
    bool IsAngle() const override;
    double GetHalfTurn() const override;
    // The user parameter in the new unit with a t unchanged: the interval times |a| h' / h, a = +-h / h'.
    KvStatus SetAngleUnit(double halfTurn, double* factor = nullptr) override;
    KvStatus SetRadians(double* factor = nullptr) override;
    KvStatus SetDegrees(double* factor = nullptr) override;
    // The plain record, then one whole period from 0 in the own unit, the reference start at the interval min.
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

protected:
    double m_halfTurn = 0.0;
};
