// The face driver's loop path on a generated body of trimmed faces (N unit boxes whose coedges carry (u,v) lines
// and N closed cylinders of radius 0.5 and height 1 whose edges have only 3D curves; N = 1000 by default), beside
// Open CASCADE's BRepMesh_IncrementalMesh on the same faces built with BRepBuilderAPI_MakeEdge, MakeWire and
// MakeFace, at the same deflection and angle. One run; it prints for each side the time of the sampling and of
// the triangulation, our stripe points and triangles, and Open CASCADE's nodes and triangles (read back from the
// "Triangulations" block of BRepTools::Write for every face).
//   bench_trimmed_faces [N] [deflection]
#include "OcctMeshText.h"

#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "support/TrimmedBodies.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kAngleDegrees = 40.0;

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The node and triangle counts of the face's triangulations.
void CountTriangulation(const TopoDS_Face& face, long& nodes, long& triangles) {
    OcctMesh mesh;
    (void)AppendOcctMesh(face, mesh);
    nodes += long(mesh.points.size());
    triangles += long(mesh.triangles.size());
}

std::vector<TopoDS_Face> OcctBox(const gp_Pnt& o, double size) {
    auto corner = [&](int i) {
        return gp_Pnt(o.X() + size * (i & 1), o.Y() + size * ((i >> 1) & 1), o.Z() + size * ((i >> 2) & 1));
    };
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<TopoDS_Face> faces;
    for (const auto& side : sides) {
        BRepBuilderAPI_MakeWire wire;
        for (int k = 0; k < 4; ++k)
            wire.Add(BRepBuilderAPI_MakeEdge(corner(side[k]), corner(side[(k + 1) % 4])).Edge());
        faces.push_back(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face());
    }
    return faces;
}

std::vector<TopoDS_Face> OcctCylinder(const gp_Pnt& o, double radius, double height) {
    std::vector<TopoDS_Face> faces;
    Handle(Geom_CylindricalSurface) side = new Geom_CylindricalSurface(gp_Ax3(o, gp::DZ(), gp::DX()), radius);
    faces.push_back(BRepBuilderAPI_MakeFace(side, 0, 2 * kPi, 0, height, 1e-7).Face());
    for (double z : {0.0, height}) {
        const gp_Circ circle(gp_Ax2(gp_Pnt(o.X(), o.Y(), o.Z() + z), gp::DZ(), gp::DX()), radius);
        BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(circle).Edge());
        faces.push_back(BRepBuilderAPI_MakeFace(wire.Wire(), true).Face());
    }
    return faces;
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const double deflection = argc > 2 ? std::atof(argv[2]) : 0.002;
    std::printf("%d boxes and %d cylinders: the loop path of TessellateFaces beside BRepMesh_IncrementalMesh, "
                "deflection %g, angle %g degrees\n",
                n, n, deflection, kAngleDegrees);

    TrimmedBody body;
    for (int i = 0; i < n; ++i) {
        AddTrimmedBox(body, KvgVector3d{2.0 * i, 0, 0}, 1.0);
        AddTrimmedCylinder(body, KvgVector3d{2.0 * i + 0.5, 3.0, 0}, 0.5, 1.0);
    }
    LinkTrimmedNeighbours(body);
    SetTessellationGranularity(1e-6);
    KvGraphicParameters parameters;
    parameters.chordTolerance = deflection;
    parameters.tolerance2 = kAngleDegrees;
    parameters.modeBits = 1 | 8;
    KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
    auto start = std::chrono::steady_clock::now();
    const std::uint32_t dropped = body.body->TessellateFaces(parameters, array);
    const double sampling = Seconds(start);
    long points = 0, triangles = 0;
    start = std::chrono::steady_clock::now();
    for (std::uint32_t g = 0; g < body.faces.size(); ++g) {
        KvTessData* data = array->GetEntry(int(g));
        if (!data || !data->IsKindOf(KvSolidFaceTessData::kClassId))
            continue;
        auto* record = static_cast<KvSolidFaceTessData*>(data);
        if (TriangulateFace(*record, *body.faces[g]->GetSurface()) != 0)
            continue;
        triangles += long(record->GetTriangles().GetCount());
        for (const KvArrayOfStripes& list : record->GetStripeArrayList())
            for (std::uint32_t i = 0; i < list.GetCount(); ++i)
                points += long(list.GetStripe(int(i))->GetPointCount());
    }
    const double triangulation = Seconds(start);
    std::printf("ours:  %zu faces (%u dropped), sampling %.3f s, triangulation %.3f s, %ld stripe points, %ld "
                "triangles\n",
                body.faces.size(), dropped, sampling, triangulation, points, triangles);

    std::vector<TopoDS_Face> faces;
    for (int i = 0; i < n; ++i) {
        for (const TopoDS_Face& f : OcctBox(gp_Pnt(2.0 * i, 0, 0), 1.0))
            faces.push_back(f);
        for (const TopoDS_Face& f : OcctCylinder(gp_Pnt(2.0 * i + 0.5, 3.0, 0), 0.5, 1.0))
            faces.push_back(f);
    }
    start = std::chrono::steady_clock::now();
    for (const TopoDS_Face& face : faces)
        BRepMesh_IncrementalMesh(face, deflection, false, kAngleDegrees * kPi / 180.0);
    const double meshing = Seconds(start);
    long nodes = 0, occtTriangles = 0;
    for (const TopoDS_Face& face : faces)
        CountTriangulation(face, nodes, occtTriangles);
    std::printf("occt:  %zu faces, meshing %.3f s, %ld nodes, %ld triangles\n", faces.size(), meshing, nodes,
                occtTriangles);
    return 0;
}
