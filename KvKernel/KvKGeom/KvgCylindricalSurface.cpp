/*
 * Reads the points of a base surface as radius, angle and height and turns them into Cartesian
 * local points, with derivatives by the chain rule. There is no closed inverse, so inversion
 * projects the point onto a cached B-spline approximation and refines each hit on the exact
 * surface. The cache is filled on first need through GetApproximation, which runs
 * ConvertLocalToBSpline over the single box of the domain, split where GetSplitValues says. The
 * base surface is shared between copies, and the methods that evaluate or convert return
 * kKvNullPointer while it is not set.
 */
#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"

#include "KvKernel/KvKGeom/KvgAnalyticSurface.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgSurfaceGridApproximation.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The tolerance of the approximation that inversion builds on first need.
constexpr double kSeedTolerance = 0.001;

// The cast is unchecked: the handle must hold a surface. Callers test the result for null before
// using it.
const KvgSurface* AsSurface(const KvgGeometryHandle& handle) {
    return static_cast<const KvgSurface*>(handle.object.Get());
}
} // namespace

KvgCylindricalSurface::KvgCylindricalSurface() = default;

// The base is shared, while the approximation is cloned so that each object can replace its own
// cache. A clone that fails or is no B-spline is dropped and the copy simply starts without one.
KvgCylindricalSurface::KvgCylindricalSurface(const KvgCylindricalSurface& other)
    : KvgSurface(other), baseSurface{other.baseSurface.object, true},
      approximationTolerance(other.approximationTolerance) {
    if (other.approximation) {
        KvgSurface* copy = nullptr;
        if (other.approximation->Clone(&copy) == kKvOk && copy && copy->IsKindOf(KvgBSplineSurface::kClassId))
            approximation = copy;
        else
            delete copy;
    }
}

KvgCylindricalSurface::~KvgCylindricalSurface() = default;

KvStatus KvgCylindricalSurface::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    referenced.Append(baseSurface.object.Get());
    return kKvOk;
}

KvStatus KvgCylindricalSurface::Clone(KvgSurface** out) const {
    *out = nullptr;
    *out = new KvgCylindricalSurface(*this);
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgCylindricalSurface::UsesNumericProjection() const {
    return true;
}

// ---- Evaluation ----------------------------------------------------------------------------------------------------

KvStatus KvgCylindricalSurface::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                              KvgVector3d& point) const {
    const KvgSurface* base = AsSurface(baseSurface);
    if (!base)
        return kKvNullPointer;
    KvgVector3d q;
    // Own parameters go to the base as its user parameters, without a mapping in between.
    const KvStatus status = base->EvaluateDerivatives(own, 0, tolerance, extrapolate, &q, true, true);
    if (status != kKvOk)
        return status;
    // The angle is in radians: a base point (2, pi/2, 5) becomes (0, 2, 5).
    point = KvgVector3d{q.x * std::cos(q.y), q.x * std::sin(q.y), q.z};
    return kKvOk;
}

KvStatus KvgCylindricalSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                         const KvgLocalEvaluation& how, double tolerance,
                                                         KvgVector3d* derivatives) const {
    const bool sideU = how.sideU;
    const bool sideV = how.sideV;
    const bool skipMixed = how.skipMixed;
    const bool extrapolate = how.extrapolate;
    const KvgSurface* base = AsSurface(baseSurface);
    if (!base)
        return kKvNullPointer;
    // The base is asked for one common order, so both orders must be equal, from 0 to 2.
    if (orderU != orderV || orderU < 0 || orderU > 2)
        return kKvInvalidInput;
    const int n = orderU;
    const int row = n + 1;
    // Order 2 needs three by three entries, which fit in the array.
    KvgVector3d b[10];
    const KvStatus status = base->EvaluateDerivatives(own, n, tolerance, extrapolate, b, sideU, sideV);
    if (status != kKvOk)
        return status;
    // (r, a, z) -> (r cos a, r sin a, z) by the chain rule; b[i row + j] holds order i in u and j in v.
    const double r = b[0].x, a = b[0].y;
    const double c = std::cos(a), s = std::sin(a);
    derivatives[0] = KvgVector3d{r * c, r * s, b[0].z};
    if (n < 1)
        return kKvOk;
    // Here w is a first derivative (r', a', z') of the base. At r = 2 and a = 0, a pure turn (0,
    // 1, 0) gives (0, 2, 0), the speed on a circle of radius 2.
    const auto first = [&](const KvgVector3d& w) {
        return KvgVector3d{w.x * c - r * w.y * s, w.x * s + r * w.y * c, w.z};
    };
    const KvgVector3d& bu = b[row];
    const KvgVector3d& bv = b[1];
    derivatives[row] = first(bu);
    derivatives[1] = first(bv);
    // Product rule on the first derivative: w1 and w2 are the two first derivatives and w12 the
    // second one, so a pure second order passes the same vector twice. With w1 = w2 = (0, 1, 0),
    // w12 = 0, r = 2 and a = 0 the result is (-2, 0, 0), pointing to the axis.
    const auto second = [&](const KvgVector3d& w1, const KvgVector3d& w2, const KvgVector3d& w12) {
        return KvgVector3d{w12.x * c - w1.x * w2.y * s - w2.x * w1.y * s - r * w12.y * s - r * w1.y * w2.y * c,
                           w12.x * s + w1.x * w2.y * c + w2.x * w1.y * c + r * w12.y * c - r * w1.y * w2.y * s, w12.z};
    };
    if (n == 2) {
        derivatives[2 * row] = second(bu, bu, b[2 * row]);
        derivatives[2] = second(bv, bv, b[2]);
    }
    // At order 1 the mixed derivative goes to slot 3 unless the caller skips it; at order 2 it
    // goes to slot 4 whatever skipMixed says.
    if (n == 2 || !skipMixed)
        derivatives[row + 1] = second(bu, bv, b[row + 1]);
    return kKvOk;
}

// ---- Approximation and inversion -----------------------------------------------------------------------------------

KvStatus KvgCylindricalSurface::GetApproximation(double tolerance) const {
    // A cache reached at 0.001 serves a request for 0.01, but one for 0.0001 makes a new
    // approximation.
    if (approximation && tolerance >= approximationTolerance)
        return kKvOk;
    KvgBSplineOptions options;
    options.degree = 3;
    options.maxDegree = 9;
    options.tolerance = tolerance;
    options.factor = 1.0;
    KvgArrayOfBox2d boxes;
    KvStatus status = SplitDomain(boxes);
    if (status != kKvOk)
        return status;
    // The cache is one B-spline over one box, so a domain that splits into several, or into none,
    // is an error.
    if (boxes.GetCount() != 1)
        return kKvSevere;
    KvgBSplineSurface* made = nullptr;
    double achieved = 0.0;
    status = ConvertLocalToBSpline(boxes[0], options, &made, achieved);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    if (!made)
        return kKvNullPointer;
    // The cache is written only after the conversion has succeeded. Both fields are mutable, so
    // this const method does change the object.
    approximation = made;
    approximationTolerance = achieved;
    return kKvOk;
}

// Each projection onto the approximation becomes the seed of a search on the exact surface. Seeds
// that run to the same foot are not merged, so the list can hold it twice.
KvStatus KvgCylindricalSurface::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local,
                                                   double halfTolerance, double tolerance, bool noClamp,
                                                   KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                   const double*) const {
    candidates.Reset();
    if (!AsSurface(baseSurface))
        return kKvNullPointer;
    KvStatus status = kKvOk;
    if (!approximation) {
        // The approximation only seeds Newton steps on the exact surface: one as fine as the inversion tolerance
        // grows to the grid limit and makes every search through it slow, so seeds come from the tolerance that
        // the extrusion and the ruled surface seed with unless a finer one is asked.
        status = GetApproximation(std::max(halfTolerance / 2.0, kSeedTolerance));
        if (status != kKvOk)
            return status;
    }
    KvgArrayOfSurfaceProjection records;
    status = approximation->ProjectPointAll(local, nearestOnly, wantedDistance, halfTolerance, noClamp, records);
    if (status != kKvOk)
        return status;
    candidates.SetCapacity(records.GetCount());
    KvgArrayOfBox2d boxes;
    // The seeds are refined inside the own box of the domain, and that has to be a single box.
    status = SplitBox(GetParam2d().GetDomain(), boxes, true);
    if (status != kKvOk)
        return status;
    if (boxes.GetCount() != 1)
        return kKvSevere;
    const KvgBox2d own = boxes[0];
    for (const KvgSurfaceProjection& record : records) {
        bool found = false;
        KvgVector2d refined;
        status = GetLocalParameter(local, KvgVector2d{record.u, record.v}, own, halfTolerance, tolerance,
                                   noClamp || nearestOnly, found, refined, true);
        if (status != kKvOk)
            return status;
        // A seed whose refinement finds nothing is dropped without failing the whole call, while
        // an error status ends it.
        if (!found)
            continue;
        // Refinement can end outside the box, so the result is brought back unless the caller
        // forbids clamping.
        if (!noClamp)
            refined = own.ClampPoint(refined);
        candidates.Append(refined);
    }
    return kKvOk;
}

// ---- Box and conversion --------------------------------------------------------------------------------------------

KvStatus KvgCylindricalSurface::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    const KvgSurface* base = AsSurface(baseSurface);
    if (!base)
        return kKvNullPointer;
    KvBoundingBox coordinates;
    const KvStatus status = base->GetBoundingBox(box, coordinates);
    if (status != kKvOk)
        return status;
    // The base box bounds radius, angle and height; over that polar block each coordinate is linear in the radius,
    // so its extremes lie at the two end radii, at the two end angles or at the quarter turns between them.
    const double a0 = coordinates.min.y, a1 = coordinates.max.y;
    std::vector<double> angles{a0, a1};
    // Starts at the first quarter turn strictly above a0: angles from 1 to 4 add pi/2 and pi, and
    // 3 pi/2 is already past the end. Four quarter turns in a row cover the circle, so the limit
    // of 64 mainly stops the loop on huge angles where adding a quarter turn no longer moves t.
    for (double t = (std::floor(a0 / kHalfPi) + 1.0) * kHalfPi; t < a1 && angles.size() < 64; t += kHalfPi)
        angles.push_back(t);
    KvgOrientedBox result;
    for (double r : {coordinates.min.x, coordinates.max.x})
        for (double t : angles)
            for (double z : {coordinates.min.z, coordinates.max.z})
                (void)result.AddPoint(KvgVector3d{r * std::cos(t), r * std::sin(t), z}); // adding a point cannot fail
    out.Assign(result);
    return kKvOk;
}

// The angle is taken to run along v, or along u when the two are swapped. If the base gives no
// domain or box, no angle splits are made and the status is still good.
KvStatus KvgCylindricalSurface::GetSplitValues(const KvgBox2d& box, KvgArrayOfDouble& uSplits,
                                               KvgArrayOfDouble& vSplits) const {
    uSplits.Reset();
    vSplits.Reset();
    const KvgSurface* base = AsSurface(baseSurface);
    if (!base)
        return kKvNullPointer;
    const bool swapped = IsUVSwapped();
    KvgArrayOfDouble& turns = swapped ? uSplits : vSplits;
    KvgArrayOfDouble& middle = swapped ? vSplits : uSplits;
    KvgBox2d domain;
    KvBoundingBox coordinates;
    if (base->GetDomain(domain) == kKvOk && base->GetBoundingBox(domain, coordinates) == kKvOk) {
        const double span = coordinates.max.y - coordinates.min.y;
        // Whole half turns of the angle; a span beyond any sensible count of turns splits no further.
        const double halves = std::isfinite(span) ? std::trunc(span / kPi) : 0.0;
        // A span of 10 radians holds 3 whole half turns and gives splits at one third and two
        // thirds of the range; a span below two half turns gives none. The splits are even in the
        // parameter, not in the angle.
        const int n = static_cast<int>(std::min(halves, 64.0));
        const double lo = swapped ? box.uMin : box.vMin;
        const double hi = swapped ? box.uMax : box.vMax;
        for (int i = 1; i < n; ++i)
            turns.Append(lo + i * (hi - lo) / n);
    }
    // A base closed in either direction adds the midpoint of the other parameter's range.
    if (base->IsClosed(true) || base->IsClosed(false))
        middle.Append(swapped ? 0.5 * (box.vMin + box.vMax) : 0.5 * (box.uMin + box.uMax));
    return kKvOk;
}

KvStatus KvgCylindricalSurface::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                                      KvgBSplineSurface** out, double& deviation) const {
    *out = nullptr;
    if (!AsSurface(baseSurface))
        return kKvNullPointer;
    KvgArrayOfDouble uSplits, vSplits;
    KvStatus status = GetSplitValues(box, uSplits, vSplits);
    if (status != kKvOk)
        return status;
    // The wrapper holds this surface while the fit runs; the extra reference keeps an object that no handle holds
    // from being released with the wrapper.
    auto* self = const_cast<KvgCylindricalSurface*>(this);
    self->AddReference();
    KvgBSplineSurface* made = nullptr;
    {
        // The wrapper lives only in this block, so it lets go of the surface while the extra
        // reference still counts. Dropping that reference first would let the wrapper's release
        // bring the count to zero.
        KvHandleT<KvgSurface> wrapper;
        status = KvgAnalyticSurface::Create(KvgGeometryHandle{KvHandleT<KvgGeometry>(self), true}, wrapper);
        // Empty split lists and a zero grid limit are passed as null, meaning not given.
        if (status == kKvOk)
            status = ApproximateSurfaceByBSpline(
                *wrapper, box, &options.tolerance, uSplits.IsEmpty() ? nullptr : &uSplits,
                vSplits.IsEmpty() ? nullptr : &vSplits, &made, options.gridLimit ? &options.gridLimit : nullptr);
    }
    // The count is lowered directly instead of through a handle, whose release could delete the
    // object that is running this method.
    self->SetReferenceCount(self->GetReferenceCount() - 1);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    if (!made)
        return kKvNullPointer;
    *out = made;
    // This is the requested tolerance, not a measured error; GetApproximation stores it as the
    // tolerance reached.
    deviation = options.tolerance;
    return kKvOk;
}
