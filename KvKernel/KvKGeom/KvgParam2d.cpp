/*
 * Joins two one-direction mappings into the mapping of a surface, and owns both of them. The
 * mappings and the domain box are kept in user order, while the swap flag says that the surface
 * takes its coordinates the other way round; mapping therefore exchanges last and unmapping
 * exchanges first. The domain repeats the intervals held by the mappings, so code that changes an
 * interval must also update the box. Changes to both directions go through one routine that
 * restores the first when the second refuses.
 */
#include "KvKernel/KvKGeom/KvgParam2d.h"

#include "KvKernel/KvKGeom/KvgArrayOfInterval.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/base/KvgExceptions.h"

#include <utility>

namespace {
// A failed clone gives null just like a missing mapping, since the copy constructor using it has
// no status to return.
KvgParam1d* CloneOrNull(const KvgParam1d* m) {
    KvgParam1d* copy = nullptr;
    if (m && m->Clone(&copy) != kKvOk)
        copy = nullptr;
    return copy;
}

KvgVector2d Swapped(const KvgVector2d& p) {
    return KvgVector2d{p.y, p.x};
}
} // namespace

KvgParam2d::KvgParam2d(const KvgParam2d& other)
    : m_u(CloneOrNull(other.m_u)), m_v(CloneOrNull(other.m_v)), m_swapped(other.m_swapped), m_domain(other.m_domain) {}

KvgParam2d& KvgParam2d::operator=(const KvgParam2d& other) {
    if (this != &other) {
        // The copy takes the old mappings in the swap and deletes them when it leaves scope, so
        // each mapping keeps exactly one owner.
        KvgParam2d copy(other);
        std::swap(m_u, copy.m_u);
        std::swap(m_v, copy.m_v);
        m_swapped = copy.m_swapped;
        m_domain = copy.m_domain;
    }
    return *this;
}

KvgParam2d::~KvgParam2d() {
    delete m_u;
    delete m_v;
}

std::uint32_t KvgParam2d::GetClassId() const {
    return kClassId;
}

bool KvgParam2d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId;
}

KvgParam1d* KvgParam2d::GetUParam(bool honourSwap) {
    // With honourSwap the answer is the mapping that produces the own u coordinate; without it,
    // the one that takes user u.
    return honourSwap && m_swapped ? m_v : m_u;
}
const KvgParam1d* KvgParam2d::GetUParam(bool honourSwap) const {
    return honourSwap && m_swapped ? m_v : m_u;
}
KvgParam1d* KvgParam2d::GetVParam(bool honourSwap) {
    return honourSwap && m_swapped ? m_u : m_v;
}
const KvgParam1d* KvgParam2d::GetVParam(bool honourSwap) const {
    return honourSwap && m_swapped ? m_u : m_v;
}

KvgVector2d KvgParam2d::MapUV(const KvgVector2d& user, bool honourSwap) const {
    KvgVector2d own = user;
    if (m_u)
        own.x = m_u->MapParameter(user.x);
    if (m_v)
        own.y = m_v->MapParameter(user.y);
    // The mappings work on user order, so the exchange comes after them. Swapped, user (u, v)
    // gives (V(v), U(u)).
    return honourSwap && m_swapped ? Swapped(own) : own;
}

KvgVector2d KvgParam2d::UnmapUV(const KvgVector2d& own, bool honourSwap, const KvgVector2d* hint,
                                KvgVector2d* tolerance) const {
    KV_STRONG_ASSERT(m_u && m_v);
    KvgVector2d p = own;
    if (honourSwap && m_swapped) {
        p = Swapped(p);
        // The tolerance is in own units and must follow the coordinates; the caller's pair stays
        // exchanged after the call. The hint is already in user order and is left alone.
        if (tolerance)
            *tolerance = Swapped(*tolerance);
    }
    const double u = m_u->UnmapParameter(p.x, hint ? &hint->x : nullptr, tolerance ? &tolerance->x : nullptr);
    const double v = m_v->UnmapParameter(p.y, hint ? &hint->y : nullptr, tolerance ? &tolerance->y : nullptr);
    return KvgVector2d{u, v};
}

KvgVector2d KvgParam2d::ClampUV(const KvgVector2d& user, bool useMappings) const {
    KvgVector2d out = user;
    if (useMappings) {
        if (m_u)
            out.x = m_u->Clamp(user.x, true);
        if (m_v)
            out.y = m_v->Clamp(user.y, true);
        return out;
    }
    // This path does not wrap periodic directions and needs no mappings, only the stored box.
    const auto clamp = [](double t, double lo, double hi) { return t < lo ? lo : (t > hi ? hi : t); };
    out.x = clamp(user.x, m_domain.uMin, m_domain.uMax);
    out.y = clamp(user.y, m_domain.vMin, m_domain.vMax);
    return out;
}

KvStatus KvgParam2d::GetCoefficients(KvgVector2d& coefficients, bool honourSwap) const {
    if (!m_u || !m_v)
        return kKvSevere;
    coefficients = KvgVector2d{m_u->GetA(), m_v->GetA()};
    if (honourSwap && m_swapped)
        coefficients = Swapped(coefficients);
    return kKvOk;
}

bool KvgParam2d::IsReversed(bool ownU) const {
    const KvgParam1d* m = ownU ? GetUParam(true) : GetVParam(true);
    // A missing mapping counts as running forwards.
    return m && m->GetA() < 0.0;
}

KvStatus KvgParam2d::ReverseDirection(bool ownU) {
    // The user interval survives a reversal, so the domain box needs no refresh.
    if (KvgParam1d* m = ownU ? GetUParam(true) : GetVParam(true))
        return m->Reverse();
    return kKvOk;
}

KvStatus KvgParam2d::SwapUV() {
    m_swapped = !m_swapped;
    // Exchanging the mappings as well as the flag keeps the surface side fixed: the mapping that
    // fed own u still does, but now takes user v. The point once reached by user (u, v) is reached
    // by (v, u).
    std::swap(m_u, m_v);
    m_domain = KvgBox2d(m_domain.vMin, m_domain.uMin, m_domain.vMax, m_domain.uMax);
    return kKvOk;
}

KvStatus KvgParam2d::SetParams(const KvgParam1d& u, const KvgParam1d& v) {
    KvgParam1d* newU = nullptr;
    KvgParam1d* newV = nullptr;
    // Both clones are made before either old mapping is touched, so a failure leaves the object as
    // it was. It also allows the arguments to be this object's own mappings.
    KvStatus status = u.Clone(&newU);
    if (status == kKvOk)
        status = v.Clone(&newV);
    if (status != kKvOk) {
        delete newU;
        return status;
    }
    AdoptParams(newU, newV);
    return kKvOk;
}

void KvgParam2d::AdoptParams(KvgParam1d* u, KvgParam1d* v) {
    // Handing back the mapping already held must not delete it, hence the pointer comparison.
    if (u && u != m_u) {
        delete m_u;
        m_u = u;
    }
    if (v && v != m_v) {
        delete m_v;
        m_v = v;
    }
    RefreshDomain();
}

void KvgParam2d::RefreshDomain() {
    // With only one mapping there is no full box to build, so the previous domain stays.
    if (!m_u || !m_v)
        return;
    const KvgInterval& iu = m_u->GetInterval();
    const KvgInterval& iv = m_v->GetInterval();
    m_domain = KvgBox2d(iu.min, iv.min, iu.max, iv.max);
}

KvStatus KvgParam2d::SetAngleUnit(double halfTurn, KvgVector2d* factors) {
    if (!m_u || !m_v)
        return kKvNullPointer;
    KvgVector2d f{1.0, 1.0};
    KvStatus status = m_u->SetAngleUnit(halfTurn, &f.x);
    if (status == kKvOk)
        status = m_v->SetAngleUnit(halfTurn, &f.y);
    if (status != kKvOk)
        return status;
    // A change of unit rescales the user intervals, so the box is read again from the mappings.
    RefreshDomain();
    if (factors)
        *factors = f;
    return kKvOk;
}

KvStatus KvgParam2d::SetDomain(const KvgBox2d& box) {
    return ChangeBoth(box, Change::Interval);
}

KvStatus KvgParam2d::RestrictDomain(const KvgBox2d& box) {
    return ChangeBoth(box, Change::Restrict);
}

KvStatus KvgParam2d::Reparameterize(const KvgBox2d& box) {
    return ChangeBoth(box, Change::Reparameterize);
}

KvStatus KvgParam2d::ChangeBoth(const KvgBox2d& box, Change change) {
    if (!m_u || !m_v)
        return kKvNullPointer;
    KvgParam1d* backups[2] = {nullptr, nullptr};
    // Ranges are paired in user order, so the swap flag plays no part here.
    KvgParam1d* const mappings[2] = {m_u, m_v};
    const KvgInterval ranges[2] = {box.GetURange(), box.GetVRange()};
    KvStatus status = kKvOk;
    for (int i = 0; i < 2 && status == kKvOk; ++i) {
        // Both backups must exist before the first change; if either clone fails, the second loop
        // is skipped and nothing has been altered.
        status = mappings[i]->Clone(&backups[i]);
        // A restriction hands on the clone's own status; the others refuse with -1.
        if (status != kKvOk && change != Change::Restrict)
            status = kKvSevere;
    }
    int changed = 0;
    // If U accepts its range and V refuses, changed is 1 and both are restored. Restoring by
    // Assign keeps the mapping objects themselves, so pointers from GetUParam and GetVParam stay
    // valid.
    for (; changed < 2 && status == kKvOk; ++changed) {
        switch (change) {
        case Change::Interval:
            status = mappings[changed]->SetInterval(ranges[changed]);
            break;
        case Change::Restrict:
            status = mappings[changed]->RestrictInterval(ranges[changed]);
            break;
        case Change::Reparameterize:
            status = mappings[changed]->Reparameterize(ranges[changed]);
            break;
        }
        if (status != kKvOk) {
            status = kKvSevere;
            // Put back what was changed before the refusal (and the refusing one, in case it changed anything).
            for (int j = 0; j <= changed; ++j)
                (void)mappings[j]->Assign(backups[j]); // putting a copy back cannot fail
            break;
        }
    }
    if (status == kKvOk)
        m_domain = box;
    delete backups[0];
    delete backups[1];
    return status;
}

KvStatus KvgParam2d::SplitDomain(const KvgBox2d& box, KvgArrayOfBox2d& boxes, bool honourSwap,
                                 KvgArrayOfByte* directions, bool keepWhole) const {
    if (!m_u || !m_v)
        return kKvNullPointer;
    KvgInterval r1 = box.GetURange();
    KvgInterval r2 = box.GetVRange();
    // For a swapped surface the user v range is the one that leads to own u, so the ranges change
    // places to meet the mappings chosen below.
    if (honourSwap && m_swapped)
        std::swap(r1, r2);
    const KvgParam1d* ownU = m_swapped ? m_v : m_u;
    const KvgParam1d* ownV = m_swapped ? m_u : m_v;
    KvgArrayOfInterval a;
    KvgArrayOfInterval b;
    KvStatus status = ownU->MapInterval(r1, a, keepWhole);
    if (status != kKvOk)
        return status;
    status = ownV->MapInterval(r2, b, keepWhole);
    if (status != kKvOk)
        return status;
    // Boxes are appended only after both directions have succeeded, so an error leaves the
    // caller's list unchanged.
    if (a.IsEmpty() || b.IsEmpty())
        return kKvSevere;
    // Every u piece is paired with every v piece, v running fastest: two u pieces and one v piece
    // give two boxes, and directions then receives just 1.
    for (const KvgInterval& pa : a)
        for (const KvgInterval& pb : b)
            boxes.Append(KvgBox2d(pa.min, pb.min, pa.max, pb.max));
    if (directions) {
        if (b.GetCount() > 1)
            directions->Append(0);
        if (a.GetCount() > 1)
            directions->Append(1);
    }
    return kKvOk;
}
