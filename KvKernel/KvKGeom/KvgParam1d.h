// The parameter mapping of one direction: own parameter = a t + b over the user interval [min, max].
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfInterval.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"

#include <cstdint>
#include <utility>

class KvgDeserialization;

// The user parameter t is what callers of the kernel see; the own parameter a t + b is what the curve or surface
// class evaluates. The subclasses add periodicity (KvgPeriodicParam1d) and angle units (KvgAngleParam1d).
class KvgParam1d : public KvgCountedObjectWithType {
public:
    static constexpr std::uint32_t kClassId = 14410;

    // [-12345, 12345], a = 1, b = 0.
    KvgParam1d() = default;
    KvgParam1d(const KvgInterval& interval, double a, double b);
    KvgParam1d(const KvgParam1d& other) = default;
    ~KvgParam1d() override = default;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // A new copy of the same class into *out; 0, 200 when nothing was allocated, 301 when the allocation raised.
    virtual KvStatus Clone(KvgParam1d** out) const;
    // Copies interval, a and b; 200 for a null source.
    virtual KvStatus Assign(const KvgParam1d* source);
    // A new mapping of the same kind over the same interval with a = 1, b = 0.
    virtual KvStatus CloneWithIdentityMapping(KvgParam1d** out) const;
    // User to own parameter.
    virtual double MapParameter(double t) const;
    // Own to user parameter; the hint (a user value) and the tolerance (own units) pick a side at a seam.
    virtual double UnmapParameter(double t, const double* hint = nullptr, const double* tolerance = nullptr) const;
    // The own intervals covering the image of a user interval (several across a seam), appended to the empty list.
    virtual KvStatus MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool keepWhole = false) const;
    // The user intervals of an own interval, appended to the empty list.
    virtual KvStatus UnmapInterval(const KvgInterval& own, KvgArrayOfInterval& user) const;
    // Sets a narrower interval; -1 when it is reversed or does not lie inside the current one.
    virtual KvStatus RestrictInterval(const KvgInterval& interval);
    virtual bool IsPeriodic() const;
    virtual bool IsAngle() const;
    // The user period T / |a|; -1 and no output for a mapping that is not periodic.
    virtual KvStatus GetPeriod(double& period) const;
    // Half a turn in the own angle unit (pi unless an angle class says otherwise).
    virtual double GetHalfTurn() const;
    // Expresses the user parameter in the angle unit of the given half-turn; factor is what the interval was
    // multiplied by (1.0 when nothing changed).
    virtual KvStatus SetAngleUnit(double halfTurn, double* factor = nullptr);
    virtual KvStatus SetRadians(double* factor = nullptr);
    virtual KvStatus SetDegrees(double* factor = nullptr);
    virtual bool ContainsParameter(double t, bool allowWrap) const;
    // The user parameter clamped into the interval (periodic classes wrap it first when asked).
    virtual double Clamp(double t, bool wrap) const;
    // An own parameter clamped into the image of the interval.
    virtual double ClampOwnParameter(double t) const;
    // Reads the PRC curve parameterisation record (interval, a, b); nothing changes when a field fails.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);
    // Stores the user interval; 0 (periodic classes refuse one longer than a period with -1).
    virtual KvStatus SetInterval(const KvgInterval& interval);

    // a <- -a: the same own range run backwards over the same interval. 0.
    KvStatus Reverse();
    // New user interval [c, d] for the same own range; 0 unchanged when it already is it, -1 when d <= c.
    KvStatus Reparameterize(const KvgInterval& interval);

    const KvgInterval& GetInterval() const { return m_interval; }
    double GetA() const { return m_a; }
    double GetB() const { return m_b; }
    // Sets a and b as read; the interval and the periodic fields stay as they are.
    void SetCoefficients(double a, double b) {
        m_a = a;
        m_b = b;
    }

protected:
    // A new T built from the arguments into *out: 0, 200 when nothing was allocated, 301 when the allocation raised.
    template <class T, class... Args> static KvStatus MakeNew(KvgParam1d** out, Args&&... args) {
        try {
            *out = new T(std::forward<Args>(args)...);
        } catch (...) {
            return kKvException;
        }
        return *out ? kKvOk : kKvNullPointer;
    }

    KvgInterval m_interval{-12345.0, 12345.0};
    double m_a = 1.0;
    double m_b = 0.0;
};
