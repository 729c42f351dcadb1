// The face tessellator's point projection, with and without a start (u,v), on a sphere, a cylinder, a torus and
// the 64 bicubic patches of asy_patches_exact.prc, beside Open CASCADE's projector on the same surfaces and points:
// 100,000 seeded points near each analytic surface and 100,000 spread over the patches, in one run; the time per
// point of each side, the largest difference between our first (u,v)'s distance and the library's lowest one,
// and the points either side failed on.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"
#include "OcctSurfaceProjectors.h"
#include "support/BSplineTestSupport.h"

#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct Surface {
    KvHandleT<KvgSurface> ours;
    Handle(Geom_Surface) library;
    double size;
};

struct Sample {
    std::size_t surface;
    KvgVector3d point;
    KvgVector2d start;
};

// Points on the surface moved along the normal by up to 1% of its size; the start is the (u,v) they were made at,
// moved by 1% of the domain.
std::vector<Sample> MakeSamples(const std::vector<Surface>& surfaces, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % surfaces.size();
        const Surface& s = surfaces[k];
        KvgBox2d box;
        (void)s.ours->GetDomain(box); // a surface always has its domain
        const KvgVector2d uv = box.Interpolate(0.02 + 0.96 * unit(rng), 0.02 + 0.96 * unit(rng));
        KvgVector3d p;
        KvgVector3d n;
        if (s.ours->Evaluate(uv, p) != kKvOk || s.ours->EvaluateNormal(uv, 1e-9, false, n) != kKvOk)
            continue;
        const double offset = (2.0 * unit(rng) - 1.0) * 0.01 * s.size;
        const KvgVector2d start{uv.x + 0.01 * (box.uMax - box.uMin), uv.y + 0.01 * (box.vMax - box.vMin)};
        samples.push_back({k, p + offset * n, start});
    }
    return samples;
}

void Run(const char* name, const std::vector<Surface>& surfaces, const std::vector<Sample>& samples) {
    const std::size_t n = samples.size();
    std::vector<double> library(n, -1.0);
    const auto t0 = std::chrono::steady_clock::now();
    // One projector a surface, set up once (timed with the points) and performed per point.
    OcctSurfaceProjectors projectors;
    for (const Surface& s : surfaces) {
        KvgBox2d box;
        (void)s.ours->GetDomain(box); // a surface always has its domain
        projectors.Add(s.library, box.uMin, box.uMax, box.vMin, box.vMax);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const KvgVector3d& p = samples[i].point;
        projectors.LowerDistance(samples[i].surface, gp_Pnt(p.x, p.y, p.z), library[i]);
    }
    const double msLibrary = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    int libraryFailed = 0;
    for (double d : library)
        libraryFailed += d < 0.0;

    for (bool withStart : {false, true}) {
        KvgArrayOfVector2d result;
        std::vector<double> ours(n, -1.0);
        int failed = 0;
        const auto t1 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < n; ++i) {
            const Surface& s = surfaces[samples[i].surface];
            const double tolerance = 1e-11 * s.size;
            if (ProjectPointOnSurfaceUV(*s.ours, samples[i].point, tolerance, withStart ? &samples[i].start : nullptr,
                                        result, 0) != 0) {
                ++failed;
                continue;
            }
            KvgVector3d q;
            if (s.ours->Evaluate(result[0], q) == kKvOk)
                ours[i] = (q - samples[i].point).Length();
        }
        const double msOurs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t1).count();
        double worst = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            if (ours[i] >= 0.0 && library[i] >= 0.0)
                worst = std::max(worst, std::fabs(ours[i] - library[i]) / surfaces[samples[i].surface].size);
        std::printf("%-9s %-6s %8zu %12.3f %12.3f %16.3g %8d %8d\n", name, withStart ? "start" : "none", n,
                    1000.0 * msOurs / double(n), 1000.0 * msLibrary / double(n), worst, failed, libraryFailed);
    }
}

} // namespace

int main() {
    CreateProjectionCaches();
    const gp_Ax3 ax;
    const KvgVector3d o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    constexpr int kPoints = 100000;

    std::printf("%-9s %-6s %8s %12s %12s %16s %8s %8s\n", "surface", "start", "points", "ours (us)", "library (us)",
                "max |d-d'|/size", "failed", "lib fail");
    {
        std::vector<Surface> s;
        s.push_back({KvHandleT<KvgSurface>(new KvgSphere(o, x, y, 2.0)), new Geom_SphericalSurface(ax, 2.0), 4.0});
        Run("sphere", s, MakeSamples(s, kPoints, 1));
    }
    {
        KvgCylinder* cylinder = new KvgCylinder(KvgAxis2Placement(), 1.5);
        (void)cylinder->SetDomain(KvgBox2d(0, 0, 6.283185307179586, 4)); // a cylinder takes any domain
        std::vector<Surface> s;
        s.push_back({KvHandleT<KvgSurface>(cylinder), new Geom_CylindricalSurface(ax, 1.5), 5.0});
        Run("cylinder", s, MakeSamples(s, kPoints, 2));
    }
    {
        std::vector<Surface> s;
        s.push_back(
            {KvHandleT<KvgSurface>(new KvgTorus(o, x, y, 3.0, 1.0)), new Geom_ToroidalSurface(ax, 3.0, 1.0), 8.0});
        Run("torus", s, MakeSamples(s, kPoints, 3));
    }
    {
        std::vector<Surface> s;
        for (const BSplineSurfaceDefinition& d : LoadCorpusSurfaces("asy_patches_exact.surfaces")) {
            KvgBSplineSurface* patch = nullptr;
            if (KvgBSplineSurface::Create(ToKernelArray(d.poles), nullptr, ToKernelArray(d.uKnots),
                                          ToKernelArray(d.vKnots), ToKernelArray(d.uMults), ToKernelArray(d.vMults),
                                          d.uDegree, d.vDegree, nullptr, nullptr, &patch) != kKvOk)
                continue;
            KvBoundingBox box;
            for (std::size_t k = 0; k < d.poles.size(); ++k)
                box.AddPoint(d.poles[k], k > 0);
            s.push_back({KvHandleT<KvgSurface>(patch), MakeLibrarySurface(d), (box.max - box.min).Length()});
        }
        Run("patches", s, MakeSamples(s, kPoints, 4));
    }
    return 0;
}
