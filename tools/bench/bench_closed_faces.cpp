// The stripe tessellation of faces on closed surfaces, end to end (stripes and triangulation), on four closed
// bodies of radius 1 (a cylinder of height 2 with its discs, a sphere cut at latitude 0.5, a sphere with a hole of
// angular radius 0.4 about +y and its plug, a torus of radii 3 and 1 cut at the parallels 0.3 and 1.2), at chord
// tolerances 0.01 and 0.001 and 40 degrees, beside Open CASCADE's BRepMesh_IncrementalMesh at the same deflection
// and angle on the same faces: the same surfaces (axis z, seam through +x) bounded by the same circles, edges of
// Geom_Circle curves made with BRepBuilderAPI_MakeEdge and MakeWire, faces with MakeFace; ShapeFix_Face adds the
// pcurves and the seam and pole edges the faces need, and the holed sphere starts from the sphere's whole domain with
// the circle as its hole. One run; for each body it prints Open CASCADE's face areas (BRepGProp) beside the analytic
// ones, then for each tolerance each side's triangles, the largest distance of a triangle's centroid from the
// surface, and the time (Open CASCADE's meshes are read back from the "Triangulations" block of BRepTools::Write).
//   bench_closed_faces
#include "OcctMeshText.h"

#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "support/ClosedBodies.h"
#include "support/TrimmedBodies.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ShapeFix_Face.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kAngleDegrees = 40.0;

using Distance = std::function<double(double, double, double)>;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Figures {
    long triangles = 0;
    double farthest = 0.0;
    double seconds = 0.0;
};

void AddTriangle(const double p[3][3], const Distance& distance, Figures& f) {
    const double c[3] = {(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3,
                         (p[0][2] + p[1][2] + p[2][2]) / 3};
    f.farthest = std::max(f.farthest, distance(c[0], c[1], c[2]));
    ++f.triangles;
}

// The face's triangles, read back from its text form.
void ReadTriangulation(const TopoDS_Face& face, const Distance& distance, Figures& f) {
    OcctMesh mesh;
    (void)AppendOcctMesh(face, mesh);
    for (const auto& t : mesh.triangles) {
        double p[3][3];
        for (int j = 0; j < 3; ++j)
            for (int d = 0; d < 3; ++d)
                p[j][d] = mesh.points[t[std::size_t(j)]].Coord(d + 1);
        AddTriangle(p, distance, f);
    }
}

struct Bench {
    const char* name;
    std::function<void(TrimmedBody&)> build;
    std::function<std::vector<TopoDS_Face>()> occt;
    std::vector<Distance> distances; // per face, in the body's face order
    std::vector<double> areas;       // analytic, per face
};

Figures Ours(const Bench& bench, double chord) {
    TrimmedBody body;
    bench.build(body);
    body.context->SetBehaviour(0);
    KvGraphicParameters parameters;
    parameters.chordTolerance = chord;
    parameters.angleDegrees = kAngleDegrees;
    parameters.modeBits = 1 | 4;
    SetTessellationGranularity(1e-6);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
    (void)body.body->TessellateFaces(parameters, array);
    for (std::uint32_t g = 0; g < body.faces.size(); ++g) {
        auto* record = static_cast<KvSolidFaceTessData*>(array->GetEntry(int(g)));
        if (record)
            (void)TriangulateFace(*record, *body.faces[g]->GetSurface());
    }
    f.seconds = Seconds(start);
    for (std::uint32_t g = 0; g < body.faces.size(); ++g) {
        auto* record = static_cast<KvSolidFaceTessData*>(array->GetEntry(int(g)));
        if (!record)
            continue;
        const KvgArrayOfFloat& c = record->GetPoolOfPoints()->GetCoordinates();
        for (const KvFaceTriangle& t : record->GetTriangles()) {
            double p[3][3];
            for (int j = 0; j < 3; ++j)
                for (int d = 0; d < 3; ++d)
                    p[j][d] = c[int(t.values[2 * j]) + d];
            AddTriangle(p, bench.distances[g], f);
        }
    }
    return f;
}

Figures Occt(const Bench& bench, double chord) {
    const std::vector<TopoDS_Face> faces = bench.occt();
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    for (const TopoDS_Face& face : faces)
        BRepMesh_IncrementalMesh(face, chord, false, kAngleDegrees * kPi / 180.0);
    f.seconds = Seconds(start);
    for (std::size_t g = 0; g < faces.size(); ++g)
        ReadTriangulation(faces[g], bench.distances[g], f);
    return f;
}

TopoDS_Face Disc(double radius, double z) {
    const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, z), gp::DZ(), gp::DX()), radius);
    BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(circle).Edge());
    return BRepBuilderAPI_MakeFace(wire.Wire(), true).Face();
}

// The circle of the radius about the z axis at height z (about +y at y when aboutY), from its point on +x, counter-
// clockwise seen from the axis's positive side; against it when along is false.
TopoDS_Wire CircleWire(double radius, double height, bool along, bool aboutY = false) {
    const gp_Ax2 axis =
        aboutY ? gp_Ax2(gp_Pnt(0, height, 0), gp::DY(), gp::DX()) : gp_Ax2(gp_Pnt(0, 0, height), gp::DZ(), gp::DX());
    TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(Handle(Geom_Circle)(new Geom_Circle(axis, radius))).Edge();
    if (!along)
        edge.Reverse();
    return BRepBuilderAPI_MakeWire(edge).Wire();
}

// The face of the surface bounded by the wires, each with the face on its left. With hole, the face is the surface's
// whole domain (seam and pole edges of its natural bounds) with the wires as holes. MakeFace keeps the wires as given
// (no reversal to bound a finite part); ShapeFix_Face, its orientation fix off, adds the circles' pcurves and the
// seam and pole edges a face without them needs.
TopoDS_Face BoundedFace(const Handle(Geom_Surface) & surface, const std::vector<TopoDS_Wire>& wires,
                        bool hole = false) {
    BRepBuilderAPI_MakeFace make =
        hole ? BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeFace(surface, 1e-7).Face(), wires[0])
             : BRepBuilderAPI_MakeFace(surface, wires[0], false);
    for (std::size_t w = 1; w < wires.size(); ++w)
        make.Add(wires[w]);
    ShapeFix_Face fix(make.Face());
    fix.FixOrientationMode() = 0;
    (void)fix.Perform();
    return fix.Face();
}

double Area(const TopoDS_Face& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.Mass();
}

} // namespace

int main() {
    const double phi = 0.5, alpha = 0.4, R = 3.0, v1 = 0.3, v2 = 1.2;
    const Distance cylinder = [](double x, double y, double) { return std::fabs(std::hypot(x, y) - 1.0); };
    const Distance sphere = [](double x, double y, double z) {
        return std::fabs(std::sqrt(x * x + y * y + z * z) - 1);
    };
    const Distance torus = [R](double x, double y, double z) {
        return std::fabs(std::hypot(std::hypot(x, y) - R, z) - 1.0);
    };
    auto plane = [](double z0) { return [z0](double, double, double z) { return std::fabs(z - z0); }; };
    const gp_Ax3 axis(gp::Origin(), gp::DZ(), gp::DX());
    const double sp = std::sin(phi), ca = std::cos(alpha);
    const double band = 2 * kPi * (R * (v2 - v1) + std::sin(v2) - std::sin(v1));
    const Bench benches[] = {
        {"cylinder r 1 h 2 with its discs",
         [](TrimmedBody& b) {
             AddTrimmedCylinder(b, {0, 0, 0}, 1.0, 2.0);
         },
         [axis] {
             Handle(Geom_CylindricalSurface) side = new Geom_CylindricalSurface(axis, 1.0);
             return std::vector<TopoDS_Face>{
                 BoundedFace(side, {CircleWire(1.0, 0.0, true), CircleWire(1.0, 2.0, false)}), Disc(1.0, 0.0),
                 Disc(1.0, 2.0)};
         },
         {cylinder, plane(0.0), plane(2.0)},
         {4 * kPi, kPi, kPi}},
        {"sphere r 1 cut at latitude 0.5",
         [phi](TrimmedBody& b) { AddCutSphere(b, 1.0, phi); },
         [axis, phi] {
             Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(axis, 1.0);
             return std::vector<TopoDS_Face>{BoundedFace(s, {CircleWire(std::cos(phi), std::sin(phi), true)}),
                                             BoundedFace(s, {CircleWire(std::cos(phi), std::sin(phi), false)})};
         },
         {sphere, sphere},
         {2 * kPi * (1 - sp), 2 * kPi * (1 + sp)}},
        {"sphere r 1 with a hole of angular radius 0.4 about +y and its plug",
         [alpha](TrimmedBody& b) { AddHoledSphere(b, 1.0, alpha); },
         [axis, alpha] {
             Handle(Geom_SphericalSurface) s = new Geom_SphericalSurface(axis, 1.0);
             return std::vector<TopoDS_Face>{
                 BoundedFace(s, {CircleWire(std::sin(alpha), std::cos(alpha), false, true)}, true),
                 BoundedFace(s, {CircleWire(std::sin(alpha), std::cos(alpha), true, true)})};
         },
         {sphere, sphere},
         {2 * kPi * (1 + ca), 2 * kPi * (1 - ca)}},
        {"torus R 3 r 1 cut at parallels 0.3 and 1.2",
         [=](TrimmedBody& b) { AddCutTorus(b, R, 1.0, v1, v2); },
         [=] {
             Handle(Geom_ToroidalSurface) t = new Geom_ToroidalSurface(axis, R, 1.0);
             const double r1 = R + std::cos(v1), z1 = std::sin(v1), r2 = R + std::cos(v2), z2 = std::sin(v2);
             return std::vector<TopoDS_Face>{BoundedFace(t, {CircleWire(r1, z1, true), CircleWire(r2, z2, false)}),
                                             BoundedFace(t, {CircleWire(r2, z2, true), CircleWire(r1, z1, false)})};
         },
         {torus, torus},
         {band, 4 * kPi * kPi * R - band}},
    };
    std::printf("closed bodies end to end beside BRepMesh_IncrementalMesh, angle %g degrees\n", kAngleDegrees);
    for (const Bench& bench : benches) {
        const std::vector<TopoDS_Face> faces = bench.occt();
        std::printf("%s, occt face areas:", bench.name);
        for (std::size_t g = 0; g < faces.size(); ++g) {
            const double area = Area(faces[g]);
            std::printf(" %.9g (analytic %.9g, %+.2e)", area, bench.areas[g], area / bench.areas[g] - 1);
        }
        std::printf("\n");
        for (const double chord : {0.01, 0.001}) {
            const Figures ours = Ours(bench, chord);
            const Figures occt = Occt(bench, chord);
            std::printf("%s, chord %g:\n  ours: %ld triangles, farthest centroid %.3g, %.4f s\n  occt: %ld triangles, "
                        "farthest centroid %.3g, %.4f s\n",
                        bench.name, chord, ours.triangles, ours.farthest, ours.seconds, occt.triangles, occt.farthest,
                        occt.seconds);
        }
    }
    return 0;
}
