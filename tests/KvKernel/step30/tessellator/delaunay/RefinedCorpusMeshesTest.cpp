// The meshes of the exact bodies of corpus files, made as an import makes them (the file's own size ratio), measured
// against their surfaces by the kernel's point projection: every triangle centroid within the chord tolerance,
// every triangle wound with its vertex normals.
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/KvgBlendProeNeu.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "support/CorpusDump.h"
#include "support/FaceMeshDeviation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

FaceMeshDeviation g_report;
KvBrepModel* g_model = nullptr;
std::uint32_t g_skippedClass = 0;
double g_tolerance = 0.0;

int MeasureCallback(KvRepresentationItem*, KvGraphicParameters* parameters) {
    if (KvArrayOfTessData* array = parameters->GetTessData())
        g_report.AddFaces(*static_cast<const KvBrepData*>(g_model->GetBody()), *array, g_tolerance, g_skippedClass);
    return 0;
}

// Every B-rep model of the file tessellated as the import does, with the file's own size ratio.
FaceMeshDeviation MeasureFile(const std::string& name, std::uint32_t skippedClass) {
    g_skippedClass = skippedClass;
    ModelFileReadOptions options;
    options.passContents = false;
    options.tessellate = false;
    options.bridgeParameters = true;
    const ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
    EXPECT_TRUE(read.top) << name;
    g_report = FaceMeshDeviation();
    if (!read.top)
        return g_report;
    SetTessellationCallback(&MeasureCallback);
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies()) {
        if (!pending.item->IsKindOf(KvBrepModel::kClassId))
            continue;
        g_model = static_cast<KvBrepModel*>(pending.item.Get());
        KvBoundingBox box;
        EXPECT_EQ(g_model->GetBoundingBox(box, 1), 0) << name;
        g_tolerance = (box.max - box.min).Length() / read.chordHeightRatio;
        KvProductTessellation request;
        request.GetGraphicParameters() = KvGraphicParameters(read.chordHeightRatio, 40.0, 5 | 8);
        request.GetSettings().sendToCallback = 1;
        EXPECT_EQ(g_model->ComputeTessellation(1, &request), 0) << name;
    }
    SetTessellationCallback(nullptr);
    return g_report;
}

TEST(RefinedCorpusMeshes, EveryCentroidWithinTheChordToleranceAndNormalsWithTheWinding) {
    struct Case {
        const char* file;
        // The centroids of the faces of this surface class are not measured: the library file's blend tube about a
        // polyline has a kink at every corner of its spine, where its sections neither meet nor bend smoothly.
        std::uint32_t skippedClass;
    } cases[] = {
        {"asy_patches_exact.prc", 0}, {"asy_nurbs_surface.prc", 0},
        {"asy_sphere_nurbs.prc", 0},  {"asy_sphere_analytic.prc", 0},
        {"asy_cylinder_disk.prc", 0}, {"prclib_analytic_surfaces.prc", KvgBlendProeNeu::kClassId},
        {"asy_large_nurbs.prc", 0},
    };
    for (const Case& c : cases) {
        const FaceMeshDeviation r = MeasureFile(c.file, c.skippedClass);
        EXPECT_GT(r.triangles, 0u) << c.file;
        std::printf("%s: %llu triangles, %llu measured, worst centroid %.3f tolerances, %llu against normals\n", c.file,
                    (unsigned long long)r.triangles, (unsigned long long)r.measured, r.Worst(),
                    (unsigned long long)r.againstNormals);
        EXPECT_EQ(r.measured + r.skipped, r.triangles) << c.file;
        EXPECT_LE(r.Worst(), 1.0) << c.file;
        EXPECT_EQ(r.againstNormals, 0u) << c.file;
        EXPECT_EQ(r.withoutNormals, 0u) << c.file;
    }
}

// The surface normal of every face surface of the files (planes, cylinders, cones, spheres, tori, ruled surfaces,
// B-spline surfaces and blend tubes) points along Su x Sv, taken by central differences of the evaluation at
// three inner points of the surface's domain: the triangles wind with Su x Sv.
TEST(RefinedCorpusMeshes, SurfaceNormalsOfEveryCorpusSurfaceClassFollowSuCrossSv) {
    std::map<std::uint32_t, int> checked;
    for (const char* name : {"prclib_analytic_surfaces.prc", "asy_cylinder_disk.prc", "asy_sphere_analytic.prc",
                             "asy_nurbs_surface.prc", "asy_patches_exact.prc"}) {
        ModelFileReadOptions options;
        options.passContents = false;
        options.tessellate = false;
        const ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
        ASSERT_TRUE(read.top) << name;
        KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
        for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies()) {
            if (!pending.item->IsKindOf(KvBrepModel::kClassId))
                continue;
            auto* body = static_cast<KvBrepData*>(static_cast<KvBrepModel*>(pending.item.Get())->GetBody());
            for (std::uint32_t f = 0; f < body->GetFaceCount(); ++f) {
                const KvgSurface* s = body->GetFace(f, nullptr, nullptr)->GetSurface();
                KvgBox2d d;
                ASSERT_EQ(s->GetDomain(d), kKvOk) << name;
                for (const double t : {0.23, 0.5, 0.71}) {
                    const double u = (1 - t) * d.uMin + t * d.uMax, v = t * d.vMin + (1 - t) * d.vMax;
                    const double hu = 1e-5 * (d.uMax - d.uMin), hv = 1e-5 * (d.vMax - d.vMin);
                    KvgVector3d a, b, c, e, n;
                    ASSERT_EQ(s->Evaluate({u + hu, v}, a), kKvOk);
                    ASSERT_EQ(s->Evaluate({u - hu, v}, b), kKvOk);
                    ASSERT_EQ(s->Evaluate({u, v + hv}, c), kKvOk);
                    ASSERT_EQ(s->Evaluate({u, v - hv}, e), kKvOk);
                    ASSERT_EQ(s->EvaluateNormal({u, v}, 5e-9, false, n), kKvOk);
                    const KvgVector3d cross = (a - b).Cross(c - e);
                    if (!(cross.Length() > 0.0))
                        continue;
                    EXPECT_GT(cross.Dot(n) / cross.Length(), 0.999) << name << " surface class " << s->GetClassId();
                    ++checked[s->GetClassId()];
                }
            }
        }
    }
    // Cone, cylinder, sphere, torus, ruled surface, blend tube, B-spline surface.
    EXPECT_GE(checked.size(), 7u);
}

} // namespace
