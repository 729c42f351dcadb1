#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"

#include "KvKernel/KvKGeom/KvgAnalyticSurface.h"
#include "KvKernel/KvKGeom/KvgApproximationSeeds.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// The most nodes per direction of the placeholder fit below.
constexpr std::size_t kFitNodeLimit = 129;

const KvgSurface* AsSurface(const KvgGeometryHandle& handle) {
    return static_cast<const KvgSurface*>(handle.object.Get());
}

// The sorted nodes of one direction: the ends of [lo, hi] and the split values strictly inside.
std::vector<double> StartNodes(double lo, double hi, const KvgArrayOfDouble* splits) {
    std::vector<double> nodes{lo, hi};
    if (splits)
        for (double s : *splits)
            if (s > lo && s < hi)
                nodes.push_back(s);
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

void Halve(std::vector<double>& nodes) {
    std::vector<double> finer;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        finer.push_back(nodes[i]);
        finer.push_back(0.5 * (nodes[i] + nodes[i + 1]));
    }
    finer.push_back(nodes.back());
    nodes.swap(finer);
}

// Pole k of a C1 cubic Hermite spline over the nodes: its node and the factor of the node's tangent.
void HermiteSlot(const std::vector<double>& nodes, std::size_t k, std::size_t& node, double& factor) {
    const std::size_t n = nodes.size() - 1;
    node = k / 2;
    factor = 0.0;
    if (k == 0 || k == 2 * n + 1) {
        node = k == 0 ? 0 : n;
        return;
    }
    if (k % 2 == 1)
        factor = (nodes[node + 1] - nodes[node]) / 3.0;
    else
        factor = -(nodes[node] - nodes[node - 1]) / 3.0;
}

// The bicubic C1 Hermite B-spline of the surface on the grid of nodes: the point, both tangents and the twist at
// each node give the poles; knots the nodes with inner multiplicity 2.
KvStatus BuildHermiteSurface(const KvgSurface& surface, const std::vector<double>& us, const std::vector<double>& vs,
                             KvgBSplineSurface** out) {
    const std::size_t nu = us.size(), nv = vs.size();
    std::vector<KvgVector3d> d(nu * nv * 4);
    for (std::size_t i = 0; i < nu; ++i) {
        for (std::size_t j = 0; j < nv; ++j) {
            KvgVector3d* e = &d[(i * nv + j) * 4];
            for (int k = 0; k < 4; ++k)
                e[k] = KvgVector3d{};
            const KvStatus status = surface.EvaluateDerivatives(KvgVector2d{us[i], vs[j]}, 1, 0.0, true, e);
            if (status != kKvOk)
                return status;
        }
    }
    KvgArrayOfVector3d poles;
    poles.SetCapacity(static_cast<std::uint32_t>(4 * nu * nv));
    for (std::size_t ku = 0; ku < 2 * nu; ++ku) {
        std::size_t iu = 0;
        double eu = 0.0;
        HermiteSlot(us, ku, iu, eu);
        for (std::size_t kv = 0; kv < 2 * nv; ++kv) {
            std::size_t iv = 0;
            double ev = 0.0;
            HermiteSlot(vs, kv, iv, ev);
            const KvgVector3d* e = &d[(iu * nv + iv) * 4];
            poles.Append(e[0] + eu * e[2] + ev * e[1] + (eu * ev) * e[3]);
        }
    }
    KvgArrayOfDouble uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    for (std::size_t i = 0; i < nu; ++i) {
        uKnots.Append(us[i]);
        uMults.Append(i == 0 || i + 1 == nu ? 4u : 2u);
    }
    for (std::size_t j = 0; j < nv; ++j) {
        vKnots.Append(vs[j]);
        vMults.Append(j == 0 || j + 1 == nv ? 4u : 2u);
    }
    const bool notPeriodic = false;
    return KvgBSplineSurface::Create(poles, nullptr, uKnots, vKnots, uMults, vMults, 3, 3, &notPeriodic, &notPeriodic,
                                     out);
}

// The largest distance between the surface and the fit at the cell centres and at the middles of the cell sides
// across u (alongU) and across v.
KvStatus FitDeviation(const KvgSurface& surface, const KvgSurface& fit, const std::vector<double>& us,
                      const std::vector<double>& vs, double& centres, double& alongU, double& alongV) {
    centres = alongU = alongV = 0.0;
    const auto gap = [&](double u, double v, double& worst) {
        KvgVector3d exact, fitted;
        KvStatus status = surface.Evaluate(KvgVector2d{u, v}, exact);
        if (status == kKvOk)
            status = fit.Evaluate(KvgVector2d{u, v}, fitted);
        if (status == kKvOk)
            worst = std::max(worst, (exact - fitted).Length());
        return status;
    };
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < vs.size(); ++j) {
            const double um = i + 1 < us.size() ? 0.5 * (us[i] + us[i + 1]) : us[i];
            const double vm = j + 1 < vs.size() ? 0.5 * (vs[j] + vs[j + 1]) : vs[j];
            KvStatus status = kKvOk;
            if (i + 1 < us.size())
                status = gap(um, vs[j], alongU);
            if (status == kKvOk && j + 1 < vs.size())
                status = gap(us[i], vm, alongV);
            if (status == kKvOk && i + 1 < us.size() && j + 1 < vs.size())
                status = gap(um, vm, centres);
            if (status != kKvOk)
                return status;
        }
    }
    return kKvOk;
}

// Placeholder until the general fitting of any surface through its public operations lands with the B-spline
// conversions: a bicubic Hermite B-spline on a grid through the split values, halved where the fit misses the
// tolerance, at most kFitNodeLimit nodes a direction. The deviation it reached is measured, not promised.
KvStatus PendingApproximateSurfaceByBSpline(const KvgSurface& surface, const KvgBox2d& box,
                                            const KvgBSplineOptions& options, const KvgArrayOfDouble* uSplits,
                                            const KvgArrayOfDouble* vSplits, KvgBSplineSurface** out,
                                            double& achieved) {
    *out = nullptr;
    std::vector<double> us = StartNodes(box.uMin, box.uMax, uSplits);
    std::vector<double> vs = StartNodes(box.vMin, box.vMax, vSplits);
    while (us.size() < 5)
        Halve(us);
    while (vs.size() < 5)
        Halve(vs);
    const std::size_t limit =
        options.gridLimit > 1 ? std::min<std::size_t>(options.gridLimit, kFitNodeLimit) : kFitNodeLimit;
    for (;;) {
        KvgBSplineSurface* fit = nullptr;
        KvStatus status = BuildHermiteSurface(surface, us, vs, &fit);
        KvHandleT<KvgBSplineSurface> held(fit);
        if (status != kKvOk)
            return status;
        if (!fit)
            return kKvNullPointer;
        double centres = 0.0, alongU = 0.0, alongV = 0.0;
        status = FitDeviation(surface, *fit, us, vs, centres, alongU, alongV);
        if (status != kKvOk)
            return status;
        achieved = std::max({centres, alongU, alongV});
        const bool finerU = (alongU > options.tolerance || centres > options.tolerance) && 2 * us.size() - 1 <= limit;
        const bool finerV = (alongV > options.tolerance || centres > options.tolerance) && 2 * vs.size() - 1 <= limit;
        if (achieved <= options.tolerance || (!finerU && !finerV)) {
            *out = DetachForCaller(held);
            return kKvOk;
        }
        if (finerU && (alongU >= alongV || !finerV || centres > options.tolerance))
            Halve(us);
        if (finerV && (alongV >= alongU || !finerU || centres > options.tolerance))
            Halve(vs);
    }
}
} // namespace

KvgCylindricalSurface::KvgCylindricalSurface() = default;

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
    const KvStatus status = base->EvaluateDerivatives(own, 0, tolerance, extrapolate, &q, true, true);
    if (status != kKvOk)
        return status;
    point = KvgVector3d{q.x * std::cos(q.y), q.x * std::sin(q.y), q.z};
    return kKvOk;
}

KvStatus KvgCylindricalSurface::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, bool sideU,
                                                         bool sideV, bool skipMixed, double tolerance, bool extrapolate,
                                                         KvgVector3d* derivatives) const {
    const KvgSurface* base = AsSurface(baseSurface);
    if (!base)
        return kKvNullPointer;
    if (orderU != orderV || orderU < 0 || orderU > 2)
        return kKvInvalidInput;
    const int n = orderU;
    const int row = n + 1;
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
    const auto first = [&](const KvgVector3d& w) {
        return KvgVector3d{w.x * c - r * w.y * s, w.x * s + r * w.y * c, w.z};
    };
    const KvgVector3d& bu = b[row];
    const KvgVector3d& bv = b[1];
    derivatives[row] = first(bu);
    derivatives[1] = first(bv);
    const auto second = [&](const KvgVector3d& w1, const KvgVector3d& w2, const KvgVector3d& w12) {
        return KvgVector3d{w12.x * c - w1.x * w2.y * s - w2.x * w1.y * s - r * w12.y * s - r * w1.y * w2.y * c,
                           w12.x * s + w1.x * w2.y * c + w2.x * w1.y * c + r * w12.y * c - r * w1.y * w2.y * s, w12.z};
    };
    if (n == 2) {
        derivatives[2 * row] = second(bu, bu, b[2 * row]);
        derivatives[2] = second(bv, bv, b[2]);
    }
    if (n == 2 || !skipMixed)
        derivatives[row + 1] = second(bu, bv, b[row + 1]);
    return kKvOk;
}

// ---- Approximation and inversion -----------------------------------------------------------------------------------

KvStatus KvgCylindricalSurface::GetApproximation(double tolerance) const {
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
    approximation = made;
    approximationTolerance = achieved;
    return kKvOk;
}

KvStatus KvgCylindricalSurface::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local,
                                                   double halfTolerance, double tolerance, bool noClamp,
                                                   KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                   const double*) const {
    candidates.Reset();
    if (!AsSurface(baseSurface))
        return kKvNullPointer;
    KvStatus status = kKvOk;
    if (!approximation) {
        status = GetApproximation(halfTolerance / 2.0);
        if (status != kKvOk)
            return status;
    }
    KvgArrayOfSurfaceProjection records;
    status =
        ProjectOnApproximation(*approximation, local, nearestOnly, wantedDistance, halfTolerance, noClamp, records);
    if (status != kKvOk)
        return status;
    candidates.SetCapacity(records.GetCount());
    KvgArrayOfBox2d boxes;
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
        if (!found)
            continue;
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
    for (double t = (std::floor(a0 / kHalfPi) + 1.0) * kHalfPi; t < a1 && angles.size() < 64; t += kHalfPi)
        angles.push_back(t);
    KvgOrientedBox result;
    for (double r : {coordinates.min.x, coordinates.max.x})
        for (double t : angles)
            for (double z : {coordinates.min.z, coordinates.max.z})
                result.AddPoint(KvgVector3d{r * std::cos(t), r * std::sin(t), z});
    out.Assign(result);
    return kKvOk;
}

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
        const int n = static_cast<int>(std::min(halves, 64.0));
        const double lo = swapped ? box.uMin : box.vMin;
        const double hi = swapped ? box.uMax : box.vMax;
        for (int i = 1; i < n; ++i)
            turns.Append(lo + i * (hi - lo) / n);
    }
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
    double achieved = 0.0;
    {
        KvHandleT<KvgSurface> wrapper;
        status = KvgAnalyticSurface::Create(KvgGeometryHandle{KvHandleT<KvgGeometry>(self), true}, wrapper);
        if (status == kKvOk)
            status = PendingApproximateSurfaceByBSpline(*wrapper, box, options, uSplits.IsEmpty() ? nullptr : &uSplits,
                                                        vSplits.IsEmpty() ? nullptr : &vSplits, &made, achieved);
    }
    self->SetReferenceCount(self->GetReferenceCount() - 1);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    if (!made)
        return kKvNullPointer;
    *out = made;
    deviation = std::max(options.tolerance, achieved);
    return kKvOk;
}
