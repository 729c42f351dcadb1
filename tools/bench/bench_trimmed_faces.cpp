// The face driver's loop path on a generated body of trimmed faces (N unit boxes whose coedges carry (u,v) lines
// and N closed cylinders of radius 0.5 and height 1 whose edges have only 3D curves), beside Open CASCADE's
// BRepMesh_IncrementalMesh on the same faces built with BRepBuilderAPI_MakeEdge, MakeWire and MakeFace, at the same
// deflection and angle, in one run. Without N it runs N = 100, 1,000, 3,000 and 10,000 (900 to 90,000 faces), each
// size the best of max(1, 3000 / N) rounds a side (of two at least for ours), in CPU time. For each size it prints the
// time of our sampling and triangulation and of Open CASCADE's meshing, each a face too, our stripe points and
// triangles, and Open CASCADE's nodes and triangles (read back from the "Triangulations" block of BRepTools::Write for
// every face); last the spread of our per-face sampling times over the sizes. With --ours Open CASCADE's side is left
// out (for profiling ours).
//   bench_trimmed_faces [N] [deflection] [--ours]
#include "CpuClock.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kAngleDegrees = 40.0;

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

// One size's times: ours the best of the rounds (a fresh body each), Open CASCADE's likewise.
struct SizeRun {
    std::size_t faces = 0;
    double sampling = 1e30, triangulation = 1e30, meshing = 1e30;
};

SizeRun RunSize(int n, double deflection, int rounds, int occtRounds, bool withOcct) {
    SizeRun run;
    for (int round = 0; round < rounds; ++round) {
        TrimmedBody body;
        for (int i = 0; i < n; ++i) {
            AddTrimmedBox(body, KvgVector3d{2.0 * i, 0, 0}, 1.0);
            AddTrimmedCylinder(body, KvgVector3d{2.0 * i + 0.5, 3.0, 0}, 0.5, 1.0);
        }
        LinkTrimmedNeighbours(body);
        SetTessellationGranularity(1e-6);
        KvGraphicParameters parameters;
        parameters.chordTolerance = deflection;
        parameters.angleDegrees = kAngleDegrees;
        parameters.modeBits = 1 | 8;
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        double start = CpuNow();
        const std::uint32_t dropped = body.body->TessellateFaces(parameters, array);
        run.sampling = std::min(run.sampling, Seconds(start));
        long points = 0, triangles = 0;
        start = CpuNow();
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
        run.triangulation = std::min(run.triangulation, Seconds(start));
        run.faces = body.faces.size();
        if (round == 0)
            std::printf("ours:  %zu faces (%u dropped), %ld stripe points, %ld triangles\n", body.faces.size(), dropped,
                        points, triangles);
    }
    for (int round = 0; withOcct && round < occtRounds; ++round) {
        std::vector<TopoDS_Face> faces;
        for (int i = 0; i < n; ++i) {
            for (const TopoDS_Face& f : OcctBox(gp_Pnt(2.0 * i, 0, 0), 1.0))
                faces.push_back(f);
            for (const TopoDS_Face& f : OcctCylinder(gp_Pnt(2.0 * i + 0.5, 3.0, 0), 0.5, 1.0))
                faces.push_back(f);
        }
        const double start = CpuNow();
        for (const TopoDS_Face& face : faces)
            BRepMesh_IncrementalMesh(face, deflection, false, kAngleDegrees * kPi / 180.0);
        run.meshing = std::min(run.meshing, Seconds(start));
        if (round == 0) {
            long nodes = 0, occtTriangles = 0;
            for (const TopoDS_Face& face : faces)
                CountTriangulation(face, nodes, occtTriangles);
            std::printf("occt:  %zu faces, %ld nodes, %ld triangles\n", faces.size(), nodes, occtTriangles);
        }
    }
    std::printf("%6zu faces (best of %d)  ours: sampling %8.3f s (%6.1f us a face), triangulation %8.3f s (%6.1f us a "
                "face)",
                run.faces, rounds, run.sampling, 1e6 * run.sampling / double(run.faces), run.triangulation,
                1e6 * run.triangulation / double(run.faces));
    if (withOcct)
        std::printf("  occt: meshing %8.3f s (%6.1f us a face)  occt / ours %5.2f (sampling) %5.2f (both)", run.meshing,
                    1e6 * run.meshing / double(run.faces), run.meshing / run.sampling,
                    run.meshing / (run.sampling + run.triangulation));
    std::printf("\n");
    return run;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {100, 1000, 3000, 10000};
    double deflection = 0.002;
    bool withOcct = true;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--ours")
            withOcct = false;
        else if (positional++ == 0)
            sizes.assign(1, std::max(1, std::atoi(argv[i])));
        else
            deflection = std::atof(argv[i]);
    }
    double fastest = 1e30, slowest = 0.0;
    for (int n : sizes) {
        std::printf("%d boxes and %d cylinders: the loop path of TessellateFaces beside BRepMesh_IncrementalMesh, "
                    "deflection %g, angle %g degrees\n",
                    n, n, deflection, kAngleDegrees);
        // Small bodies run again until about 27,000 faces went through, so that their best is not one short run; ours
        // twice at least.
        const SizeRun run = RunSize(n, deflection, std::max(2, 3000 / n), std::max(1, 3000 / n), withOcct);
        const double perFace = run.sampling / double(run.faces);
        fastest = std::min(fastest, perFace);
        slowest = std::max(slowest, perFace);
    }
    if (sizes.size() > 1)
        std::printf("per-face sampling spread %.2f (largest over smallest)\n", slowest / fastest);
    return 0;
}
