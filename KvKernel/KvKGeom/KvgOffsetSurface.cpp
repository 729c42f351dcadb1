/*
 * Evaluates, inverts, bounds and rescales a surface lying at a signed distance along the normals
 * of another. Initialise must run before use: Flatten reduces a chain of offsets to one base, one
 * summed distance and an optional placement, then the parameter mappings are taken from the direct
 * base and the collapsed boundaries are found on the flattened one. Evaluation asks the flattened
 * base for points and derivatives, moves them through the placement and only then adds the
 * distance. Operations that change the base first make it unique, and must afterwards bring the
 * flattened copy of the state back in step.
 */
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"

#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

bool g_refineOffsetInversion = false;

// Class ids tested by GetLocalStraightDirections, where a direct base of either kind answers for
// the offset.
constexpr std::uint32_t kSurfaceOfRevolutionClassId = 15032;
constexpr std::uint32_t kExtrusionClassId = 15038;

// Throws on an empty handle, so a default-constructed offset cannot be evaluated before it has a
// base. The cast is unchecked: the handles must hold surfaces and no other geometry.
const KvgSurface& SurfaceOf(const KvgGeometryHandle& handle) {
    const KvgGeometry* object = handle.object.Get();
    if (object == nullptr)
        ThrowStrongAssertFailed();
    return *static_cast<const KvgSurface*>(object);
}

// The derivatives of a table of the base (stride m + 1) that the offset formulas read.
struct BaseDerivatives {
    // Entry (i, j) is the derivative taken i times in u and j times in v. The table is borrowed
    // and must outlive this view.
    const KvgVector3d* table;
    int stride;
    const KvgVector3d& operator()(int i, int j) const { return table[i * stride + j]; }
};

} // namespace

void SetOffsetInversionRefinement(bool on) {
    g_refineOffsetInversion = on;
}

bool GetOffsetInversionRefinement() {
    return g_refineOffsetInversion;
}

KvgOffsetSurface::KvgOffsetSurface() = default;

// The flattened members start as plain copies of the direct ones, which is right only for a base
// that is not an offset; Initialise corrects them through Flatten.
KvgOffsetSurface::KvgOffsetSurface(double distance, const KvgGeometryHandle& base)
    : m_base{base.object, true}, m_distance(distance), m_flatBase{base.object, true}, m_flatDistance(distance) {}

KvgOffsetSurface::KvgOffsetSurface(const KvgOffsetSurface& other)
    : KvgSurface(other), m_base(other.m_base), m_distance(other.m_distance), m_flatBase(other.m_flatBase),
      m_flatDistance(other.m_flatDistance), m_boundaryFlags(other.m_boundaryFlags) {
    // Each surface deletes its own placement in the destructor, so sharing the pointer would free
    // it twice.
    if (other.m_flatPlacement != nullptr)
        m_flatPlacement = new KvgTransform(*other.m_flatPlacement);
}

KvgOffsetSurface::~KvgOffsetSurface() {
    delete m_flatPlacement;
}

KvStatus KvgOffsetSurface::Create(double distance, const KvgGeometryHandle& base, KvgOffsetSurface** out) {
    *out = nullptr;
    if (!base.object)
        return kKvNullPointer;
    // The handle owns the new surface until DetachForCaller, so the early return below releases
    // it.
    KvHandleT<KvgOffsetSurface> made(new KvgOffsetSurface(distance, base));
    const KvStatus status = made->Initialise();
    if (status != kKvOk)
        return status;
    *out = DetachForCaller(made);
    return kKvOk;
}

KvStatus KvgOffsetSurface::Initialise() {
    // Flatten comes first because DetectDegenerateBoundaries at the end reads the flattened base.
    // The mappings in between come from the direct base.
    const KvStatus status = Flatten();
    if (status != kKvOk)
        return status;
    const KvgSurface& base = SurfaceOf(m_base);
    std::unique_ptr<KvgParam1d> params[2];
    if (base.IsKindOf(KvgBSplineSurface::kClassId)) {
        KvgBox2d domain;
        const KvStatus got = base.GetDomain(domain);
        if (got != kKvOk)
            return got;
        for (int k = 0; k < 2; ++k) {
            const KvgInterval range = k == 0 ? domain.GetURange() : domain.GetVRange();
            // A periodic direction is given its start and its period, here the full width of the
            // range: a range from 2 to 5 passes 2 and 3.
            if (base.IsPeriodic(k == 0))
                params[k] = std::make_unique<KvgPeriodicParam1d>(range, range.min, range.max - range.min);
            else
                params[k] = std::make_unique<KvgParam1d>(range, 1.0, 0.0);
        }
    } else {
        for (int k = 0; k < 2; ++k) {
            const KvgParam1d* own = k == 0 ? base.GetParam2d().GetUParam(false) : base.GetParam2d().GetVParam(false);
            if (own == nullptr)
                return kKvNullPointer;
            // Other bases lend their own parameter objects, cloned with an identity mapping so
            // that the offset's own parameters equal the base's user parameters.
            KvgParam1d* copy = nullptr;
            const KvStatus cloned = own->CloneWithIdentityMapping(&copy);
            // The pointer is taken over before the status is looked at, so a clone handed out
            // together with a failure is freed as well.
            params[k].reset(copy);
            if (cloned != kKvOk)
                return cloned;
        }
    }
    const KvStatus set = GetParam2d().SetParams(*params[0], *params[1]);
    if (set != kKvOk)
        return set;
    DetectDegenerateBoundaries();
    return kKvOk;
}

KvStatus KvgOffsetSurface::SetBase(KvgSurface* base) {
    if (m_base.object.Get() != base)
        m_base.object = KvHandleT<KvgGeometry>(base);
    return Initialise();
}

KvStatus KvgOffsetSurface::GetUniqueBase(KvgSurface** out) {
    *out = nullptr;
    KvgGeometry* base = m_base.object.Get();
    if (base == nullptr)
        return kKvNullPointer;
    // The base is cloned when it has more than one holder, so a later change through the returned
    // pointer does not reach the others. The pointer stays owned by m_base, and the caller must
    // not delete it.
    if (base->GetReferenceCount() >= 2) {
        KvgSurface* copy = nullptr;
        const KvStatus status = static_cast<KvgSurface*>(base)->Clone(&copy);
        if (status != kKvOk) {
            delete copy;
            return status;
        }
        // SetBase gives the clone its owner and runs Initialise, which moves the flattened base,
        // the mappings and the boundary flags over to it.
        const KvStatus set = SetBase(copy);
        if (set != kKvOk)
            return set;
        base = copy;
    }
    *out = static_cast<KvgSurface*>(base);
    return kKvOk;
}

// One step is enough for a chain of any depth, because the inner offset already holds its own
// flattened state; it must therefore be initialised before it serves as a base. With an inner
// offset of 2 and an outer one of 3 the flattened distance is 5; a further offset of -1 on top
// reads that 5 and gets 4.
KvStatus KvgOffsetSurface::Flatten() {
    const KvgGeometry* base = m_base.object.Get();
    if (base == nullptr || !base->IsKindOf(kClassId)) {
        m_flatBase.object = m_base.object;
        m_flatDistance = m_distance;
        return kKvOk;
    }
    const auto& inner = *static_cast<const KvgOffsetSurface*>(base);
    m_flatBase.object = inner.m_flatBase.object;
    m_flatDistance = inner.m_flatDistance + m_distance;
    KvgTransform* placement = nullptr;
    if (inner.m_flatPlacement != nullptr) {
        // A copy is composed further, since the inner surface keeps using its own placement and
        // this surface deletes the one it holds.
        placement = new KvgTransform(*inner.m_flatPlacement);
        if (inner.HasTransform()) {
            const KvgVector3d scale = inner.GetTransform().GetScale();
            // A composition the placement cannot take leaves the inner flattened placement as it is.
            (void)placement->Compose(inner.GetTransform(), &scale);
        }
    } else if (inner.HasTransform()) {
        // Without a placement of its own the inner offset contributes just its transform, which
        // takes its local frame to the frame this surface works in.
        placement = new KvgTransform(inner.GetTransform());
    }
    if (placement != nullptr) {
        delete m_flatPlacement;
        m_flatPlacement = placement;
    }
    return kKvOk;
}

void KvgOffsetSurface::DetectDegenerateBoundaries() {
    // Cleared first, so each early return below leaves no boundary marked and FlipsAt then answers
    // false.
    m_boundaryFlags = 0;
    const KvgGeometry* flat = m_flatBase.object.Get();
    if (flat == nullptr || !flat->IsKindOf(KvgBSplineSurface::kClassId))
        return;
    const auto& spline = *static_cast<const KvgBSplineSurface*>(flat);
    KvgArrayOfVector3d poles;
    if (spline.GetPoles(poles) != kKvOk)
        return;
    const unsigned nu = spline.GetPoleCount(true);
    const unsigned nv = spline.GetPoleCount(false);
    // The product is formed in 64 bits so that large pole counts cannot wrap around and match by
    // accident. A mismatch would make the index steps below run outside the array.
    if (nu == 0 || nv == 0 || static_cast<std::uint64_t>(nu) * nv != poles.GetCount())
        return;
    // The largest distance of a boundary row's poles from its first pole.
    const auto spread = [&](unsigned first, unsigned count, unsigned step) {
        const KvgVector3d& p0 = poles[first];
        double largest = 0.0;
        for (unsigned k = 0; k < count; ++k)
            largest = std::max(largest, (poles[first + k * step] - p0).Length());
        return largest;
    };
    // Poles are stored with v running fastest, pole (i, j) at i * nv + j. With nu = 3 and nv = 4
    // the last u row is poles 8 to 11 in steps of 1, and the last v row is poles 3, 7 and 11 in
    // steps of 4. The test is for exactly 0: a boundary whose poles differ at all is not marked.
    if (spread(0, nv, 1) == 0.0)
        m_boundaryFlags |= kDegenerateUMin;
    if (spread((nu - 1) * nv, nv, 1) == 0.0)
        m_boundaryFlags |= kDegenerateUMax;
    if (spread(0, nu, nv) == 0.0)
        m_boundaryFlags |= kDegenerateVMin;
    if (spread(nv - 1, nu, nv) == 0.0)
        m_boundaryFlags |= kDegenerateVMax;
}

const KvgSurface* KvgOffsetSurface::GetFlattenedBase() const {
    return static_cast<const KvgSurface*>(m_flatBase.object.Get());
}

std::uint32_t KvgOffsetSurface::GetClassId() const {
    return kClassId;
}

bool KvgOffsetSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurface::IsKindOf(classId);
}

KvStatus KvgOffsetSurface::CollectReferencedGeometry(KvgArrayOfPointer& objects) const {
    objects.Append(m_base.object.Get());
    return kKvOk;
}

KvStatus KvgOffsetSurface::Clone(KvgSurface** out) const {
    *out = nullptr;
    *out = new KvgOffsetSurface(*this);
    return *out ? kKvOk : kKvNullPointer;
}

// Tells whether the distance changes sign at (u, v). The comparisons are strict, so a point on the
// boundary itself keeps the sign. With uMin and vMin both collapsed and a domain from 0 to 1,
// (-0.1, 0.5) flips, while (-0.1, -0.1) lies beyond both and flips twice, back to the original
// sign.
bool KvgOffsetSurface::FlipsAt(const KvgVector2d& own) const {
    if (m_boundaryFlags == 0)
        return false;
    KvgBox2d domain;
    if (GetDomain(domain) != kKvOk)
        return false;
    bool flip = false;
    if ((own.x < domain.uMin && (m_boundaryFlags & kDegenerateUMin)) ||
        (own.x > domain.uMax && (m_boundaryFlags & kDegenerateUMax)))
        flip = !flip;
    if ((own.y < domain.vMin && (m_boundaryFlags & kDegenerateVMin)) ||
        (own.y > domain.vMax && (m_boundaryFlags & kDegenerateVMax)))
        flip = !flip;
    return flip;
}

double KvgOffsetSurface::SignedDistance(const KvgVector2d& own) const {
    return FlipsAt(own) ? -m_flatDistance : m_flatDistance;
}

KvStatus KvgOffsetSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool, KvgVector3d& point) const {
    const KvgSurface& base = SurfaceOf(m_flatBase);
    KvgVector3d p;
    KvStatus status = base.EvaluateDerivatives(own, 0, tolerance / 5.0, true, &p, true, true);
    if (status != kKvOk)
        return status;
    // At distance 0 the normal is never asked for, so the point is still found where the base
    // cannot supply a normal.
    if (m_flatDistance == 0.0) {
        if (m_flatPlacement != nullptr)
            m_flatPlacement->TransformPoint(p, point);
        else
            point = p;
        return kKvOk;
    }
    KvgVector3d n;
    status = base.EvaluateNormal(own, tolerance / 5.0, true, n);
    if (status != kKvOk)
        return status;
    // Point and normal are both moved before the distance is added, so the distance is applied in
    // this surface's local frame and not in the base's.
    if (m_flatPlacement != nullptr) {
        KvgVector3d q;
        m_flatPlacement->TransformPoint(p, q);
        p = q;
        m_flatPlacement->TransformVector(n, q);
        n = q;
    }
    point = p + SignedDistance(own) * n;
    return kKvOk;
}

KvStatus KvgOffsetSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                    const KvgLocalEvaluation& how, double tolerance,
                                                    KvgVector3d* derivatives) const {
    const bool extrapolate = how.extrapolate;
    if (m_flatDistance == 0.0) {
        // The base's own values: its square table of the larger order, copied into this layout.
        const KvgSurface& base = SurfaceOf(m_flatBase);
        // The base fills a square table, while the caller's table has orderV + 1 entries per row.
        // For orders 2 and 1 the base table has rows of 3 and the output rows of 2, so entry (1,
        // 1) moves from index 4 to index 3.
        const int order = std::max(orderU, orderV);
        if (order < 0)
            return kKvInvalidInput;
        std::vector<KvgVector3d> table(static_cast<std::size_t>(order + 1) * (order + 1));
        const KvStatus status = base.EvaluateDerivatives(own, order, tolerance, extrapolate, table.data(), true, true);
        if (status != kKvOk)
            return status;
        for (int i = 0; i <= orderU; ++i)
            for (int j = 0; j <= orderV; ++j) {
                KvgVector3d v = table[static_cast<std::size_t>(i) * (order + 1) + j];
                if (m_flatPlacement != nullptr) {
                    KvgVector3d q;
                    // Only entry (0, 0) is a position; the derivatives are directions and must not
                    // pick up the translation of the placement.
                    if (i == 0 && j == 0)
                        m_flatPlacement->TransformPoint(v, q);
                    else
                        m_flatPlacement->TransformVector(v, q);
                    v = q;
                }
                derivatives[i * (orderV + 1) + j] = v;
            }
        return kKvOk;
    }
    return EvaluateOffsetDerivatives(own, orderU, orderV, how, tolerance, derivatives, nullptr);
}

KvStatus KvgOffsetSurface::EvaluateLocalDerivativesWithNormals(const KvgVector2d& own, int orderU, int orderV,
                                                               const KvgLocalEvaluation& how, double tolerance,
                                                               KvgVector3d* derivatives, KvgVector3d* normals) const {
    // Order 3 passes this check but is refused in EvaluateOffsetDerivatives, where it would need a
    // base table of order 4 and the limit with normals is 3.
    if (orderU > 3 || orderV > 3)
        return kKvSevere;
    return EvaluateOffsetDerivatives(own, orderU, orderV, how, tolerance, derivatives, normals);
}

KvStatus KvgOffsetSurface::EvaluateOffsetDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                     const KvgLocalEvaluation& how, double tolerance,
                                                     KvgVector3d* derivatives, KvgVector3d* normals) const {
    const bool sideU = how.sideU;
    const bool sideV = how.sideV;
    const bool skipMixed = how.skipMixed;
    const bool extrapolate = how.extrapolate;
    (void)extrapolate;
    const KvgSurface& base = SurfaceOf(m_flatBase);
    // One order more than requested, because the normal is itself built from first derivatives:
    // second derivatives of the offset need third derivatives of the base.
    const int m = std::max(orderU, orderV) + 1;
    const int limit = normals != nullptr ? 3 : 4;
    if (m > limit)
        return kKvSevere;
    // Room for a square table of order 4, (4 + 1) * (4 + 1) entries, the largest the check above
    // lets through.
    KvgVector3d table[25];
    KvStatus status = base.EvaluateDerivatives(own, m, tolerance / 100.0, true, table, sideU, sideV);
    if (status != kKvOk)
        return status;
    // Without normals a request of order 3 gets this far with m = 4. It is refused here, after any
    // failure of the base has been reported with its own status.
    if (m > 3)
        return kKvSevere;
    const int entries = (m + 1) * (m + 1);
    // The whole table is moved into the local frame once, so the products below need no further
    // transformation. Entry 0 is the position and the rest are directions.
    if (m_flatPlacement != nullptr) {
        KvgVector3d q;
        m_flatPlacement->TransformPoint(table[0], q);
        table[0] = q;
        for (int k = 1; k < entries; ++k) {
            m_flatPlacement->TransformVector(table[k], q);
            table[k] = q;
        }
    }
    const BaseDerivatives S{table, m + 1};
    const KvgVector3d& P = S(0, 0);
    const KvgVector3d& Su = S(1, 0);
    const KvgVector3d& Sv = S(0, 1);

    // N is deliberately left at its natural length: the derivatives Nu and Nv below belong to this
    // unnormalised product, and the unit vector helpers take them together.
    KvgVector3d N = Su.Cross(Sv);
    bool degenerate = false;
    if (normals != nullptr) {
        degenerate = N.Length() < 1e-12;
    } else {
        // The threshold grows with the size of the coordinates: with a largest coordinate of 999 a
        // tangent shorter than 1e-9 counts as collapsed.
        const double M = std::max({std::fabs(P.x), std::fabs(P.y), std::fabs(P.z)});
        // Both tangents are judged by their length, so that a short regular tangent keeps the exact normal.
        degenerate = (M + 1.0) * 1e-12 > Su.Length() || (M + 1.0) * 1e-12 > Sv.Length();
    }
    double length = 0.0;
    if (degenerate) {
        KvgVector3d n;
        // Where the tangents give no usable cross product, the base is asked for its normal. It
        // arrives in the base's frame, so it has to pass through the placement like the table did.
        status = base.EvaluateNormal(own, kDefaultTolerance, true, n);
        if (status != kKvOk)
            return status;
        if (m_flatPlacement != nullptr)
            m_flatPlacement->TransformVector(n, N);
        else
            N = n;
        // Measured again because the placement may change the length. Zero is refused, as the
        // position below divides by it.
        length = N.Length();
        if (length == 0.0)
            return kKvSevere;
    } else {
        length = N.Length();
    }
    // The signed distance is constant within a region, so differentiating the offset term leaves d
    // times the derivative of the unit normal.
    const double d = SignedDistance(own);
    const int stride = orderV + 1;

    // The output keeps (i, j) at i * stride + j. For orders 2 and 1 the stride is 2: the v
    // derivative is at 1, the u derivative at 2 and the second u derivative at 4.
    derivatives[0] = P + (d / length) * N;
    if (normals != nullptr) {
        KvgVector3d unit;
        NormalizeVector3d(N, unit, nullptr, 1e-24);
        normals[0] = unit;
    }
    KvgVector3d Nu;
    KvgVector3d Nv;
    KvgVector3d nu;
    KvgVector3d nv;
    // Both first derivatives of N are formed even if one direction was requested, as the mixed
    // term needs the pair. The square table always holds them: orders 1 and 0 give m = 2, which
    // includes S(0, 2).
    if (orderU >= 1 || orderV >= 1) {
        Nu = S(2, 0).Cross(Sv) + Su.Cross(S(1, 1));
        Nv = S(1, 1).Cross(Sv) + Su.Cross(S(0, 2));
        ComputeUnitVectorDerivative(N, nu, Nu);
        ComputeUnitVectorDerivative(N, nv, Nv);
    }
    if (orderU >= 1) {
        derivatives[stride] = Su + d * nu;
        if (normals != nullptr)
            normals[stride] = nu;
    }
    if (orderV >= 1) {
        derivatives[1] = Sv + d * nv;
        if (normals != nullptr)
            normals[1] = nv;
    }
    if (orderU >= 2) {
        // Product rule applied to Nu: the term Suu x Suv arises from both of its products, hence
        // the factor 2. Nvv below follows the same pattern in v.
        const KvgVector3d Nuu = S(3, 0).Cross(Sv) + 2.0 * S(2, 0).Cross(S(1, 1)) + Su.Cross(S(2, 1));
        KvgVector3d nuu;
        ComputeUnitVectorSecondDerivative(N, nuu, Nu, Nuu);
        derivatives[2 * stride] = S(2, 0) + d * nuu;
        if (normals != nullptr)
            normals[2 * stride] = nuu;
    }
    if (orderV >= 2) {
        const KvgVector3d Nvv = S(1, 2).Cross(Sv) + 2.0 * S(1, 1).Cross(S(0, 2)) + Su.Cross(S(0, 3));
        KvgVector3d nvv;
        ComputeUnitVectorSecondDerivative(N, nvv, Nv, Nvv);
        derivatives[2] = S(0, 2) + d * nvv;
        if (normals != nullptr)
            normals[2] = nvv;
    }
    // skipMixed counts only for orders 1 and 1; with 2 and 2 the mixed term is written regardless.
    // Entries whose orders add up to more than 2 are not written, so a caller must not read them.
    if ((orderU >= 2 && orderV >= 2) || (orderU == 1 && orderV == 1 && !skipMixed)) {
        // Differentiating Nu by v also yields Suv x Suv, which is zero and therefore absent here.
        const KvgVector3d Nuv = S(2, 1).Cross(Sv) + S(2, 0).Cross(S(0, 2)) + Su.Cross(S(1, 2));
        KvgVector3d nuv;
        ComputeUnitVectorMixedDerivative(N, nuv, Nu, Nv, Nuv);
        derivatives[stride + 1] = S(1, 1) + d * nuv;
        if (normals != nullptr)
            normals[stride + 1] = nuv;
    }
    return kKvOk;
}

KvStatus KvgOffsetSurface::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                               KvgVector3d& normal) const {
    const bool extrapolate = how.extrapolate;
    const bool flip = FlipsAt(own);
    KvgVector3d n;
    const KvStatus status = SurfaceOf(m_flatBase).EvaluateNormal(own, tolerance, extrapolate, n);
    if (m_flatPlacement != nullptr)
        m_flatPlacement->TransformVector(n, normal);
    else
        normal = n;
    // The normal turns together with the sign of the distance: p + (-d) * n equals p + d * (-n),
    // so the point lies at the unflipped distance along the normal returned here.
    if (flip)
        normal = -normal;
    return status;
}

namespace {

// The point in the frame of the flattened base.
KvgVector3d IntoFlattenedFrame(const KvgTransform* placement, const KvgVector3d& local) {
    if (placement == nullptr)
        return local;
    KvgVector3d out;
    placement->InverseTransformPoint(local, out);
    return out;
}

} // namespace

// A point on the offset and its foot on the base share the same (u, v), so the base does the
// projecting and its parameters are taken over as candidates.
KvStatus KvgOffsetSurface::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local,
                                              double halfTolerance, double, bool noClamp,
                                              KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                              const double* toleranceOverride) const {
    candidates.Reset();
    const KvgSurface& base = SurfaceOf(m_flatBase);
    const KvgVector3d p = IntoFlattenedFrame(m_flatPlacement, local);
    // A wanted distance of 0 from the offset means |distance| from the base: for an offset of -2
    // the base is asked for feet at distance 2. Other wanted distances are not passed on.
    const double limit = std::fabs(m_flatDistance);
    const double* asked = (wantedDistance != nullptr && *wantedDistance == 0.0) ? &limit : nullptr;
    KvgArrayOfSurfaceProjection records;
    KvStatus status = base.ProjectPointAll(p, false, asked, halfTolerance, true, records, toleranceOverride);
    if (status != kKvOk)
        return status;
    // The second attempt drops the wanted distance and the tolerance override, so a caller asking
    // for the nearest foot can still get one when the filtered search came back empty.
    if (nearestOnly && records.GetCount() == 0) {
        status = base.ProjectPointAll(p, true, nullptr, halfTolerance, true, records, nullptr);
        if (status != kKvOk)
            return status;
    }
    if (candidates.GetCapacity() < records.GetCount())
        candidates.SetCapacity(records.GetCount());
    for (const KvgSurfaceProjection& record : records)
        candidates.Append(KvgVector2d{record.u, record.v});
    if (!g_refineOffsetInversion)
        return kKvOk;
    // The inversion below divides its tolerance by 2, or by 2 sqrt(3) / |s| with a placement.
    const double factor = HasTransform() ? 2.0 * std::sqrt(3.0) / GetTransform().GetScale().Length() : 2.0;
    for (KvgVector2d& candidate : candidates) {
        bool found = false;
        KvgVector2d refined;
        status = GetLocalParameterByInversion(local, candidate, KvgBox2d(), halfTolerance * factor, halfTolerance,
                                              noClamp, found, refined, false);
        if (status != kKvOk)
            return status;
        // A candidate whose inversion does not converge keeps the foot found on the base, so the
        // number and order of candidates stay the same.
        if (found)
            candidate = refined;
    }
    return kKvOk;
}

KvStatus KvgOffsetSurface::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                             double halfTolerance, double tolerance, bool noClamp, bool& found,
                                             KvgVector2d& out, bool noRefine) const {
    const KvgSurface& base = SurfaceOf(m_flatBase);
    const KvgVector3d p = IntoFlattenedFrame(m_flatPlacement, local);
    KvgSurfaceProjection record;
    bool baseFound = false;
    // The cheaper route is tried first: a foot on the base near the seed already has the right
    // parameters. If there is none, the inversion works on the offset itself and so receives the
    // point in the local frame, not the one moved into the base's frame.
    const KvStatus status =
        base.ProjectPoint(box, p, seed, halfTolerance / 10.0, false, true, baseFound, record, noRefine);
    if (status != kKvOk)
        return status;
    if (baseFound) {
        found = true;
        out = KvgVector2d{record.u, record.v};
        return kKvOk;
    }
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgOffsetSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    const KvgVector3d x{1.0, 0.0, 0.0};
    const KvgVector3d y{0.0, 1.0, 0.0};
    const KvgVector3d z{0.0, 0.0, 1.0};
    (void)out.SetAxes(x, y, z); // unit axes cannot fail
    KvBoundingBox bounds;
    const KvStatus status = SurfaceOf(m_flatBase).GetBoundingBox(box, bounds);
    if (status != kKvOk)
        return status;
    // A step of length |d| along a unit normal changes no coordinate by more than |d|, so growing
    // each side by it is enough for either sign. A base range from 0 to 10 with distance -2
    // becomes -2 to 12.
    const double grow = std::fabs(m_flatDistance);
    const KvgVector3d g{grow, grow, grow};
    KvgOrientedBox local;
    (void)local.SetAxes(x, y, z);         // unit axes cannot fail
    (void)local.AddPoint(bounds.min - g); // adding a point cannot fail
    (void)local.AddPoint(bounds.max + g); // adding a point cannot fail
    if (m_flatPlacement != nullptr)
        return m_flatPlacement->TransformBox(local, nullptr, &out);
    out = local;
    return kKvOk;
}

KvStatus KvgOffsetSurface::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    // The direct base is asked, not the flattened one, so an offset of an offset falls through to
    // the general answer.
    const KvgGeometry* base = m_base.object.Get();
    if (base != nullptr && (base->IsKindOf(kSurfaceOfRevolutionClassId) || base->IsKindOf(kExtrusionClassId)))
        return static_cast<const KvgSurface*>(base)->GetStraightDirections(uStraight, vStraight);
    return KvgSurface::GetLocalStraightDirections(uStraight, vStraight);
}

KvStatus KvgOffsetSurface::ScaleSize(double factor) {
    if (factor == 1.0)
        return kKvOk;
    m_distance *= factor;
    m_flatDistance *= factor;
    // Made unique before it is scaled, so other holders of the same base keep their size.
    auto* base = static_cast<KvgSurface*>(m_base.MakeUnique());
    if (base == nullptr)
        ThrowStrongAssertFailed();
    const KvgTransform identity;
    const KvgVector3d scale{factor, factor, factor};
    (void)base->Transform(identity, &scale); // an identity with a scale cannot be refused
    if (!base->IsKindOf(KvgBSplineSurface::kClassId)) {
        KvgSurface* replacement = nullptr;
        bool changed = false;
        double fu = 1.0;
        double fv = 1.0;
        const KvStatus status = base->AbsorbUniformScale(&replacement, changed, fu, fv);
        if (status != kKvOk) {
            delete replacement;
            return status;
        }
        // The base may answer with a different surface that has taken in the scale; it then
        // replaces the scaled one.
        if (replacement != nullptr)
            m_base.object = KvHandleT<KvgGeometry>(replacement);
    }
    // The flattened handle may still point at the surface held before MakeUnique or the
    // replacement, so it has to be derived again from the new base.
    return Flatten();
}

KvStatus KvgOffsetSurface::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    canExtend = false;
    const KvgSurface& current = SurfaceOf(m_base);
    KvgBox2d domain;
    KvStatus status = current.GetDomain(domain);
    if (status != kKvOk)
        return status;
    if (domain.Contains(box, false))
        return kKvOk;
    // Extending the domain changes the base: the slot is const for its callers, the surface is not.
    auto& self = const_cast<KvgOffsetSurface&>(*this);
    // The direct base's own extension setting wins; this surface's setting is used only when that
    // one is 0.
    std::uint16_t info = current.GetExtendInfo();
    if (info == 0)
        info = GetExtendInfo();
    KvgSurface* base = nullptr;
    status = self.GetUniqueBase(&base);
    if (status != kKvOk)
        return status;
    status = base->ExtendDomain(box, &info);
    if (status != kKvOk)
        return status;
    // Extending an inner offset can exchange its flattened base, so the handle and the summed
    // distance are read from it again. For other bases both handles already share the extended
    // object.
    if (base->IsKindOf(kClassId)) {
        const auto& inner = *static_cast<const KvgOffsetSurface*>(base);
        self.m_flatBase.object = inner.m_flatBase.object;
        self.m_flatDistance = m_distance + inner.m_flatDistance;
    }
    // The answer comes from the domain actually reached, not from the status of the extension: a
    // domain that grew but still does not cover the box gives false with status 0.
    if (base->GetDomain(domain) == kKvOk)
        canExtend = domain.Contains(box, false);
    return kKvOk;
}

void KvgOffsetSurface::SetDistance(double distance) {
    m_distance = distance;
    m_flatDistance = distance;
}
