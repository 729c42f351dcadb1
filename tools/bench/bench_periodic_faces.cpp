// Whole faces on closed surfaces (sphere, hemisphere, cylinder, torus, cone) triangulated by the face triangulator
// beside Open CASCADE's incremental mesher on faces of the same surfaces at the same deflections.
//
// The triangulator's runs sample each face's domain on a grid whose steps keep the chord within the tolerance and
// the turn within the angle (the rows at the domain's bounds included; a pole row shares one pool point), then
// triangulate it; Open CASCADE's runs make a face from the surface and its bounds (BRepBuilderAPI_MakeFace) and
// mesh it (BRepMesh_IncrementalMesh with the same linear and angular deflection). Counters, from one run outside
// the timing: "triangles", "centroid_off" (the largest distance from a triangle's centroid to the surface, from
// GeomAPI_ProjectPointOnSurf), "area_ratio" (the mesh area over the exact one). The mesh of Open CASCADE is read
// back from the "Triangulations" block of BRepTools::Write, its area from BRepGProp.
#include "OcctMeshText.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTessFields.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS_Face.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAngle = 40.0 * kPi / 180.0;

struct Mesh {
    std::vector<gp_Pnt> points;
    std::vector<int> triangles; // three point indices each
};

// One face of the table: our surface with its domain, Open CASCADE's with its bounds, the radii that bound the
// curvature of the u and v circles (0: straight), and the exact area.
struct Case {
    const char* name;
    std::function<std::unique_ptr<KvgSurface>()> ours;
    Handle(Geom_Surface) occt;
    double occtBounds[4];
    double domain[4]; // uMin, vMin, uMax, vMax of ours
    double uRadius, vRadius;
    bool poleAtVMin, poleAtVMax;
    double area;
};

KvgAxis2Placement Frame() {
    KvgAxis2Placement frame;
    (void)frame.SetFromAxes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false); // unit axes cannot fail
    return frame;
}

template <class T> std::unique_ptr<KvgSurface> WithDomain(T* made, const double d[4]) {
    std::unique_ptr<KvgSurface> s(made);
    (void)s->SetDomain(KvgBox2d(d[0], d[1], d[2], d[3])); // the cases give sound domains
    return s;
}

std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    if (!cases.empty())
        return cases;
    const double cone = -0.48996;
    const double coneSlant = 1.5 / std::cos(cone);
    const gp_Ax3 axes;
    cases.push_back({"sphere",
                     [] {
                         const double d[4] = {0, -kPi / 2, 2 * kPi, kPi / 2};
                         return WithDomain(new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0), d);
                     },
                     new Geom_SphericalSurface(axes, 1.0),
                     {0, 2 * kPi, -kPi / 2, kPi / 2},
                     {0, -kPi / 2, 2 * kPi, kPi / 2},
                     1.0,
                     1.0,
                     true,
                     true,
                     4 * kPi});
    cases.push_back({"hemisphere",
                     [] {
                         const double d[4] = {0, 0, 2 * kPi, kPi / 2};
                         return WithDomain(new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0), d);
                     },
                     new Geom_SphericalSurface(axes, 1.0),
                     {0, 2 * kPi, 0, kPi / 2},
                     {0, 0, 2 * kPi, kPi / 2},
                     1.0,
                     1.0,
                     false,
                     true,
                     2 * kPi});
    cases.push_back({"cylinder",
                     [] {
                         const double d[4] = {0, 0, 2 * kPi, 1.0};
                         return WithDomain(new KvgCylinder(Frame(), 1.0), d);
                     },
                     new Geom_CylindricalSurface(axes, 1.0),
                     {0, 2 * kPi, 0, 1.0},
                     {0, 0, 2 * kPi, 1.0},
                     1.0,
                     0.0,
                     false,
                     false,
                     2 * kPi});
    cases.push_back({"torus",
                     [] {
                         const double d[4] = {0, 0, 2 * kPi, 2 * kPi};
                         return WithDomain(new KvgTorus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3), d);
                     },
                     new Geom_ToroidalSurface(axes, 1.0, 0.3),
                     {0, 2 * kPi, 0, 2 * kPi},
                     {0, 0, 2 * kPi, 2 * kPi},
                     1.3,
                     0.3,
                     false,
                     false,
                     4 * kPi* kPi * 0.3});
    cases.push_back({"cone",
                     [cone] {
                         const double d[4] = {0, 0, 2 * kPi, 1.5};
                         return WithDomain(new KvgCone({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.8, cone, false), d);
                     },
                     new Geom_ConicalSurface(axes, cone, 0.8),
                     {0, 2 * kPi, 0, coneSlant},
                     {0, 0, 2 * kPi, 1.5},
                     0.8,
                     0.0,
                     false,
                     true,
                     kPi * 0.8 * std::sqrt(1.5 * 1.5 + 0.8 * 0.8)});
    return cases;
}

// Steps over a range along a circle of the radius: the chord within the tolerance and the turn within the angle.
int StepCount(double range, double radius, double tolerance) {
    if (radius <= 0.0)
        return 1;
    const double byChord = tolerance < radius ? 2.0 * std::acos(1.0 - tolerance / radius) : kAngle;
    return std::max(1, static_cast<int>(std::ceil(range / std::min(byChord, kAngle))));
}

// The face's samples as interior rows, the rows at the domain's bounds included, then the triangulation.
Mesh TriangulateWithVorq(const Case& c, const KvgSurface& surface, double tolerance) {
    KvHandleT<KvNormalizedPoolOfPoints> pool(new KvNormalizedPoolOfPoints());
    KvHandleT<KvSolidFaceTessData> face(new KvSolidFaceTessData(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0));
    FaceTessFields::SetTolerances(*face, 1e-6, 1e-6);
    const int nu = StepCount(c.domain[2] - c.domain[0], c.uRadius, tolerance);
    const int nv = StepCount(c.domain[3] - c.domain[1], c.vRadius, tolerance);
    const bool closedV = c.domain[3] - c.domain[1] > 6.0;
    KvArrayOfStripes rows;
    for (int j = 0; j <= nv - (closedV ? 1 : 0); ++j) {
        const double v = c.domain[1] + (c.domain[3] - c.domain[1]) * j / nv;
        const bool pole = (j == 0 && c.poleAtVMin) || (j == nv && c.poleAtVMax);
        KvHandleT<KvStripe> row(new KvStripe());
        std::uint32_t poleOffset = kKvNoPoolOffset;
        for (int i = 0; i < nu; ++i) {
            KvTessSample sample;
            sample.u = c.domain[0] + (c.domain[2] - c.domain[0]) * i / nu;
            sample.v = v;
            (void)surface.Evaluate(KvgVector2d{sample.u, sample.v}, sample.point); // samples lie in the domain
            sample.poolOffset = pole ? poleOffset : kKvNoPoolOffset;
            poleOffset = KvStripe::AddSample(sample, *row, *pool);
        }
        rows.Append(row.Get());
    }
    face->GetStripeList(3).Append(rows);
    Mesh mesh;
    if (TriangulateFace(*face, surface) != 0)
        return mesh;
    const KvgArrayOfFloat& xyz = pool->GetCoordinates();
    for (std::uint32_t i = 0; i + 2 < xyz.GetCount(); i += 3)
        mesh.points.emplace_back(xyz[static_cast<int>(i)], xyz[static_cast<int>(i) + 1], xyz[static_cast<int>(i) + 2]);
    const KvgArrayOfFaceTriangle& t = face->GetTriangles();
    for (std::uint32_t i = 0; i < t.GetCount(); ++i)
        for (int k = 0; k < 3; ++k)
            mesh.triangles.push_back(static_cast<int>(t[static_cast<int>(i)].values[2 * k] / 3));
    return mesh;
}

TopoDS_Face MeshWithOcct(const Case& c, double tolerance) {
    TopoDS_Face face =
        BRepBuilderAPI_MakeFace(c.occt, c.occtBounds[0], c.occtBounds[1], c.occtBounds[2], c.occtBounds[3], 1e-7);
    BRepMesh_IncrementalMesh mesher(face, tolerance, false, kAngle, false);
    (void)mesher;
    return face;
}

// The nodes and triangles of the face's triangulation, from its text form.
Mesh ReadOcctMesh(const TopoDS_Face& face) {
    OcctMesh read;
    (void)AppendOcctMesh(face, read);
    Mesh mesh;
    mesh.points = std::move(read.points);
    for (const auto& t : read.triangles)
        for (std::size_t k : t)
            mesh.triangles.push_back(int(k));
    return mesh;
}

void SetCounters(benchmark::State& state, const Mesh& mesh, const Case& c, double area) {
    double off = 0.0;
    GeomAPI_ProjectPointOnSurf project;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const gp_Pnt& a = mesh.points[static_cast<std::size_t>(mesh.triangles[i])];
        const gp_Pnt& b = mesh.points[static_cast<std::size_t>(mesh.triangles[i + 1])];
        const gp_Pnt& d = mesh.points[static_cast<std::size_t>(mesh.triangles[i + 2])];
        const gp_Pnt centroid((a.X() + b.X() + d.X()) / 3, (a.Y() + b.Y() + d.Y()) / 3, (a.Z() + b.Z() + d.Z()) / 3);
        project.Init(centroid, c.occt);
        if (project.NbPoints() > 0)
            off = std::max(off, project.LowerDistance());
    }
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size() / 3);
    state.counters["centroid_off"] = off;
    state.counters["area_ratio"] = area / c.area;
}

double MeshArea(const Mesh& mesh) {
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const gp_Vec ab(mesh.points[static_cast<std::size_t>(mesh.triangles[i])],
                        mesh.points[static_cast<std::size_t>(mesh.triangles[i + 1])]);
        const gp_Vec ad(mesh.points[static_cast<std::size_t>(mesh.triangles[i])],
                        mesh.points[static_cast<std::size_t>(mesh.triangles[i + 2])]);
        area += 0.5 * ab.Crossed(ad).Magnitude();
    }
    return area;
}

void BM_Vorq(benchmark::State& state, int which, double tolerance) {
    const Case& c = Cases()[static_cast<std::size_t>(which)];
    const std::unique_ptr<KvgSurface> surface = c.ours();
    for (auto _ : state)
        benchmark::DoNotOptimize(TriangulateWithVorq(c, *surface, tolerance).triangles.size());
    const Mesh mesh = TriangulateWithVorq(c, *surface, tolerance);
    if (mesh.triangles.empty())
        state.SkipWithError("the face was not triangulated");
    SetCounters(state, mesh, c, MeshArea(mesh));
}

void BM_Occt(benchmark::State& state, int which, double tolerance) {
    const Case& c = Cases()[static_cast<std::size_t>(which)];
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshWithOcct(c, tolerance));
    const TopoDS_Face face = MeshWithOcct(c, tolerance);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props, false, true);
    SetCounters(state, ReadOcctMesh(face), c, props.Mass());
}

} // namespace

int main(int argc, char** argv) {
    for (double tolerance : {0.01, 0.001})
        for (int which = 0; which < static_cast<int>(Cases().size()); ++which) {
            const std::string suffix = std::string("/") + Cases()[static_cast<std::size_t>(which)].name + "/" +
                                       (tolerance == 0.01 ? "0.01" : "0.001");
            benchmark::RegisterBenchmark(("Vorq" + suffix).c_str(), BM_Vorq, which, tolerance)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Occt" + suffix).c_str(), BM_Occt, which, tolerance)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
