// The query and projection operations of the B-spline curve: range, periodicity, degeneracy, control-polygon boxes,
// conversion and point projection through the curve's projection tree.
#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"
#include "KvKernel/base/KvHandle.h"

#include <Bnd_Box.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Plays two parts: parameters closer than this count as equal in RestrictPolygon, and it is the
// tolerance handed to the single-point evaluation.
constexpr double kPointRange = 1e-12;

// The control polygon over [a, b]: the poles of the library curve, of a segmented copy, or the single point
// evaluated at a (the curve continued past its ends).
struct RestrictedPolygon {
    // Tells which member is valid: when true, point holds the result and poles was not filled, so
    // test it before reading poles.
    bool isPoint = false;
    KvgVector3d point;
    TColgp_Array1OfPnt poles;
};

// The curve must hold a library curve, which is dereferenced at once; the box methods check
// m_curve first. On a domain of [0, 1], the interval [0.2, 0.5] gives the poles of a segmented
// copy, [0, 1] the poles as stored, and [2, 3] the point at 1.
KvStatus RestrictPolygon(const KvgBSplineCurve& curve, const KvgInterval* interval, RestrictedPolygon& out) {
    const Geom_BSplineCurve& library = *curve.GetLibraryCurve();
    KvgInterval range;
    if (interval)
        range = *interval;
    else if (const KvStatus status = curve.GetRange(range); status != kKvOk)
        return status;
    const double a = range.min;
    const double b = range.max;
    auto pointAt = [&](double t) {
        out.isPoint = true;
        // An evaluation failure is not reported: the box is the point as evaluated.
        (void)curve.Evaluate(t, kPointRange, true, out.point);
        return kKvOk;
    };
    // Tested before clamping, so a collapsed interval outside the domain is evaluated at its own
    // parameter: at 1.5 on [0, 1], not at 1.
    if (std::fabs(a - b) < kPointRange)
        return pointAt(a);
    const double first = library.FirstParameter();
    const double last = library.LastParameter();
    if (std::fabs(first - a) > kPointRange || std::fabs(last - b) > kPointRange) {
        const double a1 = std::clamp(a, first, last);
        const double b1 = std::clamp(b, first, last);
        if (std::fabs(a1 - b1) < kPointRange)
            return pointAt(a1);
        // Segment rewrites knots and poles in place, so it must run on a copy to leave this curve
        // unchanged.
        const Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(library.Copy());
        copy->Segment(a1, b1);
        // Array assignment copies elements into storage of equal length, so the
        // default-constructed array has to be sized first.
        out.poles.Resize(1, copy->NbPoles(), false);
        out.poles = copy->Poles();
        return kKvOk;
    }
    out.poles.Resize(1, library.NbPoles(), false);
    out.poles = library.Poles();
    return kKvOk;
}

KvgVector3d ToKernel(const gp_Pnt& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

} // namespace

KvStatus KvgBSplineCurve::GetRange(KvgInterval& range) const {
    if (!m_curve)
        return KvgCurve::GetRange(range);
    return CallGuarded([&]() -> KvStatus {
        range = KvgInterval(m_curve->FirstParameter(), m_curve->LastParameter());
        return kKvOk;
    });
}

// A periodic parameterisation settles the answer whatever the tolerance. Otherwise smooth closure
// is tested, but only for a tolerance above 1e-12; null or a smaller value gives false.
bool KvgBSplineCurve::IsPeriodic(const double* tolerance) const {
    if (m_param && m_param->IsKindOf(KvgPeriodicParam1d::kClassId))
        return true;
    if (!tolerance || *tolerance <= 1e-12)
        return false;
    return IsSmoothlyClosed(tolerance);
}

// True when all poles lie within 1e-12 of their unweighted mean; the 1e-24 below is that distance
// squared. Poles that cannot be read give false rather than an error.
bool KvgBSplineCurve::IsDegenerate() const {
    KvgArrayOfVector3d poles;
    if (GetPoles(poles) != kKvOk)
        return false;
    const std::uint32_t n = poles.GetCount();
    // Also keeps an empty list from reaching the division by n.
    if (n <= 1)
        return true;
    KvgVector3d centre;
    for (const KvgVector3d& p : poles)
        centre = centre + p;
    centre = (1.0 / n) * centre;
    for (const KvgVector3d& p : poles)
        if ((p - centre).SquaredLength() > 1e-24)
            return false;
    return true;
}

// Boxes the control polygon, not the curve itself. With positive weights the curve stays in the
// convex hull of its poles, so the box encloses it but can be loose: poles (0,0,0), (1,2,0),
// (2,0,0) of a quadratic Bezier give a box up to y = 2, while the curve peaks at y = 1.
KvStatus KvgBSplineCurve::GetBoundingBox(const KvgInterval* interval, KvBoundingBox& box) const {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        RestrictedPolygon polygon;
        const KvStatus status = RestrictPolygon(*this, interval, polygon);
        if (status != kKvOk)
            return status;
        if (polygon.isPoint) {
            box.min = box.max = polygon.point;
            return kKvOk;
        }
        Bnd_Box library;
        for (int i = polygon.poles.Lower(); i <= polygon.poles.Upper(); ++i)
            library.Add(polygon.poles(i));
        double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 0.0, y1 = 0.0, z1 = 0.0;
        library.Get(x0, y0, z0, x1, y1, z1);
        box.min = KvgVector3d{x0, y0, z0};
        box.max = KvgVector3d{x1, y1, z1};
        return kKvOk;
    });
}

KvStatus KvgBSplineCurve::GetOrientedBox(const KvgInterval* interval, KvgOrientedBox& box) const {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        RestrictedPolygon polygon;
        KvStatus status = RestrictPolygon(*this, interval, polygon);
        if (status != kKvOk)
            return status;
        // Unit axes cannot fail.
        (void)box.SetAxes(KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
        // Emptied so that the extents come from the points added below and not from what the
        // caller's box held before.
        for (KvgInterval& along : box.intervals)
            along.SetEmpty();
        if (polygon.isPoint)
            return box.AddPoint(polygon.point);
        const int lower = polygon.poles.Lower();
        const int n = polygon.poles.Length();
        const KvgVector3d a = ToKernel(polygon.poles(lower));
        // The middle pole, rounded down: the third of five, the second of four.
        const KvgVector3d m = ToKernel(polygon.poles(lower + (n + 1) / 2 - 1));
        const KvgVector3d b = ToKernel(polygon.poles(lower + n - 1));
        KvgVector3d x = b - a;
        KvgVector3d y = b - m;
        // If the chord is no longer than 1e-6, as on a closed curve, or no frame can be built from
        // the two vectors, the unit axes set above stay in force.
        if (x.SquaredLength() > 1e-12 && MakeOrthonormalFrame(x, y) == kKvOk) {
            status = box.SetAxes(x, y, x.Cross(y));
            if (status != kKvOk)
                return status;
        }
        for (int i = polygon.poles.Lower(); i <= polygon.poles.Upper(); ++i)
            (void)box.AddPoint(ToKernel(polygon.poles(i))); // adding a point cannot fail
        return kKvOk;
    });
}

// Works on a clone, so this curve is not modified. The range is restricted before the Bezier test
// because that test must see the final knots. Clearing out first means that a failure leaves the
// caller with null.
KvStatus KvgBSplineCurve::ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options, void**,
                                           KvgCurve** out, double* deviation) const {
    if (out)
        *out = nullptr;
    if (deviation)
        *deviation = 0.0;
    if (!out)
        return kKvNullPointer;
    KvgCurve* cloned = nullptr;
    KvStatus status = Clone(&cloned);
    if (status != kKvOk)
        return status;
    KvHandleT<KvgCurve> copy(cloned);
    if (interval) {
        status = copy->RestrictRange(*interval);
        if (status != kKvOk)
            return status;
    }
    if (options.bezierSegments && !IsPiecewiseBezier(static_cast<const KvgBSplineCurve&>(*copy))) {
        if (options.failInsteadOfApproximating)
            return kKvSevere;
        // The sampler gets half the tolerance, and that same half is reported as the deviation:
        // 0.005 for a tolerance of 0.01. It is the requested bound, not a measured error; without
        // sampling the deviation stays 0.
        const double half = options.tolerance * 0.5;
        KvgCurve* sampled = nullptr;
        status = copy->SampleAdaptively(nullptr, half, &sampled);
        if (status != kKvOk)
            return status;
        copy = sampled;
        if (deviation)
            *deviation = half;
    }
    *out = DetachForCaller(copy);
    return kKvOk;
}

// Without extendEnds the tree searches the given range and its answer is only sorted. With
// extendEnds the tree searches the whole curve without using range, and each end may add one
// candidate from the curve continued past it.
KvStatus KvgBSplineCurve::ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool nearestOnly,
                                          const double* targetDistance, double tolerance, bool extendEnds,
                                          KvgArrayOfCurveProjection& list, const double* targetTolerance) const {
    list.Reset();
    KvgProjectPointOnBCurve* tree = nullptr;
    KvStatus status = GetProjectionTree(tree);
    if (status != kKvOk)
        return status;
    // The tree stays alive through this projection even if the cache lets it go.
    const KvHandleT<KvgProjectPointOnBCurve> held(tree);
    if (!extendEnds) {
        status = nearestOnly
                     ? tree->FindNearestPoints(point, tolerance, range, targetDistance, targetTolerance, list, nullptr)
                     : tree->FindLocalFootPoints(point, tolerance, range, targetDistance, targetTolerance, list);
        if (status != kKvOk)
            return status;
        SortCurveProjections(list);
        return kKvOk;
    }
    // A target distance of exactly 0 asks for points on the curve, so the nearest search is
    // enough. Other nearest queries first collect local foot points, because a candidate past an
    // end may turn out closer; the trimming below then decides.
    const bool onCurve = nearestOnly && targetDistance && *targetDistance == 0.0;
    status = onCurve
                 ? tree->FindNearestPoints(point, tolerance, nullptr, targetDistance, targetTolerance, list, nullptr)
                 : tree->FindLocalFootPoints(point, tolerance, nullptr, targetDistance, targetTolerance, list);
    if (status != kKvOk)
        return status;
    KvgInterval whole;
    status = GetRange(whole);
    if (status != kKvOk)
        return status;
    for (int e = 0; e < 2; ++e) {
        const double t = e == 0 ? whole.min : whole.max;
        KvgVector3d cd[2];
        status = EvaluateDerivatives(t, 1, tolerance, true, cd, true, 0);
        if (status != kKvOk)
            return status;
        const double squared = cd[1].SquaredLength();
        // Foot of the point on the tangent line at the end, as a parameter. With t = 1, cd[0] =
        // (1,0,0), cd[1] = (2,0,0) and the point (2,1,0), s = 1 + 2/4 = 1.5. A vanishing
        // derivative leaves s = t, which the next test drops.
        const double s = squared > 1e-12 ? t + (point - cd[0]).Dot(cd[1]) / squared : t;
        // Keeps only feet strictly beyond this end, since the tree has already searched the
        // domain. The negated comparisons also drop a NaN.
        if (e == 0 ? !(s < t) : !(s > t))
            continue;
        KvgCurveProjection record;
        status = Evaluate(s, tolerance, true, record.point);
        if (status != kKvOk)
            return status;
        record.distance = (record.point - point).Length();
        if (onCurve && tolerance <= record.distance)
            continue;
        record.parameter = s;
        list.Append(record);
    }
    // Keeps ties within the tolerance: distances 1.0, 1.0005 and 3.0 with tolerance 0.001 leave
    // the first two.
    if (nearestOnly && !onCurve) {
        double smallest = DBL_MAX;
        for (const KvgCurveProjection& record : list)
            smallest = std::min(smallest, record.distance);
        // Runs backwards because a removal shifts the later entries down.
        for (std::uint32_t i = list.GetCount(); i-- > 0;)
            if (std::fabs(list[static_cast<int>(i)].distance - smallest) > tolerance)
                list.RemoveAt(static_cast<int>(i));
    }
    SortCurveProjections(list);
    return kKvOk;
}

// Needs multiplicity degree + 1 at both ends and exactly degree at each inner knot: for a cubic
// 4,3,3,4 passes, while 4,1,4 fails. Fewer than two knots count as true, unreadable multiplicities
// as false.
bool IsPiecewiseBezier(const KvgBSplineCurve& curve) {
    KvgArrayOfUInt mults;
    if (curve.GetMultiplicities(mults) != kKvOk)
        return false;
    const std::uint32_t n = mults.GetCount();
    if (n < 2)
        return true;
    const unsigned int degree = curve.GetDegree();
    if (mults[0] != degree + 1 || mults[static_cast<int>(n - 1)] != degree + 1)
        return false;
    for (std::uint32_t i = 1; i + 1 < n; ++i)
        if (mults[static_cast<int>(i)] != degree)
            return false;
    return true;
}
