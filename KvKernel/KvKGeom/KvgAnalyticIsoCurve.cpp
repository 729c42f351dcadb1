/*
 * Presents one parameter line of a surface as a curve: a curve parameter is turned into a (u, v)
 * pair, and the surface is asked for its local point or derivatives there. The surface handle, the
 * fixed value, the side flag and the tolerance are set at construction and stay as they are.
 * Evaluation and range go straight to the surface, while the two projection calls first make sure
 * a sampled approximation exists and then forward to it. That approximation is filled inside const
 * methods, which is why it is mutable.
 */
#include "KvKernel/KvKGeom/KvgAnalyticIsoCurve.h"

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvgExceptions.h"

#include <new>

KvgAnalyticIsoCurve::KvgAnalyticIsoCurve(const KvgGeometryHandle& surface, bool alongV, double fixedValue,
                                         double tolerance)
    : m_surface(surface), m_fixedValue(fixedValue), m_alongV(alongV), m_tolerance(tolerance) {}

// m_approximation is absent from this list and so starts empty; a clone samples again on its own
// first projection.
KvgAnalyticIsoCurve::KvgAnalyticIsoCurve(const KvgAnalyticIsoCurve& other)
    : KvgCurve(other), m_surface(other.m_surface), m_fixedValue(other.m_fixedValue), m_alongV(other.m_alongV),
      m_tolerance(other.m_tolerance) {}

KvgAnalyticIsoCurve::~KvgAnalyticIsoCurve() = default;

std::uint32_t KvgAnalyticIsoCurve::GetClassId() const {
    return kClassId;
}

bool KvgAnalyticIsoCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

KvStatus KvgAnalyticIsoCurve::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    referenced.Append(m_surface.object.Get());
    return kKvOk;
}

KvStatus KvgAnalyticIsoCurve::Clone(KvgCurve** out) const {
    *out = nullptr;
    // Both allocation failures become a status, and *out is still null then because the assignment
    // never ran.
    try {
        *out = new KvgAnalyticIsoCurve(*this);
    } catch (const std::bad_alloc&) {
        return kKvException;
    } catch (const KvgMallocException&) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgAnalyticIsoCurve::Evaluate(const double& t, const double& tolerance, bool noRangeCheck,
                                       KvgVector3d& point) const {
    const KvgSurface* surface = Surface();
    if (!surface)
        return kKvNullPointer;
    // The negated comparison refuses a NaN tolerance along with zero and negative ones.
    if (!(m_tolerance > 0.0))
        return kKvSevere;
    return surface->EvaluateLocal(OwnParameters(t), tolerance, noRangeCheck, point);
}

KvStatus KvgAnalyticIsoCurve::EvaluateDerivatives(const double& t, const int& order, const double&, bool,
                                                  KvgVector3d* out, bool flag, int) const {
    if (order > 3 || order < 0)
        return kKvSevere;
    const KvgSurface* surface = Surface();
    if (!surface)
        return kKvNullPointer;
    if (!(m_tolerance > 0.0))
        return kKvSevere;
    // The entries needed are (order + 1) squared, so the cap of 3 above is what makes 16 enough.
    // With order 2, a curve along v copies entries 0, 1, 2 and a curve along u copies entries 0,
    // 3, 6.
    KvgVector3d table[16];
    // The caller's side flag applies to the running direction; the fixed direction is given true.
    const bool sideU = m_alongV ? true : flag;
    const bool sideV = m_alongV ? flag : true;
    const KvStatus status = surface->EvaluateLocalDerivatives(
        OwnParameters(t), order, order, KvgLocalEvaluation::Sides(sideU, sideV).WithExtrapolation(false), m_tolerance,
        table);
    if (status != kKvOk)
        return status;
    // Entry i (order + 1) + j holds the derivative of order i in u and j in v.
    for (int k = 0; k <= order; ++k)
        out[k] = table[m_alongV ? k : k * (order + 1)];
    return kKvOk;
}

KvStatus KvgAnalyticIsoCurve::ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options,
                                               void** extra, KvgCurve** out, double*) const {
    const KvStatus status = SampleAdaptively(interval, options.tolerance, out);
    // The extra output is cleared on success only; after a failure it keeps the caller's value.
    if (status == kKvOk && extra)
        *extra = nullptr;
    return status;
}

KvStatus KvgAnalyticIsoCurve::GetRange(KvgInterval& range) const {
    const KvgSurface* surface = Surface();
    KV_STRONG_ASSERT(surface);
    // This inverted interval goes out together with kKvOk when the split fails or yields no boxes,
    // so callers must test the range as well as the status.
    range = KvgInterval(1.0, -1.0);
    KvgArrayOfBox2d boxes;
    if (surface->SplitDomain(boxes) != kKvOk || boxes.GetCount() == 0)
        return kKvOk;
    // Pieces are merged before the side is chosen: u ranges [0, 1] and [1, 3] give [0, 3].
    KvgBox2d all;
    for (std::uint32_t i = 0; i < boxes.GetCount(); ++i)
        (void)all.Add(boxes[int(i)]); // an empty box adds nothing
    if (!all.IsEmpty())
        range = m_alongV ? all.GetVRange() : all.GetURange();
    return kKvOk;
}

KvStatus KvgAnalyticIsoCurve::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                           double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                           bool wrap) const {
    const KvStatus status = EnsureApproximation();
    if (status != kKvOk)
        return status;
    // The foot lies on the sampled curve, so a tighter tolerance here cannot recover detail lost
    // at m_tolerance.
    return m_approximation->ProjectPoint(range, point, start, hint, tolerance, noRangeCheck, found, record, wrap);
}

KvStatus KvgAnalyticIsoCurve::ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                                              const double* knownDistance, double tolerance, bool noRangeCheck,
                                              KvgArrayOfCurveProjection& list, const double* secondTolerance) const {
    const KvStatus status = EnsureApproximation();
    if (status != kKvOk)
        return status;
    return m_approximation->ProjectPointAll(range, point, clamp, knownDistance, tolerance, noRangeCheck, list,
                                            secondTolerance);
}

KvStatus KvgAnalyticIsoCurve::EnsureApproximation() const {
    if (m_approximation)
        return kKvOk;
    KvgCurve* sampled = nullptr;
    // A failure returns before the handle is set, so the next projection tries the sampling again.
    const KvStatus status = SampleAdaptively(nullptr, m_tolerance, &sampled);
    if (status != kKvOk)
        return status;
    m_approximation = KvHandleT<KvgCurve>(sampled);
    return kKvOk;
}

const KvgSurface* KvgAnalyticIsoCurve::Surface() const {
    // The cast is unchecked: the handle must hold a surface or nothing, and null stays null for
    // the callers to test.
    return static_cast<const KvgSurface*>(m_surface.object.Get());
}

KvgVector2d KvgAnalyticIsoCurve::OwnParameters(double t) const {
    // With a fixed value of 2, t = 0.5 becomes (2, 0.5) along v and (0.5, 2) along u.
    return m_alongV ? KvgVector2d{m_fixedValue, t} : KvgVector2d{t, m_fixedValue};
}
