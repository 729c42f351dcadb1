/*
 * Implements a straight line as a placement plus a linear parameter mapping. Construction splits
 * the direction: its unit vector becomes the placement's X axis and its length goes into the
 * mapping. Evaluation, derivatives, box and B-spline conversion then work purely on local
 * coordinates and own parameters, without touching the placement. The tests behind moving the
 * origin run the other way, from a model point through the inverse placement and then the inverse
 * mapping to a user parameter.
 */
#include "KvKernel/KvKGeom/KvgLine.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"

#include <cmath>
#include <type_traits>

namespace {

// The Y axis of a line along unit X: perpendicular to X in the XY plane, or built from the Y axis when the
// direction runs along Z (judged on the direction given).
KvgVector3d LineYAxis(const KvgVector3d& x, const KvgVector3d& tested) {
    KvgVector3d y{-tested.y, tested.x, 0.0};
    // The test uses the vector as passed, so with an unnormalised direction the 1e-12 threshold
    // also depends on its length. Direction (0, 0, 5) takes the first branch and gives Y = (0, 1,
    // 0); (3, 4, 0) takes the second and gives (-0.8, 0.6, 0).
    if (y.Length() < 1e-12)
        y = x.Cross(KvgVector3d{0.0, 1.0, 0.0}).Cross(x);
    else
        y = KvgVector3d{-x.y, x.x, 0.0};
    y.Normalize();
    return y;
}

} // namespace

KvgLine::KvgLine(const KvgVector3d& origin, const KvgVector3d& direction, const KvgInterval& interval,
                 std::uint32_t dimension)
    : KvgCurve(dimension) {
    KvgVector3d x = direction;
    x.Normalize();
    m_transform = new KvgTransform(origin, x, LineYAxis(x, x));
    // The length lost by normalising X is kept here as the mapping factor: for direction (3, 4,
    // 0), t = 2 becomes own parameter 10.
    m_param = new KvgParam1d(interval, direction.Length(), 0.0);
}

KvgLine::KvgLine(const KvgVector3d& origin, const KvgVector3d& direction, std::uint32_t dimension)
    : KvgCurve(dimension) {
    KvgVector3d x = direction;
    x.Normalize();
    m_transform = new KvgTransform(origin, x, LineYAxis(x, direction));
    m_param = new KvgParam1d(KvgInterval(-kDefaultRangeLimit, kDefaultRangeLimit), direction.Length(), 0.0);
}

KvStatus KvgLine::Create(const KvgVector3d& origin, const KvgVector3d& direction, KvgLine** out) {
    *out = nullptr;
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(direction.Length() > 1e-12))
        return kKvInvalidInput;
    return MakeCurveObject(out, [&] { return new KvgLine(origin, direction, 3); });
}

KvgLine* KvgLine::CreateWithInterval(const KvgVector3d& origin, const KvgVector3d& direction,
                                     const KvgInterval& interval, std::uint32_t dimension) {
    KvgLine* line = nullptr;
    // A failure leaves the answer null.
    (void)MakeCurveObject(&line, [&] { return new KvgLine(origin, direction, interval, dimension); });
    return line;
}

KvStatus KvgLine::CreateThroughPoints(const KvgVector3d& p0, const KvgVector3d& p1, std::uint32_t dimension,
                                      KvgLine** out) {
    *out = nullptr;
    KvgVector3d unit = p1 - p0;
    const double length = unit.Length();
    if (!unit.Normalize())
        return kKvSevere;
    // The line is first built by arc length over [0, length] and then remapped: for points 4
    // apart, t = 0.5 ends up at own parameter 2.
    const KvStatus status =
        MakeCurveObject(out, [&] { return new KvgLine(p0, unit, KvgInterval(0.0, length), dimension); });
    if (status != kKvOk)
        return status;
    const KvStatus reparameterized = (*out)->Reparameterize(KvgInterval(0.0, 1.0));
    if (reparameterized != kKvOk) {
        // Nothing else holds the new line yet, so it is deleted directly and the caller never
        // receives one with the wrong range.
        delete *out;
        *out = nullptr;
        return reparameterized;
    }
    return kKvOk;
}

KvStatus KvgLine::GetOriginAndDirection(KvgVector3d& origin, KvgVector3d& direction) const {
    const KvgTransform& t = GetTransform();
    origin = t.GetOrigin();
    // The mapping factor is not included, so this need not be the vector the line was made from.
    direction = t.GetScale().x * t.GetXDirection();
    return kKvOk;
}

std::uint32_t KvgLine::GetClassId() const {
    return kClassId;
}

bool KvgLine::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

KvStatus KvgLine::Clone(KvgCurve** out) const {
    KvgLine* copy = nullptr;
    const KvStatus status = MakeCurveObject(&copy, [&] { return new KvgLine(*this); });
    *out = copy;
    return status;
}

KvStatus KvgLine::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double, int, double tolerance,
                               bool noRangeCheck, bool& found, KvgCurveProjection& record, bool) const {
    found = false;
    KvgArrayOfCurveProjection list;
    const KvStatus status = ProjectPointAll(range, point, true, nullptr, tolerance, noRangeCheck, list);
    // The list is read whatever the status, so callers must check both found and the returned
    // status.
    if (list.GetCount() > 0) {
        found = true;
        record.Assign(list[0]);
    }
    return status;
}

KvStatus KvgLine::GetLocalParameter(bool, const KvgVector3d& local, double, bool, KvgArrayOfDouble& own, const double*,
                                    const double*) const {
    // The foot is simply the local x, so (7, 3, 0) gives 7 however far the point lies from the
    // line. The value is appended; earlier entries stay.
    own.Append(local.x);
    return kKvOk;
}

KvStatus KvgLine::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    local = KvgVector3d{s, 0.0, 0.0};
    return kKvOk;
}

KvStatus KvgLine::EvaluateLocalDerivatives(double s, int order, bool, double, bool, KvgVector3d* out) const {
    // The caller's array needs order + 1 entries.
    out[0] = KvgVector3d{s, 0.0, 0.0};
    if (order >= 1)
        out[1] = KvgVector3d{1.0, 0.0, 0.0};
    for (int k = 2; k <= order; ++k)
        out[k] = KvgVector3d{};
    return kKvOk;
}

KvStatus KvgLine::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    box.axes[0] = KvgVector3d{1.0, 0.0, 0.0};
    box.axes[1] = KvgVector3d{0.0, 1.0, 0.0};
    box.axes[2] = KvgVector3d{0.0, 0.0, 1.0};
    // Own parameters are local x values, so the range serves directly as the X extent; the box has
    // no thickness in Y and Z.
    box.intervals[0] = own;
    box.intervals[1] = KvgInterval(0.0, 0.0);
    box.intervals[2] = KvgInterval(0.0, 0.0);
    return kKvOk;
}

KvStatus KvgLine::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions&, double& deviation,
                                        KvgCurve** out) const {
    *out = nullptr;
    KvgVector3d p0, p1;
    KvStatus status = EvaluateLocal(own.min, 0.0, true, p0);
    if (status == kKvOk)
        status = EvaluateLocal(own.max, 0.0, true, p1);
    if (status != kKvOk)
        return status;
    KvgBSplineCurve* made = nullptr;
    // A span under 1e-12 has no usable direction, so it becomes a point curve instead of a
    // segment.
    status = (p1 - p0).Length() < 1e-12 ? CreateBSplinePoint(p0, 3, &made) : CreateBSplineSegment(p0, p1, 3, &made);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    KvHandleT<KvgCurve> curve(AsCurveOrDelete(made));
    if (!curve)
        return kKvUndefinedFct;
    // Puts the B-spline on the same own range, so that a parameter means the same place on both
    // curves.
    const KvStatus reparameterized = curve->Reparameterize(own);
    if (reparameterized != kKvOk)
        return reparameterized;
    deviation = 0.0;
    *out = DetachForCaller(curve);
    return kKvOk;
}

bool KvgLine::IsParameterArcLength() const {
    return true;
}

KvStatus KvgLine::CheckRange(const KvgInterval&) {
    return kKvOk;
}

double KvgLine::UserParameterOf(const KvgVector3d& point) const {
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    return UnmapParameter(local.x);
}

KvStatus KvgLine::IsOutsideParameterRange(const KvgVector3d& point, bool& outside) const {
    const double t = UserParameterOf(point);
    // Both limits count as outside, and the negated form makes a NaN parameter count as outside
    // too.
    outside = !(-kDefaultRangeLimit < t && t < kDefaultRangeLimit);
    return kKvOk;
}

KvStatus KvgLine::MoveOriginTo(const KvgVector3d& point, double* factor, double* offset) {
    if (factor || offset)
        return kKvUndefinedFct;
    if (!m_param)
        return kKvNullPointer;
    const double t = UserParameterOf(point);
    // Points within the default range leave the line untouched.
    if (-kDefaultRangeLimit < t && t < kDefaultRangeLimit)
        return kKvOk;
    KvgVector3d local = point;
    if (HasTransform())
        GetTransform().InverseTransformPoint(point, local);
    const KvgTransform& old = GetTransform();
    KvgVector3d foot;
    // Dropping local y and z gives the foot on the line. For a line from the origin along (1, 0,
    // 0), the point (20000, 5, 0) has t = 20000 and the new origin is (20000, 0, 0).
    old.TransformPoint(KvgVector3d{local.x, 0.0, 0.0}, foot);
    KvgTransform moved;
    KvStatus status = moved.SetFromAxes(foot, old.GetXDirection(), old.GetYDirection(), false);
    if (status != kKvOk)
        return status;
    // The axes carry no scale, so it is copied separately. The mapping is unchanged, which means
    // parameters taken before the move now denote other points of the same line.
    moved.SetScale(old.GetScale());
    return SetTransform(moved);
}
