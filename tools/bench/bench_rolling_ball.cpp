// Rolling-ball blend evaluation beside Open CASCADE's cylinder and torus at the same points: 40,000 evaluations
// of the point and first derivatives on the two-plane blend (a quarter cylinder) and on the plane-cylinder blend
// (part of a torus), in one run; the time per evaluation of each side and, on the two-plane blend, the support
// projections per evaluation after a first pass.
#include "support/RollingBallFixtures.h"

#include "KvKernel/KvKGeom/KvgCurve.h"

#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 200; // 200 x 200 = 40,000 points

double Milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The blend at kSide x kSide (u, v) over u in [u0, u1]; the number of failed evaluations.
int EvaluateBlend(const KvgBlendXt& blend, double u0, double u1, double& ms) {
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            KvgVector3d d[4];
            const KvgVector2d uv{u0 + (u1 - u0) * i / (kSide - 1.0), j / (kSide - 1.0)};
            failed += blend.EvaluateDerivatives(uv, 1, 1e-9, false, d) != kKvOk;
        }
    ms = Milliseconds(start);
    return failed;
}

double EvaluateOracle(const Handle(Geom_Surface) & surface, double u0, double u1, double v0, double v1) {
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            gp_Pnt p;
            gp_Vec du, dv;
            surface->D1(u0 + (u1 - u0) * i / (kSide - 1.0), v0 + (v1 - v0) * j / (kSide - 1.0), p, du, dv);
            sink += p.X();
        }
    const double ms = Milliseconds(start);
    if (sink == 12345.678)
        std::printf(" ");
    return ms;
}

} // namespace

int main() {
    RollingBallFixture planes = MakePlanePlaneBlend(1.0, true);
    RollingBallFixture drum = MakePlaneCylinderBlend();
    if (planes.status != kKvOk || drum.status != kKvOk) {
        std::printf("fixture set-up failed\n");
        return 1;
    }
    const double n = kSide * kSide;
    std::printf("%-18s %14s %14s %10s %16s\n", "blend", "ours (us/eval)", "library (us)", "failed", "projections/eval");

    const auto* floor = static_cast<const ProjectionCountingPlane*>(planes.blend->GetSupportSurface(0));
    const auto* wall = static_cast<const ProjectionCountingPlane*>(planes.blend->GetSupportSurface(1));
    double ms = 0.0;
    int failed = EvaluateBlend(*planes.blend, -3.9, 3.9, ms);
    const int first = floor->projections + wall->projections;
    failed += EvaluateBlend(*planes.blend, -3.9, 3.9, ms);
    const int second = floor->projections + wall->projections - first;
    // The quarter cylinder of radius 1 about the spine (1, y, 1).
    const Handle(Geom_Surface) cylinder =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, 0, 1), gp_Dir(0, 1, 0), gp_Dir(0, 0, -1)), 1.0);
    const double libraryPlanes = EvaluateOracle(cylinder, 0.0, M_PI / 2.0, -3.9, 3.9);
    std::printf("%-18s %14.3f %14.3f %10d %16.3f\n", "two planes", 1000.0 * ms / n, 1000.0 * libraryPlanes / n, failed,
                second / n);

    failed = EvaluateBlend(*drum.blend, 0.0, 2.0 * M_PI, ms);
    failed += EvaluateBlend(*drum.blend, 0.0, 2.0 * M_PI, ms);
    const Handle(Geom_Surface) torus = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1)), 4.0, 1.0);
    const double libraryTorus = EvaluateOracle(torus, 0.0, 2.0 * M_PI, M_PI, 1.5 * M_PI);
    std::printf("%-18s %14.3f %14.3f %10d %16s\n", "plane and cylinder", 1000.0 * ms / n, 1000.0 * libraryTorus / n,
                failed, "-");
    return 0;
}
