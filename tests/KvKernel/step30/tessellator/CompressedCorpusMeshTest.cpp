// The compressed B-rep bodies of the corpus files through the face driver and the triangulation: every face
// meshed, and the mesh areas beside the areas of the surfaces the files store.
#include "CorpusBodies.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

KvgVector3d PoolPoint(const KvPoolOfPoints& pool, std::uint32_t offset) {
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    return KvgVector3d{c[int(offset)], c[int(offset + 1)], c[int(offset + 2)]};
}

double TriangleArea(const KvPoolOfPoints& pool, const KvFaceTriangle& t) {
    const KvgVector3d a = PoolPoint(pool, t.values[0]);
    const KvgVector3d ab = PoolPoint(pool, t.values[2]) - a;
    const KvgVector3d ac = PoolPoint(pool, t.values[4]) - a;
    return 0.5 * std::sqrt(ab.Cross(ac).SquaredLength());
}

struct MeshFigures {
    std::uint32_t faces = 0;
    std::uint32_t dropped = 0;
    double area = 0.0;
};

// Meshes the compressed bodies of the file at chord 0.1 and 40 degrees: the faces meshed, the faces the driver
// dropped and the triangles' area.
MeshFigures MeshCompressedBodies(const char* name) {
    MeshFigures out;
    CorpusBodies read = ReadBodies(name);
    SetTessellationGranularity(read.granularity > 0 ? read.granularity : 0.001);
    for (KvBody* body : read.bodies) {
        if (!body->IsKindOf(KvBrepData::kClassId))
            continue;
        auto& brep = static_cast<KvBrepData&>(*body);
        if (!brep.IsFromCompressedData())
            continue;
        KvGraphicParameters parameters;
        parameters.chordTolerance = 0.1;
        parameters.angleDegrees = 40.0;
        parameters.modeBits = 5;
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        out.dropped += brep.TessellateFaces(parameters, array);
        for (std::uint32_t g = 0; g < brep.GetFaceCount(); ++g) {
            KvTessData* data = array->GetEntry(int(g));
            if (!data || !data->IsKindOf(KvSolidFaceTessData::kClassId))
                continue;
            auto& record = static_cast<KvSolidFaceTessData&>(*data);
            const KvgSurface* surface = brep.GetFace(g, nullptr, nullptr)->GetSurface();
            if (!surface || TriangulateFace(record, *surface) != 0 || record.GetTriangles().GetCount() == 0)
                continue;
            ++out.faces;
            for (const KvFaceTriangle& t : record.GetTriangles())
                out.area += TriangleArea(*record.GetPoolOfPoints(), t);
        }
    }
    return out;
}

TEST(CompressedCorpusMesh, FacesMeshToTheAreasOfTheirSurfaces) {
    // The areas are Open CASCADE's BRepGProp on faces of the poles the compressed files store.
    struct Case {
        const char* name;
        std::uint32_t faces;
        double area;
        double relative;
    };
    const std::vector<Case> cases = {
        {"asy_patches_compressed.prc", 64, 38148.216, 1e-3},
        {"asy_groups_nested.prc", 6, 34502.598, 1e-4},
        {"asy_materials_transparency.prc", 6, 6907.758, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshFigures got = MeshCompressedBodies(c.name);
        EXPECT_EQ(got.dropped, 0u);
        EXPECT_EQ(got.faces, c.faces);
        EXPECT_NEAR(got.area, c.area, c.relative * c.area);
    }
}

} // namespace
