// Curve and surface records of files by independent writers, read where an independent decode of their geometry
// sections places them (tests/fixtures/corpus, DUMP.txt).
#include "GeometrySection.h"
#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/KvKGeom/KvgRuledSurface.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryReaders.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <memory>

namespace {

// Takes the lower corner first and then the upper one, so the order is u0, v0, u1, v1 and not a
// pair for each direction. The tolerance is absolute, which suits bounds of the size of 2 pi.
void ExpectDomain(const KvgSurface& surface, double u0, double v0, double u1, double v1) {
    const KvgBox2d& box = surface.GetParam2d().GetDomain();
    EXPECT_NEAR(box.uMin, u0, 1e-12);
    EXPECT_NEAR(box.vMin, v0, 1e-12);
    EXPECT_NEAR(box.uMax, u1, 1e-12);
    EXPECT_NEAR(box.vMax, v1, 1e-12);
}

// The tolerance applies to each coordinate by itself and is absolute. Callers with large
// coordinates pass a scaled one, as for the pole at height 58.04, where 1e-12 * 58 is used.
void ExpectPoint(const KvgVector3d& p, double x, double y, double z, double tolerance = 1e-12) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST(GeometryCorpusRecords, AnalyticSpheresTakeTheirPositionsInOrder) {
    GeometrySection section("asy_sphere_analytic.prc");
    ASSERT_TRUE(section.Loaded());
    // Bit positions of the three sphere records, 283 bits apart. They must be read in this order,
    // because the check at the end of the loop ties the order of reading to the table position.
    const std::uint64_t bits[] = {153, 436, 719};
    // The third sphere is only the upper half: its v runs from 0 to pi / 2, while the first two
    // run from pole to pole.
    const double vMin[] = {-M_PI / 2, -M_PI / 2, 0.0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::uint64_t length = 0;
        // The second argument is true where a surface is read and false where a curve is read. The
        // length comes back through the pointer and is compared for the first sphere only.
        KvHandleT<KvgGeometry> read = section.ReadAt(bits[i], true, &length);
        if (i == 0) {
            EXPECT_EQ(length, 176u);
        }
        const KvgSphere& sphere = As<KvgSphere>(read);
        EXPECT_EQ(sphere.GetRadius(), 1.0);
        EXPECT_FALSE(sphere.HasTransform());
        EXPECT_FALSE(sphere.IsUVSwapped());
        ExpectDomain(sphere, 0.0, vMin[i], 2 * M_PI, M_PI / 2);
        const KvgParam1d* u = sphere.GetParam2d().GetUParam(false);
        const KvgParam1d* v = sphere.GetParam2d().GetVParam(false);
        ASSERT_TRUE(u && v);
        // The cast to KvgPeriodicParam1d below relies on v being of this class, so the class is
        // checked before the period is asked for.
        EXPECT_TRUE(u->IsKindOf(14414));
        EXPECT_TRUE(v->IsKindOf(14414));
        EXPECT_EQ(u->GetA(), 1.0);
        EXPECT_EQ(u->GetB(), 0.0);
        // The period starts at -pi / 2 for all three spheres, even the half sphere whose domain
        // starts at 0. It belongs to the parameter and does not follow the trimmed domain.
        EXPECT_NEAR(static_cast<const KvgPeriodicParam1d*>(v)->GetPeriodStart(), -M_PI / 2, 1e-15);
        // Table positions count from 1, so the sphere read at i = 0 is surface 1. Comparing
        // pointers shows that the table holds the very object that was handed out, not an equal
        // one.
        EXPECT_EQ(section.reader->GetSurface(static_cast<std::uint32_t>(i + 1)), read.Get());
    }
}

TEST(GeometryCorpusRecords, ACylinderAndARuledSurfaceOverTwoCircles) {
    GeometrySection section("asy_cylinder_disk.prc");
    ASSERT_TRUE(section.Loaded());
    std::uint64_t length = 0;
    const KvHandleT<KvgGeometry> cylinder = section.ReadAt(153, true, &length);
    EXPECT_EQ(length, 53u);
    EXPECT_EQ(As<KvgCylinder>(cylinder).GetRadius(), 1.0);
    ExpectDomain(As<KvgCylinder>(cylinder), 0.0, 0.0, 2 * M_PI, 1.0);

    // The ruled surface in a topology context of its own: it is registered before its two circles.
    section.context.GetContextHelper().BeginContextSerialData();
    // The length variable is used again here, so it must be passed anew; otherwise the check below
    // would still see the cylinder's 53.
    const KvHandleT<KvgGeometry> read = section.ReadAt(313, true, &length);
    EXPECT_EQ(length, 131u);
    const KvgRuledSurface& ruled = As<KvgRuledSurface>(read);
    // Here u runs from 0 to 1 between the two curves and v runs once around the circles, so the
    // full turn is in v, unlike the cylinder above, which has it in u.
    ExpectDomain(ruled, 0.0, 0.0, 1.0, 2 * M_PI);
    KvgVector2d a;
    ASSERT_EQ(ruled.GetCoefficients(a), 0u);
    EXPECT_EQ(a.x, 1.0);
    EXPECT_EQ(a.y, -1.0);
    EXPECT_EQ(ruled.GetParam2d().GetUParam(false)->GetB(), 0.0);
    EXPECT_NEAR(ruled.GetParam2d().GetVParam(false)->GetB(), 2 * M_PI, 1e-15);
    // The second circle has radius 0, so the ruled surface closes to a point on that side and
    // forms a disk. The reader has to keep this degenerate circle as a circle of its own.
    const double radii[] = {1.0, 0.0};
    const KvgGeometryHandle* fields[] = {&ruled.firstCurve, &ruled.secondCurve};
    for (int i = 0; i < 2; ++i) {
        const KvgCircle& circle = As<KvgCircle>(fields[i]->object);
        EXPECT_EQ(circle.GetRadius(), radii[i]);
        KvgInterval range;
        ASSERT_EQ(circle.GetRange(range), 0u);
        EXPECT_EQ(range.min, 0.0);
        EXPECT_NEAR(range.max, 2 * M_PI, 1e-15);
        // Curves and surfaces are counted apart: the two circles are curves 1 and 2, while the
        // ruled surface that holds them is surface 1.
        EXPECT_EQ(section.reader->GetCurve(static_cast<std::uint32_t>(i + 1)), fields[i]->object.Get());
    }
    // Position 1 again, although the cylinder was read earlier: the new topology context starts
    // its own count.
    EXPECT_EQ(section.reader->GetSurface(1), read.Get());
}

TEST(GeometryCorpusRecords, PlacedAnalyticSurfacesAndThreeCurveBlends) {
    GeometrySection section("prclib_analytic_surfaces.prc");
    ASSERT_TRUE(section.Loaded());
    const KvgTorus& first = As<KvgTorus>(section.ReadAt(153, true));
    EXPECT_EQ(first.GetMajorRadius(), 1.0);
    EXPECT_EQ(first.GetMinorRadius(), 0.3);

    const KvHandleT<KvgGeometry> secondRead = section.ReadAt(342, true);
    const KvgTorus& second = As<KvgTorus>(secondRead);
    EXPECT_EQ(second.GetMajorRadius(), 1.0);
    EXPECT_EQ(second.GetMinorRadius(), 0.2);
    ExpectPoint(second.GetTransform().GetOrigin(), 0, 0, 3);
    // Only half a turn in u, so the domain has to come from the record and cannot be a default
    // full turn.
    EXPECT_EQ(second.GetParam2d().GetDomain().uMin, 0.0);
    EXPECT_NEAR(second.GetParam2d().GetDomain().uMax, M_PI, 1e-15);

    std::uint64_t length = 0;
    const KvHandleT<KvgGeometry> coneRead = section.ReadAt(631, true, &length);
    EXPECT_EQ(length, 199u);
    const KvgCone& cone = As<KvgCone>(coneRead);
    EXPECT_EQ(cone.GetRadius(), 0.8);
    // The negative angle makes the cone narrow along its axis. Its tangent is 0.8 / 1.5, so the
    // radius of 0.8 reaches 0 at height 1.5, which is the apex parameter expected below and also
    // the upper end of the v domain.
    EXPECT_EQ(cone.GetHalfAngle(), -0.4899573262537283);
    ExpectPoint(cone.GetTransform().GetOrigin(), 3, 0, 0);
    EXPECT_NEAR(cone.GetApexOwnParameter(), 1.5, 1e-15);
    EXPECT_NEAR(cone.GetParam2d().GetDomain().vMax, 1.5, 1e-15);
    EXPECT_EQ(cone.GetParam2d().GetDomain().vMin, 0.0);

    const KvHandleT<KvgGeometry> cylinderRead = section.ReadAt(937, true);
    const KvgCylinder& cylinder = As<KvgCylinder>(cylinderRead);
    EXPECT_EQ(cylinder.GetRadius(), 0.5);
    ExpectPoint(cylinder.GetTransform().GetOrigin(), -3, 0, 0);
    // This placement rotates as well as moves: x stays where it was and the axis points along -y.
    // The translated surfaces above would not reveal swapped or negated axes.
    ExpectPoint(cylinder.GetTransform().GetXDirection(), 1, 0, 0);
    ExpectPoint(cylinder.GetTransform().GetZDirection(), 0, -1, 0);

    const KvHandleT<KvgGeometry> sphereRead = section.ReadAt(1160, true);
    const KvgSphere& sphere = As<KvgSphere>(sphereRead);
    EXPECT_EQ(sphere.GetRadius(), 0.7);
    ExpectPoint(sphere.GetTransform().GetOrigin(), 0, 3, 0);
    // The scale stays in the transformation. The radius is still the stored 0.7 and is not
    // multiplied out to 1.05.
    ExpectPoint(sphere.GetTransform().GetScale(), 1.5, 1.5, 1.5);

    // The file gives the centre curve first: a polyline at z = -2 fills the second field, one at z = -1.8 the
    // first, and the empty third the tangent curve.
    const KvHandleT<KvgGeometry> blendRead = section.ReadAt(2123, true, &length);
    EXPECT_EQ(length, 407u);
    const KvgBlendProeNeu& blend = As<KvgBlendProeNeu>(blendRead);
    const KvgPolyLine& centre = As<KvgPolyLine>(blend.centreCurve.object);
    const KvgPolyLine& origin = As<KvgPolyLine>(blend.originCurve.object);
    ASSERT_EQ(centre.points.GetCount(), 4u);
    ASSERT_EQ(origin.points.GetCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(centre.points[i].z, -2.0);
        EXPECT_NEAR(origin.points[i].z, -1.8, 1e-15);
    }
    EXPECT_FALSE(blend.tangentCurve.object);

    const KvHandleT<KvgGeometry> overSplines = section.ReadAt(2637, true);
    const KvgBlendProeNeu& splineBlend = As<KvgBlendProeNeu>(overSplines);
    // The same two fields hold B-spline curves here and polylines in the blend before, so the
    // blend reader must not depend on the class of its curves.
    for (const KvgGeometryHandle* field : {&splineBlend.centreCurve, &splineBlend.originCurve}) {
        const KvgBSplineCurve& spline = As<KvgBSplineCurve>(field->object);
        ExpectCubicBezierOnOneTwo(spline);
    }
}

TEST(GeometryCorpusRecords, ARationalBSplineSurfaceEvaluatesAsTheLibrarySurfaceOfItsData) {
    GeometrySection section("asy_nurbs_surface.prc");
    ASSERT_TRUE(section.Loaded());
    std::uint64_t length = 0;
    const KvHandleT<KvgGeometry> read = section.ReadAt(156, true, &length);
    EXPECT_EQ(length, 3383u);
    const KvgBSplineSurface& surface = As<KvgBSplineSurface>(read);
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    ASSERT_EQ(surface.GetPoles(poles), 0u);
    ASSERT_EQ(surface.GetWeights(weights), 0u);
    ASSERT_EQ(surface.GetKnots(true, uKnots, &uMults), 0u);
    ASSERT_EQ(surface.GetKnots(false, vKnots, &vMults), 0u);
    ASSERT_EQ(poles.GetCount(), 16u);
    ASSERT_EQ(weights.GetCount(), 16u);
    // The multiplicities fit the 4 x 4 poles: across u they add up to 7 = 4 + 2 + 1 for degree 2,
    // across v to 8 = 4 + 3 + 1 for degree 3.
    EXPECT_EQ(std::vector<double>(uKnots.begin(), uKnots.end()), (std::vector<double>{0, 0.4, 1}));
    EXPECT_EQ(std::vector<std::uint32_t>(uMults.begin(), uMults.end()), (std::vector<std::uint32_t>{3, 1, 3}));
    EXPECT_EQ(std::vector<double>(vKnots.begin(), vKnots.end()), (std::vector<double>{0, 1}));
    EXPECT_EQ(std::vector<std::uint32_t>(vMults.begin(), vMults.end()), (std::vector<std::uint32_t>{4, 4}));
    // v runs fastest: pole (1, 1) is the sixth.
    ExpectPoint(poles[5], 6.658719372755076, 6.658719372755076, 58.0434170038595, 1e-12 * 58.0);

    // The library surface of the same data, weighted coordinates divided as the reader divides them.
    TColgp_Array2OfPnt libraryPoles(1, 4, 1, 4);
    TColStd_Array2OfReal libraryWeights(1, 4, 1, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The flat index 4 * i + j has i along u and j along v. The library arrays start at 1,
            // hence the shift by one in both directions; a swap of i and j would transpose the
            // surface.
            const KvgVector3d& p = poles[4 * i + j];
            libraryPoles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
            libraryWeights.SetValue(i + 1, j + 1, weights[4 * i + j]);
        }
    // The library takes distinct knots with their multiplicities, three across u and two across v,
    // and not the long knot sequence with repeats.
    TColStd_Array1OfReal uk(1, 3), vk(1, 2);
    TColStd_Array1OfInteger um(1, 3), vm(1, 2);
    for (int i = 0; i < 3; ++i) {
        uk.SetValue(i + 1, uKnots[i]);
        um.SetValue(i + 1, static_cast<int>(uMults[i]));
    }
    for (int i = 0; i < 2; ++i) {
        vk.SetValue(i + 1, vKnots[i]);
        vm.SetValue(i + 1, static_cast<int>(vMults[i]));
    }
    const Geom_BSplineSurface oracle(libraryPoles, libraryWeights, uk, vk, um, vm, 2, 3);
    // The samples take in both ends, the inner knot at u = 0.4 and a point in each of the two u
    // spans, 0.13 and 0.77, so a wrong span choice would show.
    for (double u : {0.0, 0.13, 0.4, 0.77, 1.0})
        for (double v : {0.0, 0.31, 0.5, 0.92, 1.0}) {
            KvgVector3d p;
            ASSERT_EQ(surface.Evaluate(KvgVector2d{u, v}, p), 0u);
            const gp_Pnt q = oracle.Value(u, v);
            // Makes the tolerance relative for large coordinates, while the added 1.0 keeps it
            // from falling to nothing near the origin.
            const double scale = 1.0 + std::fabs(q.X()) + std::fabs(q.Y()) + std::fabs(q.Z());
            ExpectPoint(p, q.X(), q.Y(), q.Z(), 1e-12 * scale);
        }
}

TEST(GeometryCorpusRecords, ExactCurvesOfAnAsymptoteFile) {
    GeometrySection section("asy_curves_exact.prc");
    ASSERT_TRUE(section.Loaded());
    std::uint64_t length = 0;
    const KvHandleT<KvgGeometry> first = section.ReadAt(101, false, &length);
    EXPECT_EQ(length, 429u);
    const KvgPolyLine& line = As<KvgPolyLine>(first);
    ASSERT_EQ(line.points.GetCount(), 2u);
    ExpectPoint(line.points[0], 16.06113933649437, 8.090471133527778, 20.31603003174034);
    ExpectPoint(line.points[1], 67.41169313243094, 8.090471133527778, 20.31603003174034);
    KvgInterval range;
    // The range is 0 to 1 although the two points lie 51.35 apart, so the parameter of a polyline
    // is not its arc length.
    ASSERT_EQ(line.GetRange(range), 0u);
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 1.0);

    const KvHandleT<KvgGeometry> cubic = section.ReadAt(1984, false, &length);
    EXPECT_EQ(length, 879u);
    const KvgBSplineCurve& spline = As<KvgBSplineCurve>(cubic);
    // Degree 3 with four poles leaves no room for an inner knot, so this curve is a single cubic
    // segment.
    EXPECT_EQ(spline.GetDegree(), 3u);
    EXPECT_FALSE(spline.HasTransform());
    KvgArrayOfVector3d poles;
    ASSERT_EQ(spline.GetPoles(poles), 0u);
    EXPECT_EQ(poles.GetCount(), 4u);

    // A line whose two ends coincide is still read as a polyline with both points. They are
    // compared exactly, because they must be equal and not just close.
    const KvHandleT<KvgGeometry> coincident = section.ReadAt(4722, false);
    const KvgPolyLine& degenerate = As<KvgPolyLine>(coincident);
    ASSERT_EQ(degenerate.points.GetCount(), 2u);
    EXPECT_EQ(degenerate.points[0], degenerate.points[1]);

    const KvHandleT<KvgGeometry> arcRead = section.ReadAt(5222, false, &length);
    EXPECT_EQ(length, 736u);
    const KvgBSplineCurve& arc = As<KvgBSplineCurve>(arcRead);
    // A polynomial spline cannot follow a circle exactly. The weights are what lets the distance
    // test below hold to rounding.
    EXPECT_TRUE(arc.IsRational());
    EXPECT_EQ(arc.GetDegree(), 2u);
    // The centre is the end point of the first polyline, and the radius used below is the length
    // of that line: 67.41169313243094 - 16.06113933649437 = 51.35055379593657.
    const KvgVector3d centre{67.41169313243094, 8.090471133527778, 20.31603003174034};
    ASSERT_EQ(arc.GetRange(range), 0u);
    for (int i = 0; i <= 16; ++i) {
        // Seventeen parameters, with i = 0 and i = 16 falling on the two ends of the range.
        const double t = range.min + (range.max - range.min) * i / 16.0;
        KvgVector3d p;
        ASSERT_EQ(arc.Evaluate(t, 0.0, false, p), 0u);
        EXPECT_NEAR((p - centre).Length(), 51.35055379593657, 1e-12 * 51.35055379593657) << t;
    }
}

} // namespace
