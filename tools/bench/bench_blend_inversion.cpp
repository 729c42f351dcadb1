// Point inversion on the two rolling-ball blends with closed forms, beside Open CASCADE's projector on the
// equivalent surfaces: the blend of two planes on the cylinder about its spine, the blend of a plane and a
// cylinder on the torus about its circle spine, both restricted to the blend's arc. 10,000 seeded points each in
// one run, every point off the blend along its section radius by up to 0.3. Prints the time of each side and the
// largest difference of the nearest distances.
#include "OcctSurfaceProjectors.h"
#include "support/RollingBallFixtures.h"

#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

struct Case {
    const char* name;
    RollingBallFixture fixture;
    Handle(Geom_Surface) oracle;
    double bounds[4]; // u min, u max, v min, v max of the oracle
};

} // namespace

int main() {
    constexpr int kPoints = 10000;
    std::vector<Case> cases;
    // The planes' blend is the quarter of the cylinder about (1, y, 1) from the floor to the wall.
    cases.push_back({"planes",
                     MakePlanePlaneBlend(),
                     new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, 0, 1), gp_Dir(0, 1, 0), gp_Dir(0, 0, -1)), 1.0),
                     {0.0, M_PI / 2, -4.0, 4.0}});
    // The plane and cylinder blend is the inner lower quarter of the torus about the circle r 4 at z = 1.
    cases.push_back({"plane-cylinder",
                     MakePlaneCylinderBlend(),
                     new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 4.0, 1.0),
                     {0.0, 2.0 * M_PI, M_PI, 1.5 * M_PI}});

    std::printf("%-15s %12s %12s %14s %8s\n", "blend", "ours (ms)", "library (ms)", "max |d - d'|", "failed");
    for (const Case& c : cases) {
        if (c.fixture.status != kKvOk) {
            std::printf("%-15s set-up failed with %u\n", c.name, std::uint32_t(c.fixture.status));
            continue;
        }
        const KvgBlendXt& blend = *c.fixture.blend;
        KvgBox2d domain;
        if (blend.GetDomain(domain) != kKvOk)
            return 1;
        std::mt19937 rng(62);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<KvgVector3d> points(kPoints);
        for (KvgVector3d& p : points) {
            const KvgVector2d uv = domain.Interpolate(unit(rng), unit(rng));
            KvgVector3d on, C, tangent;
            double w = 0.0;
            if (blend.Evaluate(uv, on) != kKvOk || blend.EvaluateSpine(uv.x, 1e-9, false, C, tangent, w, true) != kKvOk)
                return 1;
            p = C + (on - C) * (1.0 + 0.6 * (unit(rng) - 0.5));
        }
        std::vector<double> ours(kPoints, -1.0);
        std::vector<double> library(kPoints, -1.0);
        int failed = 0;
        const auto t0 = std::chrono::steady_clock::now();
        KvgArrayOfSurfaceProjection projections;
        for (int i = 0; i < kPoints; ++i) {
            if (blend.ProjectPointAll(points[i], true, nullptr, 1e-9, false, projections) == kKvOk &&
                !projections.IsEmpty())
                ours[i] = projections[0].distance;
            else
                ++failed;
        }
        const auto t1 = std::chrono::steady_clock::now();
        // Set up once for the surface, performed per point.
        OcctSurfaceProjectors projector;
        projector.Add(c.oracle, c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
        for (int i = 0; i < kPoints; ++i)
            projector.LowerDistance(0, gp_Pnt(points[i].x, points[i].y, points[i].z), library[i]);
        const auto t2 = std::chrono::steady_clock::now();
        double worst = 0.0;
        for (int i = 0; i < kPoints; ++i)
            if (ours[i] >= 0.0 && library[i] >= 0.0)
                worst = std::max(worst, std::fabs(ours[i] - library[i]));
        const double msOurs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double msLibrary = std::chrono::duration<double, std::milli>(t2 - t1).count();
        std::printf("%-15s %12.1f %12.1f %14.3g %8d\n", c.name, msOurs, msLibrary, worst, failed);
    }
    return 0;
}
