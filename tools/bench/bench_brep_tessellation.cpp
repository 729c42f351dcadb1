// The B-rep models' tessellation (ComputeTessellation through the installed face tessellator) of the corpus files
// with exact faces (copies in tests/fixtures/corpus; asy_large_nurbs.prc through VORQ_LARGE_CORPUS), beside Open
// CASCADE's BRepMesh_IncrementalMesh on faces made by BRepBuilderAPI_MakeFace on the same surfaces (B-spline faces
// as they are, other surfaces through the kernel's B-spline conversion), at equal accuracy: each side prints its
// time, triangles and the worst and 99th percentile distance of a triangle centroid from the surface, in units of
// the working chord tolerance (the body box diagonal over the file's own size ratio, as an import derives it).
// Open CASCADE runs twice: with its deflection at that tolerance, and with it scaled so that its worst centroid
// reaches ours. The meshes of Open CASCADE are read back through BRepTools::Write (format 3 with triangles).
//   bench_brep_tessellation [benchmark options]
#include "OcctMeshText.h"

#include "tests/KvKernel/step30/serialization/ModelFileRead.h"
#include "tests/support/CorpusDump.h"
#include "tests/support/FaceMeshDeviation.h"

#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgParam2d.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kFiles[] = {"asy_patches_exact.prc",       "asy_large_nurbs.prc",     "asy_nurbs_surface.prc",
                              "asy_sphere_nurbs.prc",        "asy_sphere_analytic.prc", "asy_cylinder_disk.prc",
                              "prclib_analytic_surfaces.prc"};

struct Model {
    KvBrepModel* item;
    // The working chord tolerance: the body box diagonal over the file's size ratio.
    double tolerance;
};

struct LoadedFile {
    ModelFileReadResult read;
    std::vector<Model> models;
};

LoadedFile& Load(const char* name) {
    static std::map<std::string, std::unique_ptr<LoadedFile>> files;
    std::unique_ptr<LoadedFile>& slot = files[name];
    if (slot)
        return *slot;
    ModelFileReadOptions options;
    options.passContents = false;
    options.tessellate = false;
    options.bridgeParameters = true;
    auto file = std::make_unique<LoadedFile>();
    file->read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
    if (file->read.top) {
        KvContextSerializationHelper& helper = file->read.top->GetContextByIndex(0)->GetContextHelper();
        for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies()) {
            if (!pending.item->IsKindOf(KvBrepModel::kClassId))
                continue;
            auto* model = static_cast<KvBrepModel*>(pending.item.Get());
            KvBoundingBox box;
            const double diagonal =
                model->GetBoundingBox(box, 1) == 0 && box.IsValid() ? (box.max - box.min).Length() : 1.0;
            file->models.push_back({model, diagonal / file->read.chordHeightRatio});
        }
    }
    slot = std::move(file);
    return *slot;
}

FaceMeshDeviation g_measure;
KvBrepModel* g_model = nullptr;
double g_tolerance = 1.0;
// Our worst centroid and Open CASCADE's at the working tolerance, per file, for the tuned row.
std::map<std::string, double> g_ourWorst, g_theirWorst;

int MeasureCallback(KvRepresentationItem*, KvGraphicParameters* parameters) {
    if (KvArrayOfTessData* array = parameters->GetTessData())
        g_measure.AddFaces(*static_cast<const KvBrepData*>(g_model->GetBody()), *array, g_tolerance);
    return 0;
}

void SetAccuracyCounters(benchmark::State& state, const FaceMeshDeviation& measure) {
    state.counters["triangles"] = double(measure.triangles);
    state.counters["worst_tol"] = measure.Worst();
    state.counters["p99_tol"] = measure.Percentile(0.99);
}

// The graphic parameters the host bridge reads with (the file's size ratio, tolerance 2 40, mode bits 5 and 8), so
// that the faces are tessellated as an import tessellates them.
KvGraphicParameters BridgeParameters(const LoadedFile& file) {
    KvGraphicParameters parameters(file.read.chordHeightRatio, 40.0, 5);
    parameters.modeBits |= 8;
    return parameters;
}

// The callback of the timed runs: the meshes are made and handed over, nothing is measured.
int PassCallback(KvRepresentationItem*, KvGraphicParameters*) {
    return 0;
}

void TessellateAll(const LoadedFile& file, const KvGraphicParameters& bridge) {
    for (const Model& model : file.models) {
        KvProductTessellation request;
        request.GetGraphicParameters() = bridge;
        request.GetSettings().sendToCallback = 1;
        g_model = model.item;
        g_tolerance = model.tolerance;
        benchmark::DoNotOptimize(model.item->ComputeTessellation(1, &request));
    }
}

// The first run measures the meshes, as an import makes them; the timed runs follow without the centroid
// measurement, as Open CASCADE's side is timed.
void BM_Vorq(benchmark::State& state, const char* name) {
    LoadedFile& file = Load(name);
    const KvGraphicParameters bridge = BridgeParameters(file);
    g_measure = FaceMeshDeviation();
    SetTessellationCallback(&MeasureCallback);
    TessellateAll(file, bridge);
    SetTessellationCallback(&PassCallback);
    for (auto _ : state)
        TessellateAll(file, bridge);
    SetTessellationCallback(nullptr);
    state.counters["models"] = double(file.models.size());
    SetAccuracyCounters(state, g_measure);
    g_ourWorst[name] = g_measure.Worst();
}

// The analytic surfaces in Open CASCADE's form, in their placement, over the face's domain in own parameters
// (angles in radians); null for other classes.
opencascade::handle<Geom_Surface> AnalyticSurface(const KvgSurface& surface, KvgBox2d& domain) {
    const KvgTransform& t = surface.GetTransform();
    const gp_Ax3 frame(gp_Pnt(t.GetOrigin().x, t.GetOrigin().y, t.GetOrigin().z),
                       gp_Dir(t.GetZDirection().x, t.GetZDirection().y, t.GetZDirection().z),
                       gp_Dir(t.GetXDirection().x, t.GetXDirection().y, t.GetXDirection().z));
    opencascade::handle<Geom_Surface> made;
    const std::uint32_t id = surface.GetClassId();
    if (id == KvgSphere::kClassId)
        made = new Geom_SphericalSurface(frame, static_cast<const KvgSphere&>(surface).GetRadius());
    else if (id == KvgCylinder::kClassId)
        made = new Geom_CylindricalSurface(frame, static_cast<const KvgCylinder&>(surface).GetRadius());
    else if (id == KvgTorus::kClassId)
        made = new Geom_ToroidalSurface(frame, static_cast<const KvgTorus&>(surface).GetMajorRadius(),
                                        static_cast<const KvgTorus&>(surface).GetMinorRadius());
    else
        return nullptr;
    const KvgVector2d a = surface.GetParam2d().MapUV(domain.GetMin(), true);
    const KvgVector2d b = surface.GetParam2d().MapUV(domain.GetMax(), true);
    domain = KvgBox2d(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    return made;
}

// The Open CASCADE surface of a face: a B-spline face's own library surface, an analytic surface in Open
// CASCADE's form, else the kernel's B-spline form.
opencascade::handle<Geom_Surface> LibrarySurface(const KvFace& face, KvgBox2d& domain,
                                                 std::vector<KvHandleT<KvgSurface>>& keep) {
    const KvgSurface* surface = face.GetSurface();
    if (!surface || face.GetUVDomain(domain) != 0)
        return nullptr;
    if (opencascade::handle<Geom_Surface> analytic = AnalyticSurface(*surface, domain))
        return analytic;
    const KvgBSplineSurface* spline = nullptr;
    if (surface->IsKindOf(KvgBSplineSurface::kClassId)) {
        spline = static_cast<const KvgBSplineSurface*>(surface);
    } else {
        KvgBSplineOptions options;
        options.tolerance = 1e-7;
        KvgBSplineSurface* made = nullptr;
        if (surface->ApproximateBSpline(&domain, options, &made) != 0 || !made)
            return nullptr;
        keep.emplace_back(made);
        spline = made;
    }
    Geom_BSplineSurface* library = spline->GetLibrarySurface();
    if (!library)
        return nullptr;
    Standard_Real u0, u1, v0, v1;
    library->Bounds(u0, u1, v0, v1);
    domain = KvgBox2d(u0, v0, u1, v1);
    return opencascade::handle<Geom_Surface>(library);
}

// The triangles of the written face and the distances of their centroids from the surface, in tolerances.
// One projector per face over the face's domain, so that its search grid is built once and not for every point.
void MeasureWrittenMesh(const TopoDS_Face& face, const opencascade::handle<Geom_Surface>& surface,
                        const KvgBox2d& domain, double tolerance, FaceMeshDeviation& out) {
    OcctMesh mesh;
    (void)AppendOcctMesh(face, mesh);
    GeomAPI_ProjectPointOnSurf projector;
    projector.Init(surface, domain.uMin, domain.uMax, domain.vMin, domain.vMax);
    for (const auto& t : mesh.triangles) {
        const gp_Pnt centre((mesh.points[t[0]].XYZ() + mesh.points[t[1]].XYZ() + mesh.points[t[2]].XYZ()) / 3.0);
        projector.Perform(centre);
        if (projector.NbPoints() > 0) {
            ++out.measured;
            out.deviations.push_back(projector.LowerDistance() / tolerance);
        }
        ++out.triangles;
    }
}

// With tuned, the deflection is scaled by our worst centroid over Open CASCADE's at the working tolerance (the
// untuned row runs first), so that its worst centroid comes near ours.
void BM_OpenCascade(benchmark::State& state, const char* name, bool tuned) {
    LoadedFile& file = Load(name);
    double scale = 1.0;
    if (tuned && g_theirWorst[name] > 0.0 && g_ourWorst[name] > 0.0)
        scale = g_ourWorst[name] / g_theirWorst[name];
    struct Face {
        TopoDS_Face face;
        opencascade::handle<Geom_Surface> surface;
        KvgBox2d domain;
        double tolerance;
    };
    std::vector<Face> faces;
    std::vector<KvHandleT<KvgSurface>> keep;
    int skipped = 0;
    for (const Model& model : file.models) {
        const auto* body = static_cast<const KvBrepData*>(model.item->GetBody());
        for (std::uint32_t f = 0; f < body->GetFaceCount(); ++f) {
            KvgBox2d domain;
            opencascade::handle<Geom_Surface> surface =
                LibrarySurface(*body->GetFace(f, nullptr, nullptr), domain, keep);
            if (surface.IsNull()) {
                ++skipped;
                continue;
            }
            BRepBuilderAPI_MakeFace maker(surface, domain.uMin, domain.uMax, domain.vMin, domain.vMax, 1e-7);
            if (!maker.IsDone()) {
                ++skipped;
                continue;
            }
            faces.push_back({maker.Face(), surface, domain, model.tolerance});
        }
    }
    FaceMeshDeviation measure;
    for (auto _ : state) {
        for (Face& face : faces) {
            BRepTools::Clean(face.face);
            BRepMesh_IncrementalMesh mesh(face.face, scale * face.tolerance, Standard_False, 0.5);
            benchmark::DoNotOptimize(mesh.IsDone());
        }
    }
    for (Face& face : faces)
        MeasureWrittenMesh(face.face, face.surface, face.domain, face.tolerance, measure);
    state.counters["faces"] = double(faces.size());
    state.counters["faces_skipped"] = double(skipped);
    state.counters["deflection_tol"] = scale;
    SetAccuracyCounters(state, measure);
    if (!tuned)
        g_theirWorst[name] = measure.Worst();
}

} // namespace

int main(int argc, char** argv) {
    for (const char* name : kFiles) {
        benchmark::RegisterBenchmark((std::string("Vorq/") + name).c_str(), BM_Vorq, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("OpenCascade/") + name).c_str(), BM_OpenCascade, name, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("OpenCascadeTuned/") + name).c_str(), BM_OpenCascade, name, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
