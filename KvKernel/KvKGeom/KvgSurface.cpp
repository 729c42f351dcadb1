/*
 * Evaluation runs in three stages: MapUV turns the user (u, v) into own parameters, a virtual
 * local primitive computes in the local frame, and the result is corrected for the parameter
 * mapping and placed by the transform. Derivatives take the last stage in MapDerivatives, while
 * normals take it in EvaluateNormal, because a normal does not transform like a tangent vector.
 * The placement is a heap object owned by the surface, and null stands for the identity, so
 * replacing it must release the old one. Domain operations forward to KvgParam2d, and the local
 * primitives have plain default answers for derived classes to override.
 */
#include "KvKernel/KvKGeom/KvgSurface.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <cmath>

namespace {
// Z needs no test, since the frame is given by origin, X and Y alone.
bool IsExactIdentity(const KvgVector3d& origin, const KvgVector3d& x, const KvgVector3d& y) {
    return origin == KvgVector3d{0.0, 0.0, 0.0} && x == KvgVector3d{1.0, 0.0, 0.0} && y == KvgVector3d{0.0, 1.0, 0.0};
}
} // namespace

KvgSurface::KvgSurface() = default;

// An identity frame allocates nothing. The null pointer lets the evaluators skip the placement
// step and ToLocalTolerance return its argument unchanged.
KvgSurface::KvgSurface(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection) {
    if (!IsExactIdentity(origin, xDirection, yDirection))
        m_transform = new KvgTransform(origin, xDirection, yDirection);
}

KvgSurface::KvgSurface(const KvgSurface& other) : KvgGeometry(other), m_param(other.m_param) {
    // The copy needs its own transform, because both destructors delete theirs; sharing the
    // pointer would release it twice.
    if (other.m_transform && other.m_transform->Clone(&m_transform) != kKvOk)
        m_transform = nullptr;
}

KvgSurface::~KvgSurface() {
    delete m_transform;
}

std::uint32_t KvgSurface::GetClassId() const {
    return kClassId;
}

// The test climbs one class at a time, so an object also answers to the ids of its bases.
// EvaluateBlendDerivatives relies on this to recognise a blend through its class id.
bool KvgSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgGeometry::IsKindOf(classId);
}

// ---- Placement and mapping ------------------------------------------------------------------------------------

const KvgTransform& KvgSurface::GetTransform() const {
    // The reference is only good until SetTransform, Transform or AdoptTransform replaces the
    // placement, since these delete the old object.
    return m_transform ? *m_transform : KvgTransform::SurfaceIdentity();
}

KvStatus KvgSurface::SetTransform(const KvgTransform& transform) {
    // The scale is tested too, so a pure scaling such as (2, 2, 2) is stored and not dropped as an
    // identity.
    if (transform.IsIdentity() && transform.GetScale() == KvgVector3d{1.0, 1.0, 1.0}) {
        delete m_transform;
        m_transform = nullptr;
        return kKvOk;
    }
    // The clone is made before the old placement is deleted. That keeps the old one on failure,
    // and it also allows the argument to be this surface's own GetTransform().
    KvgTransform* copy = nullptr;
    const KvStatus status = transform.Clone(&copy);
    if (status != kKvOk)
        return status;
    delete m_transform;
    m_transform = copy;
    return kKvOk;
}

void KvgSurface::AdoptTransform(KvgTransform* transform) {
    // Handing back the pointer already held must do nothing, as the delete below would destroy the
    // object being adopted.
    if (transform == m_transform)
        return;
    delete m_transform;
    m_transform = transform;
}

KvStatus KvgSurface::Transform(const KvgTransform& transform, const KvgVector3d* scale) {
    // Composing on a copy leaves the current placement untouched until both the composition and
    // the clone have succeeded. It also supplies the shared identity as the starting point when
    // there is no placement.
    KvgTransform composed(GetTransform());
    KvStatus status = composed.Compose(transform, scale);
    if (status != kKvOk)
        return status;
    KvgTransform* copy = nullptr;
    status = composed.Clone(&copy);
    if (status != kKvOk)
        return status;
    // Unlike SetTransform, this stores the result even when it has become an identity, so
    // HasTransform may be true for a neutral placement.
    delete m_transform;
    m_transform = copy;
    return kKvOk;
}

KvgVector2d KvgSurface::MapUV(const KvgVector2d& user, bool honourSwap) const {
    return m_param.MapUV(user, honourSwap);
}

KvgVector2d KvgSurface::UnmapUV(const KvgVector2d& own, bool honourSwap, const KvgVector2d* hint,
                                KvgVector2d* tolerance) const {
    return m_param.UnmapUV(own, honourSwap, hint, tolerance);
}

KvStatus KvgSurface::SplitDomain(KvgArrayOfBox2d& boxes) const {
    return m_param.SplitDomain(m_param.GetDomain(), boxes, true);
}

KvStatus KvgSurface::SplitBox(const KvgBox2d& box, KvgArrayOfBox2d& boxes, bool honourSwap, KvgArrayOfByte* directions,
                              bool keepWhole) const {
    return m_param.SplitDomain(box, boxes, honourSwap, directions, keepWhole);
}

KvStatus KvgSurface::GetCoefficients(KvgVector2d& coefficients) const {
    // The pair comes in stored order, without regard to a swap. EvaluateNormal can use it because
    // it needs only the product of the two.
    return m_param.GetCoefficients(coefficients, false);
}

KvStatus KvgSurface::SetDomain(const KvgBox2d& box) {
    return m_param.SetDomain(box);
}

bool KvgSurface::IsReversed(bool uDirection) const {
    return m_param.IsReversed(uDirection);
}

KvStatus KvgSurface::SetAngleUnitDegrees() {
    return m_param.SetAngleUnit(180.0);
}

double KvgSurface::ToLocalTolerance(double tolerance) const {
    if (!m_transform)
        return tolerance;
    const KvgVector3d s = m_transform->GetScale();
    // A uniform scale k has length k sqrt(3), so this is tolerance / k: scale (2, 2, 2) turns 0.01
    // into 0.005. A non-uniform scale divides by the root mean square of its factors: (1, 2, 2)
    // has length 3 and gives about 0.00577.
    return tolerance * std::sqrt(3.0) / s.Length();
}

// ---- Operations with plain base answers ------------------------------------------------------------------------

KvStatus KvgSurface::Clone(KvgSurface**) const {
    // kKvUndefinedFct marks an operation the class does not provide. The default answers that
    // return it leave their output arguments unwritten, so a caller must test the status before
    // reading them.
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetDomain(KvgBox2d& domain) const {
    domain = m_param.GetDomain();
    return kKvOk;
}

KvStatus KvgSurface::RestrictDomain(const KvgBox2d& box) {
    // Only the mapping changes here. OnRangeChanged is not called, so a class that keeps data
    // depending on its range learns nothing from this call.
    return m_param.RestrictDomain(box);
}

KvStatus KvgSurface::ReverseDirection(bool uDirection) {
    return m_param.ReverseDirection(uDirection);
}

KvStatus KvgSurface::Reparameterize(const KvgBox2d& box) {
    return m_param.Reparameterize(box);
}

KvStatus KvgSurface::SwapUV() {
    return m_param.SwapUV();
}

bool KvgSurface::UsesNumericProjection() const {
    return false;
}

bool KvgSurface::ReservedQuery() const {
    return false;
}

KvStatus KvgSurface::EvaluateLocal(const KvgVector2d&, double, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::EvaluateLocalPartials(const KvgVector2d&, int, int, const KvgLocalEvaluation&, double,
                                           KvgVector3d*, KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::EvaluateLocalDerivatives(const KvgVector2d&, int, int, const KvgLocalEvaluation&, double,
                                              KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetLocalParameters(const KvgBox2d&, bool, const KvgVector3d&, double, double, bool,
                                        KvgArrayOfVector2d&, const double*, const double*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::IsLocalSingular(const KvgVector2d&, double, bool&, bool&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetLocalOrientedBox(const KvgBox2d&, KvgOrientedBox&) const {
    return kKvUndefinedFct;
}

// Answering false with kKvOk is a definite result, not a missing primitive; a class with straight
// parameter lines has to override this to report them.
KvStatus KvgSurface::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    uStraight = false;
    vStraight = false;
    return kKvOk;
}

KvStatus KvgSurface::GetLocalIsoCurve(bool, double, double, KvgCurve**) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::ConvertLocalToBSpline(const KvgBox2d&, const KvgBSplineOptions&, KvgBSplineSurface**,
                                           double&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::MakeOffset(double, KvgSurface**) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::ScaleSize(double) {
    return kKvOk;
}

KvStatus KvgSurface::OnRangeChanged(const KvgArrayOfBox2d&) {
    return kKvOk;
}

KvStatus KvgSurface::CanExtendDomain(const KvgBox2d&, bool&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurface::GetLocalDomain(KvgBox2d& out) const {
    // Emptied first, so a domain that fails to split yields an empty box. The status is kKvOk in
    // that case too, and the box itself is what tells the caller.
    out.SetEmpty();
    KvgArrayOfBox2d boxes;
    if (SplitDomain(boxes) != kKvOk)
        return kKvOk;
    for (const KvgBox2d& box : boxes)
        (void)out.Add(box); // an empty box adds nothing
    return kKvOk;
}

KvStatus KvgSurface::ReplaceUnsupported(const KvgBSplineOptions&, double& deviation) {
    deviation = 0.0;
    return kKvOk;
}

const KvgVector2d* KvgSurface::GetParameterSteps(double, KvgVector2d&, const KvgVector2d&) const {
    // Null means that no steps are offered; the steps argument is not written.
    return nullptr;
}

KvStatus KvgSurface::ReachesUnboundedLimit(const KvgVector3d&, bool& reached, const double*) const {
    reached = false;
    return kKvOk;
}

// The default moves nothing, so it reports the neutral parameter change: factor 1 and offset 0.
// Either output pointer may be null.
KvStatus KvgSurface::RecentreOnPoint(const KvgVector3d&, KvgVector2d* factors, KvgVector2d* offsets) {
    if (factors)
        *factors = KvgVector2d{1.0, 1.0};
    if (offsets)
        *offsets = KvgVector2d{0.0, 0.0};
    return kKvOk;
}

// ---- Evaluation ------------------------------------------------------------------------------------------------

namespace {
// Maps the local derivative array of order n to model space: entry (i, j) times a1^i a2^j, then turned and scaled
// as a vector by the placement (the point placed as a point), then transposed when the mapping swaps u and v.
KvStatus MapDerivatives(const KvgTransform* transform, const KvgVector2d& a, bool swapped, int n, KvgVector3d* out) {
    // Entry (i, j) lies at i * w + j. For n = 1 the array holds the point, Sv, Su and Suv at 0 to
    // 3, and they are multiplied by 1, a.y, a.x and a.x * a.y.
    const int w = n + 1;
    // The point takes the full placement including the translation, which must not reach the
    // derivatives. The temporary copy keeps input and output apart, as both are the same entry.
    if (transform)
        transform->TransformPoint(KvgVector3d(out[0]), out[0]);
    double ai = 1.0;
    for (int i = 0; i <= n; ++i) {
        double aj = 1.0;
        for (int j = 0; j <= n; ++j) {
            // Entry (0, 0) is the point, already placed above; treating it as a vector would
            // transform it a second time.
            if (i != 0 || j != 0) {
                KvgVector3d& d = out[i * w + j];
                d = (ai * aj) * d;
                if (transform)
                    transform->TransformVector(KvgVector3d(d), d);
            }
            aj *= a.y;
        }
        ai *= a.x;
    }
    // An array of order 0 has a single entry, so there is nothing to transpose.
    if (!swapped || n == 0)
        return kKvOk;
    // Up to order 2 the scratch copy stays on the stack.
    KvgVector3d onStack[15];
    KvgArrayOfVector3d onHeap;
    KvgVector3d* scratch = onStack;
    // Order 2 needs 9 entries and fits; order 3 needs 16 and goes to the heap.
    if (w * w > 15) {
        onHeap.Resize(static_cast<std::uint32_t>(w * w));
        scratch = onHeap.GetData();
    }
    for (int k = 0; k < w * w; ++k)
        scratch[k] = out[k];
    // Reading from the copy keeps the transposition from using entries already overwritten. For n
    // = 1, out[1] takes scratch[2], so the own u derivative becomes the user v derivative.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            out[i * w + j] = scratch[j * w + i];
    return kKvOk;
}
} // namespace

KvStatus KvgSurface::Evaluate(const KvgVector2d& uv, KvgVector3d& point) const {
    // Order 0 writes exactly one vector, so the address of the point serves as the whole
    // derivative array.
    return EvaluateDerivatives(uv, 0, kDefaultTolerance, false, &point, true, true);
}

namespace {
// Clears the (order + 1)^2 entries at the own (u, v) of uv, lets local fill them, and maps them to the user side.
template <class Local>
KvStatus EvaluateThroughMapping(const KvgSurface& surface, const KvgVector2d& uv, int order, KvgVector3d* derivatives,
                                Local local) {
    if (order < 0 || !derivatives)
        return kKvInvalidInput;
    const KvgVector2d own = surface.MapUV(uv, true);
    const int count = (order + 1) * (order + 1);
    // Entries that the local evaluation does not write are then zero, not leftovers of the
    // caller's buffer.
    for (int k = 0; k < count; ++k)
        ZeroVector3d(derivatives[k]);
    const KvStatus status = local(own);
    if (status != kKvOk)
        return status;
    const KvgTransform* transform = surface.HasTransform() ? &surface.GetTransform() : nullptr;
    KvgVector2d a;
    // Without coefficients the derivatives cannot be converted to user parameters. The point does
    // not depend on them, so it is still placed before the failure is returned.
    if (surface.GetParam2d().GetCoefficients(a, true) != kKvOk) {
        if (transform)
            transform->TransformPoint(KvgVector3d(derivatives[0]), derivatives[0]);
        return kKvSevere;
    }
    return MapDerivatives(transform, a, surface.IsUVSwapped(), order, derivatives);
}
} // namespace

// The lambda writes own derivatives straight into the caller's array, and the helper then maps
// them in place. A failing local evaluation returns before that mapping, so the array must not be
// read as model values.
KvStatus KvgSurface::EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                         KvgVector3d* derivatives, bool sideU, bool sideV) const {
    return EvaluateThroughMapping(*this, uv, order, derivatives, [&](const KvgVector2d& own) {
        return EvaluateLocalDerivatives(own, order, order,
                                        KvgLocalEvaluation::Sides(sideU, sideV).WithExtrapolation(extrapolate),
                                        tolerance, derivatives);
    });
}

KvStatus KvgSurface::EvaluateBlendDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                              KvgVector3d* derivatives, KvgVector3d* spine, bool sideU,
                                              bool sideV) const {
    constexpr std::uint32_t kBlendClassId = 15039;
    if (!IsKindOf(kBlendClassId))
        return kKvSevere;
    // The mapping is applied to the derivatives array only; spine goes to EvaluateLocalPartials
    // and is not touched afterwards.
    return EvaluateThroughMapping(*this, uv, order, derivatives, [&](const KvgVector2d& own) {
        return EvaluateLocalPartials(own, order, order,
                                     KvgLocalEvaluation::Sides(sideU, sideV).WithExtrapolation(extrapolate), tolerance,
                                     derivatives, spine);
    });
}

KvStatus KvgSurface::EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extrapolate,
                                    KvgVector3d& normal) const {
    const KvgVector2d own = MapUV(uv, true);
    KvgVector3d n;
    KvStatus status =
        EvaluateLocalNormal(own, KvgLocalEvaluation::Sides(false, false).WithExtrapolation(extrapolate), tolerance, n);
    if (status != kKvOk)
        return status;
    KvgVector2d a;
    if (GetCoefficients(a) != kKvOk)
        return kKvSevere;
    // The user normal is the own one times a.x * a.y, and a swap reverses the cross product once
    // more. With a = (-1, 1) and no swap the normal flips; with the same a and a swap the two
    // reversals cancel.
    const double p = a.x * a.y;
    if ((p < 0.0 && !m_param.IsSwapped()) || (p > 0.0 && m_param.IsSwapped()))
        n = -n;
    if (m_transform) {
        // The normal of the placed surface is the cross product of the placed derivatives: with scale factors
        // (sx, sy, sz) it is the turned (sy sz nx, sx sz ny, sx sy nz), which keeps it perpendicular under a
        // mirror or a non-uniform scale.
        const KvgVector3d s = m_transform->GetScale();
        // Example: scale (2, 1, 1) takes the normal (0.6, 0.8, 0) to (0.6, 1.6, 0). The tangent
        // (0.8, -0.6, 0) becomes (1.6, -0.6, 0), and their product is 0.96 - 0.96 = 0.
        const KvgVector3d scaled{s.y * s.z * n.x, s.x * s.z * n.y, s.x * s.y * n.z};
        const KvgVector3d turned = scaled.x * m_transform->GetXDirection() + scaled.y * m_transform->GetYDirection() +
                                   scaled.z * m_transform->GetZDirection();
        // The scale factors change the length, so the vector is made unit again; a scale that
        // collapses it ends in kKvSevere.
        if (!NormalizeVector3d(turned, n, nullptr, 1e-24))
            return kKvSevere;
    }
    // The output is written only here, so a failure leaves the caller's normal as it was.
    normal = n;
    return kKvOk;
}

KvStatus KvgSurface::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                         KvgVector3d& normal) const {
    // With orders (1, 1) the layout is point, Sv, Su, Suv, which is why Su is read from d[2] and
    // Sv from d[1].
    KvgVector3d d[4];
    KvStatus status = EvaluateLocalDerivatives(own, 1, 1, how.SkippingMixed(false), tolerance, d);
    if (status != kKvOk)
        return status;
    KvgVector3d su;
    KvgVector3d sv;
    // Both tangents are made unit before the cross product, so its length is the sine of the angle
    // between them. The last test then rejects nearly parallel tangents regardless of how fast the
    // surface runs in u or v.
    if (!NormalizeVector3d(d[2], su, nullptr, 1e-24) || !NormalizeVector3d(d[1], sv, nullptr, 1e-24))
        return kKvSevere;
    return NormalizeVector3d(su.Cross(sv), normal, nullptr, 1e-24) ? kKvOk : kKvSevere;
}
