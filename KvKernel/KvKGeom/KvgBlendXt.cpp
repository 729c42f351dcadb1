/*
 * Evaluates and inverts a blend surface whose sections are arcs about a spine curve, from the
 * side-0 contact at v = 0 to the side-1 contact at v = 1. SetDefinition comes first: it stores
 * supports, spine and radii, pairs the supports with the surfaces of an intersection-curve spine
 * and lays out the contact samples. An evaluation takes the spine point and a working tolerance,
 * finds the contacts and builds a section frame and angle. Inversion goes from spine feet to u and
 * from the section angle to v. Const calls fill the section and sample caches.
 */
#include "KvKernel/KvKGeom/KvgBlendXt.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgBlendXtLineairV.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOffsetSurface.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cmath>

namespace {

// Compared with squared lengths, so a vector of length 1e-12 or less counts as having no
// direction.
constexpr double kNormalSquaredTolerance = 1e-24;

// The cast is not checked: the handle must hold a surface or be empty, and an empty one gives
// null.
const KvgSurface* AsSurface(const KvgGeometryHandle& handle) {
    return static_cast<const KvgSurface*>(handle.object.Get());
}

const KvgCurve* AsCurve(const KvgGeometryHandle& handle) {
    return static_cast<const KvgCurve*>(handle.object.Get());
}

// An offset stands for its base in the class tests.
const KvgSurface* ClassBase(const KvgSurface* surface) {
    // One level is peeled: an offset of an offset yields the inner offset, not the innermost base.
    if (surface && surface->IsKindOf(KvgOffsetSurface::kClassId))
        return AsSurface(static_cast<const KvgOffsetSurface*>(surface)->GetBase());
    return surface;
}

// Class id 0 stands for a missing surface, so a null surface can be compared with the others
// without a separate test.
std::uint32_t BaseClassId(const KvgSurface* surface) {
    const KvgSurface* base = ClassBase(surface);
    return base ? base->GetClassId() : 0;
}

KvStatus EvaluatePoint(const KvgSurface& surface, const KvgVector2d& uv, double tolerance, bool extrapolate,
                       KvgVector3d& point) {
    // Order 0 asks for the position alone, one vector, so the address of a single point is a large
    // enough output array.
    return surface.EvaluateDerivatives(uv, 0, tolerance, extrapolate, &point);
}

// x / |x| under the kernel's threshold; false for a shorter vector.
bool Unit(const KvgVector3d& x, KvgVector3d& out) {
    const double squared = x.SquaredLength();
    // The negated comparison also refuses a NaN length, which a plain "less or equal" test would
    // let through.
    if (!(squared > kNormalSquaredTolerance))
        return false;
    // The scaled vector is complete before it is assigned, so x and out may be the same object;
    // SectionFrame relies on this when it normalises n in place.
    out = x * (1.0 / std::sqrt(squared));
    return true;
}

// The frame of the section plane: e1 towards the side-0 contact, e2 completing it about the axis d0 x d1 (the
// tangent when the contacts are in line), theta the angle from d0 to d1. With orient, the axis is turned along
// the tangent. -1 when a direction cannot be normalised.
KvStatus SectionFrame(const KvgVector3d& C, const KvgVector3d& T, const KvgVector3d& P0, const KvgVector3d& P1,
                      bool orient, KvgVector3d& e1, KvgVector3d& e2, double& theta) {
    const KvgVector3d d0 = P0 - C;
    const KvgVector3d d1 = P1 - C;
    // The cross product is null when the contacts lie in line with C, at 0 or 180 degrees, and
    // then fixes no plane. The spine tangent takes its place as the axis, so a half-circle section
    // still gets a frame.
    KvgVector3d n = d0.Cross(d1);
    if (n.SquaredLength() < kNormalSquaredTolerance)
        n = T;
    if (!Unit(n, n) || !Unit(d0, e1))
        return kKvSevere;
    // Turning the axis reverses e2 and with it the sign of theta. With d0 = (1,0,0), d1 = (0,1,0)
    // and T = (0,0,-1), the axis (0,0,1) becomes (0,0,-1), e2 becomes (0,-1,0) and theta is -90
    // degrees; without orient it stays +90.
    if (orient && n.Dot(T) < 0.0)
        n = n * -1.0;
    if (!Unit(n.Cross(e1), e2))
        return kKvSevere;
    theta = KvgBlendXt::SectionAngle(d1, e1, e2);
    return kKvOk;
}

} // namespace

KvgBlendXt::KvgBlendXt() = default;

KvgBlendXt::~KvgBlendXt() = default;

// Supports, spine, curves and offsets are shared with the source, not duplicated, and the serial
// is taken over, so a copy carries the same serial as its source. The fields written by
// StoreSection are not copied. A new member must be added here by hand, or copies will lose it.
KvgBlendXt::KvgBlendXt(const KvgBlendXt& other)
    : KvgSurface(other), spine(other.spine), sampleParameter(other.sampleParameter),
      closedAlongSpine(other.closedAlongSpine), checkRadii(other.checkRadii), serial(other.serial),
      exactSurface(other.exactSurface) {
    for (int i = 0; i < 2; ++i) {
        supportSurface[i] = other.supportSurface[i];
        sideCurve[i] = other.sideCurve[i];
        radius[i] = other.radius[i];
        effectiveRadius[i] = other.effectiveRadius[i];
        offsetSupport[i] = other.offsetSupport[i];
        sampleUV[i] = other.sampleUV[i];
        spineSurfaceOfSide[i] = other.spineSurfaceOfSide[i];
        mapChartUV[i] = other.mapChartUV[i];
        negateChartV[i] = other.negateChartV[i];
        fileSurface[i] = other.fileSurface[i];
    }
    for (int i = 0; i < 3; ++i)
        fileFlag[i] = other.fileFlag[i];
    // Shared handles carry the shared flag.
    for (KvgGeometryHandle* handle : {&supportSurface[0], &supportSurface[1], &spine, &sideCurve[0], &sideCurve[1],
                                      &fileSurface[0], &fileSurface[1]})
        handle->shared = true;
}

// The counter is raised before it is returned, so the first serial is 1 and 0 stays free to mean
// "none drawn yet", which is what SetDefinition and SetBoundaryCurve test for.
std::uint32_t KvgBlendXt::DrawSerial() {
    static std::uint32_t counter = 0;
    return ++counter;
}

KvStatus KvgBlendXt::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    for (const KvgGeometryHandle& support : supportSurface)
        if (support.object)
            referenced.Append(support.object.Get());
    // Unlike supports and side curves, the spine is appended without a test, so an undefined blend
    // adds a null entry. Missing supports are skipped, so a position in the list does not tell
    // which side an object belongs to.
    referenced.Append(spine.object.Get());
    for (const KvgGeometryHandle& curve : sideCurve)
        if (curve.object)
            referenced.Append(curve.object.Get());
    return kKvOk;
}

KvStatus KvgBlendXt::Clone(KvgSurface** out) const {
    return CloneAs(*this, out);
}

// The angle of w in the plane of e1 and e2, in (-pi, pi]; a component of w out of that plane has
// no effect. The length of w does not matter, so callers pass unnormalised differences: w = 2 e2
// gives pi/2. A w with no in-plane part gives 0 by rule.
double KvgBlendXt::SectionAngle(const KvgVector3d& w, const KvgVector3d& e1, const KvgVector3d& e2) {
    const double y = w.Dot(e2);
    const double x = w.Dot(e1);
    return x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x);
}

// The first and second derivatives of w = (a x b) x a, by the product rule. That w is the part of
// b square to a, scaled by |a|^2: a = (2,0,0) and b = (1,3,0) give (0,12,0), four times (0,3,0).
// The six inputs must be derivatives along one and the same parameter.
void KvgBlendXt::InPlaneDerivatives(const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& da,
                                    const KvgVector3d& db, const KvgVector3d& dda, const KvgVector3d& ddb,
                                    KvgVector3d& dw, KvgVector3d& ddw) {
    const KvgVector3d q = a.Cross(b);
    const KvgVector3d dq = da.Cross(b) + a.Cross(db);
    const KvgVector3d ddq = dda.Cross(b) + da.Cross(db) * 2.0 + a.Cross(ddb);
    dw = dq.Cross(a) + q.Cross(da);
    ddw = ddq.Cross(a) + dq.Cross(da) * 2.0 + q.Cross(dda);
}

// Remembers one section, keyed by its u. The callers store only after both contacts have
// succeeded, and the fields are written together, so the key cannot stand beside contacts of
// another section.
void KvgBlendXt::StoreSection(double u, const KvgVector3d& spinePoint, const KvgVector3d& spineTangent,
                              const KvgVector3d& contact0, const KvgVector3d& contact1, double workingTolerance) const {
    sectionU = u;
    sectionCentre = spinePoint;
    sectionTangent = spineTangent;
    sectionContact[0] = contact0;
    sectionContact[1] = contact1;
    sectionTolerance = workingTolerance;
}

// The caller has already evaluated the spine at u: spineAt holds the point and the first
// derivative, and workingTolerance must hold the value EvaluateSpine gave, because ContactPoint
// computes its own only when no spine point is passed. On success the measured section replaces
// the cached one.
KvStatus KvgBlendXt::MeasureSection(double tolerance, double u, const KvgVector3d spineAt[2], bool extrapolate,
                                    bool curveSidesExtrapolate, KvgVector3d contact[2],
                                    double& workingTolerance) const {
    for (int side = 0; side < 2; ++side) {
        // The extra permission reaches just the sides without a support surface; a side with one
        // keeps the caller's extrapolate.
        const bool beyond = extrapolate || (curveSidesExtrapolate && !supportSurface[side].object);
        const KvStatus status = ContactPoint(side, u, tolerance, beyond, contact[side], &spineAt[0], &spineAt[1],
                                             &workingTolerance, nullptr);
        if (status != kKvOk)
            return status;
    }
    StoreSection(u, spineAt[0], spineAt[1], contact[0], contact[1], workingTolerance);
    return kKvOk;
}

// Goes through EvaluateSection, so a section already cached for this u costs no new contact
// search. The parameter is not extrapolated.
KvStatus KvgBlendXt::SectionFrameAt(double u, double tolerance, bool orient, KvgVector3d& spinePoint, KvgVector3d& e1,
                                    KvgVector3d& e2, double& theta) const {
    KvgVector3d P0, P1, T;
    double wt = 0.0;
    const KvStatus status = EvaluateSection(u, tolerance, false, P0, P1, spinePoint, T, wt);
    if (status != kKvOk)
        return status;
    return SectionFrame(spinePoint, T, P0, P1, orient, e1, e2, theta);
}

bool KvgBlendXt::IsPeriodic(bool uDirection, const double* tolerance) const {
    return IsClosed(uDirection, tolerance);
}

bool KvgBlendXt::IsClosed(bool uDirection, const double* tolerance) const {
    // The own u runs along the spine, and a swap of the user parameters exchanges the two: with
    // swapped parameters the question about the user's v is the one about the spine. The direction
    // across the section is reported open whatever the angle.
    const bool ownU = uDirection != IsUVSwapped();
    if (!ownU)
        return false;
    // A blend not yet defined is open rather than a failure of the caller's periodicity test.
    const KvgCurve* curve = AsCurve(spine);
    if (!curve)
        return false;
    KvgBox2d domain;
    KvgInterval range;
    if (GetLocalDomain(domain) != kKvOk || curve->GetRange(range) != kKvOk)
        return false;
    // A closed spine is not enough: the blend must also cover the spine's whole range to within
    // 1e-12. A blend trimmed to 0..5 on a closed spine of range 0..10 is open.
    if (std::fabs(domain.uMin - range.min) > 1e-12 || std::fabs(domain.uMax - range.max) > 1e-12)
        return false;
    return curve->IsClosed(tolerance);
}

// Derives the tolerance for work on the spine and contacts from the curvature radius R. With R =
// 30, |radius[0]| = 10 and a tolerance of 1e-6 the result is 30 / 40 * 0.5 * 1e-6 = 3.75e-7.
// Without withDerivatives this tolerance is the whole result: spinePoint and spineTangent are left
// as they were, so callers must not read them.
KvStatus KvgBlendXt::EvaluateSpine(const double& u, const double& tolerance, const bool& extrapolate,
                                   KvgVector3d& spinePoint, KvgVector3d& spineTangent, double& workingTolerance,
                                   bool withDerivatives) const {
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    double R = 0.0;
    KvStatus status = curve->ComputeCurvatureRadius(u, extrapolate, R);
    if (status != kKvOk)
        return status;
    const double s = std::fabs(radius[0]) + R;
    // Both the radius and the curvature radius are zero; the quotient below would divide by zero.
    if (s == 0.0)
        return kKvSevere;
    workingTolerance = R * tolerance / s * 0.5;
    if (!withDerivatives)
        return kKvOk;
    KvgVector3d d[2];
    status = curve->EvaluateDerivatives(u, 1, workingTolerance, extrapolate, d, false, 0);
    if (status != kKvOk)
        return status;
    spinePoint = d[0];
    spineTangent = d[1];
    return kKvOk;
}

KvStatus KvgBlendXt::EvaluateSection(double u, double tolerance, bool extrapolate, KvgVector3d& contact0,
                                     KvgVector3d& contact1, KvgVector3d& spinePoint, KvgVector3d& spineTangent,
                                     double& workingTolerance) const {
    // The cache answers for exactly the same u and a tolerance larger than the stored working
    // tolerance. That one is at most half the tolerance it came from, so a repeated request hits:
    // a section computed for 1e-6 and stored with 3.75e-7 serves 1e-6 again, while a request for
    // 1e-7 computes anew.
    if (u == sectionU && tolerance > sectionTolerance) {
        contact0 = sectionContact[0];
        contact1 = sectionContact[1];
        spinePoint = sectionCentre;
        spineTangent = sectionTangent;
        workingTolerance = sectionTolerance;
        return kKvOk;
    }
    KvgVector3d C, T;
    double wt = 0.0;
    KvStatus status = EvaluateSpine(u, tolerance, extrapolate, C, T, wt, true);
    if (status != kKvOk)
        return status;
    KvgVector3d P[2];
    // The spine point and tangent are handed on so that both contacts belong to the same C, and wt
    // travels through both calls because ContactPoint may renew it.
    for (int side = 0; side < 2; ++side) {
        status = ContactPoint(side, u, tolerance, extrapolate, P[side], &C, &T, &wt, nullptr);
        if (status != kKvOk)
            return status;
    }
    StoreSection(u, C, T, P[0], P[1], wt);
    contact0 = P[0];
    contact1 = P[1];
    spinePoint = C;
    spineTangent = T;
    workingTolerance = wt;
    return kKvOk;
}

KvStatus KvgBlendXt::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                   KvgVector3d& point) const {
    // The edges are recognised by exact values. There one contact settles the point, so EdgePoint
    // avoids the search on the other side; a v close to 0 or 1 but not equal takes the full
    // section.
    if (own.y != 0.0 && own.y != 1.0)
        return EvaluateLocalDerivatives(own, 0, 0, KvgLocalEvaluation::Extrapolating(extrapolate), tolerance, &point);
    return EdgePoint(own.y == 0.0 ? 0 : 1, own.x, tolerance, extrapolate, point);
}

KvStatus KvgBlendXt::EdgePoint(int side, double u, double tolerance, bool extrapolate, KvgVector3d& point) const {
    double wt = 0.0;
    KvStatus status = ContactPoint(side, u, tolerance, extrapolate, point, nullptr, nullptr, &wt, nullptr);
    if (status != kKvOk)
        return status;
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    KvgVector3d C;
    status = curve->Evaluate(u, tolerance, true, C);
    if (status != kKvOk)
        return status;
    // The contact is found on the support within a tolerance and so lies only nearly at the
    // radius; it is moved along its own direction to exactly |radius|. With C at the origin,
    // radius 5 and a contact at (0,0,5.0001), the edge point is (0,0,5). A contact on C itself has
    // no direction, and C is returned.
    const KvgVector3d d = point - C;
    const double length = d.Length();
    point = length > 1e-12 ? C + d * (std::fabs(radius[side]) / length) : C;
    return kKvOk;
}

KvStatus KvgBlendXt::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                              const KvgLocalEvaluation& how, double tolerance,
                                              KvgVector3d* derivatives) const {
    return EvaluateLocalPartials(own, orderU, orderV, how, tolerance, derivatives, nullptr);
}

KvStatus KvgBlendXt::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                         KvgVector3d& normal) const {
    const bool extrapolate = how.extrapolate;
    KvgVector3d P0, P1, C, T;
    double wt = 0.0;
    KvStatus status = EvaluateSection(own.x, tolerance, extrapolate, P0, P1, C, T, wt);
    if (status != kKvOk)
        return status;
    // The axis is turned along a fresh tangent at the caller's tolerance.
    KvgVector3d d[2];
    status = AsCurve(spine)->EvaluateDerivatives(own.x, 1, tolerance, extrapolate, d, false, 0);
    if (status != kKvOk)
        return status;
    KvgVector3d e1, e2;
    double theta = 0.0;
    status = SectionFrame(C, d[1], P0, P1, true, e1, e2, theta);
    if (status != kKvOk)
        return status;
    // own.y runs 0 to 1 over the opening, so this is the angle from the side-0 contact.
    const double alpha = theta * own.y;
    const KvgVector3d r = e1 * std::cos(alpha) + e2 * std::sin(alpha);
    // The sign makes the normal follow the u derivative crossed with the v derivative. In a
    // section square to the tangent, T x (T x r) = -r, so a positive theta gives the direction
    // towards the spine; a negative theta reverses the v derivative and therefore the normal.
    normal = theta >= 0.0 ? r * -1.0 : r;
    return kKvOk;
}

// The parameter box is ignored: the result covers the whole spine, so for a part of the blend it
// encloses but is not tight. The axes are the coordinate axes.
KvStatus KvgBlendXt::GetLocalOrientedBox(const KvgBox2d&, KvgOrientedBox& out) const {
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    KvStatus status = out.SetAxes({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    if (status != kKvOk)
        return status;
    KvBoundingBox box;
    status = curve->GetBoundingBox(nullptr, box);
    if (status != kKvOk)
        return status;
    (void)out.AddPoint(box.min); // adding a point cannot fail
    (void)out.AddPoint(box.max); // adding a point cannot fail
    // Both radii: a larger side-1 radius would otherwise leave the blend outside its box.
    const double widen = std::fmax(std::fabs(radius[0]), std::fabs(radius[1]));
    // Section points lie no farther from the spine than the larger radius, so widening by it on
    // both ends encloses them. A spine extent of 0..10 with radii 2 and -3 becomes -3..13.
    for (KvgInterval& interval : out.intervals) {
        interval.min -= widen;
        interval.max += widen;
    }
    return kKvOk;
}

KvStatus KvgBlendXt::GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const {
    *curve = nullptr;
    // A curve of constant u is a section arc. Curves along the spine are not built here and are
    // refused with a status, with *curve already null.
    if (!uDirection)
        return kKvUndefinedFct;
    KvgVector3d C, e1, e2;
    double theta = 0.0;
    // The axis is not turned along the tangent, so it is the cross product of the contact
    // directions and the opening comes out between 0 and 180 degrees whenever the contacts are not
    // in line.
    KvStatus status = SectionFrameAt(value, tolerance, false, C, e1, e2, theta);
    if (status != kKvOk)
        return status;
    KvgAxis2Placement frame;
    status = frame.SetFromAxes(C, e1, e2, false);
    if (status != kKvOk)
        return status;
    KvgCircle* circle = nullptr;
    const double r = std::fabs(radius[0]);
    status = KvgCircle::Create(frame, &r, &circle);
    if (status != kKvOk)
        return status;
    if (!circle)
        return kKvNullPointer;
    const double degrees = theta * 180.0 / M_PI;
    // The circle is restricted in degrees. A negative opening is lifted by a full turn to keep the
    // limits ascending: -90 gives 270 to 360, which is the same piece of the circle.
    const KvgInterval arc = theta >= 0.0 ? KvgInterval(0.0, degrees) : KvgInterval(degrees + 360.0, 360.0);
    status = circle->RestrictRange(arc);
    // Moves the arc's parameter to 0..1, the range of the own v. It must come after the
    // restriction, which counts in degrees.
    if (status == kKvOk)
        status = circle->Reparameterize(KvgInterval(0.0, 1.0));
    if (status != kKvOk) {
        // Until it is handed out below, the circle belongs to this method; a failure of either
        // step above must free it.
        delete circle;
        return status;
    }
    *curve = circle;
    return kKvOk;
}

KvStatus KvgBlendXt::ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) {
    const KvgCurve* curve = AsCurve(spine);
    if (!curve)
        return kKvOk;
    const KvgArrayOfByte* table = options.acceptedCurveClasses;
    // The table holds one byte for each class id from 14001 upward: id 14005 reads entry 4. The
    // subtraction is done in 64 signed bits, so a smaller id gives a negative index, caught by the
    // range test, instead of a huge unsigned one. Without a table no class is accepted and the
    // spine is converted.
    const std::int64_t index = static_cast<std::int64_t>(curve->GetClassId()) - 14001;
    if (table && index >= 0 && index < table->GetCount() && (*table)[static_cast<int>(index)] != 0) {
        // An accepted spine class stays; a B-spline as it is, any other replaces what it holds: an intersection
        // curve's surfaces their sub-geometry, another class through the curve base's replacement.
        deviation = 0.0;
        if (!curve->IsKindOf(KvgBSplineCurve::kClassId)) {
            auto* own = static_cast<KvgCurve*>(spine.object.Get());
            if (own->IsKindOf(KvgIntersectionCurve::kClassId)) {
                const KvStatus status =
                    static_cast<KvgIntersectionCurve*>(own)->ReplaceUnsupportedInSurfaces(options, deviation);
                if (status != kKvOk)
                    return status;
            } else {
                KvgCurve* replacement = nullptr;
                const KvStatus status = own->ReplaceUnsupported(0, &replacement);
                if (status != kKvOk)
                    return status;
                // A null replacement with a good status means that the spine can stay as it is.
                if (replacement) {
                    spine.object = replacement;
                    spine.shared = false;
                }
            }
        }
    } else {
        KvgCurve* converted = nullptr;
        const KvStatus status = curve->ConvertToBSpline(nullptr, options, nullptr, &converted, &deviation);
        if (status != kKvOk)
            return status;
        if (!converted)
            return kKvNullPointer;
        spine.object = converted;
        spine.shared = false;
        // The pairing numbers name the two surfaces of an intersection-curve spine. The B-spline
        // that replaces it has no such surfaces, so the sides are unpaired and ContactPoint uses
        // the sample table and the general search.
        spineSurfaceOfSide[0] = spineSurfaceOfSide[1] = -1;
    }
    for (KvgGeometryHandle& support : supportSurface) {
        if (!support.object)
            continue;
        // The support is changed in place below, so it is first made this blend's own; otherwise
        // other holders of the same surface would see the replacement too.
        auto* surface = static_cast<KvgSurface*>(support.MakeUnique());
        if (!surface)
            return kKvNullPointer;
        const KvStatus status = surface->ReplaceUnsupported(options, deviation);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

// A side curve can be set once: a second call for the same side is refused and leaves the first
// curve in place. The curve matters for a side without a support surface; ContactPoint and
// GetBoundaryCurve look at the support first.
KvStatus KvgBlendXt::SetBoundaryCurve(int side, const KvgGeometryHandle& curve) {
    if (side != 0 && side != 1)
        return kKvInvalidInput;
    if (sideCurve[side].object)
        return kKvSevere;
    if (serial == 0)
        serial = DrawSerial();
    sideCurve[side] = curve;
    sideCurve[side].shared = true;
    return kKvOk;
}

KvStatus KvgBlendXt::GetLocalParameters(const KvgBox2d&, bool nearestOnly, const KvgVector3d& local,
                                        double halfTolerance, double tolerance, bool noClamp,
                                        KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                        const double* toleranceOverride) const {
    candidates.Reset();
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    const double r = std::fabs(radius[0]);
    // A wanted distance of 0 means that the point lies on the blend, hence at the radius from the
    // spine, so the feet are filtered by that distance. Any other wanted distance is not passed on
    // and the feet stay unfiltered. The pointer refers to the local r, which outlives its uses
    // below.
    const double* distance = wantedDistance && *wantedDistance == 0.0 ? &r : nullptr;
    KvgInterval range;
    KvStatus status = curve->GetRange(range);
    if (status != kKvOk)
        return status;
    // Every foot of the spine, not only the nearest: each one is a section the point may lie in.
    KvgArrayOfCurveProjection feet;
    status = curve->ProjectPointAll(&range, local, false, distance, 1e-8, noClamp, feet, toleranceOverride);
    if (status != kKvOk)
        return status;
    const bool chartSpine = curve->IsKindOf(KvgIntersectionCurve::kClassId);
    KvgArrayOfCurveProjection refinedFeet;
    for (const KvgCurveProjection& foot : feet) {
        const double t = foot.parameter;
        KvgVector3d C, T;
        double w = 0.0;
        // Called for w alone, the tolerance the second projection uses; C and T are not filled.
        status = EvaluateSpine(t, halfTolerance, noClamp, C, T, w, false);
        if (status != kKvOk)
            return status;
        // A refined foot counts when the projection succeeded, the parameter is inside the range
        // unless noClamp is set, and, for a point wanted on the blend, its distance equals the
        // radius within w or 5e-9, whichever is larger.
        const auto acceptable = [&](KvStatus projected, bool found, const KvgCurveProjection& refined) {
            if (projected != kKvOk || !found)
                return false;
            if (!noClamp && (range.IsEmpty() || refined.parameter < range.min || refined.parameter > range.max))
                return false;
            return !distance || std::fabs(refined.distance - r) <= std::fmax(w, 5e-9);
        };
        bool found = false;
        KvgCurveProjection refined;
        KvStatus projected = curve->ProjectPoint(&range, local, t, 0, w, noClamp, found, refined, false);
        bool accepted = acceptable(projected, found, refined);
        if (!accepted && chartSpine) {
            // The chart's own projection may miss a foot the plain Newton inversion reaches.
            found = false;
            projected = curve->KvgCurve::ProjectPoint(&range, local, t, 0, w, noClamp, found, refined, false);
            accepted = acceptable(projected, found, refined);
        }
        // A foot that could not be refined is kept with its coarse parameter, so the refinement
        // cannot lose a section the point may lie in.
        refinedFeet.Append(accepted ? refined : foot);
    }
    return CollectParameterCandidates(refinedFeet, nearestOnly, local, halfTolerance, tolerance, noClamp, candidates,
                                      false);
}

KvStatus KvgBlendXt::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d&,
                                       double halfTolerance, double tolerance, bool noClamp, bool& found,
                                       KvgVector2d& out, bool noRefine) const {
    // A good status with found false means that the search reached no foot; callers must test
    // both.
    found = false;
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    bool hit = false;
    KvgCurveProjection foot;
    // Two projections: this one at a fixed 1e-8 to locate the section, then one at the working
    // tolerance. The working tolerance depends on the curvature at the foot, so it is not known
    // before the first has answered.
    KvStatus status = curve->ProjectPoint(nullptr, local, seed.x, 0, 1e-8, noClamp, hit, foot, noRefine);
    if (status != kKvOk || !hit)
        return status;
    KvgVector3d C, T;
    double w = 0.0;
    status = EvaluateSpine(foot.parameter, halfTolerance, noClamp, C, T, w, false);
    if (status != kKvOk)
        return status;
    hit = false;
    KvgCurveProjection refined;
    status = curve->ProjectPoint(nullptr, local, foot.parameter, 0, w, noClamp, hit, refined, noRefine);
    if (status != kKvOk || !hit)
        return status;
    KvgArrayOfCurveProjection one;
    one.Append(refined);
    KvgArrayOfVector2d pairs;
    status = CollectParameterCandidates(one, true, local, halfTolerance, tolerance, noClamp, pairs, true);
    if (status != kKvOk)
        return status;
    if (!pairs.IsEmpty()) {
        found = true;
        // The foot's own pair is appended before a seam partner, so the first entry is the one
        // that belongs to the refined foot; the partner at the other end of the domain is not
        // returned.
        out = pairs[0];
    }
    return kKvOk;
}

// Turns spine feet into (u, v) pairs in own parameters. A foot whose section cannot be measured is
// skipped and the others go on. Unless nearestOnly is set, a foot also gives the point of the
// circle opposite to it, and with seam set a closed blend gives the twin at the other end of u.
KvStatus KvgBlendXt::CollectParameterCandidates(const KvgArrayOfCurveProjection& projections, bool nearestOnly,
                                                const KvgVector3d& local, double halfTolerance, double tolerance,
                                                bool noClamp, KvgArrayOfVector2d& candidates, bool seam) const {
    for (const KvgCurveProjection& projection : projections) {
        const double t = projection.parameter;
        KvgVector3d spineAt[2];
        double w = 0.0;
        if (EvaluateSpine(t, halfTolerance, noClamp, spineAt[0], spineAt[1], w, true) != kKvOk)
            continue;
        double v = 0.0;
        double opening = 0.0;
        if (ComputeAngularParameter(halfTolerance, local, t, spineAt, !noClamp, v, opening, w, true) != kKvOk)
            continue;
        // A zero opening has no opposite pair: the division would give no number.
        const bool opposite = !nearestOnly && opening != 0.0;
        // Half a turn on from v, expressed in v. With an opening of 90 degrees and v = 0.5 this is
        // (45 + 180) / 90 = 2.5. The value is not clamped and may lie far outside 0..1.
        const double across = opposite ? (v * opening + 180.0) / opening : 0.0;
        candidates.Append(KvgVector2d{t, v});
        if (opposite)
            candidates.Append(KvgVector2d{t, across});
        if (!closedAlongSpine || !seam)
            continue;
        KvgBox2d domain;
        KvStatus status = GetDomain(domain);
        if (status != kKvOk)
            return status;
        KvgVector3d direction;
        // A point on the spine has no radial direction, so the seam test cannot be made and the
        // whole call fails.
        if (!Unit(local - spineAt[0], direction))
            return kKvSevere;
        const double ra = std::fabs(radius[0]);
        // The given point moved radially onto the blend, at a radius going linearly from side 0 to
        // side 1. Comparing Q rather than local with the seam makes the test independent of how
        // far the point is from the surface.
        const KvgVector3d Q = spineAt[0] + direction * (ra + (std::fabs(radius[1]) - ra) * v);
        KvgVector3d X;
        status = EvaluateLocal(KvgVector2d{domain.uMin, v}, halfTolerance, noClamp, X);
        if (status != kKvOk || !((X - Q).Length() < tolerance))
            continue;
        // On the seam: the same point at the other end of the u domain.
        const double other = t < (domain.uMin + domain.uMax) / 2.0 ? domain.uMax : domain.uMin;
        candidates.Append(KvgVector2d{other, v});
        if (opposite)
            candidates.Append(KvgVector2d{other, across});
    }
    return kKvOk;
}

// The two results are held differently: a side without support returns the stored curve, which
// still belongs to the blend, while a side with support returns a newly allocated boundary that
// refers back to this blend. Null comes back for a side other than 0 or 1, or for one with neither
// support nor curve.
KvgCurve* KvgBlendXt::GetBoundaryCurve(int side) const {
    if (side != 0 && side != 1)
        return nullptr;
    if (!supportSurface[side].object)
        return static_cast<KvgCurve*>(sideCurve[side].object.Get());
    auto* self = const_cast<KvgBlendXt*>(this);
    // A blend owned outside handles must outlive both the handle below and the curve's own.
    if (self->GetReferenceCount() == 0)
        self->SetReferenceCount(2);
    KvgGeometryHandle held;
    held.object = KvHandleT<KvgGeometry>(self);
    held.shared = true;
    return new KvgBBoundary(held, static_cast<unsigned int>(side));
}

bool KvgBlendXt::GetSpineFlag() const {
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    // A spine of another class has no such flag and answers true.
    if (!curve->IsKindOf(KvgIntersectionCurve::kClassId))
        return true;
    return static_cast<const KvgIntersectionCurve*>(curve)->trailingFlag;
}

// Measures the section at u and expresses the direction from the spine to the point as a fraction
// of the opening. spineAt must hold the spine point and tangent at u, and workingTolerance the
// value that came with them.
KvStatus KvgBlendXt::ComputeAngularParameter(double tolerance, const KvgVector3d& point, double u,
                                             const KvgVector3d spineAt[2], bool clamp, double& v,
                                             double& openingDegrees, double& workingTolerance,
                                             bool keepDirection) const {
    // A side resting on a curve is searched beyond the range: its curve has no clamp of its own.
    KvgVector3d P[2];
    KvStatus status = MeasureSection(tolerance, u, spineAt, !clamp, true, P, workingTolerance);
    if (status != kKvOk)
        return status;
    KvgVector3d e1, e2;
    double theta = 0.0;
    status = SectionFrame(spineAt[0], spineAt[1], P[0], P[1], false, e1, e2, theta);
    if (status != kKvOk)
        return status;
    openingDegrees = theta * 180.0 / M_PI;
    // With an opening of 90 degrees a point at 30 degrees gets v = 1/3 and one at -20 degrees gets
    // -0.22, which clamping turns into 0. A zero opening gives 0, since the division would have no
    // result.
    v = theta != 0.0 ? KvgBlendXt::SectionAngle(point - spineAt[0], e1, e2) / theta : 0.0;
    if (clamp)
        v = std::fmin(std::fmax(v, 0.0), 1.0);
    // v so far counts from side 0. On a reversed blend it is turned into the user's direction
    // unless the caller asks for the own one; CollectParameterCandidates does, because it
    // evaluates the own parameters again.
    if (IsReversed(false) && !keepDirection)
        v = 1.0 - v;
    return kKvOk;
}

const KvgSurface* KvgBlendXt::GetSupportSurface(int side) const {
    // Only the lowest bit of side counts, so the index stays inside the array: 2 reads side 0 and
    // 3 reads side 1.
    return AsSurface(supportSurface[side & 1]);
}

const KvgCurve* KvgBlendXt::GetSpine() const {
    return AsCurve(spine);
}

double KvgBlendXt::GetRadius(int side) const {
    return radius[side & 1];
}

KvStatus KvgBlendXt::GetOppositeParameters(const KvgVector2d& uv, double tolerance, KvgVector2d& out) const {
    KvgVector3d X;
    KvStatus status = EvaluateDerivatives(uv, 0, tolerance, false, &X);
    if (status != kKvOk)
        return status;
    KvgVector3d C, e1, e2;
    double theta = 0.0;
    status = SectionFrameAt(uv.x, tolerance, true, C, e1, e2, theta);
    if (status != kKvOk)
        return status;
    // X mirrored through the spine point.
    out = {uv.x, theta != 0.0 ? KvgBlendXt::SectionAngle(C - X, e1, e2) / theta : 0.0};
    return kKvOk;
}

bool KvgBlendXt::HasCurveSide() const {
    return !supportSurface[0].object || !supportSurface[1].object;
}

namespace {

constexpr double kProbeTolerance = 1e-8;

// The probe of a surface at a relative position of its domain.
KvStatus Probe(const KvgSurface& surface, double s, double t, KvgVector2d& uv) {
    KvgBox2d domain;
    const KvStatus status = surface.GetDomain(domain);
    if (status == kKvOk)
        uv = domain.Interpolate(s, t);
    return status;
}

KvStatus PointAt(const KvgSurface& surface, const KvgVector2d& uv, KvgVector3d& point) {
    return EvaluatePoint(surface, uv, kProbeTolerance, false, point);
}

// The variants of a probe's parameters tried on a blend support: v moved by pi, that negated, and v negated.
void ProbeVariants(const KvgVector2d& uv, KvgVector2d out[3]) {
    // Half a turn towards the other sign keeps v within -pi..pi: 1 gives -2.1416, so the variants
    // are -2.1416, 2.1416 and -1. The order is fixed, because MatchSides derives its flags from
    // the index of the variant that fits.
    const double moved = uv.y > 0.0 ? uv.y - M_PI : uv.y + M_PI;
    out[0] = {uv.x, moved};
    out[1] = {uv.x, -moved};
    out[2] = {uv.x, -uv.y};
}

} // namespace

// Corrects a radius that disagrees with the geometry: on a cylindrical support the spine must run
// at the radius from the cylinder, so that distance can be measured. Other supports and a zero
// radius are left alone with a good status.
KvStatus KvgBlendXt::AdjustRadiusToCylinder(double& r, const KvgSurface* support, const KvgCurve& spineCurve) {
    if (!support)
        return kKvNullPointer;
    if (!support->IsKindOf(KvgCylinder::kClassId) || r == 0.0)
        return kKvOk;
    const double RX = static_cast<const KvgCylinder*>(support)->GetRadius();
    double d = 0.0;
    bool have = false;
    if (spineCurve.IsKindOf(KvgIntersectionCurve::kClassId)) {
        const auto& chart = static_cast<const KvgIntersectionCurve&>(spineCurve);
        const KvgSurface* s1 = AsSurface(chart.surface1);
        const KvgSurface* s2 = AsSurface(chart.surface2);
        const bool c1 = s1 && s1->IsKindOf(KvgCylinder::kClassId);
        const bool c2 = s2 && s2->IsKindOf(KvgCylinder::kClassId);
        // When exactly one of the spine's surfaces is a cylinder, the distance follows from the
        // two cylinder radii without evaluating anything. With RX = 10, RY = 13 and r = -2 the
        // choices are 3 and 23; 3 is nearer to 2 and is taken.
        if (c1 != c2) {
            const double RY = static_cast<const KvgCylinder*>(c1 ? s1 : s2)->GetRadius();
            const double d1 = std::fabs(RX - RY);
            const double d2 = std::fabs(RY + RX);
            d = std::fabs(d1 - std::fabs(r)) < std::fabs(d2 - std::fabs(r)) ? d1 : d2;
            have = true;
        }
    }
    // Otherwise the middle of the spine is projected onto the cylinder. A cylinder gives more than
    // one foot, near and far side, and the one whose distance is closest to |r| counts.
    if (!have) {
        KvgInterval range;
        KvStatus status = spineCurve.GetRange(range);
        if (status != kKvOk)
            return status;
        KvgVector3d middle;
        status = spineCurve.Evaluate(0.5 * (range.min + range.max), 5e-12, false, middle);
        if (status != kKvOk)
            return status;
        KvgArrayOfSurfaceProjection projections;
        status = support->ProjectPointAll(middle, false, nullptr, 5e-12, false, projections);
        if (status != kKvOk)
            return status;
        // Without a foot there is nothing to measure, and the given radius stands.
        if (projections.IsEmpty())
            return kKvOk;
        d = projections[0].distance;
        for (const KvgSurfaceProjection& p : projections)
            if (std::fabs(p.distance - std::fabs(r)) < std::fabs(d - std::fabs(r)))
                d = p.distance;
    }
    // Deviations up to 5 percent keep the given radius: 2 against a measured 2.05 stays 2. Beyond
    // that the distance replaces it with the old sign, because the sign tells the side of the
    // support: -2 against 3 becomes -3.
    if (std::fabs((d - std::fabs(r)) / r) > 0.05)
        r = r < 0.0 ? -d : d;
    return kKvOk;
}

// Order matters here: the radii are adjusted once supports and spine are in place, the closed flag
// needs the parameter domain, the pairing needs supports and radii, and the sample table follows
// the spine. The spine is required; supports may be null and a null radius pointer counts as 0.
KvStatus KvgBlendXt::SetDefinition(KvgSurface* support0, KvgSurface* support1, KvgCurve* spineCurve,
                                   const double* radius0, const double* radius1, bool checkRadiiFlag,
                                   bool replaceBlendSupports) {
    for (int i = 0; i < 2; ++i) {
        spineSurfaceOfSide[i] = -1;
        mapChartUV[i] = negateChartV[i] = false;
    }
    supportSurface[0].object = support0;
    supportSurface[1].object = support1;
    if (replaceBlendSupports)
        for (KvgGeometryHandle& support : supportSurface) {
            const KvgSurface* surface = AsSurface(support);
            // The test is for the exact class, so a support that already belongs to a derived
            // class is kept as it is and not wrapped again.
            if (!surface || surface->GetClassId() != kClassId)
                continue;
            const auto* blend = static_cast<const KvgBlendXt*>(surface);
            const KvgSurface* a = AsSurface(blend->supportSurface[0]);
            const KvgSurface* b = AsSurface(blend->supportSurface[1]);
            const KvgCurve* line = AsCurve(blend->spine);
            // A blend between two planes along a straight spine is a piece of a cylinder about
            // that line, so the simpler surface takes its place. Other blends are replaced by a
            // KvgBlendXtLineairV built from them.
            if (a && b && a->IsKindOf(KvgPlane::kClassId) && b->IsKindOf(KvgPlane::kClassId) && line &&
                line->IsKindOf(KvgLine::kClassId)) {
                KvgVector3d origin, direction;
                KvgAxis2Placement frame;
                // A cylinder not made leaves the side without support.
                KvgCylinder* cylinder = nullptr;
                if (static_cast<const KvgLine*>(line)->GetOriginAndDirection(origin, direction) == kKvOk &&
                    frame.SetOriginAndDirection(origin, direction) == kKvOk)
                    static_cast<void>(KvgCylinder::Create(frame, std::fabs(blend->radius[0]), &cylinder));
                support.object = cylinder;
            } else {
                support.object = new KvgBlendXtLineairV(*blend);
            }
            support.shared = true;
        }
    spine.object = spineCurve;
    spine.shared = true;
    KV_STRONG_ASSERT(spineCurve);
    // Two sets of radii are kept: radius shapes the sections and the offsets, while
    // effectiveRadius, which the loop below may correct, is the distance the contact search looks
    // for.
    radius[0] = effectiveRadius[0] = radius0 ? *radius0 : 0.0;
    radius[1] = effectiveRadius[1] = radius1 ? *radius1 : 0.0;
    checkRadii = checkRadiiFlag;
    for (int i = 0; i < 2; ++i)
        // A side without support, or not adjusted, keeps its given radius.
        static_cast<void>(AdjustRadiusToCylinder(effectiveRadius[i], AsSurface(supportSurface[i]), *spineCurve));

    KvgInterval range;
    KvStatus status = spineCurve->GetRange(range);
    if (status != kKvOk)
        return status;
    const KvgParam1d* spineMapping = spineCurve->GetParam1d();
    const bool periodic =
        (spineMapping && spineMapping->IsKindOf(KvgPeriodicParam1d::kClassId)) || spineCurve->IsPeriodic(nullptr);
    const KvgParam1d v(KvgInterval(0.0, 1.0), 1.0, 0.0);
    if (periodic) {
        // A range that is not ascending gives period 0 instead of a negative one.
        const double period = range.max > range.min ? range.max - range.min : 0.0;
        status = GetParam2d().SetParams(KvgPeriodicParam1d(range, range.min, period), v);
    } else {
        status = GetParam2d().SetParams(KvgParam1d(range, 1.0, 0.0), v);
    }
    if (status != kKvOk)
        return status;
    // Must follow the SetParams calls: IsClosed compares the blend's domain with the spine's
    // range. The argument selects the spine direction whether or not the parameters are swapped.
    closedAlongSpine = IsClosed(!IsUVSwapped());
    // Contacts remembered from an earlier definition must not answer for the new one.
    sectionU = kNoSection;

    const KvgVector2d unknown{kSampleUnknown, 0.0};
    if (spineCurve->IsKindOf(KvgIntersectionCurve::kClassId)) {
        const auto& chart = static_cast<const KvgIntersectionCurve&>(*spineCurve);
        status = MatchSides(chart);
        if (status != kKvOk)
            return status;
        // The samples stand at the chart's own points, so the rows are as dense as the chart.
        // Their surface parameters start as unknown and are searched by ContactPoint on first
        // need.
        for (const KvgChartPoint& point : chart.chartPoints) {
            sampleParameter.Append(point.parameter);
            sampleUV[0].Append(unknown);
            sampleUV[1].Append(unknown);
        }
    } else {
        // Nine evenly spaced rows: a range 0..4 gives 0, 0.5, up to 4. The last one is range.max
        // itself, because a rounded value slightly below it would leave u at the end of the spine
        // outside the table.
        for (int i = 0; i <= 8; ++i) {
            const double f = i / 8.0;
            sampleParameter.Append(i == 8 ? range.max : (1.0 - f) * range.min + f * range.max);
            sampleUV[0].Append(unknown);
            sampleUV[1].Append(unknown);
        }
    }
    for (int i = 0; i < 2; ++i) {
        offsetSupport[i] = nullptr;
        if (!supportSurface[i].object)
            continue;
        KvgOffsetSurface* offset = nullptr;
        // FindContactParameters projects the spine point onto this offset when the radii are not
        // checked. It is built with the signed radius, so it lies on the side the sign selects.
        status = KvgOffsetSurface::Create(radius[i], supportSurface[i], &offset);
        if (status != kKvOk)
            return status;
        offsetSupport[i] = offset;
    }
    if (serial == 0)
        serial = DrawSerial();
    return kKvOk;
}

// Finds for a support the surface of the spine's chart that runs at the radius from it, so that
// the parameters stored in the chart can serve as contact parameters. spineSurfaceOfSide receives
// 0 for surface1, 1 for surface2 or -1 for none, with two flags that say how the parameters must
// be changed first. The stages run from cheap to costly, and a doubtful pairing is dropped:
// ContactPoint then searches, which is slower but needs no pairing.
KvStatus KvgBlendXt::MatchSides(const KvgIntersectionCurve& chart) {
    const KvgSurface* X[2] = {AsSurface(supportSurface[0]), AsSurface(supportSurface[1])};
    if (!X[0] || !X[1])
        return kKvOk;
    const KvgSurface* S[2] = {AsSurface(chart.surface1), AsSurface(chart.surface2)};
    KV_STRONG_ASSERT(S[0] && S[1]);
    const std::uint32_t A = BaseClassId(X[0]);
    const std::uint32_t B = BaseClassId(X[1]);
    const std::uint32_t S1c = BaseClassId(S[0]);
    const std::uint32_t S2c = BaseClassId(S[1]);
    // Which stage paired each side: 0 none, 1 equal probes, 2 class ids, 3 one distance probe, 4 two probes, 5 the
    // blend variants on side 0, 6 on side 1.
    int decidedBy = 0;
    auto pair = [&](int surfaceOfSide0) {
        spineSurfaceOfSide[0] = surfaceOfSide0;
        spineSurfaceOfSide[1] = 1 - surfaceOfSide0;
    };

    // Equal probes.
    KvgVector2d p0, q1, q2;
    // The same relative position is taken in three domains, so equal parameters hint at equal
    // domains. The stage decides only when exactly one chart surface agrees; if both do, it tells
    // nothing.
    KvStatus status = Probe(*X[0], 0.5, 0.4321, p0);
    if (status == kKvOk)
        status = Probe(*S[0], 0.5, 0.4321, q1);
    if (status == kKvOk)
        status = Probe(*S[1], 0.5, 0.4321, q2);
    if (status != kKvOk)
        return status;
    const bool equal1 = q1.x == p0.x && q1.y == p0.y;
    const bool equal2 = q2.x == p0.x && q2.y == p0.y;
    if (equal2 && !equal1) {
        pair(1);
        decidedBy = 1;
    } else if (equal1 && !equal2) {
        pair(0);
        decidedBy = 1;
    }
    // Class ids, offsets standing for their bases.
    if (decidedBy == 0 && A != B) {
        // If the class of side 0 matches neither surface, 1 is provisional; the class comparison
        // at the end of the method removes a pairing that does not hold.
        pair(A == S1c ? 0 : 1);
        decidedBy = 2;
    }
    // Each side against its own radius: with unequal radii side 1 would otherwise stay unpaired.
    auto passes = [&](const KvgVector3d& x, const KvgVector3d& y, double limit, int side = 0) {
        // The spine's surfaces run at the radius from the supports, so points with the same
        // parameters on a matching pair lie exactly |radius| apart.
        return std::fabs((x - y).Length() - std::fabs(radius[side])) < limit;
    };
    // Distance probes in the overlaps of the domains.
    KvgVector2d at1 = q1, at2 = q2, first = p0, second = p0;
    if (decidedBy == 0) {
        KvgBox2d D0, D1, D2;
        status = X[0]->GetDomain(D0);
        if (status == kKvOk)
            status = S[0]->GetDomain(D1);
        if (status == kKvOk)
            status = S[1]->GetDomain(D2);
        if (status != kKvOk)
            return status;
        KvgBox2d E1 = D0, E2 = D0;
        const bool empty1 = E1.Intersect(D1) != kKvOk;
        const bool empty2 = E2.Intersect(D2) != kKvOk;
        bool twoProbes = false;
        // With one usable overlap, side 0 is probed there for both comparisons, and the surface
        // without an overlap keeps the probe of its own domain.
        if (empty1 && !empty2) {
            first = second = at2 = E2.Interpolate(0.432, 0.432);
        } else if (empty2 && !empty1) {
            first = second = at1 = E1.Interpolate(0.432, 0.432);
        } else if (!empty1 && !empty2) {
            KvgBox2d overlap = E1;
            if (overlap.Intersect(E2) == kKvOk) {
                first = second = at1 = at2 = E1.Interpolate(0.432, 0.432);
            } else {
                // Each overlap is usable but they are disjoint, so side 0 needs a point in each,
                // one for each comparison.
                first = at1 = E1.Interpolate(0.432, 0.432);
                second = at2 = E2.Interpolate(0.432, 0.432);
                twoProbes = true;
            }
        }
        KvgVector3d x1, x2, y1, y2;
        status = PointAt(*X[0], first, x1);
        if (status == kKvOk)
            status = PointAt(*X[0], second, x2);
        if (status == kKvOk)
            status = PointAt(*S[0], at1, y1);
        if (status == kKvOk)
            status = PointAt(*S[1], at2, y2);
        if (status != kKvOk)
            return status;
        // One surface must fit and the other must not; two that fit leave the question open.
        if (passes(x1, y1, 1e-7) && !passes(x2, y2, 1e-7)) {
            pair(0);
            decidedBy = twoProbes ? 4 : 3;
        } else if (passes(x2, y2, 1e-7) && !passes(x1, y1, 1e-7)) {
            pair(1);
            decidedBy = twoProbes ? 4 : 3;
        }
        // Blend supports: the probe's parameters varied as the blend's opposite points.
        if (decidedBy == 0 && (A == kClassId || B == kClassId)) {
            const int side = A == kClassId ? 0 : 1;
            KvgVector2d variants[3];
            ProbeVariants(first, variants);
            for (int k = 0; k < 3 && decidedBy == 0; ++k) {
                KvgVector3d x;
                status = PointAt(*X[side], variants[k], x);
                if (status != kKvOk)
                    return status;
                // Tests the side's varied point against both surfaces, at this side's radius. 0
                // and 1 name the surface that fits, -1 sends the loop to the next variant.
                const int hit = passes(x, y1, 1e-7, side) ? 0 : passes(x, y2, 1e-7, side) ? 1 : -1;
                if (hit < 0)
                    continue;
                mapChartUV[side] = true;
                negateChartV[side] = k > 0;
                if (side == 0) {
                    pair(hit);
                    decidedBy = 5;
                } else {
                    // The variants were tried on side 1 alone, so nothing is known about side 0
                    // and it stays unpaired.
                    spineSurfaceOfSide[0] = -1;
                    spineSurfaceOfSide[1] = hit;
                    decidedBy = 6;
                }
            }
        }
    }
    // A second probe verifies the pairings the first stages could not check by distance.
    for (int side = 0; side < 2 && decidedBy != 0; ++side) {
        // Stages 1 and 2 measured no distance, so both sides are checked; stages 4 and 5 measured
        // side 0, so side 1 remains. Side 1 of stage 6 was measured already.
        const bool verify = decidedBy <= 2 || (side == 1 && (decidedBy == 4 || decidedBy == 5));
        if (!verify || spineSurfaceOfSide[side] < 0)
            continue;
        const KvgSurface& Y = *S[spineSurfaceOfSide[side]];
        KvgBox2d DX, DY;
        status = X[side]->GetDomain(DX);
        if (status == kKvOk)
            status = Y.GetDomain(DY);
        if (status != kKvOk)
            return status;
        // Intersect leaves the common part in DX, which the probe below uses. Without a common
        // part the parameters of the one surface mean nothing on the other, and the side is
        // unpaired.
        if (DX.Intersect(DY) != kKvOk) {
            spineSurfaceOfSide[side] = -1;
            continue;
        }
        const KvgVector2d p = DX.Interpolate(0.4231, 0.4231);
        KvgVector3d x, y;
        status = PointAt(*X[side], p, x);
        if (status == kKvOk)
            status = PointAt(Y, p, y);
        if (status != kKvOk)
            return status;
        if (passes(x, y, 1e-8, side))
            continue;
        KvgVector2d variants[3];
        ProbeVariants(p, variants);
        int passed = -1;
        for (int k = 0; k < 3 && passed < 0; ++k) {
            status = PointAt(*X[side], variants[k], x);
            if (status != kKvOk)
                return status;
            if (passes(x, y, 1e-8, side))
                passed = k;
        }
        if (passed < 0) {
            spineSurfaceOfSide[side] = -1;
            continue;
        }
        // Translates the variant index: 0 is v moved by half a turn, 1 is moved and negated, 2 is
        // negated alone. So moving applies below 2 and negation above 0.
        mapChartUV[side] = passed < 2;
        negateChartV[side] = passed > 0;
    }
    // The pairing must agree with the classes (a side-1 pairing through the blend variants stands alone).
    const int s0 = spineSurfaceOfSide[0];
    if (s0 < 0)
        return kKvOk;
    // The pairing holds only if both sides agree with their surfaces in class, offsets counted as
    // their bases. If one side differs, both are released.
    const bool consistent = (s0 == 0 && A == S1c && B == S2c) || (s0 == 1 && A == S2c && B == S1c);
    if (!consistent)
        spineSurfaceOfSide[0] = spineSurfaceOfSide[1] = -1;
    return kKvOk;
}

namespace {

// How far a projection's distance may be from the wanted radius and still count as the contact.
constexpr double kFoundDistance = 7e-7;

KvgVector2d ChartUV(const KvgChartPoint& point, int surfaceIndex) {
    return surfaceIndex == 0 ? point.uv1 : point.uv2;
}

// The chart segment of u on an intersection-curve spine, as the contact search uses it: the last one for u at or
// past the chart's end.
int ChartSegment(const KvgIntersectionCurve& chart, double u) {
    const int n = static_cast<int>(chart.chartPoints.GetCount());
    int i = chart.FindChartSegment(u);
    // A segment needs its right neighbour: with five points an answer of 4 becomes 3. A single
    // point would give -1, raised to 0, so callers check for two points before they read i + 1.
    if (i + 1 >= n)
        i = n - 2;
    return i < 0 ? 0 : i;
}

// u lies in the chart's start or end segment and that end is a hard limit.
bool InLimitedEndSegment(const KvgIntersectionCurve& chart, double u, bool inclusive) {
    const int n = static_cast<int>(chart.chartPoints.GetCount());
    if (n < 2)
        return false;
    const double t0 = chart.chartPoints[0].parameter;
    const double t1 = chart.chartPoints[1].parameter;
    const double tm = chart.chartPoints[n - 2].parameter;
    const double tn = chart.chartPoints[n - 1].parameter;
    // Without inclusive only the exact end parameter is left out, so u beyond the end still
    // counts.
    if (chart.endLimit.kind == 1 && tm < u && (inclusive ? u <= tn : u != tn))
        return true;
    return chart.startLimit.kind == 1 && u < t1 && (inclusive ? t0 <= u : u != t0);
}

} // namespace

void KvgBlendXt::MapChartParameters(int side, const KvgSurface* named, double workingTolerance, KvgVector2d& uv) const {
    // The move to the opposite point comes before the negation, in the order in which MatchSides
    // tried them; the other order would give different parameters. If the opposite point cannot be
    // found, the parameters go on unmoved.
    if (mapChartUV[side] && named && named->IsKindOf(KvgBlendXtLineairV::kClassId)) {
        KvgVector2d opposite;
        if (static_cast<const KvgBlendXt*>(named)->GetOppositeParameters(uv, workingTolerance, opposite) == kKvOk)
            uv = opposite;
    }
    if (negateChartV[side])
        uv.y = -uv.y;
}

KvStatus KvgBlendXt::FindContactParameters(const KvgSurface* offset, const KvgSurface& support, const KvgVector3d& C,
                                           double tolerance, KvgVector2d& uv, bool& found, double wanted,
                                           bool acceptAtLimits, double u, const KvgVector2d* hint) const {
    found = false;
    // Without radius checks the spine point is projected onto the offset surface. An offset has
    // the parameters of its base, so the uv found there is used on the support as it is.
    if (!checkRadii) {
        KV_STRONG_ASSERT(offset);
        return ProjectPointOnSurfaceIterative(*offset, C, &tolerance, uv, found);
    }
    KvgArrayOfSurfaceProjection projections;
    KvStatus status = support.ProjectPointAll(C, false, &wanted, tolerance, false, projections);
    if (status != kKvOk)
        return status;
    int best = -1;
    // The projection whose distance is closest to the wanted radius. It is only a candidate: the
    // test against kFoundDistance further down decides whether it counts.
    for (int k = 0; k < static_cast<int>(projections.GetCount()); ++k)
        if (best < 0 || std::fabs(projections[k].distance - wanted) < std::fabs(projections[best].distance - wanted))
            best = k;
    // Several feet may lie at the right distance; with a hint the one nearest to it in parameters
    // wins, which keeps the contact on the branch the chart follows. If none is at the right
    // distance, the earlier choice remains.
    if (hint && best >= 0) {
        KvgBox2d domain;
        status = support.GetDomain(domain);
        if (status != kKvOk)
            return status;
        const KvgVector2d width = domain.GetSize();
        const bool closed[2] = {support.IsClosed(true), support.IsClosed(false)};
        double nearest = 0.0;
        int chosen = -1;
        for (int k = 0; k < static_cast<int>(projections.GetCount()); ++k) {
            if (std::fabs(projections[k].distance - wanted) >= kFoundDistance)
                continue;
            double du = std::fabs(projections[k].u - hint->x);
            double dv = std::fabs(projections[k].v - hint->y);
            // In a closed direction the shorter way round counts: with a width of 6.283, a hint at
            // 0.1 and a foot at 6.2, the difference of 6.1 becomes 0.183.
            if (closed[0] && du > width.x - du)
                du = width.x - du;
            if (closed[1] && dv > width.y - dv)
                dv = width.y - dv;
            const double length = std::sqrt(du * du + dv * dv);
            if (chosen < 0 || length < nearest) {
                chosen = k;
                nearest = length;
            }
        }
        if (chosen >= 0)
            best = chosen;
    }
    if (best >= 0 && std::fabs(projections[best].distance - wanted) < kFoundDistance) {
        found = true;
        uv = {projections[best].u, projections[best].v};
    }
    const KvgSurface* base = ClassBase(&support);
    if (!found && base && base->IsKindOf(KvgBSplineSurface::kClassId)) {
        KvgBox2d domain;
        status = support.GetDomain(domain);
        if (status != kKvOk)
            return status;
        // The middles of the four domain edges, as starting points for a local projection on a
        // B-spline support when the search over the whole surface gave no foot at the right
        // distance. The first start that reaches the radius ends the loop.
        const double starts[4][2] = {{0.5, 0.0}, {1.0, 0.5}, {0.5, 1.0}, {0.0, 0.5}};
        for (const auto& start : starts) {
            bool hit = false;
            KvgSurfaceProjection projection;
            status = support.ProjectPoint(domain, C, domain.Interpolate(start[0], start[1]), tolerance, false, false,
                                          hit, projection, false);
            if (status != kKvOk)
                return status;
            if (hit && std::fabs(projection.distance - wanted) < kFoundDistance) {
                found = true;
                uv = {projection.u, projection.v};
                break;
            }
        }
    }
    // In the end segment at a hard limit the best foot is taken whatever its distance. Just the
    // final search of ContactPoint allows this; the sample table asks without it, so such a foot
    // is not stored for later use.
    if (!found && acceptAtLimits && best >= 0 && spine.object &&
        spine.object->IsKindOf(KvgIntersectionCurve::kClassId) &&
        InLimitedEndSegment(static_cast<const KvgIntersectionCurve&>(*spine.object), u, true)) {
        found = true;
        uv = {projections[best].u, projections[best].v};
    }
    return kKvOk;
}

KvStatus KvgBlendXt::ContactPoint(int side, double u, double tolerance, bool extrapolate, KvgVector3d& point,
                                  const KvgVector3d* spinePoint, const KvgVector3d* spineTangent,
                                  double* workingTolerance, KvgVector2d* uvOut) const {
    // workingTolerance is input and output: with a spine point given it must hold the value that
    // belongs to it, without one it is computed here. The routes are tried from cheap to costly:
    // the chart's limit segment, the chart's cached parameters, the side curve, the sample table
    // as a start for a projection, and finally the full search.
    if ((side != 0 && side != 1) || !workingTolerance)
        return kKvSevere;
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    if (!extrapolate) {
        KvgInterval range;
        const KvStatus status = curve->GetRange(range);
        if (status != kKvOk)
            return status;
        // Without extrapolation u is held inside the spine's range, so a slight overshoot gives
        // the end contact.
        u = std::fmin(std::fmax(u, range.min), range.max);
    }
    KvgVector3d C, T;
    KvStatus status = kKvOk;
    if (spinePoint) {
        C = *spinePoint;
        if (spineTangent)
            T = *spineTangent;
    } else {
        status = EvaluateSpine(u, tolerance, extrapolate, C, T, *workingTolerance, true);
        if (status != kKvOk)
            return status;
    }
    const KvgSurface* support = AsSurface(supportSurface[side]);
    const KvgIntersectionCurve* chart =
        curve->IsKindOf(KvgIntersectionCurve::kClassId) ? static_cast<const KvgIntersectionCurve*>(curve) : nullptr;
    const int paired = spineSurfaceOfSide[side];
    const bool chartContact = chart && support && paired >= 0 && chart->chartPoints.GetCount() >= 2;
    KvgVector2d hint;
    bool haveHint = false;
    if (chartContact) {
        const int n = static_cast<int>(chart->chartPoints.GetCount());
        const int i = ChartSegment(*chart, u);
        if (chart->IsLimitSegment(i)) {
            // On a segment ending at a hard limit the contact moves linearly in the chart.
            KvgVector2d uv, rate;
            status = LimitSegmentParameters(side, *chart, i, u, *workingTolerance, uv, rate);
            if (status != kKvOk)
                return status;
            // uvOut is not written on this path. ContactDerivatives, which asks for it, handles
            // limit segments itself before it comes here.
            return EvaluatePoint(*support, uv, tolerance * 0.5, extrapolate, point);
        }
        // The chart's cached parameters belong to its cached point. If the caller's C is a
        // different point, the spine is evaluated again to bring the cache to u; the comparison
        // below then checks that this worked, and if it did not, the cache is left unused.
        if (spinePoint && !(C == chart->cachePoint)) {
            status = EvaluateSpine(u, tolerance, extrapolate, C, T, *workingTolerance, true);
            if (status != kKvOk)
                return status;
        }
        if (C == chart->cachePoint) {
            const KvgSurface* named = AsSurface(paired == 0 ? chart->surface1 : chart->surface2);
            const KvgSurface* namedBase = ClassBase(named);
            const double t1 = chart->chartPoints[1].parameter;
            const double tm = chart->chartPoints[n - 2].parameter;
            if (chart->endLimit.kind == 1 && tm < u && u != chart->chartPoints[n - 1].parameter) {
                // Beside a hard limit the parameters of the nearest chart point away from the
                // limit are taken. They do not give the contact; they only help to choose among
                // several feet later.
                hint = ChartUV(chart->chartPoints[n - 2], paired);
                haveHint = true;
            } else if (chart->startLimit.kind == 1 && u < t1 && u != chart->chartPoints[0].parameter) {
                hint = ChartUV(chart->chartPoints[1], paired);
                haveHint = true;
            }
            if (haveHint) {
                MapChartParameters(side, namedBase, *workingTolerance, hint);
                if (uvOut)
                    *uvOut = hint;
            } else {
                KvgVector2d uv = paired == 0 ? chart->cacheUV1 : chart->cacheUV2;
                if (mapChartUV[side]) {
                    KvgVector2d opposite;
                    if (namedBase && namedBase->IsKindOf(KvgBlendXtLineairV::kClassId) &&
                        static_cast<const KvgBlendXt*>(namedBase)->GetOppositeParameters(uv, *workingTolerance,
                                                                                         opposite) == kKvOk)
                        uv = opposite;
                    else
                        uv.y += M_PI;
                }
                if (negateChartV[side])
                    uv.y = -uv.y;
                if (uvOut)
                    *uvOut = uv;
                KvgVector3d P;
                // Accepted only at the side's own radius, from inside and outside alike.
                if (EvaluatePoint(*support, uv, *workingTolerance, extrapolate, P) == kKvOk &&
                    std::fabs((P - C).Length() - std::fabs(radius[side])) <= tolerance) {
                    point = P;
                    return kKvOk;
                }
            }
        }
    }
    if (!support) {
        // A side with neither support nor curve is refused by a status rather than unwinding the import.
        const KvgCurve* edge = AsCurve(sideCurve[side]);
        if (!edge)
            return kKvNullPointer;
        const double wanted = std::fabs(radius[side]);
        KvgArrayOfCurveProjection projections;
        status = edge->ProjectPointAll(nullptr, C, false, &wanted, tolerance * 0.5, extrapolate, projections);
        if (status != kKvOk)
            return status;
        if (projections.IsEmpty())
            return kKvSevere;
        int taken = -1;
        // The first foot within ten tolerances of the radius is taken; failing that, the one whose
        // distance comes closest, however far off it is. Only an edge without a foot is a failure.
        for (int k = 0; k < static_cast<int>(projections.GetCount()) && taken < 0; ++k)
            if (std::fabs(projections[k].distance - wanted) <= 10.0 * tolerance)
                taken = k;
        if (taken < 0) {
            taken = 0;
            for (int k = 1; k < static_cast<int>(projections.GetCount()); ++k)
                if (std::fabs(projections[k].distance - wanted) < std::fabs(projections[taken].distance - wanted))
                    taken = k;
        }
        return edge->Evaluate(projections[taken].parameter, tolerance * 0.5, extrapolate, point);
    }

    const KvgSurface* offset = offsetSupport[side].Get();
    const double wanted = std::fabs(effectiveRadius[side]);
    const KvgVector2d* hintPointer = haveHint ? &hint : nullptr;
    KvgVector2d uv{0.0, 0.0};
    bool accepted = false;
    const int rows = static_cast<int>(sampleParameter.GetCount());
    int row = -1;
    // Finds the first pair of rows around u. Outside the table, as with extrapolation, row stays
    // -1 and the full search is made.
    for (int i = 0; i + 1 < rows && row < 0; ++i)
        if (sampleParameter[i] <= u && u <= sampleParameter[i + 1])
            row = i;
    if (row >= 0) {
        bool failed = false;
        for (int k = row; k <= row + 1; ++k) {
            // A reference into the table, so the assignments below are kept for later calls
            // although this method is const.
            KvgVector2d& sample = sampleUV[side][k];
            if (sample.x == kSampleUnknown) {
                // Each row is searched once per side; a failed search marks the row for good.
                KvgVector3d X;
                bool found = false;
                KvgVector2d fill{0.0, 0.0};
                if (curve->Evaluate(sampleParameter[k], 2.5e-9, false, X) == kKvOk &&
                    FindContactParameters(offset, *support, X, 1e-8, fill, found, wanted, false, u, hintPointer) ==
                        kKvOk &&
                    found)
                    sample = fill;
                else
                    sample = {kSampleFailed, 0.0};
            }
            // One failed end makes the interpolation useless, and the full search takes over for
            // this u.
            failed = failed || sample.x == kSampleFailed;
        }
        if (!failed) {
            const double span = sampleParameter[row + 1] - sampleParameter[row];
            const double f = span != 0.0 ? (u - sampleParameter[row]) / span : 0.0;
            KvgBox2d domain;
            status = support->GetDomain(domain);
            if (status != kKvOk)
                return status;
            KvgVector2d start = sampleUV[side][row];
            // The start is interpolated between the two rows: u = 2.5 between rows at 2 and 4
            // gives f = 0.25. It only has to be near the contact; the projection that follows does
            // the exact work.
            InterpolateSurfaceParameters(domain, sampleUV[side][row], sampleUV[side][row + 1], f, start, support);
            if (support->IsKindOf(kClassId)) {
                status = TubeContact(side, static_cast<const KvgBlendXt&>(*support), C, start, *workingTolerance, point,
                                     uvOut, accepted);
                if (status != kKvOk || accepted)
                    return status;
            } else {
                bool found = false;
                KvgSurfaceProjection projection;
                status = support->ProjectPoint(domain, C, start, *workingTolerance, false, extrapolate, found,
                                               projection, false);
                if (status != kKvOk)
                    return status;
                // A foot is accepted at a distance between the smaller and the larger radius,
                // widened by at least 1e-6: radii 2 and 3 allow about 1.999999 to 3.000001. Feet
                // beyond that belong to another part of the support and lead to the full search.
                const double margin = std::fmax(std::fmax(*workingTolerance, tolerance), 1e-6);
                const double rmin = std::fmin(std::fabs(effectiveRadius[0]), std::fabs(effectiveRadius[1]));
                const double rmax = std::fmax(std::fabs(effectiveRadius[0]), std::fabs(effectiveRadius[1]));
                if (found &&
                    (!checkRadii || (rmin - margin < projection.distance && projection.distance < rmax + margin))) {
                    uv = {projection.u, projection.v};
                    accepted = true;
                }
            }
        }
    }
    if (!accepted) {
        bool found = false;
        status = FindContactParameters(offset, *support, C, *workingTolerance, uv, found, wanted, true, u, hintPointer);
        if (status != kKvOk || !found)
            return kKvSevere;
    }
    if (uvOut)
        *uvOut = uv;
    return EvaluatePoint(*support, uv, *workingTolerance, extrapolate, point) == kKvOk ? kKvOk : kKvSevere;
}

// Finds the contact with a support that is itself a blend from the two spines alone: a ball of
// radius r about C touches a tube of radius rs on the line between the spine points. A good status
// with accepted false means that the balls do not touch this way, and the caller searches in
// general.
KvStatus KvgBlendXt::TubeContact(int side, const KvgBlendXt& tube, const KvgVector3d& C, const KvgVector2d& start,
                                 double workingTolerance, KvgVector3d& point, KvgVector2d* uvOut,
                                 bool& accepted) const {
    accepted = false;
    const KvgCurve* tubeSpine = AsCurve(tube.spine);
    KV_STRONG_ASSERT(tubeSpine);
    bool found = false;
    KvgCurveProjection projection;
    if (tubeSpine->ProjectPoint(nullptr, C, start.x, 0, workingTolerance, false, found, projection, false) != kKvOk ||
        !found)
        return kKvOk;
    KvgVector3d Q[2];
    KvStatus status = tubeSpine->EvaluateDerivatives(projection.parameter, 1, workingTolerance, false, Q, false, 0);
    if (status != kKvOk)
        return status;
    const double rs = std::fabs(tube.radius[0]);
    // The ball of this side: side 0's radius would put side 1's contact at the wrong distance from C.
    const double r = std::fabs(radius[side]);
    const double d = (Q[0] - C).Length();
    KvgVector3d direction;
    // Coinciding spine points leave no direction: the general search takes over.
    if (!Unit(Q[0] - C, direction))
        return kKvOk;
    // Touching from outside: the spine points are r + rs apart. With C = (0,0,0), Q = (5,0,0), r =
    // 2 and rs = 3 the contact is (2,0,0), 3 away from Q.
    if (std::fabs(d - (r + rs)) < workingTolerance) {
        point = C + direction * r;
        accepted = true;
    } else if (std::fabs(std::fabs(r - rs) - d) < workingTolerance && r != rs) {
        // One ball inside the other, the centres |r - rs| apart. With a distance of 5, r = 7 and
        // rs = 2 the contact lies beyond Q at (7,0,0); with r = 2 and rs = 7 it lies on the far
        // side of C at (-2,0,0), 7 away from Q. Equal radii are excluded, as they fix no
        // direction.
        point = r > rs ? C + direction * r : C - direction * r;
        accepted = true;
    }
    if (accepted && uvOut) {
        double v = 0.0;
        double opening = 0.0;
        double wt = workingTolerance;
        // v is not clamped, because the contact may lie beyond the tube's arc, and it follows the
        // tube's direction, reversed if the tube is.
        status = tube.ComputeAngularParameter(workingTolerance, point, projection.parameter, Q, false, v, opening, wt,
                                              false);
        if (status != kKvOk)
            return status;
        *uvOut = {projection.parameter, v};
    }
    return kKvOk;
}

namespace {

double Coordinate(const KvgVector3d& v, int k) {
    return k == 0 ? v.x : k == 1 ? v.y : v.z;
}

// The derivatives of x / |x| from those of x: first along a and b, second along a then b.
KvgVector3d UnitFirst(const KvgVector3d& x, double L, const KvgVector3d& xa) {
    // The part of the change along x drops out, as it alters only the length: x = (2,0,0) and xa =
    // (1,3,0) give (0,1.5,0). L must be |x| and not zero; the caller tests that.
    return xa * (1.0 / L) - x * (x.Dot(xa) / (L * L * L));
}

KvgVector3d UnitSecond(const KvgVector3d& x, double L, const KvgVector3d& xa, const KvgVector3d& xb,
                       const KvgVector3d& xab) {
    // Passing the same vector for xa and xb gives a pure second derivative, with xab as the
    // matching second derivative of x; different vectors give the mixed one.
    const double L3 = L * L * L;
    const double ga = x.Dot(xa);
    const double gb = x.Dot(xb);
    return xab * (1.0 / L) - (xa * gb + xb * ga) * (1.0 / L3) - x * ((xa.Dot(xb) + x.Dot(xab)) / L3) +
           x * (3.0 * ga * gb / (L3 * L * L));
}

} // namespace

// The contact and its derivatives along the spine, up to order 2. spineDerivatives must hold the
// derivatives up to that order, and the first one even for order 0, because it is handed to
// ContactPoint as the tangent. out receives order + 1 vectors.
KvStatus KvgBlendXt::ContactDerivatives(int side, double u, unsigned order, double tolerance, bool extrapolate,
                                        const KvgVector3d* spineDerivatives, double* workingTolerance,
                                        KvgVector3d* out) const {
    if (order > 2 || !spineDerivatives || !workingTolerance || !out || (side != 0 && side != 1))
        return kKvSevere;
    const int n = static_cast<int>(order);
    const KvgVector3d& C = spineDerivatives[0];
    const KvgSurface* support = AsSurface(supportSurface[side]);
    if (!support)
        return CurveContactDerivatives(side, u, n, tolerance, extrapolate, spineDerivatives, out);
    const KvgCurve* curve = AsCurve(spine);
    KV_STRONG_ASSERT(curve);
    const int paired = spineSurfaceOfSide[side];
    if (curve->IsKindOf(KvgIntersectionCurve::kClassId) && paired >= 0) {
        const auto& chart = static_cast<const KvgIntersectionCurve&>(*curve);
        const int count = static_cast<int>(chart.chartPoints.GetCount());
        const int i = count >= 2 ? ChartSegment(chart, u) : 0;
        // On a limit segment the contact parameters are linear in u, so the derivatives follow by
        // the chain rule and the contact equations below are not needed.
        if (count >= 2 && chart.IsLimitSegment(i))
            return ChartEndDerivatives(side, chart, i, u, n, tolerance, extrapolate, *workingTolerance, out);
    }

    KvgVector3d P;
    KvgVector2d sw{0.0, 0.0};
    KvStatus status = ContactPoint(side, u, tolerance, extrapolate, P, &C, &spineDerivatives[1], workingTolerance, &sw);
    if (status != kKvOk)
        return status;
    out[0] = P;
    if (n == 0)
        return kKvOk;
    // The contact condition C = S + r N on the support (an offset's base gives the normal).
    double r = radius[side];
    const KvgSurface* base = support;
    if (support->IsKindOf(KvgOffsetSurface::kClassId))
        base = AsSurface(static_cast<const KvgOffsetSurface*>(support)->GetBase());
    KV_STRONG_ASSERT(base);
    // N = X / |X| with X and its first and second (s, w) derivatives: the normal's direction before normalising.
    KvgVector3d S, Ss, Sw, Sss, Ssw, Sww, X, Xs, Xw, Xss, Xsw, Xww;
    double sign = 1.0;
    if (base->IsKindOf(kClassId)) {
        // A blend support: its normal is radial, from its spine point Cs(s) to S, so no third derivatives are needed.
        KvgVector3d D[9], Cs[3];
        status = base->EvaluateBlendDerivatives(sw, n, *workingTolerance, extrapolate, D, Cs, true, true);
        if (status != kKvOk)
            return status;
        const int m = n + 1;
        S = D[0];
        Ss = D[m];
        Sw = D[1];
        X = S - Cs[0];
        Xs = Ss - Cs[1];
        Xw = Sw;
        if (n >= 2) {
            Sss = D[2 * m];
            Ssw = D[m + 1];
            Sww = D[2];
            Xss = Sss - Cs[2];
            Xsw = Ssw;
            Xww = Sww;
        }
        // Reversed (with its derivatives) when it points against Ss x Sw; the centre nearer to C gives r's sign.
        if (X.Dot(Ss.Cross(Sw)) < 0.0)
            sign = -1.0;
        const double L = X.Length();
        if (!(L * L > kNormalSquaredTolerance))
            return kKvSevere;
        const KvgVector3d N = X * (sign / L);
        r = std::fabs(r);
        // The radius is used with the sign that brings S + r N to the spine point: of the two
        // centres S + N|r| and S - N|r| the nearer to C decides.
        if ((S - N * r - C).SquaredLength() < (S + N * r - C).SquaredLength())
            r = -r;
    } else {
        const int m = n + 2;
        KvgVector3d D[16];
        // N is a cross product of first derivatives, so its derivatives of order n need those of S
        // of order n + 1. For n = 2 that is a 4 x 4 array, the 16 entries of D.
        status = base->EvaluateDerivatives(sw, n + 1, *workingTolerance * 0.1, extrapolate, D);
        if (status != kKvOk)
            return status;
        auto at = [&](int i, int j) { return D[i * m + j]; };
        S = at(0, 0);
        Ss = at(1, 0);
        Sw = at(0, 1);
        Sss = at(2, 0);
        Ssw = at(1, 1);
        Sww = at(0, 2);
        X = Ss.Cross(Sw);
        // The product rule on Ss x Sw. In the mixed second derivative further down the term Ssw x
        // Ssw vanishes and is therefore not written.
        Xs = Sss.Cross(Sw) + Ss.Cross(Ssw);
        Xw = Ssw.Cross(Sw) + Ss.Cross(Sww);
        if (n >= 2) {
            Xss = at(3, 0).Cross(Sw) + Sss.Cross(Ssw) * 2.0 + Ss.Cross(at(2, 1));
            Xsw = at(2, 1).Cross(Sw) + Sss.Cross(Sww) + Ss.Cross(at(1, 2));
            Xww = at(1, 2).Cross(Sw) + Ssw.Cross(Sww) * 2.0 + Ss.Cross(at(0, 3));
        }
    }
    const double L = X.Length();
    // Without a normal, as at a pole where a first derivative is null, the contact condition
    // cannot be differentiated.
    if (!(L * L > kNormalSquaredTolerance))
        return kKvSevere;
    const KvgVector3d Ns = UnitFirst(X, L, Xs) * sign;
    const KvgVector3d Nw = UnitFirst(X, L, Xw) * sign;
    if (support != base) {
        KvgVector3d O[9];
        status = support->EvaluateDerivatives(sw, n, *workingTolerance * 0.01, extrapolate, O);
        if (status != kKvOk)
            return status;
        S = O[0];
        Ss = O[n + 1];
        Sw = O[1];
    }
    out[0] = S;
    // Differentiating C = S + r N along the spine gives C' = a s' + b w', three equations for the
    // two speeds s' and w' of the contact parameters. Two coordinates are picked so that the
    // elimination divides by the largest numbers available.
    const KvgVector3d a = Ss + Ns * r;
    const KvgVector3d b = Sw + Nw * r;
    const KvgVector3d& dC = spineDerivatives[1];
    // First order: the largest |a_k| (ties to the later coordinate), then the larger w' coefficient.
    int k = -1;
    for (int c = 0; c < 3; ++c)
        if (Coordinate(a, c) != 0.0 && (k < 0 || std::fabs(Coordinate(a, c)) >= std::fabs(Coordinate(a, k))))
            k = c;
    if (k < 0)
        return kKvSevere;
    const double ak = Coordinate(a, k);
    const double bk = Coordinate(b, k);
    int j = -1;
    double cj = 0.0;
    for (int c = 0; c < 3; ++c) {
        if (c == k)
            continue;
        // What is left of w' in coordinate c after s' has been eliminated with row k.
        const double coefficient = Coordinate(b, c) - Coordinate(a, c) * bk / ak;
        if (j < 0 || std::fabs(coefficient) >= std::fabs(cj)) {
            j = c;
            cj = coefficient;
        }
    }
    if (cj == 0.0)
        return kKvSevere;
    // With a = (2,0,0), b = (0,4,0) and C' = (2,2,0): k = 0, j = 1 and cj = 4, so w' = 2 / 4 = 0.5
    // and s' = 2 / 2 = 1. The contact's derivative is then Ss + 0.5 Sw.
    const double w1 = (Coordinate(dC, j) - Coordinate(a, j) * Coordinate(dC, k) / ak) / cj;
    const double s1 = (Coordinate(dC, k) - bk * w1) / ak;
    out[1] = Ss * s1 + Sw * w1;
    if (n < 2)
        return kKvOk;
    // Second order: C'' = a s'' + b w'' + a' s' + b' w', with N's second derivatives (from the third ones of S on
    // a support that is not a blend).
    const KvgVector3d Nss = UnitSecond(X, L, Xs, Xs, Xss) * sign;
    const KvgVector3d Nsw = UnitSecond(X, L, Xs, Xw, Xsw) * sign;
    const KvgVector3d Nww = UnitSecond(X, L, Xw, Xw, Xww) * sign;
    const KvgVector3d as = Sss + Nss * r;
    const KvgVector3d aw = Ssw + Nsw * r;
    const KvgVector3d bw = Sww + Nww * r;
    // The terms already known from the first order go to the right side, which leaves the same
    // system in s'' and w''.
    const KvgVector3d rhs = spineDerivatives[2] - (as * (s1 * s1) + aw * (2.0 * s1 * w1) + bw * (w1 * w1));
    int k2 = -1;
    // Here the first coordinate of at least 1e-12 serves as pivot, not the largest, and the second
    // row is tried in the order 1, 0, 2.
    for (int c = 0; c < 3 && k2 < 0; ++c)
        if (std::fabs(Coordinate(a, c)) >= 1e-12)
            k2 = c;
    int j2 = -1;
    double c2 = 0.0;
    if (k2 >= 0) {
        const double a2 = Coordinate(a, k2);
        for (int c : {1, 0, 2}) {
            if (c == k2)
                continue;
            const double coefficient = Coordinate(b, c) - Coordinate(a, c) * Coordinate(b, k2) / a2;
            if (std::fabs(coefficient) >= 1e-12) {
                j2 = c;
                c2 = coefficient;
                break;
            }
        }
    }
    if (k2 < 0 || j2 < 0) {
        // No two rows can be solved: the second derivative is given as zero with a good status, so
        // the point and the first derivative stay usable.
        out[2] = {0.0, 0.0, 0.0};
        return kKvOk;
    }
    const double a2 = Coordinate(a, k2);
    const double w2 = (Coordinate(rhs, j2) - Coordinate(a, j2) * Coordinate(rhs, k2) / a2) / c2;
    const double s2 = (Coordinate(rhs, k2) - Coordinate(b, k2) * w2) / a2;
    out[2] = Sss * (s1 * s1) + Ssw * (2.0 * s1 * w1) + Sww * (w1 * w1) + Ss * s2 + Sw * w2;
    return kKvOk;
}

KvStatus KvgBlendXt::ChartEndDerivatives(int side, const KvgIntersectionCurve& chart, int i, double u, int n,
                                         double tolerance, bool extrapolate, double workingTolerance,
                                         KvgVector3d* out) const {
    const KvgSurface* support = AsSurface(supportSurface[side]);
    const int count = static_cast<int>(chart.chartPoints.GetCount());
    const double first = chart.chartPoints[0].parameter;
    const double last = chart.chartPoints[count - 1].parameter;
    // Past a hard limit the contact stays at the limit instead of running on along the straight
    // line in the chart.
    if (u < first && chart.startLimit.kind == 1)
        u = first;
    if (u > last && chart.endLimit.kind == 1)
        u = last;
    KvgVector2d uv, rate;
    KvStatus status = LimitSegmentParameters(side, chart, i, u, workingTolerance, uv, rate);
    if (status != kKvOk)
        return status;
    const double du = rate.x, dv = rate.y;
    KvgVector3d D[9];
    status = support->EvaluateDerivatives(uv, n, tolerance * 0.5, extrapolate, D);
    if (status != kKvOk)
        return status;
    const int m = n + 1;
    out[0] = D[0];
    if (n >= 1)
        out[1] = D[m] * du + D[1] * dv;
    // The parameters are linear in u, so the chain rule has no terms with their second
    // derivatives: with du = 2 and dv = 0 the result is four times the second u derivative.
    if (n >= 2)
        out[2] = D[2 * m] * (du * du) + D[m + 1] * (2.0 * du * dv) + D[2] * (dv * dv);
    return kKvOk;
}

// Interpolates the chart's parameters between points i and i + 1 and returns them with their speed
// along u. The side must have a support and a pairing; both callers make sure of that.
KvStatus KvgBlendXt::LimitSegmentParameters(int side, const KvgIntersectionCurve& chart, int i, double u,
                                            double workingTolerance, KvgVector2d& uv, KvgVector2d& rate) const {
    const KvgSurface* support = AsSurface(supportSurface[side]);
    const int paired = spineSurfaceOfSide[side];
    KvgVector2d a = ChartUV(chart.chartPoints[i], paired);
    const KvgVector2d b = ChartUV(chart.chartPoints[i + 1], paired);
    KvgBox2d domain;
    KvStatus status = support->GetDomain(domain);
    if (status != kKvOk)
        return status;
    const KvgVector2d width = domain.GetSize();
    bool shifted = false;
    // A jump of more than half the width means that the segment crosses the seam. On a width of
    // 360, a = 350 and b = 10 become -10 and 10, so the contact moves 20 across the seam and not
    // 340 back.
    if (support->IsClosed(true) && std::fabs(b.x - a.x) > 0.5 * width.x) {
        a.x += b.x > a.x ? width.x : -width.x;
        shifted = true;
    }
    if (support->IsClosed(false) && std::fabs(b.y - a.y) > 0.5 * width.y) {
        a.y += b.y > a.y ? width.y : -width.y;
        shifted = true;
    }
    const double span = chart.chartPoints[i + 1].parameter - chart.chartPoints[i].parameter;
    // Two chart points at the same parameter give no speed; the contact then stays at the first
    // one.
    const double du = span != 0.0 ? (b.x - a.x) / span : 0.0;
    const double dv = span != 0.0 ? (b.y - a.y) / span : 0.0;
    const double step = u - chart.chartPoints[i].parameter;
    uv = {a.x + step * du, a.y + step * dv};
    rate = {du, dv};
    // Only a shifted segment is brought back into the domain: in the example above, a quarter of
    // the way along, -5 becomes 355. Unshifted values are left alone, so an extrapolated position
    // is not folded over.
    if (shifted) {
        if (uv.x < domain.uMin)
            uv.x += width.x;
        else if (uv.x > domain.uMax)
            uv.x -= width.x;
        if (uv.y < domain.vMin)
            uv.y += width.y;
        else if (uv.y > domain.vMax)
            uv.y -= width.y;
    }
    MapChartParameters(side, support, workingTolerance, uv);
    return kKvOk;
}

KvStatus KvgBlendXt::CurveContactDerivatives(int side, double u, int n, double tolerance, bool extrapolate,
                                             const KvgVector3d* spineDerivatives, KvgVector3d* out) const {
    const KvgCurve* sc = AsCurve(sideCurve[side]);
    if (!sc)
        return kKvNullPointer;
    const KvgVector3d& C = spineDerivatives[0];
    const KvgVector3d& dC = spineDerivatives[1];
    const double wanted = std::fabs(radius[side]);
    KvgArrayOfCurveProjection projections;
    // An edge between blends: the spine's cached chart gives the edge parameter on a blend surface of the spine.
    const KvgCurve* curve = AsCurve(spine);
    if (curve && curve->IsKindOf(KvgIntersectionCurve::kClassId) && sc->IsKindOf(KvgIntersectionCurve::kClassId)) {
        const auto& chart = static_cast<const KvgIntersectionCurve&>(*curve);
        for (int s = 0; s < 2; ++s) {
            const KvgSurface* surface = AsSurface(s == 0 ? chart.surface1 : chart.surface2);
            // The cached parameters are valid for one spine parameter only, hence the exact
            // comparison with u.
            if (!surface || !surface->IsKindOf(kClassId) || chart.cacheParameter != u)
                continue;
            const double t = (s == 0 ? chart.cacheUV1 : chart.cacheUV2).x;
            KvgVector3d D[2];
            KvgVector3d tangent;
            const KvStatus status = sc->EvaluateDerivatives(t, 1, tolerance * 0.5, extrapolate, D, false, 0);
            if (status != kKvOk)
                return status;
            if (Unit(D[1], tangent) && (D[0] - C).Dot(tangent) < tolerance) {
                KvgCurveProjection candidate;
                candidate.parameter = t;
                candidate.point = D[0];
                candidate.distance = (D[0] - C).Length();
                projections.Append(candidate);
            }
        }
    }
    if (projections.IsEmpty()) {
        const KvStatus status =
            sc->ProjectPointAll(nullptr, C, false, &wanted, tolerance * 0.5, extrapolate, projections);
        if (status != kKvOk)
            return status;
    }
    KvStatus status = kKvOk;
    KvgVector3d best[3];
    double bestDeviation = 1e20;
    bool haveBest = false;
    // The first foot at the wanted radius within the tolerance plus 5e-9 is returned at once.
    // Otherwise the foot with the smallest deviation is remembered and returned after the loop.
    for (const KvgCurveProjection& projection : projections) {
        KvgVector3d D[3];
        // The first derivative of the contact already needs the second one of the edge, since the
        // direction square to the edge turns with its tangent.
        status =
            sc->EvaluateDerivatives(projection.parameter, n == 0 ? 1 : 2, tolerance * 0.5, extrapolate, D, false, 0);
        if (status != kKvOk)
            return status;
        if (n >= 1) {
            // The ball's foot: m is the part of P - C normal to the curve, P t' = C' + r (m_t t' + m_u).
            const double r = wanted;
            const KvgVector3d d = D[0] - C;
            // The part of P - C square to the edge, scaled by the squared length of its tangent;
            // only its direction is used.
            const KvgVector3d x = D[1].Cross(d).Cross(D[1]);
            const double L = x.Length();
            if (!(L * L > kNormalSquaredTolerance))
                return kKvSevere;
            // The change along the edge at a fixed C. The movement of P itself adds nothing,
            // because the cross product of the edge's derivative with itself is zero. The next
            // line holds the opposite case, C moving and P fixed.
            const KvgVector3d xt = D[2].Cross(d).Cross(D[1]) + D[1].Cross(d).Cross(D[2]);
            const KvgVector3d xu = D[1].Cross(dC * -1.0).Cross(D[1]);
            const KvgVector3d mt = UnitFirst(x, L, xt);
            const KvgVector3d mu = UnitFirst(x, L, xu);
            // Picks the coordinate with the largest coefficient of the edge speed, to divide by a
            // number as far from zero as possible.
            int k = 0;
            for (int c = 1; c < 3; ++c)
                if (std::fabs(Coordinate(D[1], c) - r * Coordinate(mt, c)) >
                    std::fabs(Coordinate(D[1], k) - r * Coordinate(mt, k)))
                    k = c;
            const double denominator = Coordinate(D[1], k) - r * Coordinate(mt, k);
            const double speed =
                k == 2 && !(denominator > 1e-12) ? 1.0 : (r * Coordinate(mu, k) + Coordinate(dC, k)) / denominator;
            // From a derivative along the edge's own parameter to one along the spine: the edge
            // tangent times the speed of its parameter.
            D[1] = D[1] * speed;
            if (n == 2)
                D[2] = D[2] * (speed * speed);
        }
        const double deviation = std::fabs((D[0] - C).Length() - wanted);
        if (deviation < tolerance + 5e-9) {
            for (int i = 0; i <= n; ++i)
                out[i] = D[i];
            return kKvOk;
        }
        if (deviation < bestDeviation) {
            bestDeviation = deviation;
            for (int i = 0; i <= n; ++i)
                best[i] = D[i];
            haveBest = true;
        }
    }
    if (haveBest)
        for (int i = 0; i <= n; ++i)
            out[i] = best[i];
    return kKvOk;
}

namespace {

KvgVector3d UnitOrZero(const KvgVector3d& x) {
    KvgVector3d out{0.0, 0.0, 0.0};
    // A contact on the spine point itself has no direction; the zero vector then makes the section
    // point fall on the spine point.
    return Unit(x, out) ? out : KvgVector3d{0.0, 0.0, 0.0};
}

double ReduceAngle(double x) {
    // Brings an angle into one turn from 0: -pi/2 becomes 3 pi/2, and 2.5 pi becomes 0.5 pi.
    // Floor, unlike truncation, also handles negative angles.
    return x - 2.0 * M_PI * std::floor(x / (2.0 * M_PI));
}

} // namespace

// EvaluateSpine is called for the working tolerance, which the real evaluation below then uses. At
// least the first derivative is computed even for order 0, because the contact search takes it as
// the tangent; the second entry is zero unless order 2 was asked for.
KvStatus KvgBlendXt::SpineDerivatives(double u, int order, double tolerance, bool extrapolate, KvgVector3d spineAt[3],
                                      double& workingTolerance, KvgVector3d* spineOut) const {
    KvgVector3d unusedPoint, unusedTangent;
    KvStatus status = EvaluateSpine(u, tolerance, extrapolate, unusedPoint, unusedTangent, workingTolerance, false);
    if (status != kKvOk)
        return status;
    spineAt[2] = {0.0, 0.0, 0.0};
    status =
        AsCurve(spine)->EvaluateDerivatives(u, order > 1 ? order : 1, workingTolerance, extrapolate, spineAt, false, 0);
    if (status != kKvOk)
        return status;
    if (spineOut)
        for (int k = 0; k <= order; ++k)
            spineOut[k] = spineAt[k];
    return kKvOk;
}

KvStatus KvgBlendXt::EvaluateLocalPartials(const KvgVector2d& own, int orderU, int orderV,
                                           const KvgLocalEvaluation& how, double tolerance, KvgVector3d* derivatives,
                                           KvgVector3d* spineOut) const {
    const bool extrapolate = how.extrapolate;
    if (orderU > 2 || orderV > 2 || orderU < 0 || orderV < 0 || !derivatives)
        return kKvSevere;
    const double u = own.x;
    const double v = own.y;
    // Contacts are differentiated to the higher of the two orders. Entry (i, j), i along u and j
    // along v, stands at i * (orderV + 1) + j.
    const int n = orderU > orderV ? orderU : orderV;
    const int stride = orderV + 1;
    // Entries beyond the asked orders are never written: the caller's array holds (orderU + 1)(orderV + 1).
    auto put = [&](int i, int j, const KvgVector3d& value) {
        if (i <= orderU && j <= orderV)
            derivatives[i * stride + j] = value;
    };
    double wt = 0.0;
    KvgVector3d Cd[3];
    KvStatus status = SpineDerivatives(u, n, tolerance, extrapolate, Cd, wt, spineOut);
    if (status != kKvOk)
        return status;
    const KvgCurve* curve = AsCurve(spine);
    const KvgVector3d& C = Cd[0];
    const double ra = std::fabs(radius[0]);
    const double rb = std::fabs(radius[1]);
    KvgVector3d P0[3], P1[3];
    // A bare point on an edge needs the contact of one side only, set to that side's radius as in
    // EdgePoint.
    if (n == 0 && (v == 1.0 || v == 0.0)) {
        const int side = v == 1.0 ? 1 : 0;
        KvgVector3d* P = side == 1 ? P1 : P0;
        status = ContactDerivatives(side, u, 0, tolerance, extrapolate, Cd, &wt, P);
        if (status != kKvOk)
            return status;
        put(0, 0, C + UnitOrZero(P[0] - C) * (side == 1 ? rb : ra));
        return kKvOk;
    }
    status = ContactDerivatives(1, u, static_cast<unsigned>(n), tolerance, extrapolate, Cd, &wt, P1);
    if (status == kKvOk)
        status = ContactDerivatives(0, u, static_cast<unsigned>(n), tolerance, extrapolate, Cd, &wt, P0);
    if (status != kKvOk)
        return status;
    // Orders that were not computed are cleared, since the formulas below read all three entries.
    for (int k = n + 1; k < 3; ++k)
        P0[k] = P1[k] = {0.0, 0.0, 0.0};

    const KvgIntersectionCurve* chart =
        curve->IsKindOf(KvgIntersectionCurve::kClassId) ? static_cast<const KvgIntersectionCurve*>(curve) : nullptr;
    const int chartCount = chart ? static_cast<int>(chart->chartPoints.GetCount()) : 0;
    if (chartCount >= 2 && chart->IsLimitSegment(ChartSegment(*chart, u))) {
        // Beside a hard limit the section is the straight segment between the contacts.
        put(0, 0, P0[0] + (P1[0] - P0[0]) * v);
        if (orderV >= 1) {
            put(1, 0, P0[1] + (P1[1] - P0[1]) * v);
            put(0, 1, P1[0] - P0[0]);
        }
        if (orderV == 2) {
            put(2, 0, P0[2] + (P1[2] - P0[2]) * v);
            put(0, 2, {0.0, 0.0, 0.0});
            put(1, 1, P1[1] - P0[1]);
            put(1, 2, {0.0, 0.0, 0.0});
            put(2, 1, P1[2] - P0[2]);
            put(2, 2, {0.0, 0.0, 0.0});
        }
        return kKvOk;
    }

    // The contacts are used for their directions; the lengths are set to the given radii, so the
    // small error of the contact search does not reach the arc.
    const KvgVector3d a = UnitOrZero(P0[0] - C) * ra;
    const KvgVector3d b = UnitOrZero(P1[0] - C) * rb;
    const double la = a.Length();
    if (la == 0.0)
        return kKvSevere;
    const KvgVector3d e0 = a * (1.0 / la);
    const KvgVector3d q = a.Cross(b);
    // Lies in the section plane, square to a and pointing to b's side, so e0 and e1 span the
    // section with b at a positive angle.
    const KvgVector3d w = q.Cross(a);
    bool coincident = false;
    bool collapsed = false;
    // Contacts closer than 5e-9 leave no arc: the point does not move with v, and its v
    // derivatives are zero.
    if ((P0[0] - P1[0]).Length() < 5e-9) {
        coincident = true;
        if (orderV >= 1)
            put(0, 1, {0.0, 0.0, 0.0});
        if (orderV >= 2)
            put(0, 2, {0.0, 0.0, 0.0});
        if (orderU >= 2 && orderV >= 2)
            put(1, 1, {0.0, 0.0, 0.0});
    }
    double lw = 0.0, cost = 0.0;
    KvgVector3d e1;
    if (!coincident) {
        const double lb = b.Length();
        if (lb == 0.0)
            return kKvSevere;
        // Parallel or opposite contact directions leave w null: the collapsed section, not a failure.
        collapsed = q.SquaredLength() < kNormalSquaredTolerance;
        lw = w.Length();
        if (!collapsed && lw == 0.0)
            return kKvSevere;
        if (!collapsed) {
            e1 = w * (1.0 / lw);
            cost = (b * (1.0 / lb)).Dot(e0);
            collapsed = cost >= 1.0;
        }
    }
    if (coincident || collapsed) {
        // A degenerate section: the contacts' blend, or the spine's derivatives at a hard end.
        bool limitedEnd = false;
        if (chartCount >= 2)
            limitedEnd = (u == chart->chartPoints[0].parameter && chart->startLimit.kind == 1) ||
                         (u == chart->chartPoints[chartCount - 1].parameter && chart->endLimit.kind == 1);
        if (limitedEnd) {
            put(0, 0, (P0[0] + P1[0]) * 0.5);
            if (coincident) {
                if (n >= 1)
                    put(1, 0, P0[1] * (1.0 - v) + P1[1] * v);
                if (n >= 2)
                    put(2, 0, Cd[2]);
            } else {
                for (int k = 1; k <= n; ++k)
                    put(k, 0, Cd[k]);
            }
        } else {
            for (int k = 0; k <= n; ++k)
                put(k, 0, coincident ? P0[k] * (1.0 - v) + P1[k] * v : (P0[k] + P1[k]) * 0.5);
        }
        return kKvOk;
    }
    // Rounding may push the cosine slightly below -1, where acos has no value; a cosine of 1 or
    // more has already been taken as collapsed.
    const double t = std::acos(std::fmax(cost, -1.0));
    const double A0 = ReduceAngle(t);
    const double Av = ReduceAngle(t * v);
    const double Am = ReduceAngle(t / 2.0 + M_PI);
    double r = 0.0;
    // The radius goes linearly from ra to rb over the arc. Beyond it, it returns to the mean at
    // Am, opposite the middle of the arc, and reaches ra again after a full turn, so it has no
    // jump. With ra = 2, rb = 4 and t = 90 degrees, Am is 225: v = 0.5 gives 3, v = 2.5 gives 3
    // and v = 3, at 270 degrees, gives 2.67.
    if (A0 > Av)
        r = ra + v * (rb - ra);
    else if (Av > Am)
        r = (ra + rb) / 2.0 + (ra - rb) / 2.0 * (Av - Am) / (2.0 * M_PI - Am);
    else
        r = rb + (ra - rb) / 2.0 * (Av - A0) / (Am - A0);
    const double c = std::cos(t * v);
    const double s = std::sin(t * v);
    put(0, 0, C + (e0 * c + e1 * s) * r);
    if (n == 0)
        return kKvOk;

    // Derivatives with r(v) held fixed and the contact directions taken at constant length.
    const KvgVector3d da = P0[1] - Cd[1];
    const KvgVector3d db = P1[1] - Cd[1];
    const KvgVector3d dda = P0[2] - Cd[2];
    const KvgVector3d ddb = P1[2] - Cd[2];
    const KvgVector3d de0 = da * (1.0 / r);
    const KvgVector3d dde0 = dda * (1.0 / r);
    KvgVector3d dw, ddw;
    InPlaneDerivatives(a, b, da, db, dda, ddb, dw, ddw);
    const KvgVector3d de1 = UnitFirst(w, lw, dw);
    const KvgVector3d dde1 = UnitSecond(w, lw, dw, dw, ddw);
    const double dcos = (da.Dot(b) + db.Dot(a)) / (r * r);
    const double ddcos = (dda.Dot(b) + da.Dot(db) * 2.0 + a.Dot(ddb)) / (r * r);
    const double sine2 = 1.0 - cost * cost;
    // t is the arc cosine of cost, so its derivative is minus the derivative of the cosine over
    // the sine.
    const double dt = sine2 > 0.0 ? -dcos / std::sqrt(sine2) : 0.0;
    const KvgVector3d across = e1 * c - e0 * s;
    const KvgVector3d radial = e0 * c + e1 * s;
    // Three movements add up: the spine point travels, the frame turns, and the opening changes by
    // dt, which shifts a point at fraction v by v * dt along the arc.
    put(1, 0, Cd[1] + (de0 * c + de1 * s) * r + across * (r * v * dt));
    // The arc angle is t * v, so v moves the point at speed r * t: radius 3 and an opening of pi/2
    // give a v derivative of length 4.71.
    if (orderV >= 1)
        put(0, 1, across * (r * t));
    if (orderV == 2)
        put(0, 2, radial * (-r * t * t));
    if (orderU == 2 && orderV == 2) {
        if (!(sine2 > 0.0))
            return kKvSevere;
        const double ddt = -ddcos / std::sqrt(sine2) - dcos * dcos * cost / std::pow(sine2, 1.5);
        // The turning of the frame alone, at a fixed angle; the part caused by the changing
        // opening is added separately in the entries that need it.
        const KvgVector3d dacross = de1 * c - de0 * s;
        put(1, 1, across * (r * dt) + dacross * (r * t) - radial * (r * t * v * dt));
        put(2, 0,
            Cd[2] + (dde0 * c + dde1 * s) * r + dacross * (2.0 * r * v * dt) + across * (r * v * ddt) -
                radial * (r * v * v * dt * dt));
        // The mixed entries of orders (1, 2), (2, 1) and (2, 2), under the same conventions: with g = across and
        // h = radial, d/dv = r t g and d2/dv2 = -r t^2 h, differentiated in u once and twice.
        const KvgVector3d dradial = de0 * c + de1 * s;
        // The full u derivatives of the two directions: to the frame's own change comes the
        // rotation by v * dt, which carries across towards minus radial and radial towards across.
        const KvgVector3d dg = dacross - radial * (v * dt);
        const KvgVector3d dh = dradial + across * (v * dt);
        const KvgVector3d ddg =
            (dde1 * c - dde0 * s) - dradial * (2.0 * v * dt) - radial * (v * ddt) - across * (v * v * dt * dt);
        const KvgVector3d ddh =
            (dde0 * c + dde1 * s) + dacross * (2.0 * v * dt) + across * (v * ddt) - radial * (v * v * dt * dt);
        put(1, 2, (radial * (2.0 * t * dt) + dh * (t * t)) * -r);
        put(2, 1, (across * ddt + dg * (2.0 * dt) + ddg * t) * r);
        put(2, 2, (radial * (2.0 * dt * dt + 2.0 * t * ddt) + dh * (4.0 * t * dt) + ddh * (t * t)) * -r);
    }
    return kKvOk;
}
