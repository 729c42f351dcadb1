// The face driver's TessellateFaces on the exact bodies of a corpus file (asy_large_nurbs.prc by default; later
// asy_large_patches.prc once its compressed bodies are read), beside Open CASCADE's BRepMesh_IncrementalMesh on
// BRepBuilderAPI_MakeFace faces of the same Geom_BSplineSurfaces, at the same deflection (the body's box diagonal /
// 600, or the chord given) and angle (40 degrees). One run; it prints for each side the time, our stripe points
// (and pool points) and Open CASCADE's nodes and triangles, the mesh area and the largest deviation: for the
// stripes, the surface at the (u,v) middle of a chord from that chord's line; for both meshes, a triangle's 3D
// centroid from the surface by Open CASCADE's projector.
// The mesh is read back from the "Triangulations" block of BRepTools::Write (Debian's 7.6.3 cannot compile
// Poly_Triangulation.hxx). The sampling runs with the interior lines (flags 5); the records are then triangulated,
// timed on their own, and each triangle's 3D centroid is measured from the surface by Open CASCADE's projector.
// When CGAL is installed, a further column runs the same (u,v) vertices (loop and interior-line points) and loop
// constraints through CGAL's Constrained_Delaunay_triangulation_2 (exact predicates, exact intersections), timed,
// counting the triangles inside the loops by nesting level.
//   bench_face_stripes [corpus file name] [chord tolerance]
// CGAL comes before Open CASCADE, whose Handle macro would break CGAL's own Handle.
#ifdef VORQ_WITH_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#endif

#include "ModelFileRead.h"
#include "OcctMeshText.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "support/BrepGridBox.h"
#include "support/CorpusDump.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double LineDistance(const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& p) {
    const KvgVector3d ab = b - a;
    const KvgVector3d ap = p - a;
    const double l2 = ab.SquaredLength();
    if (l2 == 0.0)
        return std::sqrt(ap.SquaredLength());
    const double along = ap.Dot(ab);
    return std::sqrt(std::max(0.0, ap.SquaredLength() - along * along / l2));
}

struct MeshFigures {
    long nodes = 0;
    long triangles = 0;
    double deviation = 0.0;
    double area = 0.0;
};

double TriangleArea(const gp_XYZ& a, const gp_XYZ& b, const gp_XYZ& c) {
    return 0.5 * (b - a).Crossed(c - a).Modulus();
}

// The distance from the centroid to the surface, 0 when the projector finds no foot.
double CentroidDistance(const gp_XYZ& centroid, const Handle(Geom_BSplineSurface) & surface) {
    GeomAPI_ProjectPointOnSurf projector(gp_Pnt(centroid), surface);
    return projector.NbPoints() > 0 ? projector.LowerDistance() : 0.0;
}

// Reads the face's triangulation back and measures its triangles on the surface.
void ReadTriangulation(const TopoDS_Face& face, const Handle(Geom_BSplineSurface) & surface, MeshFigures& out) {
    OcctMesh mesh;
    (void)AppendOcctMesh(face, mesh);
    out.nodes += long(mesh.points.size());
    out.triangles += long(mesh.triangles.size());
    for (const auto& t : mesh.triangles) {
        const gp_XYZ a = mesh.points[t[0]].XYZ(), b = mesh.points[t[1]].XYZ(), c = mesh.points[t[2]].XYZ();
        out.area += TriangleArea(a, b, c);
        out.deviation = std::max(out.deviation, CentroidDistance((a + b + c) / 3.0, surface));
    }
}

#ifdef VORQ_WITH_CGAL
using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalVertexBase = CGAL::Triangulation_vertex_base_2<CgalKernel>;
using CgalFaceInfo = CGAL::Triangulation_face_base_with_info_2<int, CgalKernel>;
using CgalFaceBase = CGAL::Constrained_triangulation_face_base_2<CgalKernel, CgalFaceInfo>;
using CgalTds = CGAL::Triangulation_data_structure_2<CgalVertexBase, CgalFaceBase>;
using CgalCdt = CGAL::Constrained_Delaunay_triangulation_2<CgalKernel, CgalTds, CGAL::Exact_intersections_tag>;

// The (u,v) input of one face as the triangulator takes it: points of the loops and interior lines, and the loop
// segments as constraints.
struct CgalFaceInput {
    std::vector<CgalKernel::Point_2> points;
    std::vector<std::pair<CgalKernel::Point_2, CgalKernel::Point_2>> constraints;
};

CgalFaceInput CollectCgalInput(KvSolidFaceTessData& face, const KvPoolOfPoints& pool) {
    CgalFaceInput input;
    auto collect = [&](const KvgArrayOfArrayOfStripes& lists, bool constrained) {
        for (const KvArrayOfStripes& list : lists)
            for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
                const KvStripe& stripe = *list.GetStripe(int(s));
                for (int i = 0; i < int(stripe.GetPointCount()); ++i) {
                    KvStripePoint p;
                    stripe.GetPoint(i, p, pool);
                    input.points.emplace_back(p.u, p.v);
                    if (!constrained || i == 0)
                        continue;
                    const auto& previous = input.points[input.points.size() - 2];
                    if (!(previous == input.points.back()))
                        input.constraints.emplace_back(previous, input.points.back());
                }
            }
    };
    collect(face.GetLoopStripeLists(), true);
    collect(face.GetInteriorLineList(), false);
    return input;
}

// Triangulates the input and counts the triangles at odd nesting level (inside an odd number of loops).
long CgalTriangulate(const CgalFaceInput& input) {
    CgalCdt cdt;
    cdt.insert(input.points.begin(), input.points.end());
    for (const auto& c : input.constraints)
        cdt.insert_constraint(c.first, c.second);
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        f->info() = -1;
    std::vector<CgalCdt::Face_handle> wave{cdt.infinite_face()}, next;
    int level = 0;
    long inside = 0;
    cdt.infinite_face()->info() = 0;
    // Each level floods across unconstrained edges; a constrained edge leads to the next level.
    while (!wave.empty()) {
        next.clear();
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const CgalCdt::Face_handle f = wave[i];
            if (level % 2 == 1 && !cdt.is_infinite(f))
                ++inside;
            for (int e = 0; e < 3; ++e) {
                const CgalCdt::Face_handle n = f->neighbor(e);
                if (n->info() != -1)
                    continue;
                if (cdt.is_constrained(CgalCdt::Edge(f, e))) {
                    n->info() = level + 1;
                    next.push_back(n);
                } else {
                    n->info() = level;
                    wave.push_back(n);
                }
            }
        }
        wave.swap(next);
        ++level;
    }
    return inside;
}
#endif

} // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "asy_large_nurbs.prc";
    const double givenChord = argc > 2 ? std::atof(argv[2]) : 0.0;
    ModelFileReadOptions options;
    options.passContents = false;
    ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
    if (read.result != 1 || !read.top) {
        std::printf("%s: not read\n", name.c_str());
        return 1;
    }
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    if (givenChord > 0)
        std::printf("%s: TessellateFaces beside BRepMesh_IncrementalMesh, angle 40 degrees, chord %g\n", name.c_str(),
                    givenChord);
    else
        std::printf("%s: TessellateFaces beside BRepMesh_IncrementalMesh, angle 40 degrees, chord = box diagonal / "
                    "600 per body\n",
                    name.c_str());
    struct Totals {
        std::uint32_t bodies = 0, faces = 0, dropped = 0, meshed = 0;
        double ours = 0, theirs = 0, deviation = 0, relative = 0;
        long stripePoints = 0, poolPoints = 0, triangles = 0;
        double triangulation = 0, triangleDeviation = 0, triangleRelative = 0, area = 0;
        MeshFigures mesh;
        double meshRelative = 0;
        double cgal = 0;
        long cgalTriangles = 0;
    } total;
    for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
        const KvContextSerialData& record = *helper.GetSerialData(k);
        SetTessellationGranularity(record.GetTopoContext() ? record.GetTopoContext()->GetGranularity() : 0.001);
        for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b) {
            KvBody* body = record.GetBody(b);
            if (!body || !body->IsKindOf(KvBrepData::kClassId) || static_cast<KvBrepData*>(body)->GetFaceCount() == 0)
                continue;
            auto& brep = static_cast<KvBrepData&>(*body);
            const double chord = givenChord > 0 ? givenChord : GetBrepGridBoxDiagonal(brep, 8) / 600.0;
            KvGraphicParameters parameters;
            parameters.chordTolerance = chord;
            parameters.angleDegrees = 40.0;
            parameters.modeBits = 5;
            KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
            auto start = std::chrono::steady_clock::now();
            const std::uint32_t dropped = brep.TessellateFaces(parameters, array);
            const double ours = Seconds(start);

            long stripePoints = 0;
            double deviation = 0.0;
            const auto* pool = static_cast<const KvPoolOfPoints*>(array->GetSharedPool());
            std::vector<TopoDS_Face> faces;
            std::vector<Handle(Geom_BSplineSurface)> surfaces;
            for (std::uint32_t g = 0; g < brep.GetFaceCount(); ++g) {
                const KvgSurface* surface = brep.GetFace(g, nullptr, nullptr)->GetSurface();
                KvTessData* data = array->GetEntry(int(g));
                if (data && data->IsKindOf(KvSolidFaceTessData::kClassId) && pool) {
                    auto& face = static_cast<KvSolidFaceTessData&>(*data);
                    KvgBox2d d;
                    (void)surface->GetDomain(d); // a surface always has its domain
                    for (const KvArrayOfStripes& list : face.GetStripeArrayList())
                        for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
                            const KvStripe& stripe = *list.GetStripe(int(s));
                            stripePoints += stripe.GetPointCount();
                            for (int i = 1; i < int(stripe.GetPointCount()); ++i) {
                                KvStripePoint a, c;
                                stripe.GetPoint(i - 1, a, *pool);
                                stripe.GetPoint(i, c, *pool);
                                KvgVector3d m;
                                // The point is clamped to the domain.
                                (void)surface->Evaluate(
                                    d.ClampPoint(KvgVector2d{(double(a.u) + c.u) / 2, (double(a.v) + c.v) / 2}), m);
                                deviation = std::max(deviation, LineDistance({a.x, a.y, a.z}, {c.x, c.y, c.z}, m));
                            }
                        }
                }
                if (surface && surface->IsKindOf(KvgBSplineSurface::kClassId)) {
                    Handle(Geom_BSplineSurface) library = Handle(Geom_BSplineSurface)::DownCast(
                        static_cast<const KvgBSplineSurface*>(surface)->GetLibrarySurface()->Copy());
                    faces.push_back(BRepBuilderAPI_MakeFace(library, 1e-7).Face());
                    surfaces.push_back(library);
                    if (data && data->IsKindOf(KvSolidFaceTessData::kClassId) && pool) {
                        auto& face = static_cast<KvSolidFaceTessData&>(*data);
#ifdef VORQ_WITH_CGAL
                        const CgalFaceInput input = CollectCgalInput(face, *pool);
                        const auto cgalBegin = std::chrono::steady_clock::now();
                        total.cgalTriangles += CgalTriangulate(input);
                        total.cgal += Seconds(cgalBegin);
#endif
                        const auto begin = std::chrono::steady_clock::now();
                        const bool triangulated = TriangulateFace(face, *surface) == 0;
                        total.triangulation += Seconds(begin);
                        if (!triangulated)
                            continue;
                        const KvgArrayOfFloat& c = pool->GetCoordinates();
                        for (const KvFaceTriangle& t : face.GetTriangles()) {
                            gp_XYZ corner[3];
                            for (int k = 0; k < 3; ++k) {
                                const int o = int(t.values[2 * k]);
                                corner[k] = gp_XYZ(c[o], c[o + 1], c[o + 2]);
                            }
                            total.area += TriangleArea(corner[0], corner[1], corner[2]);
                            const double d = CentroidDistance((corner[0] + corner[1] + corner[2]) / 3.0, library);
                            total.triangleDeviation = std::max(total.triangleDeviation, d);
                            total.triangleRelative = std::max(total.triangleRelative, d / chord);
                        }
                        total.triangles += long(face.GetTriangles().GetCount());
                    }
                }
            }
            start = std::chrono::steady_clock::now();
            for (const TopoDS_Face& face : faces)
                BRepMesh_IncrementalMesh(face, chord, false, 40.0 * M_PI / 180.0);
            const double theirs = Seconds(start);
            MeshFigures mesh;
            for (std::size_t i = 0; i < faces.size(); ++i)
                ReadTriangulation(faces[i], surfaces[i], mesh);
            ++total.bodies;
            total.faces += brep.GetFaceCount();
            total.dropped += dropped;
            total.meshed += std::uint32_t(faces.size());
            total.ours += ours;
            total.theirs += theirs;
            total.stripePoints += stripePoints;
            total.poolPoints += pool ? pool->GetCoordinates().GetCount() / 3 : 0;
            total.deviation = std::max(total.deviation, deviation);
            total.relative = std::max(total.relative, deviation / chord);
            total.mesh.nodes += mesh.nodes;
            total.mesh.triangles += mesh.triangles;
            total.mesh.deviation = std::max(total.mesh.deviation, mesh.deviation);
            total.mesh.area += mesh.area;
            total.meshRelative = std::max(total.meshRelative, mesh.deviation / chord);
        }
    }
    std::printf("%u bodies, %u faces\n", total.bodies, total.faces);
    std::printf("  TessellateFaces  %9.4f s  dropped %u, stripe points %ld, pool points %ld, largest chord deviation "
                "%.3g (%.3g chords)\n",
                total.ours, total.dropped, total.stripePoints, total.poolPoints, total.deviation, total.relative);
    std::printf("  TriangulateFace  %9.4f s  triangles %ld, area %.6g, largest triangle deviation %.3g (%.3g chords)\n",
                total.triangulation, total.triangles, total.area, total.triangleDeviation, total.triangleRelative);
    std::printf("  BRepMesh         %9.4f s  faces %u, nodes %ld, triangles %ld, area %.6g, largest triangle deviation "
                "%.3g (%.3g chords)\n",
                total.theirs, total.meshed, total.mesh.nodes, total.mesh.triangles, total.mesh.area,
                total.mesh.deviation, total.meshRelative);
#ifdef VORQ_WITH_CGAL
    std::printf(
        "  CGAL CDT         %9.4f s  triangles inside the loops %ld (same (u,v) vertices and loop constraints)\n",
        total.cgal, total.cgalTriangles);
#endif
    return 0;
}
