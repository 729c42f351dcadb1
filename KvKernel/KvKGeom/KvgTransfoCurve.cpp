/*
 * Evaluates a curve by passing the points of a shared base curve through an optional 3D function,
 * and answers projection and B-spline requests in terms of that base. Evaluation runs forward,
 * base first and function second. ProjectPointAll can run backward, undoing the placement and then
 * the function so that the base searches in its own space, and then refines the answers with
 * ProjectPoint on the mapped curve. The base is shared between copies, while the function belongs
 * to one object and is cloned with it.
 */
#include "KvKernel/KvKGeom/KvgTransfoCurve.h"

#include "KvKernel/KvKGeom/KvgCurveInversion.h"
#include "KvKernel/KvKGeom/KvgCurveSamples.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"

#include <cmath>
#include <new>

KvgTransfoCurve::KvgTransfoCurve() = default;

KvgTransfoCurve::KvgTransfoCurve(const KvgGeometryHandle& base, KvgMathFunction3d* f) : baseCurve(base), function(f) {
    KvgInterval range;
    if (const KvgCurve* b = Base())
        static_cast<void>(b->GetRange(range));                  // a base without a range gives an empty one
    static_cast<void>(SetParam1d(KvgParam1d(range, 1.0, 0.0))); // refused only when no copy is made
}

KvgTransfoCurve::KvgTransfoCurve(const KvgTransfoCurve& other) : KvgCurve(other), baseCurve(other.baseCurve) {
    if (other.function) {
        KvgMathFunction3d* copy = nullptr;
        const KvStatus status = other.function->Clone(copy);
        // Ownership is taken before the status is looked at, so whatever Clone left behind is
        // freed: when a constructor throws, the members already built are destroyed, and function
        // with them.
        function.reset(copy);
        if (status != kKvOk)
            throw std::bad_alloc();
    }
}

KvgTransfoCurve::~KvgTransfoCurve() = default;

const KvgCurve* KvgTransfoCurve::Base() const {
    const KvgGeometry* g = baseCurve.object.Get();
    // The handle can hold geometry of other kinds, so the class is checked before the cast. An
    // object that is not a curve counts as no base, and callers need a single null test.
    return g && g->IsKindOf(KvgCurve::kClassId) ? static_cast<const KvgCurve*>(g) : nullptr;
}

KvStatus KvgTransfoCurve::Create(const KvgGeometryHandle& base, KvgMathFunction3d* f, KvgTransfoCurve** out) {
    *out = nullptr;
    // Only an empty handle is refused here; an object of another kind is accepted and shows up
    // later as a null Base(). On this return f has not been adopted and still belongs to the
    // caller.
    if (!base.object)
        return kKvNullPointer;
    return MakeCurveObject(out, [&] { return new KvgTransfoCurve(base, f); });
}

KvStatus KvgTransfoCurve::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgTransfoCurve(*this)); });
}

KvStatus KvgTransfoCurve::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    // The pointer goes in as it is, so a curve with an empty handle adds a null entry.
    referenced.Append(static_cast<void*>(baseCurve.object.Get()));
    return kKvOk;
}

KvStatus KvgTransfoCurve::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    const KvgCurve* base = Base();
    if (!base)
        return kKvNullPointer;
    KvgVector3d p;
    const KvStatus status = base->Evaluate(s, tolerance, noRangeCheck, p);
    if (status != kKvOk)
        return status;
    if (!function) {
        local = p;
        return kKvOk;
    }
    return function->Evaluate(p, local);
}

KvStatus KvgTransfoCurve::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool,
                                                   KvgVector3d* out) const {
    const KvgCurve* base = Base();
    if (!base)
        return kKvNullPointer;
    // With no function the base writes straight into out, so the order limit below does not apply
    // to this path.
    if (!function)
        return base->EvaluateDerivatives(s, order, tolerance, true, out, flag, 0);
    // The base derivatives go into a buffer of 20 vectors: point and 19 derivatives at most.
    constexpr int kBuffer = 20;
    // Order n needs n + 1 vectors: order 19 fills indices 0 to 19, and order 20 would write past
    // the end.
    if (order < 0 || order >= kBuffer)
        return kKvInvalidInput;
    KvgVector3d derivatives[kBuffer];
    const KvStatus status = base->EvaluateDerivatives(s, order, tolerance, true, derivatives, flag, 0);
    if (status != kKvOk)
        return status;
    // The chain rule needs the lower orders too: the second derivative of F(B(t)) depends on B, B'
    // and B'', so the whole buffer is passed on.
    return function->EvaluateDerivatives(order, derivatives, out);
}

KvStatus KvgTransfoCurve::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return AddSampledBox(*this, own, 11, 5e-9, true, box);
}

KvStatus KvgTransfoCurve::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options,
                                                double& deviation, KvgCurve** out) const {
    *out = nullptr;
    const KvgCurve* base = Base();
    if (!base)
        return kKvNullPointer;
    // Mapping the poles gives the mapped curve only when the function keeps weighted averages, as
    // a linear map does. Other functions are refused before any conversion work is done.
    if (function && !function->IsKindOf(KvgLinearTransfo3d::kClassId))
        return kKvUndefinedFct;
    KvgCurve* converted = nullptr;
    double error = 0.0;
    KvStatus status = base->ConvertToBSpline(&own, options, nullptr, &converted, &error);
    // Held before the status is tested, so that a curve handed back along with an error is still
    // released.
    KvHandleT<KvgCurve> held(converted);
    if (status != kKvOk)
        return status;
    if (!converted)
        return kKvNullPointer;
    // The larger value wins: an incoming 0.01 stays when this conversion adds an error of 0.002.
    deviation = std::max(deviation, error);
    if (!function) {
        *out = DetachForCaller(held);
        return kKvOk;
    }
    if (!converted->IsKindOf(KvgBSplineCurve::kClassId))
        return kKvUndefinedFct;
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, knots;
    KvgArrayOfUInt mults;
    unsigned int degree = 0, dimension = 0;
    bool periodicCurve = false;
    status = static_cast<KvgBSplineCurve*>(converted)->GetDefinition(poles, weights, knots, mults, degree, dimension,
                                                                     periodicCurve);
    if (status != kKvOk)
        return status;
    for (KvgVector3d& pole : poles) {
        // The input is copied because the result is written into the same pole; otherwise Evaluate
        // could overwrite coordinates it has yet to read.
        const KvgVector3d p = pole;
        status = function->Evaluate(p, pole);
        if (status != kKvOk)
            return status;
    }
    KvgBSplineCurve* mapped = nullptr;
    // A linear map leaves the weights and knots as they are. An empty weight list is passed as
    // null, for a curve without weights.
    status = CreateBSplineCurve(poles, weights.IsEmpty() ? nullptr : &weights, knots, mults, degree, dimension,
                                &periodicCurve, &mapped);
    KvHandleT<KvgCurve> result(AsCurveOrDelete(mapped));
    if (status != kKvOk)
        return status;
    *out = DetachForCaller(result);
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgTransfoCurve::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int,
                                       double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                       bool wrap) const {
    found = false;
    if (!Base())
        return kKvNullPointer;
    double t = start;
    bool inverted = false;
    // The inversion runs on this curve, so point is in the same space as the result of Evaluate.
    // Callers have to test found as well as the status, since kKvOk also covers a search that
    // found nothing.
    const KvStatus status = InvertPointOnCurve(*this, point, start, tolerance, inverted, t, noRangeCheck, wrap, range);
    // A failed iteration finds nothing; a failed evaluation is passed on.
    if (!inverted)
        return status == kKvSevere ? kKvOk : status;
    KvgVector3d p;
    const KvStatus evaluated = Evaluate(t, tolerance, noRangeCheck, p);
    if (evaluated != kKvOk)
        return evaluated;
    record.distance = (p - point).Length();
    record.kind = 0;
    record.parameter = t;
    record.point = p;
    found = true;
    return kKvOk;
}

KvStatus KvgTransfoCurve::ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                                          const double* knownDistance, double tolerance, bool noRangeCheck,
                                          KvgArrayOfCurveProjection& list, const double* secondTolerance) const {
    list.Reset();
    const KvgCurve* base = Base();
    if (!base)
        return kKvNullPointer;
    // The base curve sees the point in its own space; a placement of this curve is undone first.
    KvgVector3d local = point;
    if (m_transform)
        m_transform->InverseTransformPoint(point, local);
    KvgVector3d preimage = local;
    KvStatus status = kKvOk;
    if (function && function->IsKindOf(KvgLinearTransfo3d::kClassId)) {
        status = static_cast<const KvgLinearTransfo3d&>(*function).InverseTransformPoint(local, preimage);
    } else if (function && function->IsKindOf(KvgNonLinearTransfo3d::kClassId)) {
        auto& wrap = static_cast<const KvgNonLinearTransfo3d&>(*function);
        // A function lacking one of its transforms answers its status here.
        KvgVector3d probe;
        // The transforms are dereferenced below without a null test, so this probe has to stay
        // ahead of them.
        status = wrap.Evaluate(KvgVector3d{1.0, 2.0, 3.0}, probe);
        if (status != kKvOk)
            return status;
        const double k = wrap.GetWrapFactor();
        if (k == 0.0)
            return kKvSevere;
        KvgVector3d q;
        // The wrap is undone from the outside in: outer transform, then the cylinder, then the
        // inner transform.
        status = wrap.GetOuterTransform()->InverseTransformPoint(local, q);
        if (status != kKvOk)
            return status;
        // For q = (0, -2, 5) and k = 0.5, r is 2 and the angle is (-pi / 2) / 0.5 = -pi, so the
        // inner transform gets (2, -pi, 5). Near the axis the direction has no meaning and the
        // angle is set to 0.
        const double r = std::sqrt(q.x * q.x + q.y * q.y);
        // atan2 keeps the side of the wrap that acos of x / r loses.
        const double angle = r > 1e-6 ? std::atan2(q.y, q.x) / k : 0.0;
        status = wrap.GetInnerTransform()->InverseTransformPoint(KvgVector3d{r, angle, q.z}, preimage);
    } else if (function) {
        KvgInterval r;
        if (range)
            r = *range;
        else if ((status = GetRange(r)) != kKvOk)
            return status;
        // Tells a search that ran and found nothing, which answers kKvOk with an empty list, from
        // one where all five starts failed, which answers kKvSevere.
        bool any = false;
        for (int i = 0; i <= 4; ++i) {
            bool found = false;
            KvgCurveProjection record;
            // A range of 0 to 8 gives the starts 0, 2, 4, 6 and 8, both ends included.
            const double start = r.min + (i / 4.0) * (r.max - r.min);
            if (ProjectPoint(range, point, start, 0, tolerance, noRangeCheck, found, record, true) != kKvOk)
                continue;
            any = true;
            if (!found)
                continue;
            // Only the nearest record is kept in front; the rest stay in order of arrival.
            // Distances 5, 3, 4 end up as 3, 5, 4.
            if (!list.IsEmpty() && record.distance < list[0].distance)
                list.InsertAt(0, record);
            else
                list.Append(record);
        }
        return any ? kKvOk : kKvSevere;
    }
    if (status != kKvOk)
        return status;
    KvgInterval baseRange;
    status = base->GetRange(baseRange);
    if (status != kKvOk)
        return status;
    status = base->ProjectPointAll(&baseRange, preimage, clamp, knownDistance, tolerance, noRangeCheck, list,
                                   secondTolerance);
    if (status != kKvOk)
        return status;
    // The base's parameters are this curve's own ones.
    for (KvgCurveProjection& record : list)
        record.parameter = UnmapParameter(record.parameter);
    // With neither a function nor a placement this curve coincides with its base, so points and
    // distances already hold and only the parameters had to change.
    if (!function && !m_transform)
        return kKvOk;
    // The base's points and distances are of the base curve: each answer is mapped onto this curve and refined here.
    for (KvgCurveProjection& record : list) {
        KvgVector3d p;
        status = Evaluate(record.parameter, tolerance, true, p);
        if (status != kKvOk)
            return status;
        record.point = p;
        record.distance = (p - point).Length();
        bool found = false;
        KvgCurveProjection refined;
        // The nearest point moves under a map that is not rigid. Let the base be the line y = x,
        // the function double x, and the point be (2, 0): the preimage (1, 0) has its foot at
        // (0.5, 0.5), which maps to (1, 0.5) at distance 1.118, while the true foot is (1.6, 0.8)
        // at 0.894. A refined answer that is farther away is dropped.
        if (ProjectPoint(range, point, record.parameter, 0, tolerance, noRangeCheck, found, refined, true) == kKvOk &&
            found && refined.distance <= record.distance)
            record.Assign(refined);
    }
    // Refinement changes the distances, so the base's order may no longer hold.
    SortCurveProjections(list);
    return kKvOk;
}
