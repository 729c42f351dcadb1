// Point inversion on an extrusion of a B-spline off every plane normal to its direction, a ruled disk (a circle to
// its centre) and a cylindrical-coordinates surface over a plane, beside Open CASCADE's projector on the same
// surfaces: 100,000 seeded points each in one run, the first inversion building the caches it needs inside the
// timed loop. Prints the time of each side and the largest excess of our nearest distance over the library's (the
// library reports interior extrema only, so near the borders its distance may be the larger one).
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCylindricalSurface.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgRuledSurface.h"
#include "KvKernel/KvKGeom/KvgSurfOfExtrusion.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "OcctSurfaceProjectors.h"
#include "support/TestLibraryCurve.h"

#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Case {
    const char* name;
    // Makes a fresh surface, so that its caches are built inside the timed loop.
    std::function<KvHandleT<KvgSurface>()> make;
    Handle(Geom_Surface) oracle;
    double bounds[4]; // u min, u max, v min, v max of the oracle
    KvgVector3d lo, hi;
};

KvHandleT<KvgSurface> Extrusion(const Handle(Geom_BSplineCurve) & library, const KvgVector3d& direction) {
    KvgBSplineCurve* curve = nullptr;
    (void)KvgBSplineCurve::CreateFromLibraryCurve(library, 3, &curve); // the library curve is a sound B-spline
    auto* s = new KvgSurfOfExtrusion;
    s->direction = direction;
    s->basisCurve.object = KvHandleT<KvgGeometry>(curve);
    // Plain mappings cannot be refused.
    (void)s->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0),
                                    KvgParam1d(KvgInterval(-1.0, 2.0), 1.0, 0.0));
    return KvHandleT<KvgSurface>(s);
}

KvHandleT<KvgSurface> Disk() {
    KvgAxis2Placement frame;
    const double one = 1.0, zero = 0.0;
    KvgCircle* rim = nullptr;
    KvgCircle* centre = nullptr;
    (void)KvgCircle::CreateInRadians(frame, &one, &rim);     // making a circle cannot fail
    (void)KvgCircle::CreateInRadians(frame, &zero, &centre); // making a circle cannot fail
    auto* s = new KvgRuledSurface;
    s->firstCurve.object = KvHandleT<KvgGeometry>(rim);
    s->secondCurve.object = KvHandleT<KvgGeometry>(centre);
    // Plain mappings cannot be refused.
    (void)s->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, 1.0), 1.0, 0.0),
                                    KvgParam1d(KvgInterval(0.0, kTwoPi), 1.0, 0.0));
    return KvHandleT<KvgSurface>(s);
}

// The disk as a rational B-spline ruled between the library's circle and its centre.
Handle(Geom_Surface) LibraryDisk(double bounds[4]) {
    const Handle(Geom_BSplineCurve) circle =
        GeomConvert::CurveToBSplineCurve(new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0));
    const int n = circle->NbPoles();
    TColgp_Array2OfPnt poles(1, 2, 1, n);
    TColStd_Array2OfReal weights(1, 2, 1, n);
    for (int j = 1; j <= n; ++j) {
        poles(1, j) = circle->Pole(j);
        poles(2, j) = gp_Pnt(0, 0, 0);
        weights(1, j) = weights(2, j) = circle->Weight(j);
    }
    TColStd_Array1OfReal uKnots(1, 2);
    uKnots(1) = 0.0;
    uKnots(2) = 1.0;
    TColStd_Array1OfInteger uMults(1, 2);
    uMults(1) = uMults(2) = 2;
    TColStd_Array1OfReal vKnots(1, circle->NbKnots());
    TColStd_Array1OfInteger vMults(1, circle->NbKnots());
    circle->Knots(vKnots);
    circle->Multiplicities(vMults);
    Handle(Geom_BSplineSurface) disk = new Geom_BSplineSurface(poles, weights, uKnots, vKnots, uMults, vMults, 1,
                                                               circle->Degree(), false, circle->IsPeriodic());
    disk->Bounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    return disk;
}

KvHandleT<KvgSurface> CylindricalOverPlane() {
    auto* plane = new KvgPlane({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    (void)plane->SetDomain(KvgBox2d(0.0, -1.0, kTwoPi, 2.0)); // a plane takes any domain
    auto* s = new KvgCylindricalSurface;
    s->baseSurface.object = KvHandleT<KvgGeometry>(plane);
    // Plain mappings cannot be refused.
    (void)s->GetParam2d().SetParams(KvgParam1d(KvgInterval(0.0, kTwoPi), 1.0, 0.0),
                                    KvgParam1d(KvgInterval(-1.0, 2.0), 1.0, 0.0));
    return KvHandleT<KvgSurface>(s);
}

} // namespace

int main() {
    constexpr int kPoints = 100000;
    CreateProjectionCaches();
    const KvgVector3d along = [] {
        KvgVector3d d{0.2, 0.3, 1.0};
        NormalizeVector3d(KvgVector3d(d), d, nullptr, 1e-24);
        return d;
    }();
    const Handle(Geom_BSplineCurve) cubic = MakeOffPlaneCubic();
    std::vector<Case> cases;
    cases.push_back({"extrusion",
                     [&] { return Extrusion(cubic, along); },
                     new Geom_SurfaceOfLinearExtrusion(cubic, gp_Dir(along.x, along.y, along.z)),
                     {0.0, 1.0, -1.0, 2.0},
                     {-0.5, -1.5, -1.5},
                     {4.5, 1.5, 2.5}});
    Case disk{"ruled disk", Disk, nullptr, {}, {-1.5, -1.5, -0.5}, {1.5, 1.5, 0.5}};
    disk.oracle = LibraryDisk(disk.bounds);
    cases.push_back(disk);
    cases.push_back({"cylindrical",
                     CylindricalOverPlane,
                     new Geom_CylindricalSurface(gp_Ax3(), 1.0),
                     {0.0, kTwoPi, -1.0, 2.0},
                     {-1.5, -1.5, -1.2},
                     {1.5, 1.5, 2.2}});

    std::printf("%-12s %12s %12s %14s %8s\n", "surface", "ours (ms)", "library (ms)", "max d - d'", "failed");
    for (const Case& c : cases) {
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<KvgVector3d> points(kPoints);
        for (KvgVector3d& p : points)
            p = KvgVector3d{c.lo.x + (c.hi.x - c.lo.x) * unit(rng), c.lo.y + (c.hi.y - c.lo.y) * unit(rng),
                            c.lo.z + (c.hi.z - c.lo.z) * unit(rng)};
        std::vector<double> ours(kPoints, -1.0);
        std::vector<double> library(kPoints, -1.0);
        int failed = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const KvHandleT<KvgSurface> surface = c.make();
        KvgArrayOfSurfaceProjection projections;
        for (int i = 0; i < kPoints; ++i) {
            if (surface->ProjectPointAll(points[i], true, nullptr, 1e-9, false, projections) == kKvOk &&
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
        double worst = -HUGE_VAL;
        for (int i = 0; i < kPoints; ++i)
            if (ours[i] >= 0.0 && library[i] >= 0.0)
                worst = std::max(worst, ours[i] - library[i]);

        const double msOurs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double msLibrary = std::chrono::duration<double, std::milli>(t2 - t1).count();
        std::printf("%-12s %12.1f %12.1f %14.3g %8d\n", c.name, msOurs, msLibrary, worst, failed);
    }
    DestroyProjectionCaches();
    return 0;
}
