// Point inversion on the cylinder, cone, sphere and torus beside Open CASCADE's projector on the same surfaces:
// 100,000 seeded points per class in one run, the time of each side and the largest difference of the nearest
// distances.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "OcctSurfaceProjectors.h"

#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// One surface in both libraries. The two sides must describe the same geometry, or the printed
// difference measures the mismatch instead of the projection.
struct Pair {
    const char* name;
    std::unique_ptr<KvgSurface> ours;
    Handle(Geom_Surface) oracle;
};

std::vector<Pair> Surfaces() {
    KvgAxis2Placement frame;
    const gp_Ax3 ax;
    // Filled by push_back because an initializer list copies its elements, and the unique_ptr
    // makes Pair move-only.
    std::vector<Pair> pairs;
    pairs.push_back({"cylinder", std::make_unique<KvgCylinder>(frame, 1.5), new Geom_CylindricalSurface(ax, 1.5)});
    // Open CASCADE's constructor takes the semi-angle before the reference radius, so 0.5 and 1.0
    // stand in the opposite order to ours.
    pairs.push_back(
        {"cone", std::make_unique<KvgCone>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0, 0.5, false),
         new Geom_ConicalSurface(ax, 0.5, 1.0)});
    pairs.push_back({"sphere",
                     std::make_unique<KvgSphere>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 2.0),
                     new Geom_SphericalSurface(ax, 2.0)});
    pairs.push_back({"torus",
                     std::make_unique<KvgTorus>(KvgVector3d{}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 3.0, 1.0),
                     new Geom_ToroidalSurface(ax, 3.0, 1.0)});
    return pairs;
}

} // namespace

int main() {
    constexpr int kPoints = 100000;
    // The fixed seed repeats the same points on each run with the same standard library, and the
    // points are drawn once, so the four surfaces share them.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
    std::vector<KvgVector3d> points(kPoints);
    for (KvgVector3d& p : points)
        p = KvgVector3d{coordinate(rng), coordinate(rng), coordinate(rng)};

    std::printf("%-10s %12s %12s %14s %8s\n", "surface", "ours (ms)", "library (ms)", "max |d - d'|", "failed");
    // The returned vector lives until the loop ends, so the reference to each pair stays valid.
    for (const Pair& pair : Surfaces()) {
        // A distance cannot be negative, so -1 marks a point without an answer. Both arrays are
        // allocated before the first clock reading and stay out of the timings.
        std::vector<double> ours(kPoints, -1.0);
        std::vector<double> library(kPoints, -1.0);
        int failed = 0;
        const auto t0 = std::chrono::steady_clock::now();
        KvgArrayOfSurfaceProjection projections;
        for (int i = 0; i < kPoints; ++i) {
            // Only our misses are counted as failed; a miss of the library just leaves its -1 in
            // place. The first projection is the one compared with the library's lowest distance.
            if (pair.ours->ProjectPointAll(points[i], true, nullptr, 1e-9, false, projections) == kKvOk &&
                !projections.IsEmpty())
                ours[i] = projections[0].distance;
            else
                ++failed;
        }
        const auto t1 = std::chrono::steady_clock::now();
        // Set up once for the surface, performed per point.
        OcctSurfaceProjectors projector;
        // The set-up lies between the two clock readings, so its cost is part of the library's
        // time. The projector list is new for each pair, which is why index 0 is the right one
        // below.
        projector.Add(pair.oracle);
        for (int i = 0; i < kPoints; ++i)
            projector.LowerDistance(0, gp_Pnt(points[i].x, points[i].y, points[i].z), library[i]);
        const auto t2 = std::chrono::steady_clock::now();
        // Only points answered by both sides count. With ours 1.25 and the library at -1 the point
        // is passed over, not taken as a difference of 2.25. If no point has both answers, the
        // printed value stays 0.
        double worst = 0.0;
        for (int i = 0; i < kPoints; ++i)
            if (ours[i] >= 0.0 && library[i] >= 0.0)
                worst = std::max(worst, std::fabs(ours[i] - library[i]));
        const double msOurs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double msLibrary = std::chrono::duration<double, std::milli>(t2 - t1).count();
        std::printf("%-10s %12.1f %12.1f %14.3g %8d\n", pair.name, msOurs, msLibrary, worst, failed);
    }
    return 0;
}
