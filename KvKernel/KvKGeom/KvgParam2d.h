// The parameter mapping of a surface: one KvgParam1d per direction, a swap flag and the user domain.
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"

#include <cstdint>

class KvgDeserialization;
class KvgParam1d;

// Callers work in user (u, v); the surface class evaluates in own (u, v). The U mapping maps user u, the V
// mapping user v; when the swap flag is set the own u coordinate is the image of user v and the own v coordinate
// the image of user u. The domain is the user box (U interval, V interval). Operations that take honourSwap
// exchange the coordinates on the own side only when it is true and the flag is set.
class KvgParam2d {
public:
    static constexpr std::uint32_t kClassId = 14400;

    // No mappings, swap flag clear, the empty domain (1, 0)-(-1, 0).
    KvgParam2d() = default;
    // Clones both mappings (a missing one stays missing), copies the flag and the domain.
    KvgParam2d(const KvgParam2d& other);
    KvgParam2d& operator=(const KvgParam2d& other);
    // Deletes both mappings. Not virtual: a KvgParam2d is held by value.
    ~KvgParam2d();

    virtual std::uint32_t GetClassId() const;
    virtual bool IsKindOf(std::uint32_t classId) const;
    // Reads the PRC UV parameterisation record (swap flag, domain, a u, a v, b u, b v): two new plain mappings
    // over the domain's ranges replace both; nothing changes when a field fails.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);

    KvgParam1d* GetUParam(bool honourSwap);
    const KvgParam1d* GetUParam(bool honourSwap) const;
    KvgParam1d* GetVParam(bool honourSwap);
    const KvgParam1d* GetVParam(bool honourSwap) const;
    bool IsSwapped() const { return m_swapped; }
    const KvgBox2d& GetDomain() const { return m_domain; }

    // User to own (u, v); a missing mapping leaves its coordinate.
    KvgVector2d MapUV(const KvgVector2d& user, bool honourSwap) const;
    // Own to user (u, v) through both mappings (which must exist), with an optional user hint pair and an
    // optional own tolerance pair (exchanged in place along with the coordinates).
    KvgVector2d UnmapUV(const KvgVector2d& own, bool honourSwap, const KvgVector2d* hint = nullptr,
                        KvgVector2d* tolerance = nullptr) const;
    // Clamps user (u, v) through the mappings (wrapping), or into the domain box.
    KvgVector2d ClampUV(const KvgVector2d& user, bool useMappings) const;
    // (a of U, a of V), exchanged when honourSwap and swapped; -1 when a mapping is missing.
    KvStatus GetCoefficients(KvgVector2d& coefficients, bool honourSwap) const;
    // Whether the mapping of that own direction runs backwards (a < 0).
    bool IsReversed(bool ownU) const;
    // Reverses the mapping of that own direction. 0.
    KvStatus ReverseDirection(bool ownU);
    // Toggles the swap flag, exchanging the mappings and the box's u and v. 0.
    KvStatus SwapUV();
    // Replaces both mappings by clones of the given ones and refreshes the domain; when a clone fails the old
    // mappings stay and its status is returned.
    KvStatus SetParams(const KvgParam1d& u, const KvgParam1d& v);
    // SetAngleUnit on both mappings; the factors of U and V when asked. 200 when a mapping is missing.
    KvStatus SetAngleUnit(double halfTurn, KvgVector2d* factors = nullptr);

    // The next three change both mappings or neither (through backups); -1 when one refuses, 200 when a mapping
    // is missing. Each stores the box on success.
    // Sets the intervals.
    KvStatus SetDomain(const KvgBox2d& box);
    // Narrows the intervals (plain mappings must stay inside their current intervals).
    KvStatus RestrictDomain(const KvgBox2d& box);
    // New user intervals for the same surface.
    KvStatus Reparameterize(const KvgBox2d& box);

    // The own boxes covering the image of a user box (several when a periodic direction crosses its seam),
    // appended to the list; directions, when given, gets 0 when the own v range split and 1 when the own u range
    // split. -1 when a direction gives no span; the mappings' MapInterval status otherwise.
    KvStatus SplitDomain(const KvgBox2d& box, KvgArrayOfBox2d& boxes, bool honourSwap,
                         KvgArrayOfByte* directions = nullptr, bool keepWhole = false) const;

    // Replaces the U and/or V mapping by the given one, which this object takes over (null keeps the old one).
    void AdoptParams(KvgParam1d* u, KvgParam1d* v);

private:
    enum class Change { Interval, Restrict, Reparameterize };
    KvStatus ChangeBoth(const KvgBox2d& box, Change change);
    void RefreshDomain();

    KvgParam1d* m_u = nullptr;
    KvgParam1d* m_v = nullptr;
    bool m_swapped = false;
    KvgBox2d m_domain;
};
