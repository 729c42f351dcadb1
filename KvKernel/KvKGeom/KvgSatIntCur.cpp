/*
 * Keeps the supports, 2D curves and space curve shared by curves on surfaces, and answers
 * inversion, box and B-spline requests through the space curve. Derived classes supply the exact
 * evaluation, which BuildSpaceCurve calls at each stored parameter to fit a cubic. Inversion
 * builds a missing space curve itself, while the box and the conversion fail without one. The
 * mapping set in the constructor separates the curve's outer parameters from the own ones that the
 * space curve uses.
 */
#include "KvKernel/KvKGeom/KvgSatIntCur.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <algorithm>
#include <vector>

namespace {
KvgGeometryHandle Share(KvgGeometry* object) {
    KvgGeometryHandle handle;
    handle.object = KvHandleT<KvgGeometry>(object);
    return handle;
}
} // namespace

KvgSatIntCur::KvgSatIntCur() = default;

KvgSatIntCur::KvgSatIntCur(KvgSurface* firstSupport, KvgSurface* secondSupport, KvgCurve* spaceCurve, KvgCurve* first2d,
                           KvgCurve* second2d, double tolerance, std::uint32_t kind, const KvgArrayOfDouble* parameters)
    : m_firstSupport(Share(firstSupport)), m_secondSupport(Share(secondSupport)), m_first2d(Share(first2d)),
      m_second2d(Share(second2d)), m_spaceCurve(Share(spaceCurve)), m_tolerance(tolerance), m_kind(kind) {
    if (parameters)
        m_parameters = *parameters;
    KvgInterval interval;
    if (spaceCurve) {
        // Without a range there is nothing to map over, and a constructor has no status to return,
        // so the curve is left without a mapping.
        if (spaceCurve->GetRange(interval) != kKvOk)
            return;
    } else if (m_parameters.GetCount() > 0) {
        // The parameters ascend, so the first and last bound them all: 0, 0.5, 2 and 3 give the
        // interval 0 to 3.
        interval = KvgInterval(m_parameters[0], m_parameters[int(m_parameters.GetCount() - 1)]);
    } else {
        return;
    }
    if (kind == kPeriodicKind)
        m_param = new KvgPeriodicParam1d(interval, interval.min, std::max(0.0, interval.max - interval.min));
    else
        m_param = new KvgParam1d(interval, 1.0, 0.0);
}

KvgSatIntCur::KvgSatIntCur(const KvgSatIntCur& other) = default;

KvgSatIntCur::~KvgSatIntCur() = default;

std::uint32_t KvgSatIntCur::GetClassId() const {
    return kClassId;
}

bool KvgSatIntCur::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

KvStatus KvgSatIntCur::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                         KvgArrayOfDouble& own, const double* knownDistance,
                                         const double* secondTolerance) const {
    // The first call may change the object despite const, because the space curve is built on
    // demand and kept.
    if (!GetSpaceCurve() && const_cast<KvgSatIntCur*>(this)->BuildSpaceCurve() != kKvOk)
        return kKvSevere;
    const KvgCurve* space = GetSpaceCurve();
    // The build also reports success when there are fewer than two parameters and nothing was
    // made, so the pointer is checked again.
    if (!space)
        return kKvSevere;
    KvgVector3d model = local;
    if (HasTransform())
        GetTransform().TransformPoint(local, model);
    // The space curve may lie as far as m_tolerance from the exact curve, so searching it with a
    // tighter tolerance could miss valid candidates.
    const double wide = std::max(tolerance, m_tolerance);
    KvgInterval spaceRange;
    KvStatus status = space->GetRange(spaceRange);
    if (status != kKvOk)
        return status;
    // The space curve lies in the local frame: it is projected on with the local point.
    KvgArrayOfCurveProjection candidates;
    status = space->ProjectPointAll(&spaceRange, local, clamp, knownDistance, wide, noRangeCheck, candidates,
                                    secondTolerance);
    // An empty result is tried once more with clamping on, whatever the caller asked for.
    if (status == kKvOk && candidates.GetCount() == 0)
        status = space->ProjectPointAll(&spaceRange, local, true, knownDistance, wide, noRangeCheck, candidates,
                                        secondTolerance);
    if (status != kKvOk)
        return status;
    KvgInterval range;
    status = GetRange(range);
    if (status != kKvOk)
        return status;
    for (std::uint32_t i = 0; i < candidates.GetCount(); ++i) {
        // Each candidate is refined on the exact curve; one that does not refine is dropped.
        const double start = UnmapParameter(candidates[int(i)].parameter);
        bool found = false;
        KvgCurveProjection refined;
        status = ProjectPoint(&range, model, start, clamp ? 0 : 1, tolerance, noRangeCheck, found, refined, false);
        if (status == kKvOk && found)
            own.Append(MapParameter(refined.parameter));
    }
    // Results are appended to what the array already held, and finding none is still a success, so
    // callers must look at the count.
    return kKvOk;
}

KvStatus KvgSatIntCur::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    const KvgCurve* space = GetSpaceCurve();
    if (!space)
        return kKvSevere;
    return space->GetOrientedBox(&own, box);
}

KvStatus KvgSatIntCur::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options,
                                             double& deviation, KvgCurve** out) const {
    *out = nullptr;
    const KvgCurve* space = GetSpaceCurve();
    if (!space)
        return kKvSevere;
    // With an options tolerance of 0.01, a curve tolerance of 0.02 still passes and 0.03 is
    // refused.
    if (m_tolerance / 2.0 > options.tolerance)
        return kKvUndefinedFct;
    KvgCurve* made = nullptr;
    // The restriction below works on a clone, so the space curve held here keeps its full range.
    KvStatus status = space->Clone(&made);
    if (status != kKvOk)
        return status;
    KvHandleT<KvgCurve> clone(made);
    KvgInterval range;
    status = clone->GetRange(range);
    if (status != kKvOk)
        return status;
    // Only an interval inside the range and smaller than it cuts the clone; one equal to the
    // range, or reaching outside it, leaves the clone whole.
    if (range.Contains(own, false) && !own.Contains(range, false)) {
        status = clone->RestrictRange(own);
        if (status != kKvOk)
            return status;
    }
    // The caller's deviation is only ever raised: 0.001 with a curve tolerance of 0.01 becomes
    // 0.01.
    deviation = std::max(deviation, m_tolerance);
    *out = DetachForCaller(clone);
    return kKvOk;
}

KvStatus KvgSatIntCur::BuildSpaceCurve() {
    const int n = int(m_parameters.GetCount());
    // Two parameters at least: the last point's chord is taken to the point before it.
    if (GetSpaceCurve() || n < 2)
        return kKvOk;
    const double working = m_tolerance / 10.0 < 1e-8 ? m_tolerance : 1e-8;
    std::vector<KvgVector3d> points(static_cast<std::size_t>(n));
    std::vector<KvgVector3d> tangents(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        KvgVector3d d[2];
        // The derived class evaluates here, so its support and 2D curve must be in place before
        // the build.
        const KvStatus status = EvaluateLocalDerivatives(m_parameters[i], 1, false, working / 10.0, false, d);
        if (status != kKvOk)
            return status;
        points[std::size_t(i)] = d[0];
        tangents[std::size_t(i)] = d[1];
    }
    KvgArrayOfVector3d poles;
    for (int i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        // Each point uses the chord to the next point; the last has none and uses the chord before
        // it.
        const double chord = i < n - 1 ? (points[k] - points[k + 1]).Length() : (points[k - 1] - points[k]).Length();
        KvgVector3d t = tangents[k];
        // The tangent keeps its direction and takes the chord's length, so the inner poles sit a
        // third of a chord from the point, in line with it on both sides. A tangent shorter than
        // 1e-12 has no usable direction and stays as it is.
        if (t.SquaredLength() >= 1e-24 && t.Normalize())
            t = chord * t;
        if (i > 0)
            poles.Append(points[k] - (1.0 / 3.0) * t);
        poles.Append(points[k]);
        if (i < n - 1)
            poles.Append(points[k] + (1.0 / 3.0) * t);
    }
    // Three points give 2 + 3 + 2 = 7 poles and multiplicities 4, 3, 4. Their sum of 11 is the
    // pole count plus degree plus one, as a B-spline requires.
    KvgArrayOfUInt mults;
    for (int i = 0; i < n; ++i)
        mults.Append(i == 0 || i == n - 1 ? 4u : 3u);
    const bool periodic = false;
    KvgBSplineCurve* made = nullptr;
    const KvStatus status = CreateBSplineCurve(poles, nullptr, m_parameters, mults, 3, 3, &periodic, &made);
    if (status != kKvOk) {
        // No handle owns the result yet, so anything left by a failed creation is freed here.
        delete made;
        return status;
    }
    SetSpaceCurve(made);
    return kKvOk;
}

KvgCurve* KvgSatIntCur::GetSpaceCurve() const {
    // The handle stores the geometry base type; the cast holds because the constructor and the
    // setter accept only curves. The same rule covers the accessors below.
    return static_cast<KvgCurve*>(m_spaceCurve.object.Get());
}

KvgSurface* KvgSatIntCur::GetFirstSurface() const {
    return static_cast<KvgSurface*>(m_firstSupport.object.Get());
}

KvgSurface* KvgSatIntCur::GetSecondSurface() const {
    return static_cast<KvgSurface*>(m_secondSupport.object.Get());
}

KvgCurve* KvgSatIntCur::GetFirst2dCurve() const {
    return static_cast<KvgCurve*>(m_first2d.object.Get());
}

KvgCurve* KvgSatIntCur::GetSecond2dCurve() const {
    return static_cast<KvgCurve*>(m_second2d.object.Get());
}

void KvgSatIntCur::SetFirstSurface(KvgSurface* surface) {
    m_firstSupport = Share(surface);
}

void KvgSatIntCur::SetSecondSurface(KvgSurface* surface) {
    m_secondSupport = Share(surface);
}

void KvgSatIntCur::SetFirst2dCurve(KvgCurve* curve) {
    m_first2d = Share(curve);
}

void KvgSatIntCur::SetSecond2dCurve(KvgCurve* curve) {
    m_second2d = Share(curve);
}

void KvgSatIntCur::SetSpaceCurve(KvgCurve* curve) {
    // Null is allowed and empties the slot, which lets BuildSpaceCurve run again.
    m_spaceCurve = Share(curve);
}
