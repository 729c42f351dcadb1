/*
 * Evaluates a blend surface whose section at each u is an arc about a point of the centre curve,
 * swept from the direction of the first rail towards the second as v runs from 0 to sectionExtent.
 * BuildCurves fits the centre, rail and angle curves from the stored sections and has to succeed,
 * or the curves be set otherwise, before evaluation. Points, normals and the spline conversion go
 * through the closed formulas of EvaluateLocalDerivatives. Inversion and the curves of constant u
 * instead reshape one shared ellipse through SetUpSection, which remembers the last u.
 */
#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"

#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgHermiteInterpolation.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Stands for a vector too short to give a direction, and also for curves whose poles cannot be
// compared.
constexpr KvStatus kNoLength = kKvSevere;

// A missing curve and a failed clone both give an empty handle. The copy constructor has no status
// to return, so a lost curve shows up later, when HasCurves or the test of sectionCurve fails.
KvHandleT<KvgCurve> CloneOf(const KvHandleT<KvgCurve>& curve) {
    KvgCurve* copy = nullptr;
    if (curve && curve->Clone(&copy) != kKvOk)
        copy = nullptr;
    return KvHandleT<KvgCurve>(copy);
}

// The section quantities at one u and their first and second u derivatives.
struct Section {
    // The index is the order of the u derivative: c[0] is the centre point, p1[0] and p2[0] the
    // points on the first and second rail, and p1[2] the second derivative of the first rail.
    KvgVector3d c[3], p1[3], p2[3];
    double f[3] = {0.0, 0.0, 0.0};
};

} // namespace

// Differentiates |b| as b·b' / |b|. For b = (3, 4, 0) and b' = (1, 0, 0) that is 3 / 5 = 0.6. The
// division is why a vanishing b is refused.
KvStatus ComputeLengthDerivative(const KvgVector3d& b, const KvgVector3d& db, double& out) {
    const double length = b.Length();
    if (length < 1e-12)
        return kNoLength;
    out = b.Dot(db) / length;
    return kKvOk;
}

// Differentiates b·b' / |b| once more, giving (b·b'' + |b'|²) / |b| - (b·b')² / |b|³. With b = (3,
// 4, 0), b' = (1, 0, 0) and b'' = 0 this is 0.2 - 0.072 = 0.128. The cutoff is on the squared
// length, so vectors shorter than 1e-6 are refused.
KvStatus ComputeLengthSecondDerivative(const KvgVector3d& b, const KvgVector3d& db, const KvgVector3d& d2b,
                                       double& out) {
    const double squared = b.SquaredLength();
    if (squared < 1e-12)
        return kNoLength;
    const double length = std::sqrt(squared);
    const double bdb = b.Dot(db);
    out = (b.Dot(d2b) + db.SquaredLength()) / length - bdb * bdb / (squared * length);
    return kKvOk;
}

// The huge radii are placeholders: SetUpSection sets the frame, radii and parameter mapping before
// the ellipse is used. If making it fails, sectionCurve stays empty and the methods that need it
// return kKvNullPointer.
KvgGenericFilletCatia::KvgGenericFilletCatia() {
    const double huge = DBL_MAX;
    KvgEllipse* ellipse = nullptr;
    if (KvgEllipse::CreateInRadians(KvgAxis2Placement(), &huge, &huge, &ellipse) == kKvOk)
        sectionCurve = ellipse;
}

// The curves are cloned rather than shared because SetUpSection rewrites sectionCurve in place;
// with a shared ellipse, one surface would change the section of the other. The cached u and angle
// are copied along since they describe the state of the cloned ellipse.
KvgGenericFilletCatia::KvgGenericFilletCatia(const KvgGenericFilletCatia& other)
    : KvgSurface(other), sectionCount(other.sectionCount), sectionParameters(other.sectionParameters),
      sectionIntegers(other.sectionIntegers), sectionPoints(other.sectionPoints), angles(other.angles),
      sectionFirstDerivatives(other.sectionFirstDerivatives), angleFirstDerivatives(other.angleFirstDerivatives),
      sectionSecondDerivatives(other.sectionSecondDerivatives), angleSecondDerivatives(other.angleSecondDerivatives),
      sectionExtent(other.sectionExtent), orientationSign(other.orientationSign), extraValues(other.extraValues),
      centreCurve(CloneOf(other.centreCurve)), firstRailCurve(CloneOf(other.firstRailCurve)),
      secondRailCurve(CloneOf(other.secondRailCurve)), angleCurve(CloneOf(other.angleCurve)),
      sectionCurve(CloneOf(other.sectionCurve)), cachedU(other.cachedU), cachedAngle(other.cachedAngle) {
    for (int i = 0; i < 5; ++i)
        integers[i] = other.integers[i];
    values[0] = other.values[0];
    values[1] = other.values[1];
    for (int i = 0; i < 3; ++i)
        flags[i] = other.flags[i];
}

KvgGenericFilletCatia::~KvgGenericFilletCatia() = default;

// sectionCurve is left out on purpose: point and derivative evaluation work without it, and the
// methods that do use it test it themselves.
bool KvgGenericFilletCatia::HasCurves() const {
    return centreCurve && firstRailCurve && secondRailCurve && angleCurve;
}

KvStatus KvgGenericFilletCatia::InterpolateSectionCurve(unsigned int dimension, const KvgArrayOfDouble& parameters,
                                                        const KvgArrayOfInt& integers, const KvgArrayOfVector3d& points,
                                                        const KvgArrayOfVector3d& firstDerivatives,
                                                        const KvgArrayOfVector3d& secondDerivatives,
                                                        KvHandleT<KvgCurve>& out) {
    // The first and last parameters bound the fitted curve, so an empty array must be turned away
    // before they are read.
    if (parameters.GetCount() == 0)
        return kKvInvalidInput;
    KvgBSplineCurve* made = nullptr;
    const KvStatus status =
        InterpolateBSplineCurve(dimension, parameters, &integers, points, firstDerivatives, secondDerivatives,
                                parameters[0], parameters[static_cast<int>(parameters.GetCount()) - 1], &made);
    // On failure out keeps its old curve. A curve that was made all the same is put in a temporary
    // handle, which releases it at once.
    if (status == kKvOk)
        out = made;
    else if (made)
        KvHandleT<KvgCurve> release(made);
    return status;
}

// The vectors are stored in threes per section, in the order first rail, second rail, centre, so
// column j takes the entries 3i + j. With two sections, the second rail is fitted through entries
// 1 and 4. A failing fit stops the work, and curves already replaced stay replaced.
KvStatus KvgGenericFilletCatia::BuildCurves() {
    const std::uint32_t k = sectionPoints.GetCount() / 3;
    if (k < 2)
        return kKvInvalidInput;
    // Vectors of each section past the stored ones count as missing: the fit refuses arrays of unequal counts.
    auto column = [k](const KvgArrayOfVector3d& from, std::uint32_t j, KvgArrayOfVector3d& to) {
        to.Clear();
        for (std::uint32_t i = 0; i < k && 3 * i + j < from.GetCount(); ++i)
            to.Append(from[static_cast<int>(3 * i + j)]);
    };
    KvgArrayOfVector3d points, first, second;
    // The order of the targets must match the order of the points within each stored section.
    KvHandleT<KvgCurve>* targets[3] = {&firstRailCurve, &secondRailCurve, &centreCurve};
    for (std::uint32_t j = 0; j < 3; ++j) {
        column(sectionPoints, j, points);
        column(sectionFirstDerivatives, j, first);
        column(sectionSecondDerivatives, j, second);
        const KvStatus status =
            InterpolateSectionCurve(3, sectionParameters, sectionIntegers, points, first, second, *targets[j]);
        if (status != kKvOk)
            return status;
    }
    // The angle goes through the same fit as a one-dimensional curve held in x, which is why
    // evaluation reads it back as the x component.
    auto scalars = [](const KvgArrayOfDouble& from, KvgArrayOfVector3d& to) {
        to.Clear();
        for (std::uint32_t i = 0; i < from.GetCount(); ++i)
            to.Append(KvgVector3d{from[static_cast<int>(i)], 0.0, 0.0});
    };
    scalars(angles, points);
    scalars(angleFirstDerivatives, first);
    scalars(angleSecondDerivatives, second);
    return InterpolateSectionCurve(1, sectionParameters, sectionIntegers, points, first, second, angleCurve);
}

// Shapes the shared ellipse into the section at u and returns its opening angle. The frame has its
// origin on the centre curve and x towards the first rail, the radii follow from the two rail
// points, and the mapping is scaled so that v = sectionExtent falls on the opening angle. Last,
// the turning direction is checked against the second rail.
KvStatus KvgGenericFilletCatia::SetUpSection(double u, double& angle) const {
    // The ellipse still holds the section of the last u. The comparison is exact, so the slightest
    // change of u builds the section anew.
    if (u == cachedU) {
        angle = cachedAngle;
        return kKvOk;
    }
    if (!HasCurves() || !sectionCurve)
        return kKvNullPointer;
    const double tolerance = kDefaultTolerance;
    KvgVector3d c[2], p1, p2;
    KvStatus status = centreCurve->EvaluateDerivatives(u, 1, tolerance, false, c, false, 0);
    if (status == kKvOk)
        status = firstRailCurve->Evaluate(u, tolerance, false, p1);
    if (status == kKvOk)
        status = secondRailCurve->Evaluate(u, tolerance, false, p2);
    if (status != kKvOk)
        return status;
    KvgVector3d ea, eb;
    const bool aOk = NormalizeVector3d(p1 - c[0], ea, nullptr, 1e-24);
    const bool bOk = NormalizeVector3d(p2 - c[0], eb, nullptr, 1e-24);
    // One rail point on the centre with the other away from it gives no section; both on the
    // centre is handled below.
    if (aOk != bOk)
        return kNoLength;
    const double sign = orientationSign < 0 ? -1.0 : 1.0;
    KvgVector3d x = ea, z;
    if (aOk) {
        // z is the normal of the section plane, turned to the side of the centre tangent for a
        // positive orientationSign and to the opposite side for a negative one.
        if (NormalizeVector3d(ea.Cross(eb), z, nullptr, 1e-24)) {
            if (orientationSign * c[1].Dot(z) < 0.0)
                z = -z;
        } else {
            // The rail directions are parallel, so their cross product gives no plane. The centre
            // tangent without its part along x serves as the normal, which keeps it perpendicular
            // to x.
            z = c[1];
            (void)RemoveComponentAlong(z, ea); // a projection cannot fail
            if (NormalizeVector3dInPlace(z) != kKvOk)
                return kNoLength;
            z = sign * z;
        }
    } else {
        // Both rails meet the centre, so neither gives a direction: the normal comes from the
        // centre tangent and x from the first rail's tangent, made perpendicular to it.
        z = c[1];
        if (NormalizeVector3dInPlace(z) != kKvOk)
            return kNoLength;
        z = sign * z;
        KvgVector3d d1[2];
        status = firstRailCurve->EvaluateDerivatives(u, 1, tolerance, false, d1, false, 0);
        if (status != kKvOk)
            return status;
        x = d1[1];
        (void)RemoveComponentAlong(x, z); // a projection cannot fail
        if (NormalizeVector3dInPlace(x) != kKvOk)
            return kNoLength;
    }
    KvgTransform frame;
    status = frame.SetFromAxes(c[0], x, z, true);
    if (status != kKvOk)
        return status;
    KvgVector3d fv;
    status = angleCurve->Evaluate(u, tolerance, false, fv);
    if (status != kKvOk)
        return status;
    const double f = fv.x;
    const double r1 = (p1 - c[0]).Length();
    double r2 = r1;
    // The second rail point lies at the angle f, where its height along y is r2 sin f, so r2 is
    // that height over sin f: a height of 2.5 at 30 degrees gives 2.5 / 0.5 = 5. Without two
    // distinct rail directions the section stays a circle of radius r1.
    if (aOk && std::fabs(ea.Dot(eb) - 1.0) >= 1e-12) {
        if (std::sin(f) == 0.0)
            return kNoLength;
        r2 = std::fabs((p2 - c[0]).Dot(frame.GetYDirection())) / std::sin(f);
    }
    auto& ellipse = static_cast<KvgEllipse&>(*sectionCurve);
    status = ellipse.SetTransform(frame);
    if (status != kKvOk)
        return status;
    ellipse.SetRadii(r1, r2);
    cachedU = u;
    cachedAngle = f;
    // The mapping goes back to plain radians over a full turn, so that the scaling below does not
    // build on the range of the previous section.
    status = ellipse.SetParam1d(KvgAngleRadParam1d(KvgInterval(0.0, kTwoPi)));
    if (status != kKvOk)
        return status;
    const double h = sectionExtent;
    KvgInterval range(0.0, 1e20);
    // The range covers the full turn, scaled so that v = h is the angle f: with h = 1 and f = pi /
    // 2 it is [0, 4], and v = 1 is a quarter turn. An angle near zero would make the quotient blow
    // up, so the fixed long range stays.
    if (std::fabs(f) >= 1e-12) {
        const double end = kTwoPi * h / f;
        range = end < 0.0 ? KvgInterval(end, 0.0) : KvgInterval(0.0, end);
    }
    status = ellipse.Reparameterize(range);
    if (status != kKvOk)
        return status;
    if (f != 0.0) {
        KvgVector3d atH, atOther;
        // This is the v of the angle 2 pi - f, the mirror image of the section end about x. For h
        // = 1 and f = pi / 2 it is 3, three quarters of a turn.
        const double other = (kTwoPi - f) * h / f;
        status = ellipse.Evaluate(h, tolerance, true, atH);
        if (status == kKvOk)
            status = ellipse.Evaluate(other, tolerance, true, atOther);
        if (status != kKvOk)
            return status;
        // If the mirrored end lies nearer to the second rail, the ellipse turns the wrong way.
        // Reversing z reverses y as well, which swaps the two ends while x and the radii stay.
        if ((atH - p2).Length() > (atOther - p2).Length()) {
            status = frame.SetFromAxes(c[0], x, -z, true);
            if (status == kKvOk)
                status = ellipse.SetTransform(frame);
            if (status != kKvOk)
                return status;
        }
    }
    angle = f;
    return kKvOk;
}

KvStatus KvgGenericFilletCatia::Clone(KvgSurface** out) const {
    *out = new KvgGenericFilletCatia(*this);
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgGenericFilletCatia::UsesNumericProjection() const {
    return true;
}

// One vector is enough room, since orders 0 and 0 fill a single entry.
KvStatus KvgGenericFilletCatia::EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                              KvgVector3d& point) const {
    KvgVector3d d[1];
    const KvStatus status = EvaluateLocalDerivatives(
        own, 0, 0, KvgLocalEvaluation::Extrapolating(extrapolate).SkippingMixed(true), tolerance, d);
    if (status == kKvOk)
        point = d[0];
    return status;
}

// The entry i * (orderV + 1) + j holds the i-th u and j-th v derivative. For orders 1 and 1 that
// is point, v, u, mixed, the layout EvaluateLocalNormal relies on. Entries are zeroed first, so
// one that is not filled below reads as zero.
KvStatus KvgGenericFilletCatia::EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                                         const KvgLocalEvaluation& how, double tolerance,
                                                         KvgVector3d* derivatives) const {
    const bool extrapolate = how.extrapolate;
    if (orderU < 0 || orderV < 0 || orderU > 3 || orderV > 3)
        return kKvInvalidInput;
    const int du = orderU, dv = orderV, row = dv + 1;
    for (int k = 0; k < (du + 1) * row; ++k)
        ZeroVector3d(derivatives[k]);
    if (!HasCurves())
        return kKvNullPointer;
    const int centreOrder = du < 1 ? 1 : (du > 2 ? 2 : du);
    const int railOrder = du > 2 ? 2 : du;
    Section s;
    KvgVector3d f[3];
    KvStatus status = centreCurve->EvaluateDerivatives(own.x, centreOrder, tolerance, extrapolate, s.c, false, 0);
    if (status == kKvOk)
        status = firstRailCurve->EvaluateDerivatives(own.x, railOrder, tolerance, extrapolate, s.p1, false, 0);
    if (status == kKvOk)
        status = secondRailCurve->EvaluateDerivatives(own.x, railOrder, tolerance, extrapolate, s.p2, false, 0);
    if (status == kKvOk)
        status = angleCurve->EvaluateDerivatives(own.x, railOrder, tolerance, extrapolate, f, false, 0);
    if (status != kKvOk)
        return status;
    const double h = sectionExtent;
    const double v = own.y;
    KvgVector3d a[3], b[3];
    for (int k = 0; k <= railOrder; ++k) {
        a[k] = s.p1[k] - s.c[k];
        b[k] = s.p2[k] - s.c[k];
    }
    KvgVector3d e1, bh, w, e2;
    const bool aOk = NormalizeVector3d(a[0], e1, nullptr, 1e-24);
    const bool bOk = NormalizeVector3d(b[0], bh, nullptr, 1e-24);
    // This is the part of bh perpendicular to e1: for e1 = (1, 0, 0) and bh = (0.6, 0.8, 0) it is
    // (0, 0.8, 0). Its length is the sine of the angle between the rails, so it vanishes when they
    // are parallel and no arc plane exists.
    w = e1.Cross(bh).Cross(e1);
    if (!aOk || !bOk || w.SquaredLength() < 1e-24 || (s.p1[0] - s.p2[0]).Length() < 1e-5) {
        // The straight segment from the first rail to the second; no v derivative.
        const double t = v / h;
        derivatives[0] = (1.0 - t) * s.p1[0] + t * s.p2[0];
        for (int i = 1; i <= du && i <= 2; ++i)
            derivatives[i * row] = (1.0 - t) * s.p1[i] + t * s.p2[i];
        return kKvOk;
    }
    NormalizeVector3d(w, e2, nullptr, 1e-24);
    const double r = b[0].Length();
    // theta is the angle per unit of v. With an opening angle of pi / 2, h = 2 and v = 1, phi is
    // pi / 4. At v = h phi is the full opening angle, and the point meets the second rail when
    // that is the angle between the rails.
    const double theta = f[0].x / h;
    const double phi = theta * v;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const KvgVector3d r0 = cp * e1 + sp * e2;    // the radial unit vector
    const KvgVector3d rPhi = -sp * e1 + cp * e2; // its derivative in the angle
    derivatives[0] = s.c[0] + r * r0;
    if (dv >= 1)
        derivatives[1] = (r * theta) * rPhi;
    if (dv >= 2)
        derivatives[2] = (-r * theta * theta) * r0;
    if (du < 1)
        return kKvOk;
    // u derivatives of the frame: e1 = a / |a|, b / |b|, w = (e1 x b / |b|) x e1 and e2 = w / |w|.
    KvgVector3d e1d[3], bhd[3], m[3], wd[3], e2d[3];
    ComputeUnitVectorDerivative(a[0], e1d[1], a[1]);
    ComputeUnitVectorDerivative(b[0], bhd[1], b[1]);
    m[0] = e1.Cross(bh);
    // m and wd follow the two cross products that make w, each by the product rule; the order of
    // the factors matters, because swapping them changes the sign.
    m[1] = e1d[1].Cross(bh) + e1.Cross(bhd[1]);
    wd[1] = m[1].Cross(e1) + m[0].Cross(e1d[1]);
    ComputeUnitVectorDerivative(w, e2d[1], wd[1]);
    double dr = 0.0;
    status = ComputeLengthDerivative(b[0], b[1], dr);
    if (status != kKvOk)
        return status;
    // The opening angle varies with u, so at a fixed v the angle phi moves too. rU therefore has
    // two parts: the turn within the section plane and the change of the frame itself.
    const double dTheta = f[1].x / h;
    const double phiU = dTheta * v;
    const KvgVector3d eU = cp * e1d[1] + sp * e2d[1];     // the radial vector's change through the frame
    const KvgVector3d ePhiU = -sp * e1d[1] + cp * e2d[1]; // the same for its angle derivative
    const KvgVector3d rU = phiU * rPhi + eU;
    derivatives[row] = s.c[1] + dr * r0 + r * rU;
    // Differentiates r theta rPhi by u. The derivative of rPhi is ePhiU - phiU r0, since turning
    // rPhi further points it back to the centre.
    if (dv >= 1)
        derivatives[row + 1] = (dr * theta) * rPhi + r * (dTheta * rPhi + theta * (ePhiU - phiU * r0));
    if (du < 2)
        return kKvOk;
    ComputeUnitVectorSecondDerivative(a[0], e1d[2], a[1], a[2]);
    ComputeUnitVectorSecondDerivative(b[0], bhd[2], b[1], b[2]);
    m[2] = e1d[2].Cross(bh) + 2.0 * e1d[1].Cross(bhd[1]) + e1.Cross(bhd[2]);
    wd[2] = m[2].Cross(e1) + 2.0 * m[1].Cross(e1d[1]) + m[0].Cross(e1d[2]);
    ComputeUnitVectorSecondDerivative(w, e2d[2], wd[1], wd[2]);
    double d2r = 0.0;
    status = ComputeLengthSecondDerivative(b[0], b[1], b[2], d2r);
    if (status != kKvOk)
        return status;
    const double phiUU = f[2].x / h * v;
    const KvgVector3d eUU = cp * e1d[2] + sp * e2d[2];
    // Differentiating phiU rPhi + eU gives phiU ePhiU twice, once from each term, hence the factor
    // 2.
    const KvgVector3d rUU = (-phiU * phiU) * r0 + (2.0 * phiU) * ePhiU + phiUU * rPhi + eUU;
    derivatives[2 * row] = s.c[2] + d2r * r0 + (2.0 * dr) * rU + r * rUU;
    return kKvOk;
}

KvStatus KvgGenericFilletCatia::EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how,
                                                    double tolerance, KvgVector3d& normal) const {
    const bool extrapolate = how.extrapolate;
    KvgVector3d d[4];
    KvStatus status = EvaluateLocalDerivatives(own, 1, 1, how.SkippingMixed(false), tolerance, d);
    if (status != kKvOk)
        return status;
    KvgVector3d su, sv;
    // With orders 1 and 1, d[2] is the u and d[1] the v derivative, and the normal is their cross
    // product in that order. If both are usable but parallel the call fails; only a vanishing one
    // leads to the fallbacks below.
    if (NormalizeVector3d(d[2], su, nullptr, 1e-24) && NormalizeVector3d(d[1], sv, nullptr, 1e-24))
        return NormalizeVector3d(d[2].Cross(d[1]), normal, nullptr, 1e-24) ? kKvOk : kNoLength;
    // A degenerate section: the radial direction, turned by a neighbouring regular section.
    KvgVector3d c;
    status = centreCurve->Evaluate(own.x, tolerance, extrapolate, c);
    if (status != kKvOk)
        return status;
    KvgInterval range;
    status = centreCurve->GetRange(range);
    if (status != kKvOk)
        return status;
    KvgVector3d radial;
    if (NormalizeVector3d(d[0] - c, radial, nullptr, 1e-24)) {
        const double length = range.max - range.min;
        // Looks for a nearby section that does have a v derivative, ever further away, and uses
        // its normal only to pick the sign of the radial direction. The lower side is tried first:
        // on [0, 10] at u = 0 the first try, -0.0001, leaves the range, so 0.0001 is used.
        for (double factor = 1e-5; factor < 1.0; factor *= 10.0) {
            const double delta = factor * length;
            double u = own.x - delta;
            if (!(u > range.min)) {
                u = own.x + delta;
                if (!(u < range.max))
                    continue;
            }
            KvgVector3d n[4];
            status = EvaluateLocalDerivatives(KvgVector2d{u, own.y}, 1, 1, how.SkippingMixed(false), tolerance, n);
            if (status != kKvOk)
                return status;
            if (n[1].Length() > 1e-12) {
                normal = radial.Dot(n[2].Cross(n[1])) < 0.0 ? -radial : radial;
                return kKvOk;
            }
        }
    }
    KvgBox2d domain;
    status = GetDomain(domain);
    if (status != kKvOk)
        return status;
    // No radial direction or no regular neighbour was found. The u derivatives at the two v ends
    // usually still span a plane, and its normal is taken.
    KvgVector3d low[4], high[4];
    status = EvaluateLocalDerivatives(KvgVector2d{own.x, domain.vMin}, 1, 1, how.SkippingMixed(false), tolerance, low);
    if (status == kKvOk)
        status =
            EvaluateLocalDerivatives(KvgVector2d{own.x, domain.vMax}, 1, 1, how.SkippingMixed(false), tolerance, high);
    if (status != kKvOk)
        return status;
    if (NormalizeVector3d(low[2].Cross(high[2]), normal, nullptr, 1e-24))
        return kKvOk;
    KvgVector3d point, tangent, principal, binormal;
    double curvature = 0.0;
    if (ComputeCurveFrenetFrame(*centreCurve, own.x, tolerance, extrapolate, false, point, tangent, principal, binormal,
                                curvature) == kKvOk &&
        NormalizeVector3d(principal, normal, nullptr, 1e-24))
        return kKvOk;
    // When the centre curve has no principal normal either, a fixed direction is returned with
    // success, so the caller cannot tell it from a computed one.
    normal = KvgVector3d{0.0, 0.0, 1.0};
    return kKvOk;
}

// Splits the inversion into two curve projections: the feet on the centre curve give u, and at
// each of them the projection on the section ellipse gives v. Each pair is only a seed, which
// GetLocalParameter then solves on the surface itself.
KvStatus KvgGenericFilletCatia::GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                                   double halfTolerance, double tolerance, bool noClamp,
                                                   KvgArrayOfVector2d& candidates, const double* wantedDistance,
                                                   const double*) const {
    candidates.Clear();
    if (!HasCurves() || !sectionCurve)
        return kKvNullPointer;
    // Turns on the fallbacks: a second centre projection when the first finds no foot, and keeping
    // a seed that could not be solved. A wanted distance of exactly 0 turns them off, as a rough
    // answer is no use for a point on the surface.
    const bool retry = nearestOnly && (!wantedDistance || *wantedDistance != 0.0);
    KvgInterval range;
    KvStatus status = centreCurve->GetRange(range);
    if (status != kKvOk)
        return status;
    KvgArrayOfCurveProjection feet;
    status = centreCurve->ProjectPointAll(&range, local, false, nullptr, halfTolerance / 100.0, false, feet);
    if (status == kKvOk && retry && feet.GetCount() == 0)
        status = centreCurve->ProjectPointAll(&range, local, true, nullptr, halfTolerance / 100.0, false, feet);
    if (status != kKvOk)
        return status;
    KvgBox2d domain;
    status = GetDomain(domain);
    if (status != kKvOk)
        return status;
    for (std::uint32_t i = 0; i < feet.GetCount(); ++i) {
        const double t = feet[static_cast<int>(i)].parameter;
        double angle = 0.0;
        status = SetUpSection(t, angle);
        if (status != kKvOk)
            return status;
        KvgInterval sectionRange;
        status = sectionCurve->GetRange(sectionRange);
        if (status != kKvOk)
            return status;
        KvgArrayOfVector2d seeds;
        if (angle == 0.0) {
            seeds.Append(KvgVector2d{t, sectionRange.min});
            seeds.Append(KvgVector2d{t, sectionRange.max});
        } else {
            KvgArrayOfCurveProjection across;
            status = sectionCurve->ProjectPointAll(&sectionRange, local, true, nullptr, halfTolerance, noClamp, across);
            if (status != kKvOk)
                return status;
            for (std::uint32_t j = 0; j < across.GetCount(); ++j)
                seeds.Append(KvgVector2d{t, across[static_cast<int>(j)].parameter});
        }
        for (std::uint32_t j = 0; j < seeds.GetCount(); ++j) {
            KvgVector2d candidate = seeds[static_cast<int>(j)];
            bool found = false;
            KvgVector2d solved;
            status = GetLocalParameter(local, candidate, domain, halfTolerance, tolerance, retry || noClamp, found,
                                       solved, true);
            if (status != kKvOk)
                return status;
            if (found) {
                candidate = solved;
                // With retry set the solver was allowed to leave the domain, so its answer is
                // brought back into the caller's box here.
                if (retry && !noClamp) {
                    candidate.x = std::fmin(std::fmax(candidate.x, box.uMin), box.uMax);
                    candidate.y = std::fmin(std::fmax(candidate.y, box.vMin), box.vMax);
                }
            } else if (!retry) {
                continue;
            }
            if (wantedDistance) {
                KvgVector3d point;
                status = EvaluateLocal(candidate, tolerance, true, point);
                if (status != kKvOk)
                    return status;
                // The first candidate at the wanted distance replaces those gathered so far and
                // ends the search. The sign is ignored: a wanted -5 accepts a distance of 5.0005.
                // If none fits, the gathered candidates are returned.
                if (std::fabs((local - point).Length() - std::fabs(*wantedDistance)) <= 0.001) {
                    candidates.Clear();
                    candidates.Append(candidate);
                    return kKvOk;
                }
            }
            candidates.Append(candidate);
        }
    }
    return kKvOk;
}

KvStatus KvgGenericFilletCatia::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed,
                                                  const KvgBox2d& box, double halfTolerance, double tolerance,
                                                  bool noClamp, bool& found, KvgVector2d& out, bool noRefine) const {
    // Cleared before the first possible failure, so found is never left over from an earlier call.
    found = false;
    if (!HasCurves())
        return kKvNullPointer;
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

// Pairs the poles by index, so the counts must agree. For curves with the same degree, knots and
// weights the result bounds the distance between their points at equal parameters. Squares are
// compared and the root is taken once: 9 and 16 give 4.
KvStatus ComputeLargestPoleDistance(const KvgBSplineCurve& a, const KvgBSplineCurve& b, double& distance) {
    KvgArrayOfVector3d pa, pb;
    KvStatus status = a.GetPoles(pa);
    if (status == kKvOk)
        status = b.GetPoles(pb);
    if (status != kKvOk)
        return status;
    if (pa.GetCount() != pb.GetCount())
        return kNoLength;
    double largest = 0.0;
    for (int i = 0; i < static_cast<int>(pa.GetCount()); ++i)
        largest = std::fmax(largest, (pa[i] - pb[i]).SquaredLength());
    distance = std::sqrt(largest);
    return kKvOk;
}

KvStatus ComputeWidenedCurveBox(const KvgCurve& curve, const KvgInterval& span, double margin, KvgOrientedBox& out) {
    KvStatus status = out.SetAxes({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0});
    if (status != kKvOk)
        return status;
    KvBoundingBox along;
    status = curve.GetBoundingBox(&span, along);
    if (status != kKvOk)
        return status;
    // Adding a point only extends an interval, so the intervals start empty; otherwise older
    // content would remain in the box.
    for (KvgInterval& i : out.intervals)
        i.SetEmpty();
    (void)out.AddPoint(along.min); // adding a point cannot fail
    (void)out.AddPoint(along.max); // adding a point cannot fail
    for (KvgInterval& i : out.intervals) {
        i.min -= margin;
        i.max += margin;
    }
    return kKvOk;
}

// Widens the box of the centre curve by the largest pole distance to the first rail, which stands
// for the section radius. The v range plays no part, so a narrow v strip gets the same box as the
// whole section.
KvStatus KvgGenericFilletCatia::GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    if (!HasCurves())
        return kKvNullPointer;
    // The casts below hold only for B-spline curves, and other curves have no poles to compare.
    if (!centreCurve->IsKindOf(KvgBSplineCurve::kClassId) || !firstRailCurve->IsKindOf(KvgBSplineCurve::kClassId))
        return kNoLength;
    double d = 0.0;
    const KvStatus status = ComputeLargestPoleDistance(static_cast<const KvgBSplineCurve&>(*centreCurve),
                                                       static_cast<const KvgBSplineCurve&>(*firstRailCurve), d);
    if (status != kKvOk)
        return status;
    return ComputeWidenedCurveBox(*centreCurve, KvgInterval(box.uMin, box.uMax), d, out);
}

KvStatus KvgGenericFilletCatia::GetLocalIsoCurve(bool uDirection, double value, double, KvgCurve** curve) const {
    *curve = nullptr;
    if (!HasCurves() || !sectionCurve)
        return kKvNullPointer;
    if (uDirection) {
        double angle = 0.0;
        const KvStatus status = SetUpSection(value, angle);
        if (status != kKvOk)
            return status;
        // The caller gets a copy because the next SetUpSection with another u reshapes the shared
        // ellipse.
        return sectionCurve->Clone(curve);
    }
    // Only the two edges are known as curves of constant v, namely the rails. The comparisons are
    // exact, and a v in between is answered with kKvUndefinedFct.
    if (value == 0.0)
        return firstRailCurve->Clone(curve);
    if (value == sectionExtent)
        return secondRailCurve->Clone(curve);
    return kKvUndefinedFct;
}

KvStatus KvgGenericFilletCatia::ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions&,
                                                      KvgBSplineSurface** out, double& deviation) const {
    *out = nullptr;
    deviation = 0.0;
    if (!HasCurves())
        return kKvNullPointer;
    // The sections inside the u range and the nearest one beyond each end.
    const int n = static_cast<int>(sectionParameters.GetCount());
    KvgArrayOfDouble kept;
    for (int i = 0; i < n; ++i) {
        const double u = sectionParameters[i];
        // With sections at 0, 1, 2, 3, 4 and a u range of [1.5, 2.5], 0 and 4 are dropped and 1,
        // 2, 3 kept, so the kept sections enclose the range.
        if (u < box.uMin && i + 1 < n && sectionParameters[i + 1] < box.uMin)
            continue;
        if (u > box.uMax && i > 0 && sectionParameters[i - 1] > box.uMax)
            continue;
        kept.Append(u);
    }
    const int k = static_cast<int>(kept.GetCount());
    KvgArrayOfVector3d rows;
    // Each section takes 18 vectors: six samples across v for the position, six for the first and
    // six for the second u derivative.
    rows.Resize(static_cast<std::uint32_t>(18 * k));
    for (int p = 0; p < k; ++p)
        for (int j = 0; j < 6; ++j) {
            KvgVector3d d[3];
            // The samples lie at fifths of the v range, both ends included: 0, 0.2, 0.4, 0.6, 0.8
            // and 1 for [0, 1].
            const double v = box.vMin + (j / 5.0) * (box.vMax - box.vMin);
            const KvStatus status =
                EvaluateLocalDerivatives(KvgVector2d{kept[p], v}, 2, 0, KvgLocalEvaluation(), 1e-8, d);
            if (status != kKvOk)
                return status;
            // The fit reads the last parameter's rows second derivative first.
            for (int m = 0; m < 3; ++m)
                rows[18 * p + 6 * (p == k - 1 ? 2 - m : m) + j] = d[m];
        }
    return FitBSplineSurface(rows, kept, box, out);
}
