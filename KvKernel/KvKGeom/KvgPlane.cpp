/*
 * Evaluates and converts a flat surface whose local point at own parameters (u, v) is simply (u,
 * v, 0). The local methods work in that frame; the transform that places it in space and the
 * mappings from user to own parameters are held by the base class. A plane built from a placement
 * starts unbounded in both directions with a = 1 and b = 0. The scaling and recentring methods
 * change the frame or the mappings, and some report factors or offsets so that callers can carry
 * their parameters along.
 */
#include "KvKernel/KvKGeom/KvgPlane.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <algorithm>
#include <cmath>
#include <new>

KvgPlane::KvgPlane() = default;

KvgPlane::KvgPlane(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection)
    : KvgSurface(origin, xDirection, yDirection) {
    const KvgParam1d plain(KvgInterval(-kUnbounded, kUnbounded), 1.0, 0.0);
    // A constructor has no status to return, so a failure is thrown; Create turns it into
    // kKvException.
    if (GetParam2d().SetParams(plain, plain) != kKvOk)
        throw std::bad_alloc();
}

KvgPlane::KvgPlane(const KvgPlane& other) = default;

KvgPlane::~KvgPlane() = default;

KvStatus KvgPlane::Create(const KvgAxis2Placement& placement, KvgPlane** out) {
    *out = nullptr;
    try {
        *out = new KvgPlane(placement.GetOrigin(), placement.GetXDirection(), placement.GetYDirection());
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

std::uint32_t KvgPlane::GetClassId() const {
    return kClassId;
}

bool KvgPlane::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurface::IsKindOf(classId);
}

KvStatus KvgPlane::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgPlane(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgPlane::EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const {
    point = KvgVector3d{own.x, own.y, 0.0};
    return kKvOk;
}

KvStatus KvgPlane::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&,
                                            double, KvgVector3d* derivatives) const {
    // Entry i * (orderV + 1) + j holds the derivative taken i times in u and j times in v: for
    // orders 2 and 2, d/du is entry 3 and d/dv entry 1. Higher and mixed ones are zero on a plane
    // and are not written, so the array has to arrive zeroed.
    derivatives[0] = KvgVector3d{own.x, own.y, 0.0};
    if (orderU > 0)
        derivatives[orderV + 1] = KvgVector3d{1.0, 0.0, 0.0};
    if (orderV > 0)
        derivatives[1] = KvgVector3d{0.0, 1.0, 0.0};
    return kKvOk;
}

KvStatus KvgPlane::EvaluateLocalNormal(const KvgVector2d&, const KvgLocalEvaluation&, double,
                                       KvgVector3d& normal) const {
    normal = KvgVector3d{0.0, 0.0, 1.0};
    return kKvOk;
}

namespace {
// Dropping z projects the point along the normal. Own parameters are lengths along x and y, so
// clamping each alone gives the nearest point of the box: (12, -3, 5) in [0, 10] x [0, 10] gives
// (10, 0).
KvgVector2d FootInBox(const KvgVector3d& local, const KvgBox2d& box, bool noClamp) {
    KvgVector2d foot{local.x, local.y};
    if (!noClamp) {
        foot.x = std::min(std::max(foot.x, box.uMin), box.uMax);
        foot.y = std::min(std::max(foot.y, box.vMin), box.vMax);
    }
    return foot;
}
} // namespace

KvStatus KvgPlane::GetLocalParameters(const KvgBox2d& box, bool, const KvgVector3d& local, double, double, bool noClamp,
                                      KvgArrayOfVector2d& candidates, const double*, const double*) const {
    candidates.Append(FootInBox(local, box, noClamp));
    return kKvOk;
}

KvStatus KvgPlane::GetLocalParameter(const KvgVector3d& local, const KvgVector2d&, const KvgBox2d& box, double, double,
                                     bool noClamp, bool& found, KvgVector2d& out, bool) const {
    out = FootInBox(local, box, noClamp);
    // Each point has a foot on a plane, so found does not tell whether the point lies on the plane
    // or inside the box.
    found = true;
    return kKvOk;
}

KvStatus KvgPlane::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    out.intervals[0] = KvgInterval(box.uMin, box.uMax);
    out.intervals[1] = KvgInterval(box.vMin, box.vMax);
    out.intervals[2] = KvgInterval(0.0, 0.0);
    return kKvOk;
}

KvStatus KvgPlane::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    uStraight = true;
    vStraight = true;
    return kKvOk;
}

KvStatus KvgPlane::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    KvgLine* line = nullptr;
    // uDirection names the parameter held fixed, so the line runs along the other axis: u = 3
    // gives the line through (3, 0, 0) along y.
    const KvStatus status = uDirection ? KvgLine::Create({value, 0.0, 0.0}, {0.0, 1.0, 0.0}, &line)
                                       : KvgLine::Create({0.0, value, 0.0}, {1.0, 0.0, 0.0}, &line);
    if (status != kKvOk)
        return status;
    *curve = line;
    return kKvOk;
}

KvStatus KvgPlane::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions&, KvgBSplineSurface** out,
                                         double& deviation) const {
    *out = nullptr;
    KvgArrayOfVector3d poles;
    // v runs fastest in the pole order. Degree 1 with two knots of multiplicity 2 takes two poles
    // per direction (4 - 1 - 1), so the four corners reproduce the plane exactly and the deviation
    // is 0.
    for (const KvgVector2d& corner : {KvgVector2d{box.uMin, box.vMin}, KvgVector2d{box.uMin, box.vMax},
                                      KvgVector2d{box.uMax, box.vMin}, KvgVector2d{box.uMax, box.vMax}}) {
        KvgVector3d p;
        const KvStatus status = EvaluateLocal(corner, kDefaultTolerance, true, p);
        if (status != kKvOk)
            return status;
        poles.Append(p);
    }
    KvgArrayOfDouble uKnots, vKnots;
    uKnots.Append(box.uMin);
    uKnots.Append(box.uMax);
    vKnots.Append(box.vMin);
    vKnots.Append(box.vMax);
    KvgArrayOfUInt mults;
    mults.Append(2);
    mults.Append(2);
    const bool periodic = false;
    const KvStatus status =
        KvgBSplineSurface::Create(poles, nullptr, uKnots, vKnots, mults, mults, 1, 1, &periodic, &periodic, out);
    if (status != kKvOk)
        return status;
    deviation = 0.0;
    return kKvOk;
}

KvStatus KvgPlane::ScaleSize(double factor) {
    KvgParam1d* u = GetParam2d().GetUParam(false);
    KvgParam1d* v = GetParam2d().GetVParam(false);
    // Only b scales, so a scaled point is found at the scaled parameter: with a = 1, b = 10 and
    // factor 2, u = 5 gave 15 and u = 10 now gives 30.
    if (u)
        u->SetCoefficients(u->GetA(), u->GetB() * factor);
    if (v)
        v->SetCoefficients(v->GetA(), v->GetB() * factor);
    return kKvOk;
}

KvStatus KvgPlane::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = true;
    return kKvOk;
}

namespace {
// A scaled domain end, held inside the unbounded range.
double ClampToUnbounded(double value) {
    if (value > KvgSurface::kUnbounded)
        return KvgSurface::kUnbounded;
    if (value < -KvgSurface::kUnbounded)
        return -KvgSurface::kUnbounded;
    return value;
}
} // namespace

// Makes a copy with unit transform scale and a = 1 by moving both into the parameters. With scale
// 2, a = 3 and b = 0, the domain [0, 1] becomes [0, 2], then [0, 6], and factorU is 6. The caller
// owns the copy.
KvStatus KvgPlane::AbsorbUniformScale(KvgSurface** out, bool& changed, double& factorU, double& factorV) const {
    *out = nullptr;
    KvgVector2d a;
    KvStatus status = GetCoefficients(a);
    if (status != kKvOk)
        return status;
    const KvgVector3d scale = HasTransform() ? GetTransform().GetScale() : KvgVector3d{1.0, 1.0, 1.0};
    if (scale.x == 1.0 && scale.y == 1.0 && a.x == 1.0 && a.y == 1.0) {
        // Nothing to absorb: out stays null and the factors are not written, so changed has to be
        // read first.
        changed = false;
        return kKvOk;
    }
    changed = true;
    factorU = a.x * scale.x;
    factorV = a.y * scale.y;
    KvgSurface* made = nullptr;
    status = Clone(&made);
    if (status != kKvOk || !made)
        return kKvNullPointer;
    KvgPlane* copy = static_cast<KvgPlane*>(made);
    if (scale.x != 1.0 || scale.y != 1.0) {
        KvgTransform unit(GetTransform());
        unit.SetScale(KvgVector3d{1.0, 1.0, 1.0});
        status = copy->SetTransform(unit);
        if (status == kKvOk) {
            const KvgBox2d d = GetParam2d().GetDomain();
            status = copy->SetDomain(KvgBox2d(ClampToUnbounded(d.uMin * scale.x), ClampToUnbounded(d.vMin * scale.y),
                                              ClampToUnbounded(d.uMax * scale.x), ClampToUnbounded(d.vMax * scale.y)));
        }
        if (status != kKvOk) {
            delete copy;
            return status;
        }
    }
    if (a.x == 1.0 && a.y == 1.0) {
        *out = copy;
        return kKvOk;
    }
    const KvgBox2d d = copy->GetParam2d().GetDomain();
    KvgBox2d own = d;
    KvgBox2d target(d.uMin * a.x, d.vMin * a.y, d.uMax * a.x, d.vMax * a.y);
    // An end past the limit opens the whole direction. Dividing own by the same a keeps the ratio
    // of target to own: with a = 4, kUnbounded / 4 is stretched to kUnbounded.
    if (std::fabs(target.uMin) > kUnbounded || std::fabs(target.uMax) > kUnbounded) {
        target.uMin = -kUnbounded;
        target.uMax = kUnbounded;
        own.uMin = -kUnbounded / a.x;
        own.uMax = kUnbounded / a.x;
    }
    if (std::fabs(target.vMin) > kUnbounded || std::fabs(target.vMax) > kUnbounded) {
        target.vMin = -kUnbounded;
        target.vMax = kUnbounded;
        own.vMin = -kUnbounded / a.y;
        own.vMax = kUnbounded / a.y;
    }
    // Reparameterize stretches the current domain onto the target, so own has to be set first.
    status = copy->SetDomain(own);
    if (status == kKvOk)
        status = copy->Reparameterize(target);
    if (status != kKvOk) {
        delete copy;
        return status;
    }
    *out = copy;
    return kKvOk;
}

KvStatus KvgPlane::ReachesUnboundedLimit(const KvgVector3d& point, bool& reached, const double* radius) const {
    reached = false;
    const double r = radius ? *radius : 0.0;
    // The coefficients first: a plane without mappings answers -1 before any unmapping.
    KvgVector2d a;
    const KvStatus status = GetCoefficients(a);
    if (status != kKvOk)
        return status;
    KvgVector3d local;
    GetTransform().InverseTransformPoint(point, local);
    const KvgVector2d uv = UnmapUV(KvgVector2d{local.x, local.y}, true);
    // r is an own length, and dividing by a turns it into user units: r = 10 with a = 2 reaches 5
    // further on each side.
    reached = uv.x - r / a.x <= -kUnbounded || uv.x + r / a.x >= kUnbounded || uv.y - r / a.y <= -kUnbounded ||
              uv.y + r / a.y >= kUnbounded;
    return kKvOk;
}

KvStatus KvgPlane::RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors, KvgVector2d* offsets) {
    const KvgTransform& frame = GetTransform();
    const KvgVector3d origin = frame.GetOrigin();
    const KvgVector3d x = frame.GetXDirection();
    const KvgVector3d y = frame.GetYDirection();
    const KvgVector3d z = frame.GetZDirection();
    // Taking off the part along the normal leaves the foot on the plane, so the origin slides
    // within it: for the plane z = 0 with its origin at zero and x and y along the axes, (3, 4, 5)
    // gives the foot (3, 4, 0) and the offsets (3, 4).
    const KvgVector3d foot = point - (point - origin).Dot(z) * z;
    if (factors)
        *factors = KvgVector2d{1.0, 1.0};
    if (offsets)
        *offsets = KvgVector2d{(foot - origin).Dot(x), (foot - origin).Dot(y)};
    // Working on a copy leaves the plane unchanged when SetFromAxes fails; factors and offsets
    // have been written by then.
    KvgTransform moved(frame);
    const KvStatus status = moved.SetFromAxes(foot, x, y, false);
    if (status != kKvOk)
        return status;
    return SetTransform(moved);
}
