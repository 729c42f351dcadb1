// Curves on surfaces: evaluation through the support against Open CASCADE, the space curve, the clipping of
// unbounded 2D lines, the default tolerance and the inversion through the space curve.
#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "support/TestCylinderSurface.h"

#include <gtest/gtest.h>

#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>

namespace {

// Tests curves given by a 2D curve in the parameter plane of a surface. Points and derivatives go
// through the surface and are compared with Open CASCADE or with hand-made values, while a
// separate 3D space curve approximates the same shape and supplies the starting candidates for
// inversion. Most tests use one cylinder, as a test class and as the kernel's own, with the line
// (t, 0.3 t) on it. The constructor leaves the space curve out when none is passed, so
// BuildSpaceCurve or ComputeSpaceCurve has to run before it can be used; Create delivers a curve
// that already has one.
constexpr double kTwoPi = 2.0 * M_PI;

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// Compares each coordinate by itself and reports what was compared and at which parameter, since
// the callers run it in loops.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const char* what, double t) {
    EXPECT_NEAR(a.x, b.x, tol) << what << " at " << t;
    EXPECT_NEAR(a.y, b.y, tol) << what << " at " << t;
    EXPECT_NEAR(a.z, b.z, tol) << what << " at " << t;
}

// The cylinder of prclib_analytic_surfaces.prc: radius 0.5, origin (-3, 0, 0), X (1, 0, 0), Y (0, 0, 1), domain
// (0, 0)-(2 pi, 2).
KvHandleT<TestCylinderSurface> CorpusCylinder() {
    KvHandleT<TestCylinderSurface> cylinder(
        new TestCylinderSurface(0.5, KvgVector3d{-3, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1}));
    // u closes after a full turn and is mapped as periodic, while v is a plain interval along the
    // axis.
    EXPECT_EQ(cylinder->GetParam2d().SetParams(KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi),
                                               KvgParam1d(KvgInterval(0.0, 2.0), 1.0, 0.0)),
              kKvOk);
    return cylinder;
}

// The axis (0, -1, 0) is the product of the X and Y directions of the test cylinder, (1, 0, 0) x
// (0, 0, 1). With another sign, u or v would run the other way and the comparison would fail.
Handle(Geom_CylindricalSurface) CorpusOracle() {
    return new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(-3, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 0.5);
}

// A null tolerance leaves the choice to Create, which derives it from the size of the covered
// part.
KvHandleT<KvgSatCrvOnSurf> Make(const KvgSurface& surface, const KvgCurve& uvCurve, const double* tolerance) {
    KvgSatCrvOnSurf* made = nullptr;
    EXPECT_EQ(KvgSatCrvOnSurf::Create(&surface, &uvCurve, &made, tolerance), kKvOk);
    return KvHandleT<KvgSatCrvOnSurf>(made);
}

// The same cylinder as the kernel's own class.
KvHandleT<KvgSurface> KernelCorpusCylinder() {
    KvHandleT<KvgSurface> cylinder(
        new KvgCylinder(KvgAxis2Placement(KvgVector3d{-3, 0, 0}, KvgVector3d{0, -1, 0}, KvgVector3d{1, 0, 0}), 0.5));
    EXPECT_EQ(cylinder->SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, 2.0)), kKvOk);
    return cylinder;
}

void CheckLineOnCorpusCylinder(const KvgSurface& cylinder, const char* which) {
    SCOPED_TRACE(which);
    // The parameter multiplies the direction as given, without normalising it, so the curve is at
    // u = t and v = 0.3 t. Its last v is 0.6 pi, about 1.885, which stays inside the domain's
    // limit of 2.
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0.3, 0}, {0.0, kTwoPi}, 2));
    // Without a tolerance the size decides: a full turn at radius 0.5 spans 1 in x and 1 in z,
    // which gives the 2.0 under the root below, and the rise of 0.6 pi along the axis gives 0.36
    // pi^2.
    const auto curve = Make(cylinder, *line, nullptr);
    ASSERT_TRUE(curve);
    const Handle(Geom_CylindricalSurface) oracle = CorpusOracle();
    // No tolerance given: a thousandth of the diagonal of the part the curve covers (a full turn, v up to 0.6 pi).
    EXPECT_NEAR(curve->GetTolerance(), 0.001 * std::sqrt(2.0 + 0.36 * M_PI * M_PI), 1e-15);
    const KvgCurve* space = curve->GetSpaceCurve();
    ASSERT_TRUE(space);
    for (int k = 0; k <= 40; ++k) {
        const double t = kTwoPi * k / 40.0;
        gp_Pnt p;
        gp_Vec su, sv, suu, svv, suv;
        oracle->D2(t, 0.3 * t, p, su, sv, suu, svv, suv);
        KvgVector3d point;
        ASSERT_EQ(curve->Evaluate(t, 1e-12, false, point), kKvOk);
        ExpectNear(point, V(p.XYZ()), 1e-12, "point", t);
        KvgVector3d d[3];
        ASSERT_EQ(curve->EvaluateDerivatives(t, 2, 1e-12, false, d, false, 0), kKvOk);
        ExpectNear(d[0], V(p.XYZ()), 1e-12, "point", t);
        // The chain rule for u = t, v = 0.3 t: C' = Su + 0.3 Sv and C'' = Suu + 2 * 0.3 Suv + 0.09
        // Svv. The line has no second derivative, so no further terms appear.
        ExpectNear(d[1], V((su + 0.3 * sv).XYZ()), 1e-9, "first derivative", t);
        ExpectNear(d[2], V((suu + 2.0 * 0.3 * suv + 0.09 * svv).XYZ()), 1e-9, "second derivative", t);
        KvgVector3d approximate;
        ASSERT_EQ(space->Evaluate(t, 1e-12, false, approximate), kKvOk);
        // The space curve is only an approximation, so it is held to the curve's own tolerance and
        // not to the 1e-12 asked of the exact evaluation.
        EXPECT_LE((approximate - point).Length(), curve->GetTolerance()) << t;
    }
    // Inversion through the B-spline space curve, refined on the exact curve.
    // B-spline projections keep their trees in the process-wide caches of an import.
    CreateProjectionCaches();
    // The destructor clears the caches on each way out, including the early return of a failed
    // assertion. This function is called once per cylinder, and each call creates the caches anew.
    struct CachesGone {
        ~CachesGone() { DestroyProjectionCaches(); }
    } cachesGone;
    for (const double t : {0.5, 2.0, 5.5}) {
        KvgVector3d point;
        ASSERT_EQ(curve->Evaluate(t, 1e-12, false, point), kKvOk);
        KvgArrayOfDouble own;
        ASSERT_EQ(curve->GetLocalParameter(true, point, 1e-10, false, own, nullptr, nullptr), kKvOk);
        // A distance error of 5e-9 divided by a speed of 0.58 is about 8.6e-9 in the parameter,
        // which is within the 2e-8 allowed below.
        ASSERT_GE(own.GetCount(), 1u) << t;
        // The curve projection that refines works to 5e-9 in distance; |C'| is about 0.58 here.
        EXPECT_NEAR(own[0], t, 2e-8);
    }
}

TEST(CurveOnSurface, LineOnTheCorpusCylinderAgreesWithOpenCascade) {
    // The handle returned by the call lives until the end of the statement, so the cylinder
    // outlasts the check that uses it by reference.
    CheckLineOnCorpusCylinder(*CorpusCylinder(), "test cylinder");
    CheckLineOnCorpusCylinder(*KernelCorpusCylinder(), "kernel cylinder");
}

TEST(CurveOnSurface, InversionThroughTheSpaceCurveRefinesOnTheExactCurve) {
    // A line on a plane, whose space curve is the 3D line itself.
    const KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0.3, 0}, {0.0, kTwoPi}, 2));
    // The plane sits at z = 1 with u along x and v along y, so this 3D line matches the 2D one at
    // equal parameters.
    const KvHandleT<KvgLine> space(new KvgLine(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0.3, 0}, {0.0, kTwoPi}, 3));
    const KvHandleT<KvgSatCrvOnSurf> curve(
        new KvgSatCrvOnSurf(plane.Get(), nullptr, space.Get(), nullptr, nullptr, line.Get(), 1e-6, 0, nullptr, true));
    KvgArrayOfDouble own;
    // The offset in z is perpendicular to the curve and has no effect. The foot is at t = (2 + 0.3
    // * 0.61) / 1.09, which is 2 + 0.003 / 1.09.
    ASSERT_EQ(curve->GetLocalParameter(true, KvgVector3d{2.0, 0.6 + 0.01, 1.2}, 1e-10, false, own, nullptr, nullptr),
              kKvOk);
    ASSERT_EQ(own.GetCount(), 1u);
    EXPECT_NEAR(own[0], 2.0 + 0.003 / 1.09, 1e-9);
}

TEST(CurveOnSurface, UnboundedLineIsClippedToTheDomainOnACopy) {
    const auto cylinder = KernelCorpusCylinder();
    // The line is at u = 1 + t, v = 0.5 + 0.2 t. Staying within u allows t from -1 to 2 pi - 1,
    // and staying within v allows -2.5 to 7.5, so the u limits decide both ends.
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{1, 0.5, 0}, KvgVector3d{1, 0.2, 0}, 2));
    const auto curve = Make(*cylinder, *line, nullptr);
    ASSERT_TRUE(curve);
    KvgInterval range;
    ASSERT_EQ(curve->Get2dCurve()->GetRange(range), kKvOk);
    EXPECT_NEAR(range.min, -1.0, 1e-12);
    EXPECT_NEAR(range.max, kTwoPi - 1.0, 1e-12);
    ASSERT_EQ(curve->GetRange(range), kKvOk);
    EXPECT_NEAR(range.max, kTwoPi - 1.0, 1e-12);
    // The caller's line was shared: it keeps its range.
    EXPECT_NE(curve->Get2dCurve(), line.Get());
    ASSERT_EQ(line->GetRange(range), kKvOk);
    EXPECT_EQ(range.max, KvgLine::kDefaultRangeLimit);

    // Edge crossings count within 1e-9 of the box.
    const KvgBox2d box(0.0, 0.0, kTwoPi, 2.0);
    // Set to an inverted interval before each call, so that the result of one case cannot be taken
    // for that of the next.
    KvgInterval clipped(1.0, -1.0);
    // The line runs parallel to the upper edge and 5e-10 above it, within the margin, so it is
    // clipped as if it lay on the edge. At 2e-9 above, the next case is refused.
    EXPECT_EQ(ClipLine2dToBox(box, KvgVector2d{1.0, 2.0 + 5e-10}, KvgVector2d{1.0, 0.0}, clipped), kKvOk);
    EXPECT_DOUBLE_EQ(clipped.min, -1.0);
    EXPECT_DOUBLE_EQ(clipped.max, kTwoPi - 1.0);
    clipped = KvgInterval(1.0, -1.0);
    EXPECT_EQ(ClipLine2dToBox(box, KvgVector2d{1.0, 2.0 + 2e-9}, KvgVector2d{1.0, 0.0}, clipped), kKvSevere);
    clipped = KvgInterval(1.0, -1.0);
    // Through a corner: the two edges meet in one point, an empty interval.
    EXPECT_EQ(ClipLine2dToBox(box, KvgVector2d{-1.0, 1.0}, KvgVector2d{1.0, -1.0}, clipped), kKvSevere);
}

TEST(CurveOnSurface, SizeZeroCurveGetsTheSmallestTolerance) {
    KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    ASSERT_EQ(plane->SetDomain(KvgBox2d(0.0, 0.0, 4.0, 4.0)), kKvOk);
    // The range [0.5, 0.5] reduces the curve to the single point (1.5, 1), so a tolerance derived
    // from its size would be zero.
    const KvHandleT<KvgLine> point(new KvgLine(KvgVector3d{1, 1, 0}, KvgVector3d{1, 0, 0}, {0.5, 0.5}, 2));
    KvHandleT<KvgSatCrvOnSurf> curve(
        new KvgSatCrvOnSurf(plane.Get(), nullptr, nullptr, nullptr, nullptr, point.Get(), 0.0, 0, nullptr, true));
    const KvStatus status = curve->ComputeSpaceCurve(0.0, true);
    (void)status; // sampling a point may or may not succeed; the tolerance is set before it
    EXPECT_EQ(curve->GetTolerance(), 1e-12);
}

TEST(CurveOnSurface, MappingFromKindAndParameters) {
    const auto cylinder = CorpusCylinder();
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0.3, 0}, {0.0, kTwoPi}, 2));
    // The values 0 and 2 differ from the line's own range of 0 to 2 pi, which shows that the
    // mapping is taken from this array and not from the 2D curve.
    KvgArrayOfDouble parameters;
    parameters.Append(0.0);
    parameters.Append(2.0);
    // With kind 2 the first parameter becomes the start of the period and the span 2 - 0 its
    // length. With kind 0 the same values give a plain interval, and kind 2 without parameters
    // gives no mapping at all.
    const KvHandleT<KvgSatCrvOnSurf> periodic(new KvgSatCrvOnSurf(cylinder.Get(), nullptr, nullptr, nullptr, nullptr,
                                                                  line.Get(), 0.01, 2, &parameters, true));
    ASSERT_TRUE(periodic->GetParam1d());
    ASSERT_TRUE(periodic->GetParam1d()->IsKindOf(KvgPeriodicParam1d::kClassId));
    // The cast relies on the class check just before it, which ends the test if the mapping is of
    // another class.
    const auto* mapping = static_cast<const KvgPeriodicParam1d*>(periodic->GetParam1d());
    EXPECT_EQ(mapping->GetPeriodStart(), 0.0);
    EXPECT_EQ(mapping->GetOwnPeriod(), 2.0);
    const KvHandleT<KvgSatCrvOnSurf> plain(new KvgSatCrvOnSurf(cylinder.Get(), nullptr, nullptr, nullptr, nullptr,
                                                               line.Get(), 0.01, 0, &parameters, true));
    ASSERT_TRUE(plain->GetParam1d());
    EXPECT_FALSE(plain->GetParam1d()->IsPeriodic());
    EXPECT_EQ(plain->GetParam1d()->GetInterval().min, 0.0);
    EXPECT_EQ(plain->GetParam1d()->GetInterval().max, 2.0);
    const KvHandleT<KvgSatCrvOnSurf> none(
        new KvgSatCrvOnSurf(cylinder.Get(), nullptr, nullptr, nullptr, nullptr, line.Get(), 0.01, 2, nullptr, true));
    EXPECT_FALSE(none->GetParam1d());
}

TEST(CurveOnSurface, HermiteSpaceCurveFromTheParameters) {
    const auto cylinder = CorpusCylinder();
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0.3, 0}, {0.0, kTwoPi}, 2));
    KvgArrayOfDouble parameters;
    for (const double t : {0.0, 1.0, 2.5, 4.0})
        parameters.Append(t);
    // The constructor only stores the parameters here; the space curve comes from the
    // BuildSpaceCurve call that follows.
    KvHandleT<KvgSatCrvOnSurf> curve(new KvgSatCrvOnSurf(cylinder.Get(), nullptr, nullptr, nullptr, nullptr, line.Get(),
                                                         1e-3, 0, &parameters, true));
    ASSERT_EQ(curve->BuildSpaceCurve(), kKvOk);
    ASSERT_TRUE(curve->GetSpaceCurve());
    ASSERT_TRUE(curve->GetSpaceCurve()->IsKindOf(KvgBSplineCurve::kClassId));
    const auto* space = static_cast<const KvgBSplineCurve*>(curve->GetSpaceCurve());
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    ASSERT_EQ(space->GetPoles(poles), kKvOk);
    ASSERT_EQ(space->GetKnots(knots), kKvOk);
    ASSERT_EQ(space->GetMultiplicities(mults), kKvOk);
    EXPECT_EQ(space->GetDegree(), 3u);
    // Four parameters make three cubic pieces that share their end poles: 3 * 3 + 1 = 10. The
    // multiplicities 4, 3, 3, 4 add up to 14 = 10 + 3 + 1, and the inner 3 makes the curve pass
    // through its point at that knot.
    ASSERT_EQ(poles.GetCount(), 10u);
    ASSERT_EQ(knots.GetCount(), 4u);
    const unsigned int expectedMults[] = {4, 3, 3, 4};
    KvgVector3d points[4];
    KvgVector3d tangents[4];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(knots[i], parameters[i]);
        EXPECT_EQ(mults[i], expectedMults[i]);
        KvgVector3d d[2];
        ASSERT_EQ(curve->EvaluateLocalDerivatives(parameters[i], 1, false, 1e-12, false, d), kKvOk);
        points[i] = d[0];
        tangents[i] = d[1];
        // Only the direction of the tangent is used; the distance to the neighbouring poles comes
        // from the chord.
        tangents[i].Normalize();
    }
    for (int i = 0; i < 4; ++i) {
        // Each point uses the chord to the next one, and the last point, having none, uses the
        // chord before it. The same length serves both sides, so at point 1 the pole before is
        // also set by the chord from point 1 to point 2.
        const double chord = (points[i < 3 ? i : 2] - points[i < 3 ? i + 1 : 3]).Length();
        ExpectNear(poles[3 * i], points[i], 1e-12, "pole on the curve", i);
        if (i < 3)
            ExpectNear(poles[3 * i + 1], points[i] + (chord / 3.0) * tangents[i], 1e-12, "pole after", i);
        if (i > 0)
            ExpectNear(poles[3 * i - 1], points[i] - (chord / 3.0) * tangents[i], 1e-12, "pole before", i);
    }

    // One parameter builds no space curve; the sampled one is made instead.
    KvgArrayOfDouble single;
    single.Append(1.0);
    KvHandleT<KvgSatCrvOnSurf> lone(
        new KvgSatCrvOnSurf(cylinder.Get(), nullptr, nullptr, nullptr, nullptr, line.Get(), 1e-3, 0, &single, true));
    // The call reports success although it makes nothing, so the status alone does not tell
    // whether a space curve exists.
    EXPECT_EQ(lone->BuildSpaceCurve(), kKvOk);
    EXPECT_FALSE(lone->GetSpaceCurve());
    ASSERT_EQ(lone->ComputeSpaceCurve(1e-3, true), kKvOk);
    EXPECT_TRUE(lone->GetSpaceCurve());
}

// A cylinder whose evaluation fails everywhere.
class BrokenCylinder : public TestCylinderSurface {
public:
    using TestCylinderSurface::TestCylinderSurface;
    // Fails without writing to the output, which stands in for a surface that cannot be evaluated
    // at a candidate.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d&, int, int, const KvgLocalEvaluation&, double,
                                      KvgVector3d*) const override {
        return kKvSevere;
    }
};

TEST(CurveOnSurface, DerivativeOrdersAndDroppedCandidates) {
    const auto cylinder = CorpusCylinder();
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0.3, 0}, {0.0, kTwoPi}, 2));
    KvHandleT<KvgSatCrvOnSurf> bare(
        new KvgSatCrvOnSurf(cylinder.Get(), nullptr, nullptr, nullptr, nullptr, line.Get(), 1e-3, 0, nullptr, true));
    KvgVector3d d[4];
    // A value the curve does not take at the tested parameter, so an entry that still equals it
    // was not written.
    const KvgVector3d mark{7, 7, 7};
    for (KvgVector3d& v : d)
        v = mark;
    // Order 4 is refused before anything is written.
    EXPECT_EQ(bare->EvaluateLocalDerivatives(1.0, 4, false, 1e-12, false, d), kKvSevere);
    EXPECT_EQ(d[0], mark);
    // Order 3 fails without a space curve, but only after the point and the first two derivatives
    // have been stored. A caller that sees kKvSevere may therefore hold partly filled output.
    EXPECT_EQ(bare->EvaluateLocalDerivatives(1.0, 3, false, 1e-12, false, d), kKvSevere);
    EXPECT_NE(d[0], mark);
    EXPECT_NE(d[1], mark);
    EXPECT_NE(d[2], mark);
    EXPECT_EQ(d[3], mark);
    // With the space curve the third derivative is the space curve's.
    const auto curve = Make(*cylinder, *line, nullptr);
    // The exact comparison below shows that the third derivative is passed on from the space curve
    // unchanged, so it carries that curve's approximation error.
    ASSERT_EQ(curve->EvaluateLocalDerivatives(1.0, 3, false, 1e-12, false, d), kKvOk);
    KvgVector3d e[4];
    ASSERT_EQ(curve->GetSpaceCurve()->EvaluateDerivatives(1.0, 3, 1e-12, false, e, false, 0), kKvOk);
    EXPECT_EQ(d[3], e[3]);

    // A candidate of the space curve that the exact curve cannot refine is dropped.
    const KvHandleT<BrokenCylinder> broken(new BrokenCylinder(0.5));
    ASSERT_EQ(broken->GetParam2d().SetParams(KvgParam1d({0.0, kTwoPi}, 1.0, 0.0), KvgParam1d({0.0, 2.0}, 1.0, 0.0)),
              kKvOk);
    // The space curve is sound and offers a candidate near t = 0.5 for the point asked for, so it
    // is the refinement on the surface that fails.
    const KvHandleT<KvgLine> segment(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, {0.0, kTwoPi}, 3));
    KvHandleT<KvgSatCrvOnSurf> blind(new KvgSatCrvOnSurf(broken.Get(), nullptr, segment.Get(), nullptr, nullptr,
                                                         line.Get(), 1e-3, 0, nullptr, true));
    KvgArrayOfDouble own;
    // Dropping the candidate is not an error: the status is kKvOk with an empty list, so callers
    // have to look at the count as well.
    EXPECT_EQ(blind->GetLocalParameter(true, KvgVector3d{0.5, 0.1, 0}, 1e-9, false, own, nullptr, nullptr), kKvOk);
    EXPECT_EQ(own.GetCount(), 0u);
}

} // namespace

namespace {

TEST(CurveOnSurface, SurfaceBaseMakesCurvesOnItselfAndIsoCurvesThroughThem) {
    // A surface no handle holds: the temporary curves on it must neither delete it nor change the caller's curve.
    TestCylinderSurface cylinder(0.5, KvgVector3d{-3, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1});
    ASSERT_EQ(cylinder.GetParam2d().SetParams(KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi),
                                              KvgParam1d(KvgInterval(0.0, 2.0), 1.0, 0.0)),
              kKvOk);
    // The line is also on the stack and has the default wide range. The interval passed below
    // limits it for the call, and its own range must read the same afterwards.
    const KvgLine line(KvgVector3d{1, 0.5, 0}, KvgVector3d{1, 0.2, 0}, 2);
    const double tolerance = 1e-5;
    KvgCurve* made = nullptr;
    ASSERT_EQ(cylinder.CreateCurveOnSurface(line, KvgInterval(-1.0, kTwoPi - 1.0), &tolerance, &made), kKvOk);
    const KvHandleT<KvgCurve> space(made);
    ASSERT_TRUE(space);
    // A count of zero shows that the temporary curves have given back every reference they took on
    // the two stack objects.
    EXPECT_EQ(cylinder.GetReferenceCount(), 0u);
    EXPECT_EQ(line.GetReferenceCount(), 0u);
    KvgInterval range;
    ASSERT_EQ(line.GetRange(range), kKvOk);
    EXPECT_EQ(range.max, KvgLine::kDefaultRangeLimit);
    // The line maps t to (1 + t, 0.5 + 0.2 t), so the surface evaluated there gives the expected
    // point. Both ends of the interval are among the samples.
    for (const double t : {-1.0, 0.0, 2.0, kTwoPi - 1.0}) {
        KvgVector3d expected;
        KvgVector3d got;
        ASSERT_EQ(cylinder.Evaluate(KvgVector2d{1.0 + t, 0.5 + 0.2 * t}, expected), kKvOk);
        ASSERT_EQ(space->Evaluate(t, 1e-12, false, got), kKvOk);
        EXPECT_LE((got - expected).Length(), tolerance) << t;
    }

    // The test cylinder has no iso curve of its own: the base goes through the analytic iso curve. (Unplaced: the
    // B-spline curve it yields does not take a placement yet.)
    TestCylinderSurface unplaced(0.5);
    ASSERT_EQ(unplaced.GetParam2d().SetParams(KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi),
                                              KvgParam1d(KvgInterval(0.0, 2.0), 1.0, 0.0)),
              kKvOk);
    KvgCurve* iso = nullptr;
    // True fixes u, here at 1, so the resulting curve runs along the axis with v as its parameter.
    ASSERT_EQ(unplaced.GetIsoCurve(1.0, tolerance, true, &iso), kKvOk);
    const KvHandleT<KvgCurve> isoHeld(iso);
    ASSERT_TRUE(isoHeld);
    EXPECT_EQ(unplaced.GetReferenceCount(), 0u);
    // Covers both ends of the v domain and a point between, each at the same v on the surface and
    // on the curve.
    for (const double v : {0.0, 0.7, 2.0}) {
        KvgVector3d expected;
        KvgVector3d got;
        ASSERT_EQ(unplaced.Evaluate(KvgVector2d{1.0, v}, expected), kKvOk);
        ASSERT_EQ(isoHeld->Evaluate(v, 1e-12, false, got), kKvOk);
        EXPECT_LE((got - expected).Length(), tolerance) << v;
    }
}

} // namespace
