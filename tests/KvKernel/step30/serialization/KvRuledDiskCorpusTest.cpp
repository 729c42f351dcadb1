// The ruled disks that Asymptote and the PRC library write: evaluation, normals, closure, inversion and boxes of the
// surfaces as read from the corpus files.

#include "GeometrySection.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgRuledSurface.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Scope guard for the projection caches. A failed ASSERT returns from the test early, and the
// destructor still runs then. The tests declare it before their surfaces, so the surfaces are
// released first and the caches last.
struct Caches {
    Caches() { CreateProjectionCaches(); }
    ~Caches() { DestroyProjectionCaches(); }
};

struct Disk {
    const char* file;
    // Bit position of the surface record, used both to skip to it and to read it; it also seeds
    // the random points of the inversion test.
    std::uint64_t bit;
    double radius;
    KvgVector3d centre;
};

const Disk kDisks[] = {
    {"asy_cylinder_disk.prc", 313, 1.0, {0.0, 0.0, 0.0}},
    {"asy_groups_nested.prc", 316, 1.0, {0.0, 0.0, 0.0}},
    {"prclib_analytic_surfaces.prc", 1795, 0.6, {0.0, 0.0, 3.0}},
};

// The disk point at user (u, v): the v mapping runs the circles backwards (own v = 2 pi - v).
KvgVector3d DiskPoint(const Disk& disk, double u, double v) {
    // u = 0 is the rim and u = 1 the centre. For the third disk, u = 0.5 and v = pi / 2 give the
    // angle 3 pi / 2 and so the point (0, -0.3, 3), on the negative y side because v runs
    // backwards.
    const double angle = 2.0 * M_PI - v;
    return disk.centre + (1.0 - u) * disk.radius * KvgVector3d{std::cos(angle), std::sin(angle), 0.0};
}

// The tolerance bounds each coordinate on its own, not the distance, so a failure shows which axis
// is off.
void ExpectNear(const KvgVector3d& p, const KvgVector3d& q, double tolerance) {
    EXPECT_NEAR(p.x, q.x, tolerance);
    EXPECT_NEAR(p.y, q.y, tolerance);
    EXPECT_NEAR(p.z, q.z, tolerance);
}

// Reads the disk's ruled surface; the handle stays null when the record is not one.
KvHandleT<KvgRuledSurface> ReadDisk(const Disk& disk) {
    GeometrySection section(disk.file);
    // A file that does not load gives the same null handle as a record of another kind; each test
    // asserts the handle before using it.
    if (!section.Loaded())
        return nullptr;
    section.SkipTo(disk.bit);
    section.context.GetContextHelper().BeginContextSerialData();
    const KvHandleT<KvgGeometry> read = section.ReadAt(disk.bit, true);
    // The class has to be checked before the static_cast below, which checks nothing itself.
    if (!read || !read->IsKindOf(KvgRuledSurface::kClassId))
        return nullptr;
    return KvHandleT<KvgRuledSurface>(static_cast<KvgRuledSurface*>(read.Get()));
}

TEST(RuledDiskCorpus, PointsNormalsAndClosureFollowTheDisk) {
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.file);
        const KvHandleT<KvgRuledSurface> surface = ReadDisk(disk);
        ASSERT_TRUE(surface);
        const KvgBox2d domain = surface->GetParam2d().GetDomain();
        EXPECT_EQ(domain.uMin, 0.0);
        EXPECT_EQ(domain.uMax, 1.0);
        EXPECT_EQ(domain.vMin, 0.0);
        // Doubles between 4 and 8 lie about 8.9e-16 apart, so this tolerance admits 2 pi and its
        // direct neighbours only.
        EXPECT_NEAR(domain.vMax, 2.0 * M_PI, 1e-15);
        for (double u : {0.0, 0.25, 0.5, 0.9, 1.0}) {
            // Both ends of the v range are sampled, so the seam is evaluated from either side and
            // must give the same rim point.
            for (double v : {0.0, 1.0, 2.5, 4.0, 2.0 * M_PI}) {
                KvgVector3d p;
                ASSERT_EQ(surface->Evaluate(KvgVector2d{u, v}, p), 0u);
                ExpectNear(p, DiskPoint(disk, u, v), 1e-14);
                KvgVector3d n;
                // The derivatives in u and v have a cross product of length (1 - u) r^2 along +z.
                // The backward v makes the sign positive, and the length falls to 0 at u = 1,
                // where no direction is left.
                const KvStatus status = surface->EvaluateNormal(KvgVector2d{u, v}, 1e-9, false, n);
                if (u == 1.0) {
                    // The centre circle has no tangent: no normal there (the tessellator takes the triangle's).
                    EXPECT_EQ(status, kKvSevere);
                } else {
                    ASSERT_EQ(status, 0u);
                    ExpectNear(n, KvgVector3d{0.0, 0.0, 1.0}, 1e-12);
                }
            }
        }
        // With false the question concerns v, the way round the disk, which closes on itself; with
        // true it concerns u, which runs from rim to centre and does not.
        EXPECT_TRUE(surface->IsPeriodic(false));
        EXPECT_TRUE(surface->IsClosed(false));
        EXPECT_FALSE(surface->IsPeriodic(true));
        EXPECT_FALSE(surface->IsClosed(true));
    }
}

TEST(RuledDiskCorpus, DiskPointsInvertThroughOneApproximation) {
    const Caches caches;
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.file);
        const KvHandleT<KvgRuledSurface> surface = ReadDisk(disk);
        ASSERT_TRUE(surface);
        // Reading the surface builds no approximation; the first projection below does.
        EXPECT_FALSE(surface->approximation);
        // A fixed seed per disk repeats the same points from run to run, so a miss can be
        // reproduced.
        std::mt19937 random(static_cast<unsigned>(disk.bit));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const KvgSurface* built = nullptr;
        int misses = 0;
        for (int i = 0; i < 1000; ++i) {
            // Strictly inside the disk: at the centre every v is a foot.
            const double u = 0.02 + 0.96 * unit(random);
            const double v = 2.0 * M_PI * unit(random);
            const KvgVector3d p = DiskPoint(disk, u, v);
            KvgArrayOfSurfaceProjection feet;
            ASSERT_EQ(surface->ProjectPointAll(p, true, nullptr, 1e-9, false, feet), 0u);
            if (i == 0) {
                // Remembered after the first projection only. The later turns compare against this
                // pointer, so an approximation rebuilt per point would fail even if its feet were
                // right.
                built = surface->approximation.Get();
                ASSERT_NE(built, nullptr);
            }
            EXPECT_EQ(surface->approximation.Get(), built);
            // Several feet may come back for one point; one of them within 1e-9 is enough.
            bool hit = false;
            for (const KvgSurfaceProjection& foot : feet)
                hit = hit || foot.distance <= 1e-9;
            // Misses are counted and checked once after the loop, which gives one number instead
            // of up to a thousand messages.
            misses += hit ? 0 : 1;
        }
        EXPECT_EQ(misses, 0);

        // From a nearby seed.
        const KvgVector3d p = DiskPoint(disk, 0.3, 2.0);
        bool found = false;
        KvgSurfaceProjection foot;
        // The seed is off by 0.02 in u and 0.05 in v. A status of 0 does not yet say that a foot
        // exists, hence the separate check of found before foot is used.
        ASSERT_EQ(surface->ProjectPoint(surface->GetParam2d().GetDomain(), p, KvgVector2d{0.32, 2.05}, 1e-9, false,
                                        false, found, foot, false),
                  0u);
        ASSERT_TRUE(found);
        EXPECT_LE(foot.distance, 1e-9);
        EXPECT_NEAR(foot.u, 0.3, 1e-8);
        EXPECT_NEAR(foot.v, 2.0, 1e-8);
    }
}

TEST(RuledDiskCorpus, TheBoxHoldsTheWholeDisk) {
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.file);
        const KvHandleT<KvgRuledSurface> surface = ReadDisk(disk);
        ASSERT_TRUE(surface);
        KvBoundingBox box;
        ASSERT_EQ(surface->GetBoundingBox(surface->GetParam2d().GetDomain(), box), 0u);
        const double r = disk.radius;
        // The disk is flat, so only x and y extend by r: the third one spans (-0.6, -0.6, 3) to
        // (0.6, 0.6, 3).
        const KvgVector3d lo = disk.centre - KvgVector3d{r, r, 0.0};
        const KvgVector3d hi = disk.centre + KvgVector3d{r, r, 0.0};
        // Lets the box fall short by rounding, but by no more than that.
        const double slack = 1e-9;
        EXPECT_LE(box.min.x, lo.x + slack);
        EXPECT_LE(box.min.y, lo.y + slack);
        EXPECT_LE(box.min.z, lo.z + slack);
        EXPECT_GE(box.max.x, hi.x - slack);
        EXPECT_GE(box.max.y, hi.y - slack);
        EXPECT_GE(box.max.z, hi.z - slack);
        // Not much larger than the disk either.
        EXPECT_GE(box.min.x, lo.x - 0.01 * r);
        EXPECT_LE(box.max.y, hi.y + 0.01 * r);
        // The box may have some thickness although the disk has none: up to 0.006 for the radius
        // 0.6.
        EXPECT_NEAR(box.max.z - box.min.z, 0.0, 0.01 * r);
    }
}

TEST(RuledDiskCorpus, TheRuledCirclesAsRead) {
    // The rim of radius r and the centre circle of radius 0, each over [0, 2 pi] with a = 1, b = 0 in the angle
    // mapping the reader sets; the centre circle inverts every point to 0 and converts onto the centre.
    const Caches caches;
    for (const Disk& disk : kDisks) {
        SCOPED_TRACE(disk.file);
        const KvHandleT<KvgRuledSurface> surface = ReadDisk(disk);
        ASSERT_TRUE(surface);
        // Borrowed pointers: the surface's own handles keep the curves alive, so they are valid
        // only while surface is.
        const KvgGeometry* curves[2] = {surface->firstCurve.object.Get(), surface->secondCurve.object.Get()};
        // Same order as u: the first curve is the rim at u = 0, the second the centre at u = 1.
        const double radii[2] = {disk.radius, 0.0};
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(curves[i] && curves[i]->IsKindOf(KvgCircle::kClassId)) << i;
            const auto& circle = static_cast<const KvgCircle&>(*curves[i]);
            EXPECT_EQ(circle.GetRadius(), radii[i]);
            const KvgParam1d* mapping = circle.GetParam1d();
            ASSERT_NE(mapping, nullptr);
            EXPECT_EQ(mapping->GetClassId(), 14414u);
            EXPECT_EQ(mapping->GetInterval().min, 0.0);
            EXPECT_NEAR(mapping->GetInterval().max, 2.0 * M_PI, 1e-15);
            EXPECT_EQ(mapping->GetA(), 1.0);
            EXPECT_EQ(mapping->GetB(), 0.0);
        }
        // The curves lie in the surface's frame: the centre is where the zero circle evaluates.
        const auto& centre = static_cast<const KvgCircle&>(*curves[1]);
        KvgVector3d c, q;
        // c is the reference for everything below, because the curve is evaluated in its own
        // coordinates while q is the surface's point.
        ASSERT_EQ(centre.Evaluate(0.0, 1e-12, false, c), kKvOk);
        ASSERT_EQ(surface->Evaluate(KvgVector2d{1.0, 0.0}, q), kKvOk);
        EXPECT_EQ(q, disk.centre);
        // The centre itself, a point off the circle's plane and a fixed point: the first has no
        // direction from the centre, so an angle taken from it would be arbitrary.
        for (const KvgVector3d& p : {c, c + KvgVector3d{1.0, -2.0, 0.5}, KvgVector3d{-4, 0, 0}}) {
            KvgVector3d local;
            // GetLocalParameter expects the point in the circle's own frame, whereas
            // ProjectPointAll below is given p itself.
            centre.GetTransform().InverseTransformPoint(p, local);
            KvgArrayOfDouble own;
            ASSERT_EQ(centre.GetLocalParameter(false, local, 1e-10, false, own, nullptr, nullptr), kKvOk);
            ASSERT_EQ(own.GetCount(), 1u);
            EXPECT_EQ(own[0], 0.0);
            KvgArrayOfCurveProjection feet;
            ASSERT_EQ(centre.ProjectPointAll(nullptr, p, true, nullptr, 1e-9, false, feet), kKvOk);
            ASSERT_FALSE(feet.IsEmpty());
            // A circle of radius 0 is a single point, so the distance is simply that from p to c,
            // about 2.29 for the second point.
            EXPECT_NEAR(feet[0].distance, (p - c).Length(), 1e-12);
        }
        KvgCurve* made = nullptr;
        double deviation = 0.0;
        ASSERT_EQ(centre.ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &made, &deviation), kKvOk);
        // Takes over the new curve, so it is released at the end of each turn.
        const KvHandleT<KvgCurve> spline(made);
        ASSERT_TRUE(spline->IsKindOf(KvgBSplineCurve::kClassId));
        KvgArrayOfVector3d poles;
        ASSERT_EQ(static_cast<const KvgBSplineCurve&>(*spline).GetPoles(poles), kKvOk);
        // Without a pole the loop below would pass having checked nothing.
        ASSERT_GT(poles.GetCount(), 0u);
        for (const KvgVector3d& pole : poles)
            EXPECT_EQ(pole, c);
    }
}

} // namespace
