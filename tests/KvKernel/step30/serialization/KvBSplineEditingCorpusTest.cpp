// B-spline editing on the curves and surfaces of files by independent writers, read through the geometry readers:
// recognition of the quarter arc, the join of two patches that share an edge, the boxes and refined projection of
// read surfaces and the bicubic approximation of read analytic surfaces.
#include "GeometrySection.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"

#include "support/GridApproximationChecks.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

// Ties the projection caches to a scope, so they are also destroyed when a failed ASSERT leaves
// the test early. Tests declare it first, which makes it go last, after the geometry they read.
struct Caches {
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

// Answers null for an empty handle and for geometry of another class. The pointer is borrowed and
// is valid only while a handle keeps the object alive.
const KvgBSplineSurface* AsSurface(const KvHandleT<KvgGeometry>& read) {
    return read.Get() && read->IsKindOf(KvgBSplineSurface::kClassId) ? static_cast<const KvgBSplineSurface*>(read.Get())
                                                                     : nullptr;
}

// A failed evaluation is recorded without stopping the caller, because a function that returns a
// value cannot use ASSERT.
KvgVector3d At(const KvgSurface& s, double u, double v) {
    KvgVector3d p;
    EXPECT_EQ(s.Evaluate(KvgVector2d{u, v}, p), 0u);
    return p;
}

// The largest absolute pole coordinate, but at least 1. Tolerances of 1e-9 times this are relative
// for large nets and do not shrink below 1e-9 for small ones: a net reaching 175 gets 1.75e-7.
double NetScale(const KvgBSplineSurface& s) {
    KvgArrayOfVector3d poles;
    EXPECT_EQ(s.GetPoles(poles), 0u);
    double m = 1.0;
    for (const KvgVector3d& p : poles)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return m;
}

// Distance from the point to the library surface, by the library's projector.
double LibraryDistance(const Geom_BSplineSurface* on, const KvgVector3d& p) {
    // An Open CASCADE handle counts references inside the object itself, so this temporary handle
    // can wrap the raw pointer as long as another handle still holds the surface. The cast is
    // needed because handles take a non-const pointer.
    GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z),
                                         Handle(Geom_BSplineSurface)(const_cast<Geom_BSplineSurface*>(on)));
    // The projector may find no perpendicular foot. The huge value then loses in a minimum with
    // another surface's distance, and fails the check when it stands alone.
    return projector.NbPoints() > 0 ? projector.LowerDistance() : 1e300;
}

// The B-spline surfaces of a file at the given bits, read through the geometry readers, each handed to the check.
struct ReadSurfaces {
    const char* file;
    // Must be in ascending order, because the section's reader only moves forward.
    std::vector<std::uint64_t> bits;
    // Set when the surfaces lie on the sphere around the origin whose radius the projection test
    // knows, so that it can compare with the exact distance too.
    bool sphere = false;
};

// Reads all positions through one section. A failed ASSERT inside the check leaves only that call,
// and the loop goes on with the next surface; a record that is not a B-spline surface ends the
// loop.
void ForEachReadSurface(const ReadSurfaces& files, const std::function<void(const KvgBSplineSurface&)>& check) {
    GeometrySection section(files.file);
    ASSERT_TRUE(section.Loaded());
    for (std::uint64_t bit : files.bits) {
        SCOPED_TRACE(testing::Message() << files.file << " at " << bit);
        // This handle owns the surface for one turn of the loop, so a check must not keep the
        // reference it is given.
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        const KvgBSplineSurface* s = AsSurface(read);
        ASSERT_NE(s, nullptr);
        check(*s);
    }
}

} // namespace

TEST(BSplineEditingCorpus, TheQuarterArcIsRecognisedAndTheCubicsAreNot) {
    GeometrySection section("asy_curves_exact.prc");
    ASSERT_TRUE(section.Loaded());
    // Only the record at 5222 is the arc; the three before it are cubics that must not be
    // recognised.
    for (std::uint64_t bit : {1984u, 2895u, 3811u, 5222u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, false);
        ASSERT_TRUE(read.Get() && read->IsKindOf(KvgBSplineCurve::kClassId));
        const auto& curve = static_cast<const KvgBSplineCurve&>(*read);
        KvgInterval range;
        ASSERT_EQ(curve.GetRange(range), 0u);
        KvgCurve* out = nullptr;
        // Status 0 is expected for every curve: finding no line or circle is reported by the
        // output staying null, not by an error.
        ASSERT_EQ(curve.ConvertToLineOrCircle(range, true, nullptr, &out), 0u);
        // The caller owns the converted curve, and taking it over at once frees it on every way
        // out of the loop body.
        const std::unique_ptr<KvgCurve> made(out);
        if (bit != 5222u) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_TRUE(out && out->IsKindOf(KvgCircle::kClassId));
        const auto& circle = static_cast<const KvgCircle&>(*out);
        constexpr double kRadius = 51.35055379593655;
        EXPECT_NEAR(circle.GetRadius(), kRadius, 1e-9 * kRadius);
        KvgAxis2Placement frame;
        double radius = 0, scales[3];
        ASSERT_EQ(circle.GetDefinition(&frame, &radius, scales), 0u);
        // The centre lies about 70.9 from the origin, so 7e-8 is again a relative tolerance of
        // about 1e-9.
        EXPECT_LE((frame.GetOrigin() - KvgVector3d{67.41169313243094, 8.090471133527778, 20.31603003174034}).Length(),
                  1e-9 * 70);
        KvgInterval angles;
        ASSERT_EQ(out->GetRange(angles), 0u);
        // Angles are in degrees. Only the span is checked, since the start depends on how the
        // circle's frame is turned.
        EXPECT_NEAR(angles.max - angles.min, 90.0, 1e-7);
    }
}

// Two read patches of the bicubic file of which the u-max side of one is the u-min side of the other join along u:
// every sample of the join lies on one of them, every sample of both on the join, and both stay as read.
TEST(BSplineEditingCorpus, TwoReadPatchesJoinAlongTheirSharedSide) {
    const Caches caches;
    GeometrySection section("asy_patches_exact.prc");
    ASSERT_TRUE(section.Loaded());
    const std::uint64_t bits[] = {156, 3553, 6461, 9387, 12784, 15710, 18371, 21279, 24715, 28127, 31539, 34980};
    // The handles keep all patches alive together, because any two of them may be compared below.
    std::vector<KvHandleT<KvgGeometry>> read;
    for (std::uint64_t bit : bits) {
        read.push_back(section.ReadAt(bit, true));
        ASSERT_NE(AsSurface(read.back()), nullptr) << bit;
    }
    for (std::size_t a = 0; a < read.size(); ++a) {
        // Both orders of a pair are tried, since the u-max side of the first against the u-min
        // side of the second is a different question once they are swapped.
        for (std::size_t b = 0; b < read.size(); ++b) {
            const KvgBSplineSurface* first = AsSurface(read[a]);
            const KvgBSplineSurface* second = AsSurface(read[b]);
            if (a == b || first->IsRational() || second->IsRational())
                continue;
            const double scale = std::max(NetScale(*first), NetScale(*second));
            bool shared = true;
            // Compares five points at v = 1, 1.25, 1.5, 1.75 and 2, on u = 2 of the first patch
            // and u = 1 of the second. The side has to run the same way in both; one that runs in
            // reverse does not match.
            for (int j = 0; j <= 4 && shared; ++j)
                shared = (At(*first, 2.0, 1.0 + j / 4.0) - At(*second, 1.0, 1.0 + j / 4.0)).Length() < 1e-9 * scale;
            if (!shared)
                continue;
            // Copies of both nets from before the join, compared at the end to show that joining
            // changes neither input.
            KvgArrayOfVector3d before, beforeSecond;
            ASSERT_EQ(first->GetPoles(before), 0u);
            ASSERT_EQ(second->GetPoles(beforeSecond), 0u);
            KvgBSplineSurface* made = nullptr;
            ASSERT_EQ(first->Join(*second, true, &made), 0u);
            const std::unique_ptr<KvgBSplineSurface> joined(made);
            KvgBox2d dj;
            // The grid below uses the domain the join reports, so the test does not depend on how
            // the join sets its parameters.
            ASSERT_EQ(joined->GetDomain(dj), 0u);
            for (int i = 0; i < 10; ++i) {
                for (int j = 0; j < 10; ++j) {
                    const KvgVector3d p =
                        At(*joined, dj.uMin + (dj.uMax - dj.uMin) * i / 9, dj.vMin + (dj.vMax - dj.vMin) * j / 9);
                    // A sample of the join belongs to either half, so the smaller of the two
                    // distances counts.
                    EXPECT_LE(std::min(LibraryDistance(first->GetLibrarySurface(), p),
                                       LibraryDistance(second->GetLibrarySurface(), p)),
                              1e-9 * scale);
                    // The opposite direction: without it a join that covers only a part of the two
                    // patches would pass.
                    EXPECT_LE(LibraryDistance(joined->GetLibrarySurface(), At(*first, 1 + i / 9.0, 1 + j / 9.0)),
                              1e-9 * scale);
                    EXPECT_LE(LibraryDistance(joined->GetLibrarySurface(), At(*second, 1 + i / 9.0, 1 + j / 9.0)),
                              1e-9 * scale);
                }
            }
            KvgArrayOfVector3d after, afterSecond;
            ASSERT_EQ(first->GetPoles(after), 0u);
            ASSERT_EQ(second->GetPoles(afterSecond), 0u);
            // Compares the poles exactly, with no tolerance, since an untouched net has no
            // rounding.
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end()));
            EXPECT_TRUE(std::equal(beforeSecond.begin(), beforeSecond.end(), afterSecond.begin(), afterSecond.end()));
            // One joined pair is enough. The failure after the loops is reached only when no pair
            // matched, so the test cannot pass without having joined anything.
            return;
        }
    }
    FAIL() << "no two of the read patches share a side";
}

// The axis-aligned and the oriented box of read surfaces, over the domain and over a part of it, hold 10,000
// samples of that part.
TEST(BSplineEditingCorpus, BoxesOfReadSurfacesHoldTheirSamples) {
    // A fixed seed repeats the same samples on each run, so a failure can be reproduced.
    std::mt19937 random(36);
    const ReadSurfaces files[] = {{"asy_nurbs_surface.prc", {156}}, {"asy_sphere_nurbs.prc", {153, 2548, 4943, 7338}}};
    for (const ReadSurfaces& file : files) {
        ForEachReadSurface(file, [&](const KvgBSplineSurface& surface) {
            const KvgBSplineSurface* s = &surface;
            KvgBox2d whole;
            ASSERT_EQ(s->GetDomain(whole), 0u);
            const double slack = 1e-9 * NetScale(*s);
            const double wu = whole.uMax - whole.uMin, wv = whole.vMax - whole.vMin;
            // Checks the whole domain, then 20 to 60 percent of u with the lower half of v. The
            // box takes both minima before both maxima: a domain of 1 to 2 both ways gives (1.2,
            // 1, 1.6, 1.5).
            for (const KvgBox2d& uv :
                 {whole, KvgBox2d(whole.uMin + 0.2 * wu, whole.vMin, whole.uMin + 0.6 * wu, whole.vMin + 0.5 * wv)}) {
                KvBoundingBox box;
                KvgOrientedBox oriented;
                ASSERT_EQ(s->GetBoundingBox(uv, box), 0u);
                ASSERT_EQ(s->GetOrientedBox(uv, oriented), 0u);
                std::uniform_real_distribution<double> fu(uv.uMin, uv.uMax), fv(uv.vMin, uv.vMax);
                for (int i = 0; i < 10000; ++i) {
                    const KvgVector3d p = At(*s, fu(random), fv(random));
                    ASSERT_TRUE(p.x >= box.min.x - slack && p.x <= box.max.x + slack && p.y >= box.min.y - slack &&
                                p.y <= box.max.y + slack && p.z >= box.min.z - slack && p.z <= box.max.z + slack);
                    for (int a = 0; a < 3; ++a) {
                        // The point is projected without subtracting a centre, so the intervals
                        // are positions along the axes measured from the world origin.
                        const double t = p.Dot(oriented.axes[a]);
                        ASSERT_TRUE(t >= oriented.intervals[a].min - slack && t <= oriented.intervals[a].max + slack)
                            << "axis " << a;
                    }
                }
            }
        });
    }
}

// The flat degree-1 faces of the cube: each oriented box lies along its face's net, with no thickness.
TEST(BSplineEditingCorpus, CubeFaceBoxesFollowTheNetAndHaveNoThickness) {
    GeometrySection section("asy_cube_tessellated.prc");
    ASSERT_TRUE(section.Loaded());
    // The cube's edge length; its faces' boxes span it along both net directions.
    const double edge = 175.707281429 - 115.262007196;
    for (std::uint64_t bit : {156u, 1223u, 2290u, 3357u, 4424u, 5491u}) {
        SCOPED_TRACE(bit);
        const KvHandleT<KvgGeometry> read = section.ReadAt(bit, true);
        ASSERT_TRUE(read.Get() && read->IsKindOf(KvgBSplineSurface::kClassId));
        const auto& face = static_cast<const KvgBSplineSurface&>(*read);
        // Corners at (3, 3), (4, 3) and (3, 4) of a face whose parameters run from 3 to 4; their
        // differences are the two net directions.
        KvgVector3d corner[3];
        ASSERT_EQ(face.Evaluate(KvgVector2d{3, 3}, corner[0]), 0u);
        ASSERT_EQ(face.Evaluate(KvgVector2d{4, 3}, corner[1]), 0u);
        ASSERT_EQ(face.Evaluate(KvgVector2d{3, 4}, corner[2]), 0u);
        const KvgVector3d alongU = corner[1] - corner[0], alongV = corner[2] - corner[0];
        KvgOrientedBox box;
        ASSERT_EQ(face.GetOrientedBox(KvgBox2d(3, 3, 4, 4), box), 0u);
        // The quotient is the cosine between the box axis and the net direction. The absolute
        // value accepts an axis that points the opposite way.
        EXPECT_NEAR(std::fabs(box.axes[0].Dot(alongU)) / alongU.Length(), 1.0, 1e-12);
        EXPECT_NEAR(std::fabs(box.axes[1].Dot(alongV)) / alongV.Length(), 1.0, 1e-12);
        EXPECT_NEAR(box.intervals[0].max - box.intervals[0].min, edge, 1e-8);
        EXPECT_NEAR(box.intervals[1].max - box.intervals[1].min, edge, 1e-8);
        // Flat to rounding of coordinates near 175.
        EXPECT_LE(box.intervals[2].max - box.intervals[2].min, 1e-12 * 200);
        // The lower bound catches an interval with its ends swapped, which the upper bound alone
        // would let through.
        EXPECT_GE(box.intervals[2].max - box.intervals[2].min, 0.0);
    }
}

// Seeded points near read surfaces project with refine onto the nearest point Open CASCADE finds (1e-9 relative);
// on the sphere patches that is the distance to the sphere.
TEST(BSplineEditingCorpus, ReadSurfacesProjectLikeTheLibrary) {
    const Caches caches;
    std::mt19937 random(37);
    // Parameters stay a tenth of the domain away from each side, so that a point moved off along
    // the normal still has its foot inside the patch.
    std::uniform_real_distribution<double> unit(0.1, 0.9), offset(-1.0, 1.0);
    constexpr double kRadius = 55.69835407042749;
    const ReadSurfaces files[] = {{"asy_nurbs_surface.prc", {156}, false},
                                  {"asy_sphere_nurbs.prc", {153, 2548, 4943, 7338}, true},
                                  {"asy_patches_exact.prc", {156, 3553, 6461}, false}};
    int compared = 0;
    for (const ReadSurfaces& file : files) {
        ForEachReadSurface(file, [&](const KvgBSplineSurface& surface) {
            const KvgBSplineSurface* s = &surface;
            const Handle(Geom_BSplineSurface) oracle(const_cast<Geom_BSplineSurface*>(s->GetLibrarySurface()));
            KvgBox2d d;
            ASSERT_EQ(s->GetDomain(d), 0u);
            // The distance between opposite corners sets the scale of the offsets. The added 1
            // keeps them from vanishing on a surface whose corners coincide.
            const double size = (At(*s, d.uMax, d.vMax) - At(*s, d.uMin, d.vMin)).Length() + 1.0;
            for (int n = 0; n < 10; ++n) {
                const double u = d.uMin + unit(random) * (d.uMax - d.uMin);
                const double v = d.vMin + unit(random) * (d.vMax - d.vMin);
                KvgVector3d normal;
                ASSERT_EQ(s->EvaluateNormal(KvgVector2d{u, v}, 1e-9, false, normal), 0u);
                // Moves the point at most 5 percent of the size to either side: a diagonal of 99
                // gives a size of 100 and offsets between -5 and 5.
                const KvgVector3d p = At(*s, u, v) + normal * (0.05 * size * offset(random));
                KvgArrayOfSurfaceProjection ours;
                ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, true, ours), 0u);
                ASSERT_FALSE(ours.IsEmpty());
                GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), oracle);
                // Points for which the library finds no foot give nothing to compare with and are
                // left out of the count.
                if (!projector.IsDone() || projector.NbPoints() == 0)
                    continue;
                const double theirs = projector.LowerDistance();
                // The first projection is taken as the nearest one, so the results have to come
                // sorted by distance.
                EXPECT_NEAR(ours[0].distance, theirs, 1e-9 * std::max(1.0, theirs));
                if (file.sphere) {
                    // A check that needs neither projector: the sphere is centred at the origin,
                    // so the distance is the point's length less the radius, without its sign.
                    EXPECT_NEAR(ours[0].distance, std::fabs(p.Length() - kRadius), 1e-9 * kRadius);
                }
                ++compared;
            }
        });
    }
    // Eight surfaces with ten points each make 80 candidates, so at most 20 may be skipped before
    // the comparison counts as too thin.
    EXPECT_GE(compared, 60);
}

// The analytic surfaces of the files, as read (placement and domain included), approximated by bicubics over their
// domains at two tolerances.
TEST(BSplineEditingCorpus, ReadAnalyticSurfacesApproximateByBicubics) {
    const struct {
        const char* file;
        std::uint64_t bit;
        const char* name;
    } rows[] = {{"prclib_analytic_surfaces.prc", 153, "torus"},
                {"prclib_analytic_surfaces.prc", 631, "cone"},
                {"asy_sphere_analytic.prc", 153, "sphere"},
                {"asy_cylinder_disk.prc", 153, "cylinder"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row opens its own section and reads from the start, so rows of the same file may
        // stand in any order.
        GeometrySection section(row.file);
        ASSERT_TRUE(section.Loaded());
        const KvHandleT<KvgGeometry> read = section.ReadAt(row.bit, true);
        ASSERT_TRUE(read.Get() && read->IsKindOf(KvgSurface::kClassId));
        const auto& surface = static_cast<const KvgSurface&>(*read);
        KvgBox2d domain;
        ASSERT_EQ(surface.GetDomain(domain), 0u);
        // Uses the domain as read, so a trimmed surface is approximated only over its own part.
        for (const double tol : {1e-3, 1e-4})
            ExpectBicubicApproximation(surface, domain, tol, row.name);
    }
}
