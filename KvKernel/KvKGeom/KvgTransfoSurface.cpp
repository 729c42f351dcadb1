/*
 * Evaluates a surface by passing the points and derivatives of a shared base surface through a 3D
 * function. Projection goes the other way where the function can be inverted: the point is taken
 * back to the base, projected there, and each foot is refined on the mapped surface by
 * ProjectPoint; other functions are searched from a grid of seeds. Conversion maps the poles of a
 * B-spline form of the base. The base handle is mutable, so const methods can replace the base,
 * and GetUniqueBase has to run before the base is modified in place. The handle is cast without a
 * class check and must hold a surface.
 */
#include "KvKernel/KvKGeom/KvgTransfoSurface.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The 16-vector buffers in EvaluateLocalDerivatives are sized for this order, (3 + 1) x (3 + 1);
// raising it means enlarging them too.
constexpr int kMaxOrder = 3;

// The surface grid holds order i in u and j in v at i (n + 1) + j, the functions' grid at i + (n + 1) j.
void Transpose(int n, const KvgVector3d* in, KvgVector3d* out) {
    // For n = 1 the entry for order 0 in u and 1 in v moves from index 1 to index 2, and the one
    // for order 1 in u and 0 in v from 2 to 1. The arrays must not overlap, as entries are written
    // before others are read.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            out[i + (n + 1) * j] = in[i * (n + 1) + j];
}
} // namespace

KvgTransfoSurface::KvgTransfoSurface() = default;

KvgTransfoSurface::KvgTransfoSurface(const KvgTransfoSurface& other)
    : KvgSurface(other), baseSurface{other.baseSurface.object, true} {
    if (other.function) {
        KvgMathFunction3d* copy = nullptr;
        if (other.function->Clone(copy) == kKvOk)
            function.reset(copy);
    }
}

KvgTransfoSurface::~KvgTransfoSurface() = default;

bool KvgTransfoSurface::HasExtendInfo() const {
    const KvgGeometry* base = baseSurface.object.Get();
    return base && base->HasExtendInfo();
}

KvStatus KvgTransfoSurface::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // An empty handle adds a null entry.
    referenced.Append(baseSurface.object.Get());
    return kKvOk;
}

KvStatus KvgTransfoSurface::Clone(KvgSurface** out) const {
    *out = nullptr;
    *out = new KvgTransfoSurface(*this);
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgTransfoSurface::GetUniqueBase(KvgSurface*& out) const {
    out = nullptr;
    auto* base = static_cast<KvgSurface*>(baseSurface.object.Get());
    if (!base)
        return kKvNullPointer;
    // This surface's own handle accounts for one reference, so a count of 2 or more means someone
    // else holds the base as well. The count decides here, not the shared flag.
    if (base->GetReferenceCount() >= 2) {
        KvgSurface* copy = nullptr;
        const KvStatus status = base->Clone(&copy);
        if (status != kKvOk)
            return status;
        if (!copy)
            return kKvNullPointer;
        // Reached only with a finished copy, so a failed clone leaves the old base in place. The
        // handle then keeps the copy alive; out is a plain pointer that stays good only as long as
        // baseSurface holds the surface.
        SetBase(copy);
        base = copy;
    }
    baseSurface.shared = false;
    out = base;
    return kKvOk;
}

void KvgTransfoSurface::SetBase(KvgSurface* surface) const {
    baseSurface.object = surface;
}

// ---- Evaluation ----------------------------------------------------------------------------------------------------

KvStatus KvgTransfoSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                          KvgVector3d& point) const {
    const auto* base = static_cast<const KvgSurface*>(baseSurface.object.Get());
    // Unlike the transformed curve, a missing function is an error here and not the identity.
    if (!base || !function)
        return kKvNullPointer;
    KvgVector3d q;
    // Order 0 fills a single vector, which is why the address of q is enough.
    const KvStatus status = base->EvaluateDerivatives(own, 0, tolerance, extrapolate, &q, true, true);
    if (status != kKvOk)
        return status;
    return function->Evaluate(q, point);
}

KvStatus KvgTransfoSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                     const KvgLocalEvaluation& how, double tolerance,
                                                     KvgVector3d* derivatives) const {
    const bool sideU = how.sideU;
    const bool sideV = how.sideV;
    const bool extrapolate = how.extrapolate;
    const auto* base = static_cast<const KvgSurface*>(baseSurface.object.Get());
    if (!base || !function)
        return kKvNullPointer;
    // The grids are square, with one order n for both directions. The caller's array needs (n + 1)
    // x (n + 1) vectors, 16 for n = 3.
    if (orderU != orderV || orderU < 0 || orderU > kMaxOrder)
        return kKvInvalidInput;
    const int n = orderU;
    KvgVector3d scratch[16], in[16], out[16];
    KvStatus status = base->EvaluateDerivatives(own, n, tolerance, extrapolate, scratch, sideU, sideV);
    if (status != kKvOk)
        return status;
    Transpose(n, scratch, in);
    // The chain rule mixes the partials, so the function gets the whole grid at once. The caller's
    // array is written only after this has succeeded.
    status = function->EvaluatePartials(n, in, out);
    if (status != kKvOk)
        return status;
    // The function's grid back into the surface's layout.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            derivatives[i * (n + 1) + j] = out[i + (n + 1) * j];
    return kKvOk;
}

// ---- Projection ----------------------------------------------------------------------------------------------------

KvStatus KvgTransfoSurface::ProjectPoint(const KvgBox2d&, const KvgVector3d& point, const KvgVector2d& seed,
                                         double tolerance, bool withinTolerance, bool extrapolate, bool& found,
                                         KvgSurfaceProjection& projection, bool noRefine) const {
    found = false;
    if (!baseSurface.object)
        return kKvNullPointer;
    KvgVector2d uv;
    KvgVector3d foot;
    bool inverted = false;
    KvgInversionOptions options;
    options.clip = extrapolate;
    options.wrap = noRefine;
    const KvStatus status = InvertPointOnSurface(*this, point, seed, tolerance, inverted, uv, foot, options);
    // An inversion that does not converge may still come with kKvOk, so callers must read found
    // and not only the status.
    if (status != kKvOk || !inverted)
        return status;
    const double d = (foot - point).Length();
    // With a tolerance of 0.01 a foot 0.02 away is dropped: the answer is kKvOk with found still
    // false.
    if (withinTolerance && d > tolerance)
        return kKvOk;
    found = true;
    // Starts from a fresh record so that no field from the caller's earlier use survives.
    projection = KvgSurfaceProjection();
    projection.distance = d;
    projection.u = uv.x;
    projection.v = uv.y;
    projection.point = foot;
    return kKvOk;
}

KvStatus KvgTransfoSurface::ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                            double tolerance, bool extrapolate,
                                            KvgArrayOfSurfaceProjection& projections,
                                            const double* toleranceOverride) const {
    projections.Reset();
    const auto* base = static_cast<const KvgSurface*>(baseSurface.object.Get());
    if (!base || !function)
        return kKvNullPointer;
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);

    // The point taken back through the function, where the base surface projects it.
    KvgVector3d q;
    bool mapped = false;
    // The class is compared exactly, so a class derived from the linear or the wrapping function
    // goes to the seed grid below.
    if (function->GetClassId() == KvgLinearTransfo3d::kClassId) {
        if (static_cast<const KvgLinearTransfo3d&>(*function).InverseTransformPoint(local, q) != kKvOk)
            return kKvSevere;
        mapped = true;
    } else if (function->GetClassId() == KvgNonLinearTransfo3d::kClassId) {
        const auto& wrap = static_cast<const KvgNonLinearTransfo3d&>(*function);
        const double k = wrap.GetWrapFactor();
        // Both transforms are dereferenced below, and k divides the angle, so all three are tested
        // first.
        if (!wrap.GetInnerTransform() || !wrap.GetOuterTransform() || k == 0.0)
            return kKvSevere;
        KvgVector3d q1;
        if (wrap.GetOuterTransform()->InverseTransformPoint(local, q1) != kKvOk)
            return kKvSevere;
        // The angle from both coordinates, so that points below the x axis keep their side.
        const double r = std::hypot(q1.x, q1.y);
        // For q1 = (0, -3, 7) and k = 0.5, r is 3 and a is (-pi / 2) / 0.5 = -pi, so the inner
        // transform undoes (3, -pi, 7). Within 1e-6 of the axis the direction is undefined and 0
        // is used.
        const double a = r > 1e-6 ? std::atan2(q1.y, q1.x) / k : 0.0;
        if (wrap.GetInnerTransform()->InverseTransformPoint(KvgVector3d{r, a, q1.z}, q) != kKvOk)
            return kKvSevere;
        mapped = true;
    }

    // Records are gathered here and copied to projections at the end, so an error on the way
    // leaves the caller's list empty.
    std::vector<KvgSurfaceProjection> found;
    const KvgBox2d domain = GetParam2d().GetDomain();
    if (mapped) {
        KvgArrayOfSurfaceProjection feet;
        const KvStatus status =
            base->ProjectPointAll(q, nearestOnly, wantedDistance, tolerance, extrapolate, feet, toleranceOverride);
        if (status != kKvOk)
            return status;
        // The base's feet are in its own space: each is taken to this surface's parameters and refined there,
        // since a map that is not rigid moves the nearest point.
        for (const KvgSurfaceProjection& foot : feet) {
            const KvgVector2d user = UnmapUV(KvgVector2d{foot.u, foot.v}, true);
            KvgSurfaceProjection record;
            bool hit = false;
            // The distance filter is off, so a refined foot is kept however far it lies from the
            // point.
            if (ProjectPoint(domain, point, user, tolerance, false, extrapolate, hit, record, false) != kKvOk || !hit) {
                // Without a refined foot the base's own foot is used, with its point and distance
                // taken on this surface. One that cannot be evaluated is skipped and does not fail
                // the whole search.
                record = KvgSurfaceProjection();
                record.u = user.x;
                record.v = user.y;
                if (Evaluate(user, record.point) != kKvOk)
                    continue;
                record.distance = (record.point - point).Length();
            }
            found.push_back(record);
        }
    } else {
        // Any other function: Newton inversion from a 5 x 5 grid of seeds over the domain.
        const bool withinTolerance = nearestOnly && wantedDistance && *wantedDistance == 0.0;
        // Set once any seed gets kKvOk, even with no foot. If none does, the search answers
        // kKvSevere; otherwise an empty list means that nothing was found.
        bool answered = false;
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                KvgSurfaceProjection record;
                bool hit = false;
                // The fractions are 0, 0.25, 0.5, 0.75 and 1 in each direction, so the borders of
                // the domain are seeded too.
                const KvStatus status = ProjectPoint(domain, point, domain.Interpolate(i / 4.0, j / 4.0), tolerance,
                                                     withinTolerance, extrapolate, hit, record, false);
                answered = answered || status == kKvOk;
                if (status == kKvOk && hit)
                    found.push_back(record);
            }
        }
        if (!answered)
            return kKvSevere;
    }
    // Records at equal distance keep the order in which they were found. Seeds or feet that
    // converge to the same point each leave a record, since duplicates are not merged.
    std::stable_sort(found.begin(), found.end(), [](const KvgSurfaceProjection& a, const KvgSurfaceProjection& b) {
        return a.distance < b.distance;
    });
    for (const KvgSurfaceProjection& record : found)
        projections.Append(record);
    return kKvOk;
}

// ---- Boxes, conversion and extension -------------------------------------------------------------------------------

KvStatus KvgTransfoSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    // Built apart from out, which is assigned only after all 121 points have been evaluated; a
    // failure leaves the caller's box as it was.
    KvgOrientedBox result;
    KvStatus status = result.SetAxes({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    if (status != kKvOk)
        return status;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            KvgVector3d p;
            status = EvaluateLocal(box.Interpolate(i / 10.0, j / 10.0), 0.0, false, p);
            if (status != kKvOk)
                return status;
            (void)result.AddPoint(p); // adding a point cannot fail
        }
    }
    out.Assign(result);
    return kKvOk;
}

KvStatus KvgTransfoSurface::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                  KvgBSplineSurface** out, double& deviation) const {
    *out = nullptr;
    // Only a linear map carries poles to the poles of the mapped surface, so other functions are
    // refused before the base is converted.
    if (!function || function->GetClassId() != KvgLinearTransfo3d::kClassId)
        return kKvUndefinedFct;
    const auto* base = static_cast<const KvgSurface*>(baseSurface.object.Get());
    if (!base)
        return kKvNullPointer;
    KvgBSplineSurface* made = nullptr;
    KvStatus status = kKvOk;
    // A base of another kind is approximated over box directly, so it skips the extending and
    // trimming below.
    if (!base->IsKindOf(KvgBSplineSurface::kClassId)) {
        status = base->ApproximateBSpline(&box, options, &made, &deviation);
        if (status != kKvOk)
            return status;
        if (!made)
            return kKvNullPointer;
    } else {
        KvgSurface* copy = nullptr;
        // ExtendDomain and RestrictDomain change the surface in place, so they work on a clone and
        // the shared base keeps its domain.
        status = base->Clone(&copy);
        if (status != kKvOk)
            return status;
        if (!copy)
            return kKvNullPointer;
        made = static_cast<KvgBSplineSurface*>(copy);
    }
    // From here on the intermediate surface is released on each return, success included; the
    // caller gets only the mapped one.
    KvHandleT<KvgBSplineSurface> held(made);
    KvgBox2d part = box;
    if (base->IsKindOf(KvgBSplineSurface::kClassId)) {
        KvgBox2d domain;
        status = made->GetDomain(domain);
        if (status != kKvOk)
            return status;
        // Extension has to come before the restriction, which needs a part lying inside the
        // domain.
        if (!domain.Contains(part, false)) {
            const std::uint16_t extendInfo = GetExtendInfo();
            status = made->ExtendDomain(part, &extendInfo);
            if (status != kKvOk)
                return status;
            // The domain is read again because the extension may not reach as far as asked. If u
            // ran from 0 to 10, the box asks for 5 to 12 and the extension ends at 11, the part is
            // cut to 5 to 11.
            status = made->GetDomain(domain);
            if (status == kKvOk)
                status = part.Intersect(domain);
            if (status != kKvOk)
                return status;
        }
        status = made->RestrictDomain(part);
        if (status != kKvOk)
            return status;
    }
    // A linear map takes a B-spline surface to the B-spline surface of the mapped poles.
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    unsigned int uDegree = 0, vDegree = 0;
    KvgArrayOfVector3d libraryPoles;
    bool uPeriodic = false, vPeriodic = false;
    // This call supplies the periodic flags; its poles are not used. GetDefinition then refills
    // the weights, knots, multiplicities and degrees to go with poles, so the two calls must keep
    // this order.
    status = made->GetNonPeriodicDefinition(libraryPoles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree,
                                            uPeriodic, vPeriodic);
    if (status == kKvOk)
        status = made->GetDefinition(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree);
    if (status != kKvOk)
        return status;
    for (KvgVector3d& pole : poles) {
        // The temporary copy keeps the input intact while the result is written into the same
        // pole.
        status = function->Evaluate(KvgVector3d(pole), pole);
        if (status != kKvOk)
            return status;
    }
    KvgBSplineSurface* mapped = nullptr;
    status = KvgBSplineSurface::Create(poles, weights.IsEmpty() ? nullptr : &weights, uKnots, vKnots, uMults, vMults,
                                       uDegree, vDegree, &uPeriodic, &vPeriodic, &mapped);
    if (status != kKvOk) {
        // A surface created along with an error has no other owner yet; deleting null does
        // nothing.
        delete mapped;
        return status;
    }
    *out = mapped;
    return mapped ? kKvOk : kKvNullPointer;
}

// Answers by carrying out the extension: after a call that gets as far as ExtendDomain, the base
// may be larger, even when the answer is false.
KvStatus KvgTransfoSurface::CanExtendDomain(const KvgBox2d& box, bool& canExtend) const {
    canExtend = false;
    const auto* base = static_cast<const KvgSurface*>(baseSurface.object.Get());
    if (!base)
        return kKvNullPointer;
    KvgBox2d domain;
    KvStatus status = base->GetDomain(domain);
    if (status != kKvOk)
        return status;
    if (domain.Contains(box, false))
        return kKvOk;
    // The base's own extension setting takes precedence over this surface's. It is read before
    // GetUniqueBase, which may put a clone in the handle; base should not be used after that call.
    const std::uint16_t extendInfo = base->HasExtendInfo() ? base->GetExtendInfo() : GetExtendInfo();
    KvgSurface* unique = nullptr;
    // Other holders of the base must not see its domain grow, so it is made this surface's own
    // first.
    status = GetUniqueBase(unique);
    if (status != kKvOk)
        return status;
    status = unique->ExtendDomain(box, &extendInfo);
    if (status != kKvOk)
        return status;
    status = unique->GetDomain(domain);
    if (status != kKvOk)
        return status;
    // Success of ExtendDomain alone does not settle the answer; the domain actually reached is
    // compared with the box.
    canExtend = domain.Contains(box, false);
    return kKvOk;
}
