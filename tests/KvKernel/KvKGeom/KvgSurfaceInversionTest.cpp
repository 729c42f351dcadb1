// Point inversion on surfaces against Open CASCADE's projection, its flags and safeguards, and the small solvers
// around it.
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "support/BSplineTestSupport.h"
#include "support/TestCylinderSurface.h"
#include "support/TestTorusSurface.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

gp_Pnt P(const KvgVector3d& v) {
    return gp_Pnt(v.x, v.y, v.z);
}

// The difference of two parameters, modulo the period when there is one.
double ParameterGap(double a, double b, double period) {
    double d = std::fabs(a - b);
    if (period > 0.0) {
        d = std::fmod(d, period);
        d = std::min(d, period - d);
    }
    return d;
}

KvgPeriodicParam1d Turn() {
    return KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi);
}

KvHandleT<KvgBSplineSurface> MakeKernelSurface(const BSplineSurfaceDefinition& d) {
    KvgBSplineSurface* out = nullptr;
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(KvgBSplineSurface::Create(ToKernelArray(d.poles), d.weights.empty() ? nullptr : &weights,
                                        ToKernelArray(d.uKnots), ToKernelArray(d.vKnots), ToKernelArray(d.uMults),
                                        ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr, nullptr, &out),
              kKvOk);
    return KvHandleT<KvgBSplineSurface>(out);
}

// The node of an n x n grid over the domain whose surface point is nearest to the point.
KvgVector2d GridStart(const KvgSurface& surface, const KvgVector3d& point, int n) {
    KvgBox2d domain;
    surface.GetDomain(domain);
    KvgVector2d best = domain.GetMin();
    double bestDistance = HUGE_VAL;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const KvgVector2d uv = domain.Interpolate(double(i) / n, double(j) / n);
            KvgVector3d p;
            surface.Evaluate(uv, p);
            const double d = (p - point).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = uv;
            }
        }
    return best;
}

struct OracleCase {
    std::string name;
    const KvgSurface* surface;
    Handle(Geom_Surface) oracle;
    double periodU;
    double periodV;
    double offset; // largest distance of the random points from the surface
};

// Random points near the surface, inverted from the nearest node of a coarse grid: found, (u, v) to 1e-9 of the
// domain extent and the distance as Open CASCADE's.
void RunOracleTable(const OracleCase& c, unsigned seed, int count) {
    KvgBox2d domain;
    ASSERT_EQ(c.surface->GetDomain(domain), kKvOk);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> lift(-c.offset, c.offset);
    const double extent = std::max(domain.uMax - domain.uMin, domain.vMax - domain.vMin);
    for (int k = 0; k < count; ++k) {
        const KvgVector2d target = domain.Interpolate(0.05 + 0.9 * unit(random), 0.05 + 0.9 * unit(random));
        KvgVector3d on;
        KvgVector3d normal;
        ASSERT_EQ(c.surface->Evaluate(target, on), kKvOk);
        ASSERT_EQ(c.surface->EvaluateNormal(target, 1e-12, false, normal), kKvOk);
        const KvgVector3d point = on + lift(random) * normal;
        const KvgVector2d start = GridStart(*c.surface, point, 12);
        bool found = false;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(InvertPointOnSurface(*c.surface, point, start, 1e-11, found, uv, foot), kKvOk) << c.name << k;
        ASSERT_TRUE(found) << c.name << " point " << k;
        GeomAPI_ProjectPointOnSurf oracle(P(point), c.oracle, domain.uMin, domain.uMax, domain.vMin, domain.vMax);
        ASSERT_GT(oracle.NbPoints(), 0) << c.name << k;
        double ou = 0.0;
        double ov = 0.0;
        oracle.LowerDistanceParameters(ou, ov);
        EXPECT_LT(ParameterGap(uv.x, ou, c.periodU), 1e-9 * extent) << c.name << " point " << k;
        EXPECT_LT(ParameterGap(uv.y, ov, c.periodV), 1e-9 * extent) << c.name << " point " << k;
        EXPECT_NEAR((foot - point).Length(), oracle.LowerDistance(), 1e-9 * (1.0 + oracle.LowerDistance()))
            << c.name << " point " << k;
    }
}

TEST(SurfaceInversionOracle, AnalyticSurfacesAgreeWithOpenCascade) {
    const KvgPlane plane(KvgVector3d{1.0, -2.0, 0.5}, KvgVector3d{0.6, 0.8, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    KvgPlane bounded(plane);
    ASSERT_EQ(bounded.SetDomain(KvgBox2d(-10.0, -5.0, 10.0, 5.0)), kKvOk);
    const gp_Ax3 planeFrame(gp_Pnt(1.0, -2.0, 0.5), gp_Dir(0.6, 0.8, 0.0).Crossed(gp_Dir(0, 0, 1)),
                            gp_Dir(0.6, 0.8, 0));

    TestCylinderSurface cylinder(2.0);
    ASSERT_EQ(cylinder.GetParam2d().SetParams(Turn(), KvgParam1d({-3.0, 3.0}, 1.0, 0.0)), kKvOk);
    TestTorusSurface torus(5.0, 1.0);
    ASSERT_EQ(torus.GetParam2d().SetParams(Turn(), Turn()), kKvOk);

    const OracleCase cases[] = {
        {"plane", &bounded, new Geom_Plane(planeFrame), 0.0, 0.0, 3.0},
        {"cylinder", &cylinder, new Geom_CylindricalSurface(gp_Ax3(), 2.0), kTwoPi, 0.0, 0.5},
        {"torus", &torus, new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.0), kTwoPi, kTwoPi, 0.3},
    };
    unsigned seed = 11;
    for (const OracleCase& c : cases)
        RunOracleTable(c, seed++, 400);
}

TEST(SurfaceInversionOracle, RationalSpherePatchesOfTheCorpus) {
    // asy_sphere_nurbs.prc: four rational patches (degree 2 x 3, 3 x 4 poles) of the sphere of this radius about
    // the origin; the foot of P is radius * unit(P) on the patch that holds its direction.
    const double radius = 55.69835407042749;
    const std::vector<BSplineSurfaceDefinition> definitions = LoadCorpusSurfaces("asy_sphere_nurbs.surfaces");
    ASSERT_EQ(definitions.size(), 4u);
    std::vector<KvHandleT<KvgBSplineSurface>> patches;
    for (const BSplineSurfaceDefinition& d : definitions) {
        ASSERT_EQ(d.uDegree, 2u);
        ASSERT_EQ(d.vDegree, 3u);
        ASSERT_EQ(d.poles.size(), 12u);
        patches.push_back(MakeKernelSurface(d));
        ASSERT_TRUE(patches.back());
    }
    std::mt19937 random(5);
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> scale(0.7, 1.3);
    int checked = 0;
    while (checked < 300) {
        KvgVector3d direction{gauss(random), gauss(random), gauss(random)};
        direction.Normalize();
        if (std::fabs(direction.z) > 0.95)
            continue;
        const KvgVector3d point = scale(random) * radius * direction;
        double best = HUGE_VAL;
        KvgVector3d bestFoot;
        for (const auto& patch : patches) {
            bool found = false;
            KvgVector2d uv;
            KvgVector3d foot;
            const KvStatus status =
                InvertPointOnSurface(*patch, point, GridStart(*patch, point, 6), 1e-11 * radius, found, uv, foot);
            if (status == kKvOk && found && (foot - point).Length() < best) {
                best = (foot - point).Length();
                bestFoot = foot;
            }
        }
        const KvgVector3d expected = radius * direction;
        ASSERT_LT((bestFoot - expected).Length(), 1e-9 * radius) << "direction " << checked;
        ++checked;
    }
}

TEST(SurfaceInversionOracle, BicubicPatchesOfTheCorpus) {
    // asy_patches_exact.prc: 64 bicubic patches, each against the library surface of the same poles and knots.
    const std::vector<BSplineSurfaceDefinition> definitions = LoadCorpusSurfaces("asy_patches_exact.surfaces");
    ASSERT_EQ(definitions.size(), 64u);
    unsigned seed = 100;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const BSplineSurfaceDefinition& d = definitions[i];
        ASSERT_EQ(d.uDegree, 3u);
        ASSERT_EQ(d.vDegree, 3u);
        const KvHandleT<KvgBSplineSurface> patch = MakeKernelSurface(d);
        ASSERT_TRUE(patch);
        KvgBox2d domain;
        patch->GetDomain(domain);
        KvBoundingBox box;
        for (std::size_t k = 0; k < d.poles.size(); ++k)
            box.AddPoint(d.poles[k], k > 0);
        const OracleCase c{"patch " + std::to_string(i),       patch.Get(), MakeLibrarySurface(d), 0.0, 0.0,
                           0.01 * (box.max - box.min).Length()};
        RunOracleTable(c, seed++, 25);
    }
}

} // namespace
