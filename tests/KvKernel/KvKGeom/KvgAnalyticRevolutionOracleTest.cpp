// The cylinder, cone, sphere and torus against Open CASCADE's analytic surfaces: seeded tables of placed surfaces,
// their derivatives to the third order and the nearest foot of points all around them (seams, poles, the apex, the
// axis and the other nappe included).
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Kind { Cylinder, Cone, Sphere, Torus };

const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Cylinder:
        return "cylinder";
    case Kind::Cone:
        return "cone";
    case Kind::Sphere:
        return "sphere";
    case Kind::Torus:
        return "torus";
    }
    return "";
}

KvgVector3d V(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

gp_Pnt P(const KvgVector3d& p) {
    return gp_Pnt(p.x, p.y, p.z);
}

// One placed surface and the library surface it should be. The cone's library v is ours / cos a.
struct Case {
    Kind kind;
    std::unique_ptr<KvgSurface> ours;
    Handle(Geom_Surface) oracle;
    double vScale = 1.0; // library v per own v
    double size = 1.0;   // a length of the surface, for the point cloud
    KvgVector3d origin;
    // Unit z of the frame; PointsAround uses it to put points on the axis.
    KvgVector3d axis;
};

// Draws one random placed surface and builds it twice on the same frame, once in the kernel and
// once in the library. The draws come from the caller's generator, so adding, dropping or
// reordering one changes the cases and point clouds that follow.
Case MakeCase(Kind kind, std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> around(-5.0, 5.0);
    KvgVector3d origin{around(rng), around(rng), around(rng)};
    KvgVector3d x{unit(rng), unit(rng), unit(rng)};
    KvgVector3d h{unit(rng), unit(rng), unit(rng)};
    x.Normalize();
    // h only picks the plane. With x = (1, 0, 0) and h = (0.6, 0.8, 0) the cross product (0, 0,
    // 0.8) normalizes to z = (0, 0, 1), and z cross x gives y = (0, 1, 0), a right-handed unit
    // frame.
    KvgVector3d z = x.Cross(h);
    z.Normalize();
    const KvgVector3d y = z.Cross(x);
    // gp_Ax3 takes the main direction and x, the placement takes x and y; the two agree because y
    // was built as z cross x.
    const gp_Ax3 frame(P(origin), gp_Dir(z.x, z.y, z.z), gp_Dir(x.x, x.y, x.z));
    KvgAxis2Placement placement;
    EXPECT_EQ(placement.SetFromAxes(origin, x, y, false), 0u);

    Case c{kind, nullptr, nullptr, 1.0, 1.0, origin, z};
    std::uniform_real_distribution<double> radius(0.5, 3.0);
    switch (kind) {
    case Kind::Cylinder: {
        const double r = radius(rng);
        c.ours = std::make_unique<KvgCylinder>(placement, r);
        c.oracle = new Geom_CylindricalSurface(frame, r);
        c.size = r;
        break;
    }
    case Kind::Cone: {
        const double r = std::uniform_real_distribution<double>(0.2, 2.0)(rng);
        // The half angle stays clear of 0, where a cone has no apex, and of a right angle, where 1
        // / cos a grows without bound; the sign makes it widen or narrow with v.
        double a = std::uniform_real_distribution<double>(0.2, 1.2)(rng);
        if (unit(rng) < 0.0)
            a = -a;
        c.ours = std::make_unique<KvgCone>(origin, x, y, r, a, false);
        c.oracle = new Geom_ConicalSurface(frame, a, r);
        // For a = 1.0 this is 1 / 0.5403 = 1.851, so own height 2 is library v 3.70.
        c.vScale = 1.0 / std::cos(a);
        c.size = r + 1.0;
        break;
    }
    case Kind::Sphere: {
        const double r = radius(rng);
        c.ours = std::make_unique<KvgSphere>(origin, x, y, r);
        c.oracle = new Geom_SphericalSurface(frame, r);
        c.size = r;
        break;
    }
    case Kind::Torus: {
        // The two ranges do not overlap, so R is greater than r and the tube never reaches the
        // axis.
        const double R = std::uniform_real_distribution<double>(2.0, 4.0)(rng);
        const double r = std::uniform_real_distribution<double>(0.3, 1.5)(rng);
        c.ours = std::make_unique<KvgTorus>(origin, x, y, R, r);
        c.oracle = new Geom_ToroidalSurface(frame, R, r);
        c.size = R + r;
        break;
    }
    }
    return c;
}

// The entries (i in u, j in v) of an order-3 table that each class writes.
std::vector<std::pair<int, int>> WrittenEntries(Kind kind) {
    // An entry left out has a derivative that is zero everywhere. A cylinder point is a u part
    // plus a v part, so it has no mixed terms; a cone is linear in v, so j stops at 1; sphere and
    // torus fill each entry with i + j up to 3.
    switch (kind) {
    case Kind::Cylinder:
        return {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {3, 0}};
    case Kind::Cone:
        return {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {3, 0}, {1, 1}, {2, 1}};
    default:
        return {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}, {3, 0}, {0, 3}, {2, 1}, {1, 2}};
    }
}

// The library's D3 table (its DN of order (0, 1) on a cone adds the location, so D3 is used throughout).
gp_Vec OracleDerivative(const Handle(Geom_Surface) & s, double u, double v, int i, int j) {
    gp_Pnt p;
    gp_Vec d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv;
    s->D3(u, v, p, d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv);
    // Rows count u derivatives, columns v derivatives. The empty vectors stand where i + j exceeds
    // 3, which WrittenEntries never names.
    const gp_Vec table[4][4] = {{gp_Vec(p.XYZ()), d1v, d2v, d3v},
                                {d1u, d2uv, d3uvv, gp_Vec()},
                                {d2u, d3uuv, gp_Vec(), gp_Vec()},
                                {d3u, gp_Vec(), gp_Vec(), gp_Vec()}};
    return table[i][j];
}

constexpr Kind kKinds[] = {Kind::Cylinder, Kind::Cone, Kind::Sphere, Kind::Torus};

TEST(AnalyticRevolutionOracle, DerivativesToOrderThreeMatchTheLibrarySurfaces) {
    std::mt19937 rng(20261228);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    for (const Kind kind : kKinds) {
        for (int s = 0; s < 8; ++s) {
            const Case c = MakeCase(kind, rng);
            const auto written = WrittenEntries(kind);
            for (int k = 0; k < 25; ++k) {
                // A sphere's v runs from -pi/4 to pi/4, clear of the poles; a torus gets a whole
                // turn. For cylinder and cone the angle drawn here is replaced below.
                double v = kind == Kind::Sphere ? angle(rng) / 4.0 - M_PI / 4.0 : angle(rng) - M_PI;
                if (kind == Kind::Cylinder || kind == Kind::Cone)
                    v = std::uniform_real_distribution<double>(-2.0, 2.0)(rng);
                const double u = angle(rng);
                KvgVector3d d[16];
                ASSERT_EQ(c.ours->EvaluateDerivatives(KvgVector2d{u, v}, 3, 0.0, false, d), 0u);
                for (int i = 0; i <= 3; ++i) {
                    for (int j = 0; j <= 3; ++j) {
                        // The table has four columns per u order: (2, 1) sits at 2 * 4 + 1 = 9.
                        const KvgVector3d got = d[i * 4 + j];
                        const bool isWritten =
                            std::find(written.begin(), written.end(), std::make_pair(i, j)) != written.end();
                        const std::string what = std::string(Name(kind)) + " d(" + std::to_string(i) + "," +
                                                 std::to_string(j) + ") at (" + std::to_string(u) + ", " +
                                                 std::to_string(v) + ")";
                        if (!isWritten) {
                            // No tolerance: an entry the class does not write must read exactly
                            // zero.
                            EXPECT_EQ(got, KvgVector3d{}) << what;
                            continue;
                        }
                        // Chain rule for library v = vScale * v: the surface is read at the scaled
                        // v and each v derivative brings one more factor, so a cone's (2, 1) gets
                        // vScale once and its (2, 0) not at all.
                        const KvgVector3d want =
                            std::pow(c.vScale, j) * V(OracleDerivative(c.oracle, u, v * c.vScale, i, j).XYZ());
                        // Makes the tolerance relative for large derivatives and absolute for
                        // small ones: a largest component of 9 allows 1e-11.
                        const double scale = 1.0 + std::max({std::fabs(want.x), std::fabs(want.y), std::fabs(want.z)});
                        EXPECT_NEAR(got.x, want.x, 1e-12 * scale) << what;
                        EXPECT_NEAR(got.y, want.y, 1e-12 * scale) << what;
                        EXPECT_NEAR(got.z, want.z, 1e-12 * scale) << what;
                    }
                }
            }
        }
    }
}

// Points all around the surface: a cloud, points off the seam, on the axis, and the poles, apex and centre.
std::vector<KvgVector3d> PointsAround(const Case& c, std::mt19937& rng, int count) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    std::vector<KvgVector3d> points;
    const double reach = 2.0 * c.size;
    while (int(points.size()) < count) {
        // The place in the list decides the sort of point, in rounds of ten: six from the cloud,
        // two at the seam, one on the axis, one at a special place of the surface.
        const int kind = int(points.size()) % 10;
        KvgVector3d p;
        if (kind < 6) {
            p = c.origin + KvgVector3d{reach * unit(rng), reach * unit(rng), reach * unit(rng)};
        } else if (kind < 8) {
            // Off the seam u = 0 (and a hair away from it) along the normal.
            const double v = c.kind == Kind::Sphere ? unit(rng) * 1.4 : unit(rng) * 2.0;
            const double u = kind == 6 ? 0.0 : 1e-13 * unit(rng);
            KvgVector3d s;
            KvgVector3d n;
            EXPECT_EQ(c.ours->Evaluate(KvgVector2d{u, v}, s), 0u);
            EXPECT_EQ(c.ours->EvaluateNormal(KvgVector2d{u, v}, 0.0, false, n), 0u);
            p = s + 0.3 * c.size * unit(rng) * n;
        } else if (kind == 8) {
            p = c.origin + reach * unit(rng) * c.axis;
        } else {
            switch (c.kind) {
            case Kind::Sphere: {
                const double pole = unit(rng) < 0.0 ? -M_PI / 2.0 : M_PI / 2.0;
                KvgVector3d s;
                EXPECT_EQ(c.ours->Evaluate(KvgVector2d{angle(rng), pole}, s), 0u);
                // s - origin is the radius to the pole, so the point stays on the axis, up to a
                // fifth of the radius inside or outside.
                p = s + 0.2 * unit(rng) * (s - c.origin);
                break;
            }
            case Kind::Cone: {
                // The apex, and points past it on the other nappe.
                const auto* cone = static_cast<const KvgCone*>(c.ours.get());
                const double apex = cone->GetApexOwnParameter();
                KvgVector3d s;
                // One draw in five on average gives the apex itself; the others move up to one
                // unit in v to either side, and beyond the apex the surface continues as the other
                // nappe.
                EXPECT_EQ(c.ours->Evaluate(KvgVector2d{angle(rng), apex + (unit(rng) < -0.6 ? 0.0 : unit(rng))}, s),
                          0u);
                p = s + 0.1 * KvgVector3d{unit(rng), unit(rng), unit(rng)};
                break;
            }
            default:
                p = c.origin + 0.1 * KvgVector3d{unit(rng), unit(rng), unit(rng)};
            }
        }
        points.push_back(p);
    }
    return points;
}

// Compares distances for each point the library can project, and foot positions only where the
// nearest foot is unique.
TEST(AnalyticRevolutionOracle, NearestFeetMatchTheLibraryProjection) {
    std::mt19937 rng(4021);
    for (const Kind kind : kKinds) {
        int compared = 0;
        int feetCompared = 0;
        for (int s = 0; s < 10; ++s) {
            const Case c = MakeCase(kind, rng);
            for (const KvgVector3d& p : PointsAround(c, rng, 100)) {
                KvgArrayOfSurfaceProjection ours;
                ASSERT_EQ(c.ours->ProjectPointAll(p, true, nullptr, 1e-9, false, ours), 0u);
                ASSERT_FALSE(ours.IsEmpty()) << Name(kind);
                GeomAPI_ProjectPointOnSurf oracle(P(p), c.oracle);
                if (!oracle.IsDone() || oracle.NbPoints() == 0)
                    continue; // a point with a whole circle of feet the library does not list
                ++compared;
                const double lower = oracle.LowerDistance();
                // The nearest foot is expected first in the kernel's list.
                EXPECT_NEAR(ours[0].distance, lower, 1e-9) << Name(kind) << " at " << p.x << " " << p.y << " " << p.z;
                int nearFeet = 0;
                for (int i = 1; i <= oracle.NbPoints(); ++i)
                    if (oracle.Distance(i) < lower + 1e-6)
                        ++nearFeet;
                // With two feet at nearly the same distance either could be named nearest, so
                // positions are not compared; points within 1e-6 of the surface are left to the
                // distance check.
                if (nearFeet != 1 || lower < 1e-6)
                    continue;
                ++feetCompared;
                const KvgVector3d foot = V(oracle.NearestPoint().XYZ());
                EXPECT_LT((ours[0].point - foot).Length(), 1e-9) << Name(kind);
            }
        }
        // Each kind has 10 * 100 = 1000 points. The floors keep the skips above from emptying the
        // test unnoticed.
        EXPECT_GE(compared, 850) << Name(kind);
        EXPECT_GT(feetCompared, 700) << Name(kind);
    }
}

} // namespace
