#include "KvKernel/step30/tessellator/KvFaceInteriorLines.h"

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/KvCurveSampling.h"
#include "KvKernel/step30/tessellator/KvSurfaceSegmentSampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 1e-12;
constexpr std::uint32_t kDivisionCap = 1000;
// The record class of faces whose loops close through a periodic parameter.
constexpr std::uint32_t kPeriodicClosedRecordId = 1000083;

std::uint16_t SaturatedCount(std::uint64_t count) {
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(count, 65534));
}

std::uint16_t RoundedCount(double value) {
    if (!(value > 0.0))
        return 0;
    return SaturatedCount(static_cast<std::uint64_t>(std::min(std::floor(value + 0.5), 65534.0)));
}

// The largest scale factor of the surface's placement: radii are local, tolerances are in model units.
double ModelScale(const KvgSurface& surface) {
    if (!surface.HasTransform())
        return 1.0;
    const KvgVector3d s = surface.GetTransform().GetScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// The angle whose chord on a circle of the radius deviates by the chord tolerance, bounded by the angle tolerance.
double AngularStep(double angle, double chord, double radius) {
    if (radius < kTiny)
        return angle;
    const double x = std::clamp(1.0 - chord / radius, -1.0, 1.0);
    return std::min(angle, 2.0 * std::acos(x));
}

// The period of the user direction; a turn when the direction has none.
double DirectionPeriod(const KvgSurface& surface, bool uDirection) {
    const KvgParam1d* p = uDirection ? surface.GetParam2d().GetUParam(true) : surface.GetParam2d().GetVParam(true);
    double period = 0.0;
    if (!p || p->GetPeriod(period) != 0 || !(period > 0.0))
        return 2.0 * kPi;
    return period;
}

bool HasDirections(const KvgSurface& surface) {
    return surface.GetParam2d().GetUParam(true) && surface.GetParam2d().GetVParam(true);
}

// Adds the surface's point at (u,v) to the stripe, the pool and the tessellation box. With a shared pool point the
// sample names it, and the first sample that reaches it makes it.
std::int32_t AddGridPoint(const KvgSurface& surface, const KvgBox2d& domain, double u, double v, KvPoolOfPoints& pool,
                          KvStripe& stripe, std::uint32_t* shared = nullptr) {
    KvTessSample sample;
    sample.u = float(u);
    sample.v = float(v);
    if (shared && *shared != kKvNoPoolOffset) {
        sample.poolOffset = *shared;
        KvStripe::AddSample(sample, stripe, pool);
        return 0;
    }
    if (const std::int32_t status = EvaluateSurfaceSample(surface, domain, float(u), float(v), sample.point))
        return status;
    const std::uint32_t offset = KvStripe::AddSample(sample, stripe, pool);
    ExtendTessellationBoundingBox(sample.point);
    if (shared)
        *shared = offset;
    return 0;
}

// What the grid does with its points on one edge of the box.
enum class GridEdge : std::uint8_t {
    kBuilt,    // sampled as any grid point
    kSkipped,  // the face's boundary runs there, or the edge is the opposite one a period away
    kOnePoint, // a pole: every point of the edge is one pool point
};

// The edges of a grid's box in the order u min, u max, v min, v max, with the pool point of each pole edge.
struct GridEdges {
    GridEdge use[4] = {GridEdge::kBuilt, GridEdge::kBuilt, GridEdge::kBuilt, GridEdge::kBuilt};
    std::uint32_t pole[4] = {kKvNoPoolOffset, kKvNoPoolOffset, kKvNoPoolOffset, kKvNoPoolOffset};
};

constexpr unsigned kOnUMin = 1, kOnUMax = 2, kOnVMin = 4, kOnVMax = 8;

// Adds the grid point lying on the box edges marked in `on`: nothing when one of them is skipped, the pole's pool
// point on a pole edge.
std::int32_t AddGridPointOnEdges(const KvgSurface& surface, const KvgBox2d& domain, double u, double v, unsigned on,
                                 GridEdges* edges, KvPoolOfPoints& pool, KvStripe& stripe) {
    std::uint32_t* shared = nullptr;
    for (int e = 0; edges && e < 4; ++e) {
        if (!(on & (1u << e)))
            continue;
        if (edges->use[e] == GridEdge::kSkipped)
            return 0;
        if (edges->use[e] == GridEdge::kOnePoint && !shared)
            shared = &edges->pole[e];
    }
    return AddGridPoint(surface, domain, u, v, pool, stripe, shared);
}

bool NearlyEqual(const KvgVector3d& p, const KvgVector3d& q, double tolerance) {
    return (p - q).SquaredLength() <= tolerance * tolerance;
}

// The pool point of the face's loops or regions that lies on p, or kKvNoPoolOffset.
std::uint32_t FindBoundaryPoolPoint(KvSolidFaceTessData& record, const KvgVector3d& p) {
    const KvPoolOfPoints* pool = record.GetPoolOfPoints();
    if (!pool)
        return kKvNoPoolOffset;
    const KvgArrayOfFloat& c = pool->GetCoordinates();
    // Pool points are floats: a relative tolerance well above their rounding.
    const double tolerance = 1e-12 + 1e-6 * std::sqrt(p.SquaredLength());
    for (const KvgArrayOfArrayOfStripes* lists : {&record.GetLoopStripeLists(), &record.GetStripeArrayList()})
        for (const KvArrayOfStripes& list : *lists)
            for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
                const KvStripe* stripe = list.GetStripe(int(s));
                if (!stripe)
                    continue;
                for (std::uint32_t o : stripe->GetOffsets())
                    if (o + 2 < c.GetCount() &&
                        NearlyEqual(KvgVector3d{c[int(o)], c[int(o) + 1], c[int(o) + 2]}, p, tolerance))
                        return o;
            }
    return kKvNoPoolOffset;
}

// The edges of a region's box on a face whose regions already carry its boundary: an edge on the seam of a closed
// direction is built (only the lower one when the box spans the period, the upper being the same points), an edge
// whose points are one 3D point is a pole on one pool point (the boundary's where it reaches the pole), and any
// other edge is where the region's loops run, so its points would split their segments.
std::int32_t ClassifyRegionGridEdges(const KvgSurface& surface, const KvgBox2d& box, const KvgBox2d& domain,
                                     KvSolidFaceTessData& record, GridEdges& edges) {
    constexpr double kOnBound = 1e-6;
    for (int e = 0; e < 4; ++e) {
        const bool acrossU = e < 2, upper = e % 2 == 1;
        const double lo = acrossU ? box.uMin : box.vMin, hi = acrossU ? box.uMax : box.vMax;
        const bool atLo = std::fabs(lo - (acrossU ? domain.uMin : domain.vMin)) <= kOnBound;
        const bool atHi = std::fabs(hi - (acrossU ? domain.uMax : domain.vMax)) <= kOnBound;
        if ((upper ? atHi : atLo) && surface.IsClosed(acrossU)) {
            edges.use[e] = upper && atLo ? GridEdge::kSkipped : GridEdge::kBuilt;
            continue;
        }
        const double at = upper ? hi : lo;
        const double from = acrossU ? box.vMin : box.uMin, to = acrossU ? box.vMax : box.uMax;
        KvgVector3d p[3];
        for (int k = 0; k < 3; ++k) {
            const double t = from + 0.5 * k * (to - from);
            if (const std::int32_t status =
                    EvaluateSurfaceSample(surface, domain, float(acrossU ? at : t), float(acrossU ? t : at), p[k]))
                return status;
        }
        const double tolerance = 1e-12 + 1e-9 * std::sqrt(p[0].SquaredLength());
        if (NearlyEqual(p[0], p[1], tolerance) && NearlyEqual(p[0], p[2], tolerance)) {
            edges.use[e] = GridEdge::kOnePoint;
            edges.pole[e] = FindBoundaryPoolPoint(record, p[0]);
        } else {
            edges.use[e] = GridEdge::kSkipped;
        }
    }
    return 0;
}

// The edges of the grid of a face's box: every edge built on a face of one box, the region rule on a face whose
// loops close through a period.
std::int32_t ClassifyGridEdges(const KvgSurface& surface, const KvgBox2d& box, KvSolidFaceTessData& record,
                               GridEdges& edges) {
    edges = GridEdges();
    KvgBox2d domain;
    if (surface.GetDomain(domain) != 0)
        return -1;
    return record.IsKindOf(kPeriodicClosedRecordId) ? ClassifyRegionGridEdges(surface, box, domain, record, edges) : 0;
}

void AppendLine(KvSolidFaceTessData& record, KvStripe* stripe) {
    if (stripe->GetPointCount() == 0)
        return;
    KvArrayOfStripes line;
    line.Append(stripe);
    record.GetInteriorLineList().Append(line);
}

// Lines through the grid points (i, j) of the box divided nu by nv, i in [i0, i1] and j in [j0, j1]: one line per
// j running in u when along u, else one per i running in v. Points on the box's edges follow the edges' rule when
// one is given.
std::int32_t BuildGridLines(const KvgSurface& surface, const KvgBox2d& box, std::uint32_t nu, std::uint32_t nv,
                            std::uint32_t i0, std::uint32_t i1, std::uint32_t j0, std::uint32_t j1, bool alongU,
                            KvSolidFaceTessData& record, GridEdges* edges = nullptr) {
    KvPoolOfPoints* pool = record.GetPoolOfPoints();
    KvgBox2d domain;
    if (!pool || surface.GetDomain(domain) != 0)
        return -1;
    auto at = [](double lo, double hi, std::uint32_t k, std::uint32_t n) {
        return k == n ? hi : lo + (hi - lo) * double(k) / double(n);
    };
    const std::uint32_t outer0 = alongU ? j0 : i0, outer1 = alongU ? j1 : i1;
    const std::uint32_t inner0 = alongU ? i0 : j0, inner1 = alongU ? i1 : j1;
    for (std::uint32_t a = outer0; a <= outer1 && outer1 >= outer0; ++a) {
        KvHandleT<KvStripe> stripe(new KvStripe);
        stripe->ReservePoints(inner1 >= inner0 ? inner1 - inner0 + 1 : 0);
        for (std::uint32_t b = inner0; b <= inner1 && inner1 >= inner0; ++b) {
            const std::uint32_t i = alongU ? b : a, j = alongU ? a : b;
            const unsigned on =
                (i == 0 ? kOnUMin : 0) | (i == nu ? kOnUMax : 0) | (j == 0 ? kOnVMin : 0) | (j == nv ? kOnVMax : 0);
            if (const std::int32_t status =
                    AddGridPointOnEdges(surface, domain, at(box.uMin, box.uMax, i, nu), at(box.vMin, box.vMax, j, nv),
                                        on, edges, *pool, *stripe))
                return status;
        }
        AppendLine(record, stripe.Get());
    }
    return 0;
}

std::int32_t BuildCylinderInteriorLines(const KvgCylinder& cylinder, const KvgBox2d& box, double angle, double,
                                        KvSolidFaceTessData& record) {
    const bool swapped = cylinder.IsUVSwapped();
    const double angular = swapped ? box.vMax - box.vMin : box.uMax - box.uMin;
    const double axial = swapped ? box.uMax - box.uMin : box.vMax - box.vMin;
    const double period = DirectionPeriod(cylinder, !swapped);
    const double radius = cylinder.GetRadius() * ModelScale(cylinder);
    const std::uint32_t n = ComputeAnalyticDivisions(angular, period, angle, nullptr);
    const double arc = 2.0 * angular * radius * kPi / period;
    double along = arc > 0.0 ? axial / (arc / double(n)) : (axial > 0.0 ? double(kDivisionCap) : 1.0);
    if (n == 0 || std::isnan(along) || std::isnan(arc))
        return -1;
    along = std::clamp(std::floor(along), 1.0, double(kDivisionCap));
    const std::uint32_t m = std::uint32_t(along);
    // Interior points only, lines along the direction with more divisions.
    const std::uint32_t nu = swapped ? m : n, nv = swapped ? n : m;
    if (nu > 1 && nv > 1)
        if (const std::int32_t status = BuildGridLines(cylinder, box, nu, nv, 1, nu - 1, 1, nv - 1, nu >= nv, record))
            return status;
    std::uint16_t& angularCount = swapped ? record.vSampleCount : record.uSampleCount;
    std::uint16_t& axialCount = swapped ? record.uSampleCount : record.vSampleCount;
    if (m <= n) {
        angularCount = 1000;
        axialCount = 1;
    } else {
        const double f = std::fabs(period - 2.0 * kPi) < kTiny ? 57.29577951308232 : 1.0;
        axialCount = arc > 0.0 ? RoundedCount(f * axial / arc) : 65534;
    }
    return 0;
}

std::int32_t BuildSphereInteriorLines(const KvgSphere& sphere, const KvgBox2d& box, double angle, double chord,
                                      KvSolidFaceTessData& record) {
    const double radius = sphere.GetRadius() * ModelScale(sphere);
    if (radius == 0.0 || !HasDirections(sphere))
        return -1;
    KvPoolOfPoints* pool = record.GetPoolOfPoints();
    KvgBox2d domain;
    if (!pool || sphere.GetDomain(domain) != 0)
        return -1;
    const double step = AngularStep(angle, chord, radius);
    const std::uint32_t nu =
        ComputeAnalyticDivisions(box.uMax - box.uMin, DirectionPeriod(sphere, true), step, nullptr);
    const std::uint32_t nv =
        ComputeAnalyticDivisions(box.vMax - box.vMin, DirectionPeriod(sphere, false), step, nullptr);
    if (nu == 0 || nv == 0)
        return -1;
    GridEdges edges;
    if (const std::int32_t status = ClassifyGridEdges(sphere, box, record, edges))
        return status;
    // The stripe from pole to pole at the middle u comes first, so that the triangulation reaches both poles.
    KvHandleT<KvStripe> poles(new KvStripe);
    const double middle = 0.5 * (box.uMin + box.uMax);
    if (const std::int32_t status =
            AddGridPointOnEdges(sphere, domain, middle, box.vMin, kOnVMin, &edges, *pool, *poles))
        return status;
    if (const std::int32_t status =
            AddGridPointOnEdges(sphere, domain, middle, box.vMax, kOnVMax, &edges, *pool, *poles))
        return status;
    AppendLine(record, poles.Get());
    if (const std::int32_t status = BuildGridLines(sphere, box, nu, nv, 0, nu, 0, nv, nu >= nv, record, &edges))
        return status;
    record.uSampleCount = 1;
    record.vSampleCount = 1;
    return 0;
}

std::int32_t BuildTorusInteriorLines(const KvgTorus& torus, const KvgBox2d& box, double angle, double chord,
                                     KvSolidFaceTessData& record) {
    if (!HasDirections(torus))
        return -1;
    const double scale = ModelScale(torus);
    const bool swapped = torus.IsUVSwapped();
    const double major = torus.GetMajorRadius() * scale, minor = torus.GetMinorRadius() * scale;
    const double stepU = AngularStep(angle, chord, swapped ? minor : major);
    const double stepV = AngularStep(angle, chord, swapped ? major : minor);
    double ratioU = 0.0, ratioV = 0.0;
    const std::uint32_t nu =
        ComputeAnalyticDivisions(box.uMax - box.uMin, DirectionPeriod(torus, true), stepU, &ratioU);
    const std::uint32_t nv =
        ComputeAnalyticDivisions(box.vMax - box.vMin, DirectionPeriod(torus, false), stepV, &ratioV);
    if (nu == 0 || nv == 0)
        return -1;
    GridEdges edges;
    if (const std::int32_t status = ClassifyGridEdges(torus, box, record, edges))
        return status;
    if (const std::int32_t status = BuildGridLines(torus, box, nu, nv, 0, nu, 0, nv, nu >= nv, record, &edges))
        return status;
    // Each box adds its counts: the raw ratio where doubling overshot it by more than 4 divisions.
    auto count = [](std::uint32_t n, double ratio) -> std::uint64_t {
        const double rounded = std::floor(std::min(ratio, 1e9) + 0.5);
        return std::fabs(double(n) - rounded) > 4.0 ? std::uint64_t(std::max(rounded, 0.0)) : n;
    };
    record.uSampleCount = SaturatedCount(record.uSampleCount + count(nu, ratioU));
    record.vSampleCount = SaturatedCount(record.vSampleCount + count(nv, ratioV));
    return 0;
}

// The number of points of a blend section: max(3, 320 / angle), at most the division cap; 0 for an angle that is
// not a number.
std::uint32_t BlendSectionPoints(double angleDegrees) {
    if (std::isnan(angleDegrees))
        return 0;
    const double wanted = angleDegrees > 0.0 ? std::floor(320.0 / angleDegrees) : double(kDivisionCap);
    return std::uint32_t(std::clamp(wanted, 3.0, double(kDivisionCap)));
}

// One section across the blend at spine parameter u, from v = 0 to v = 1; a section whose contact points
// coincide keeps its two ends.
std::int32_t AddBlendSection(const KvgBlendXt& blend, const KvgBox2d& domain, double u, std::uint32_t points,
                             KvSolidFaceTessData& record) {
    KvPoolOfPoints* pool = record.GetPoolOfPoints();
    if (!pool)
        return -1;
    KvgVector3d ends[2];
    for (int side = 0; side < 2; ++side)
        if (const KvStatus status = blend.Evaluate(domain.ClampPoint(KvgVector2d{u, double(side)}), ends[side]))
            return std::int32_t(status);
    const bool coincide = std::fabs(ends[0].x - ends[1].x) <= kTiny && std::fabs(ends[0].y - ends[1].y) <= kTiny &&
                          std::fabs(ends[0].z - ends[1].z) <= kTiny;
    const std::uint32_t n = coincide ? 2 : points;
    KvHandleT<KvStripe> stripe(new KvStripe);
    stripe->ReservePoints(n);
    for (std::uint32_t k = 0; k < n; ++k)
        if (const std::int32_t status =
                AddGridPoint(blend, domain, u, k + 1 == n ? 1.0 : double(k) / double(n - 1), *pool, *stripe))
            return status;
    AppendLine(record, stripe.Get());
    return 0;
}

// One section across the blend per chart point of its spine in the box's u range.
std::int32_t BuildBlendInteriorLines(const KvgBlendXt& blend, const KvgIntersectionCurve& spine, const KvgBox2d& box,
                                     double angleDegrees, KvSolidFaceTessData& record) {
    KvgBox2d domain;
    if (blend.GetDomain(domain) != 0)
        return -1;
    const std::uint32_t points = BlendSectionPoints(angleDegrees);
    if (points == 0)
        return -1;
    std::uint32_t sections = 0;
    for (const KvgChartPoint& chart : spine.chartPoints) {
        const double u = chart.parameter;
        if (u < box.uMin || u > box.uMax)
            continue;
        ++sections;
        if (const std::int32_t status = AddBlendSection(blend, domain, u, points, record))
            return status;
    }
    if (sections == 0) {
        record.uSampleCount = SaturatedCount(spine.chartPoints.GetCount());
        record.vSampleCount = SaturatedCount(points);
    }
    return 0;
}

// A point of the spine with its unit tangent.
struct SpineSample {
    double parameter = 0.0;
    KvgVector3d point;
    KvgVector3d tangent;
};

std::int32_t EvaluateSpineSample(const KvgCurve& spine, double t, SpineSample& out) {
    KvgVector3d d[2];
    if (const KvStatus status = spine.EvaluateDerivatives(t, 1, kKvSampleEvaluationTolerance, false, d, false, 0))
        return std::int32_t(status);
    out.parameter = t;
    out.point = d[0];
    const double length = std::sqrt(d[1].SquaredLength());
    out.tangent = length > kTiny ? d[1] * (1.0 / length) : KvgVector3d{0, 0, 0};
    return 0;
}

// The chart point's own point and tangent; the spine's where the chart holds no tangent.
std::int32_t ChartSpineSample(const KvgCurve& spine, const KvgChartPoint& chart, SpineSample& out) {
    const double length = std::sqrt(chart.tangent.SquaredLength());
    if (!(length > kTiny))
        return EvaluateSpineSample(spine, chart.parameter, out);
    out.parameter = chart.parameter;
    out.point = chart.point;
    out.tangent = chart.tangent * (1.0 / length);
    return 0;
}

struct BlendRefinement {
    const KvgCurve& spine;
    KvgBox2d box;
    double angleDegrees;
    double chord;
    std::vector<double>& splits;
};

constexpr int kBlendRefinementDepth = 10;
// The sections a face may hold, as many as a step count can name: a long spine of many chart points stops there.
constexpr std::size_t kBlendSectionCap = 65534;

// Splits the spine interval from a to b while the tangents turn by more than the angle tolerance or the Hermite
// curve between the two samples bows away from their chord by more than the chord tolerance; a forced split
// lands at the middle of the box's u range. Each split parameter, clamped into the box, is one more section.
std::int32_t RefineBlendSections(BlendRefinement& work, const SpineSample& a, const SpineSample& b, int depth,
                                 bool forced) {
    if (depth >= kBlendRefinementDepth || work.splits.size() >= kBlendSectionCap)
        return 0;
    bool split = forced;
    if (!split) {
        const double cosine = std::clamp(a.tangent.Dot(b.tangent), -1.0, 1.0);
        split = std::acos(cosine) * 180.0 / kPi > work.angleDegrees;
    }
    if (!split) {
        // The Hermite midpoint with end tangents scaled by the chord length lies (T0 - T1) |P1 - P0| / 8 off the
        // chord's midpoint.
        const double length = std::sqrt((b.point - a.point).SquaredLength());
        split = length * std::sqrt((a.tangent - b.tangent).SquaredLength()) / 8.0 > work.chord;
    }
    if (!split)
        return 0;
    const double middle = forced ? 0.5 * (work.box.uMin + work.box.uMax) : 0.5 * (a.parameter + b.parameter);
    const double t = std::clamp(middle, work.box.uMin, work.box.uMax);
    // A split clamped onto an end of the interval makes no progress.
    if (!(t > a.parameter && t < b.parameter))
        return 0;
    SpineSample m;
    if (const std::int32_t status = EvaluateSpineSample(work.spine, t, m))
        return status;
    work.splits.push_back(t);
    if (const std::int32_t status = RefineBlendSections(work, a, m, depth + 1, false))
        return status;
    return RefineBlendSections(work, m, b, depth + 1, false);
}

// The sections at the chart points in the box's u range and at the splits between consecutive chart points whose
// interval meets the box; the u count is the number of sections and the v count a section's point count.
std::int32_t BuildBlendInteriorLinesAdaptive(const KvgBlendXt& blend, const KvgIntersectionCurve& spine,
                                             const KvgBox2d& box, double angleDegrees, double chord,
                                             KvSolidFaceTessData& record) {
    KvgBox2d domain;
    if (blend.GetDomain(domain) != 0)
        return -1;
    const std::uint32_t points = BlendSectionPoints(angleDegrees);
    if (points == 0)
        return -1;
    std::vector<double> at;
    for (const KvgChartPoint& chart : spine.chartPoints)
        if (chart.parameter >= box.uMin && chart.parameter <= box.uMax)
            at.push_back(chart.parameter);
    std::vector<std::uint32_t> intervals;
    const std::uint32_t charts = spine.chartPoints.GetCount();
    for (std::uint32_t k = 0; k + 1 < charts; ++k) {
        const double t0 = spine.chartPoints[int(k)].parameter, t1 = spine.chartPoints[int(k + 1)].parameter;
        if (t1 > t0 && t0 <= box.uMax && t1 >= box.uMin)
            intervals.push_back(k);
    }
    BlendRefinement work{spine, box, angleDegrees, chord, at};
    for (std::uint32_t k : intervals) {
        SpineSample a, b;
        if (const std::int32_t status = ChartSpineSample(spine, spine.chartPoints[int(k)], a))
            return status;
        if (const std::int32_t status = ChartSpineSample(spine, spine.chartPoints[int(k + 1)], b))
            return status;
        if (const std::int32_t status = RefineBlendSections(work, a, b, 0, intervals.size() == 1))
            return status;
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    for (double u : at)
        if (const std::int32_t status = AddBlendSection(blend, domain, u, points, record))
            return status;
    record.uSampleCount = SaturatedCount(at.size());
    record.vSampleCount = SaturatedCount(points);
    return 0;
}

struct Counters {
    std::uint64_t runningU = 0, runningV = 0;
    std::uint64_t accumulatedU = 0, accumulatedV = 0;
};

// Lines at the parameters of the direction whose probes gave more samples.
std::int32_t BuildProbedInteriorLines(const KvgSurface& surface, const KvgBox2d& box,
                                      const KvGraphicParameters& parameters, KvSolidFaceTessData& record,
                                      Counters& counters) {
    std::uint32_t uCount = 0, vCount = 0;
    KvgArrayOfDouble uParameters, vParameters;
    if (const std::int32_t status =
            ComputeGridParameters(surface, box, parameters, uCount, vCount, uParameters, vParameters))
        return status;
    counters.runningU += uCount;
    counters.runningV += vCount;
    const bool constantU = vCount < uCount;
    const KvgArrayOfDouble& at = constantU ? uParameters : vParameters;
    const std::uint32_t n = at.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const double first = at[0], last = at[int(n) - 1];
        const double f = last != first ? (at[int(i)] - first) / (last - first) : 0.0;
        KvUVPair start, end;
        if (constantU) {
            const double u = (1.0 - f) * box.uMin + f * box.uMax;
            start = {float(u), float(box.vMin)};
            end = {float(u), float(box.vMax)};
        } else {
            const double v = (1.0 - f) * box.vMin + f * box.vMax;
            start = {float(box.uMin), float(v)};
            end = {float(box.uMax), float(v)};
        }
        KvArrayOfStripes line;
        if (const std::int32_t status = AddInteriorLine(record, surface, start, end, parameters, line, true))
            return status;
        if (line.GetCount() == 0)
            continue;
        record.GetInteriorLineList().Append(line);
        std::uint64_t& other = constantU ? counters.runningV : counters.runningU;
        other = std::max<std::uint64_t>(other, line.GetStripe(0)->GetPointCount());
    }
    counters.accumulatedU += counters.runningU;
    counters.accumulatedV += counters.runningV;
    return 0;
}

} // namespace

std::uint32_t ComputeAnalyticDivisions(double extent, double period, double step, double* ratio) {
    if (std::isnan(extent) || std::isnan(period) || std::isnan(step)) {
        if (ratio)
            *ratio = 0.0;
        return 0;
    }
    const double wanted = step > 0.0 && period > 0.0 ? (2.0 * extent * kPi / period) / step : HUGE_VAL;
    if (ratio)
        *ratio = wanted;
    std::uint32_t n = 4;
    while (double(n) < wanted && n < kDivisionCap)
        n *= 2;
    return std::min(n, kDivisionCap);
}

void ApplyAccumulatedStepCounts(KvSolidFaceTessData& record, std::uint64_t uAccumulated, std::uint64_t vAccumulated) {
    if (record.uSampleCount == 0 && uAccumulated >= 2)
        record.uSampleCount = SaturatedCount(uAccumulated - 2);
    if (record.vSampleCount == 0 && vAccumulated >= 2)
        record.vSampleCount = SaturatedCount(vAccumulated - 2);
}

std::int32_t ComputeStripeBoxes(KvSolidFaceTessData& record, const KvgSurface& surface, KvgArrayOfBox2d& boxes) {
    boxes.Reset();
    KvgArrayOfArrayOfStripes& lists = record.GetStripeArrayList();
    auto addList = [](const KvArrayOfStripes& list, KvgBox2d& box) {
        for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
            const KvStripe* stripe = list.GetStripe(int(s));
            if (!stripe)
                continue;
            const KvgArrayOfUVPair& uv = stripe->GetUV();
            for (std::uint32_t i = 0; i + 1 < uv.GetCount(); ++i)
                box.AddPoint(KvgVector2d{uv[int(i)].u, uv[int(i)].v}, true);
        }
    };
    if (record.IsKindOf(kPeriodicClosedRecordId)) {
        KvgArrayOfUInt outer;
        KvgBox2d domain;
        if (record.GetOuterLoops(outer) != 0 || surface.GetDomain(domain) != 0)
            return 0;
        for (std::uint32_t k : outer) {
            if (k >= lists.GetCount())
                continue;
            KvgBox2d box;
            addList(lists[int(k)], box);
            if (box.IsEmpty())
                continue;
            // An edge beyond the domain by more than the parameter tolerance is moved onto it.
            if (box.uMin < domain.uMin - 1e-6)
                box.uMin = domain.uMin;
            if (box.uMax > domain.uMax + 1e-6)
                box.uMax = domain.uMax;
            if (box.vMin < domain.vMin - 1e-6)
                box.vMin = domain.vMin;
            if (box.vMax > domain.vMax + 1e-6)
                box.vMax = domain.vMax;
            boxes.Append(box);
        }
        return 0;
    }
    KvgBox2d box;
    for (const KvArrayOfStripes& list : lists)
        addList(list, box);
    if (!box.IsEmpty())
        boxes.Append(box);
    return 0;
}

std::int32_t BuildStripeFromSegment(const KvgSurface& surface, const KvgBox2d* box, const KvUVPair& start,
                                    const KvUVPair& end, const KvGraphicParameters& parameters, KvPoolOfPoints& pool,
                                    KvStripe& stripe, bool interiorOnly) {
    KvgArrayOfTessSample samples;
    if (const std::uint32_t status = SampleSurfaceSegment(&surface, box, start, end, parameters, samples))
        return std::int32_t(status);
    const std::uint32_t n = samples.GetCount();
    const std::uint32_t skip = interiorOnly && n >= 3 ? 1 : 0;
    stripe.ReservePoints(n - 2 * skip);
    for (std::uint32_t i = skip; i + skip < n; ++i) {
        KvStripe::AddSample(samples[int(i)], stripe, pool);
        ExtendTessellationBoundingBox(samples[int(i)].point);
    }
    return 0;
}

std::int32_t AddInteriorLine(KvSolidFaceTessData& record, const KvgSurface& surface, const KvUVPair& start,
                             const KvUVPair& end, const KvGraphicParameters& parameters, KvArrayOfStripes& stripes,
                             bool interiorOnly) {
    KvPoolOfPoints* pool = record.GetPoolOfPoints();
    if (!pool)
        return -1;
    const bool ordered = std::fabs(double(start.u) - end.u) < kTiny ? start.v <= end.v : start.u < end.u;
    KvHandleT<KvStripe> stripe(new KvStripe);
    const std::int32_t status = BuildStripeFromSegment(surface, nullptr, ordered ? start : end, ordered ? end : start,
                                                       parameters, *pool, *stripe, interiorOnly);
    if (stripe->GetPointCount() > 0)
        stripes.Append(stripe.Get());
    return status;
}

std::int32_t ProbeSegmentParameters(const KvgSurface& surface, const KvgBox2d& box, const KvUVPair& start,
                                    const KvUVPair& end, const KvGraphicParameters& parameters,
                                    std::uint32_t& bestCount, KvgArrayOfDouble& bestParameters,
                                    std::uint32_t& sampleCount, double* lengthPerParameter) {
    KvgArrayOfTessSample samples;
    sampleCount = 0;
    if (const std::uint32_t status = SampleSurfaceSegment(&surface, &box, start, end, parameters, samples))
        return std::int32_t(status);
    sampleCount = samples.GetCount();
    if (sampleCount > bestCount) {
        bestCount = sampleCount;
        bestParameters.Reset();
        for (const KvTessSample& s : samples)
            bestParameters.Append(s.parameter);
    }
    if (lengthPerParameter) {
        double length = 0.0;
        for (std::uint32_t i = 1; i < sampleCount; ++i)
            length += std::sqrt((samples[int(i)].point - samples[int(i) - 1].point).SquaredLength());
        const double span = std::max(std::fabs(double(end.u) - start.u), std::fabs(double(end.v) - start.v));
        *lengthPerParameter = span > 0.0 ? length / span : 0.0;
    }
    return 0;
}

std::int32_t ComputeGridParameters(const KvgSurface& surface, const KvgBox2d& box,
                                   const KvGraphicParameters& parameters, std::uint32_t& uCount, std::uint32_t& vCount,
                                   KvgArrayOfDouble& uParameters, KvgArrayOfDouble& vParameters) {
    uCount = vCount = 0;
    uParameters.Reset();
    vParameters.Reset();
    if (std::hypot(box.uMax - box.uMin, box.vMax - box.vMin) < kTiny)
        return 0;
    static const double kFractions[3] = {0.05, 0.5, 0.95};
    for (double f : kFractions) {
        const float v = float(box.vMin + f * (box.vMax - box.vMin));
        std::uint32_t samples = 0;
        if (const std::int32_t status =
                ProbeSegmentParameters(surface, box, KvUVPair{float(box.uMin), v}, KvUVPair{float(box.uMax), v},
                                       parameters, uCount, uParameters, samples, nullptr))
            return status;
    }
    for (double f : kFractions) {
        const float u = float(box.uMin + f * (box.uMax - box.uMin));
        std::uint32_t samples = 0;
        if (const std::int32_t status =
                ProbeSegmentParameters(surface, box, KvUVPair{u, float(box.vMin)}, KvUVPair{u, float(box.vMax)},
                                       parameters, vCount, vParameters, samples, nullptr))
            return status;
    }
    return 0;
}

std::int32_t BuildInteriorLines(const KvgSurface& surface, const KvGraphicParameters& parameters,
                                KvSolidFaceTessData& record) {
    const std::uint32_t id = surface.GetClassId();
    if (id == KvgPlane::kClassId)
        return 0;
    const bool swapped = surface.IsUVSwapped();
    if (id == KvgCone::kClassId || (id == KvgCylinder::kClassId && record.GetStripeArrayList().GetCount() < 101)) {
        record.uSampleCount = swapped ? 1 : 1000;
        record.vSampleCount = swapped ? 1000 : 1;
        return 0;
    }
    if (id == KvgCylinder::kClassId) {
        record.uSampleCount = swapped ? 1 : 65535;
        record.vSampleCount = swapped ? 65535 : 1;
    }
    KvgArrayOfBox2d boxes;
    if (const std::int32_t status = ComputeStripeBoxes(record, surface, boxes))
        return status;
    const double angle = parameters.angleDegrees * kPi / 180.0;
    const double chord = parameters.chordTolerance;
    Counters counters;
    for (const KvgBox2d& box : boxes) {
        std::int32_t status = 0;
        // A rolling-ball blend along an intersection curve gets one section per chart point of its spine, and
        // with the adaptive flag more sections where the spine turns between them.
        const KvgGeometry* spine =
            id == KvgBlendXt::kClassId ? static_cast<const KvgBlendXt&>(surface).spine.object.Get() : nullptr;
        if (id == KvgBlendXt::kClassId)
            KV_STRONG_ASSERT(spine);
        if (spine && spine->GetClassId() == KvgIntersectionCurve::kClassId) {
            const auto& blend = static_cast<const KvgBlendXt&>(surface);
            const auto& curve = static_cast<const KvgIntersectionCurve&>(*spine);
            status = parameters.modeBits & kKvTessAdaptiveBlendLines
                         ? BuildBlendInteriorLinesAdaptive(blend, curve, box, parameters.angleDegrees, chord, record)
                         : BuildBlendInteriorLines(blend, curve, box, parameters.angleDegrees, record);
        } else if (id == KvgCylinder::kClassId) {
            status = BuildCylinderInteriorLines(static_cast<const KvgCylinder&>(surface), box, angle, chord, record);
            if (status == 0 && record.uSampleCount + record.vSampleCount == 1001)
                return 0;
        } else if (id == KvgTorus::kClassId) {
            status = BuildTorusInteriorLines(static_cast<const KvgTorus&>(surface), box, angle, chord, record);
        } else if (id == KvgSphere::kClassId) {
            status = BuildSphereInteriorLines(static_cast<const KvgSphere&>(surface), box, angle, chord, record);
        } else {
            status = BuildProbedInteriorLines(surface, box, parameters, record, counters);
        }
        if (status != 0)
            return status;
    }
    ApplyAccumulatedStepCounts(record, counters.accumulatedU, counters.accumulatedV);
    return 0;
}
