/*
 * Answers the ordinary surface operations with the source surface's local ones, so callers get
 * results in the source's own parameters and frame. The wrapper holds a handle on the source and a
 * domain box of its own, which RestrictDomain replaces and which GetDomain and GetIsoCurve read.
 * Evaluation passes (u, v) on without consulting that box. Operations that would change the frame
 * or the parameters return kKvSevere and leave the wrapper as it was.
 */
#include "KvKernel/KvKGeom/KvgAnalyticSurface.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cmath>

KvgAnalyticSurface::KvgAnalyticSurface(const KvgGeometryHandle& source) : m_source(source) {
    if (const KvgSurface* s = Source())
        (void)s->GetLocalDomain(m_domain); // an unsplit source leaves the domain empty
}

// The copy takes the current m_domain too, so a clone of a restricted wrapper stays restricted.
KvgAnalyticSurface::KvgAnalyticSurface(const KvgAnalyticSurface& other) = default;

KvgAnalyticSurface::~KvgAnalyticSurface() = default;

const KvgSurface* KvgAnalyticSurface::Source() const {
    return static_cast<const KvgSurface*>(m_source.object.Get());
}

KvStatus KvgAnalyticSurface::Create(const KvgGeometryHandle& source, KvHandleT<KvgSurface>& out) {
    try {
        // If this throws, out has not been touched and keeps its previous surface.
        KvgAnalyticSurface* made = new KvgAnalyticSurface(source);
        out = KvHandleT<KvgSurface>(made);
    } catch (...) {
        return kKvException;
    }
    return out ? kKvOk : kKvNullPointer;
}

KvStatus KvgAnalyticSurface::Transform(const KvgTransform&, const KvgVector3d*) {
    return kKvSevere;
}

KvStatus KvgAnalyticSurface::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgAnalyticSurface(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgAnalyticSurface::Evaluate(const KvgVector2d& uv, KvgVector3d& point) const {
    const KvgSurface* s = Source();
    if (s == nullptr)
        return kKvNullPointer;
    return s->EvaluateLocal(uv, kDefaultTolerance, false, point);
}

KvStatus KvgAnalyticSurface::EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                                 KvgVector3d* derivatives, bool sideU, bool sideV) const {
    const KvgSurface* s = Source();
    if (s == nullptr)
        return kKvNullPointer;
    // One order serves both directions, so the caller's array needs (order + 1) squared entries: 4
    // for order 1, 16 for order 3.
    return s->EvaluateLocalDerivatives(uv, order, order,
                                       KvgLocalEvaluation::Sides(sideU, sideV).WithExtrapolation(extrapolate),
                                       tolerance, derivatives);
}

KvStatus KvgAnalyticSurface::EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extrapolate,
                                            KvgVector3d& normal) const {
    const KvgSurface* s = Source();
    if (s == nullptr)
        return kKvNullPointer;
    return s->EvaluateLocalNormal(uv, KvgLocalEvaluation::Sides(false, false).WithExtrapolation(extrapolate), tolerance,
                                  normal);
}

KvStatus KvgAnalyticSurface::GetIsoCurve(double value, double tolerance, bool uDirection, KvgCurve** curve) const {
    *curve = nullptr;
    const KvgSurface* s = Source();
    if (s == nullptr)
        return kKvNullPointer;
    KvgCurve* made = nullptr;
    const KvStatus status = s->GetLocalIsoCurve(uDirection, value, tolerance, &made);
    if (status != kKvOk) {
        // The curve is not in a handle yet, so a partial result has to be deleted by hand.
        delete made;
        return status;
    }
    if (made == nullptr)
        return kKvNullPointer;
    // From here the handle releases the curve if the restriction fails; DetachForCaller gives it
    // up at the end.
    KvHandleT<KvgCurve> held(made);
    // With uDirection true the value fixes u and v runs, hence the v range. The range is read now,
    // so a later RestrictDomain does not alter curves already handed out.
    const KvgInterval range = uDirection ? m_domain.GetVRange() : m_domain.GetURange();
    const KvStatus restricted = held->RestrictRange(range);
    if (restricted != kKvOk)
        return restricted;
    *curve = DetachForCaller(held);
    return kKvOk;
}

KvStatus KvgAnalyticSurface::GetDomain(KvgBox2d& domain) const {
    if (Source() == nullptr)
        return kKvNullPointer;
    domain = m_domain;
    return kKvOk;
}

KvStatus KvgAnalyticSurface::RestrictDomain(const KvgBox2d& box) {
    const KvgSurface* s = Source();
    if (s == nullptr)
        return kKvNullPointer;
    KvgBox2d local;
    // The box is checked against the source's full local domain, not m_domain, so a restriction
    // can be widened again: on a source of [0, 10], [2, 4] may be followed by [1, 8].
    const KvStatus status = s->GetLocalDomain(local);
    if (status != kKvOk)
        return status;
    if (!local.Contains(box, false))
        return kKvInvalidInput;
    m_domain = box;
    return kKvOk;
}

KvStatus KvgAnalyticSurface::ReverseDirection(bool) {
    return kKvSevere;
}

KvStatus KvgAnalyticSurface::Reparameterize(const KvgBox2d&) {
    return kKvSevere;
}

KvStatus KvgAnalyticSurface::GetOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    const KvgSurface* s = Source();
    if (s == nullptr)
        return kKvNullPointer;
    return s->GetLocalOrientedBox(box, out);
}

KvStatus KvgAnalyticSurface::SwapUV() {
    return kKvSevere;
}

KvStatus KvgAnalyticSurface::GetSingularity(const KvgVector2d& uv, double tolerance, bool& uDirection,
                                            bool& found) const {
    found = false;
    const KvgSurface* s = Source();
    if (s == nullptr)
        ThrowStrongAssertFailed();
    const KvStatus status = s->IsLocalSingular(uv, tolerance, uDirection, found);
    // When the source cannot answer, the first derivatives decide, with tolerance as the length
    // below which one counts as vanished.
    if (status != kKvOk) {
        KvgVector3d d[4];
        const KvStatus evaluated = EvaluateDerivatives(uv, 1, 1e-12, false, d, true, true);
        if (evaluated != kKvOk)
            return evaluated;
        // For order 1, d[1] is the v derivative and d[2] the u derivative. At the pole of a sphere
        // with u as longitude, d[2] vanishes and uDirection becomes true. If both vanish, v is
        // tested first and uDirection is false.
        if (d[1].Length() < tolerance) {
            uDirection = false;
            found = true;
        } else if (d[2].Length() < tolerance) {
            uDirection = true;
            found = true;
        }
    }
    // The wrapper's parameters are never exchanged, so a found direction stays as the source gives it.
    return kKvOk;
}
