/*
 * Tessellates the faces of a body, triangulates each face record and sums triangle count, area and
 * edge uses over the whole body. Triangles refer to points by offset into a pool of float
 * coordinates, and both the edge counts and Point treat an offset as meaning the same point in
 * every face's record.
 */
#include "tests/support/BodyMesh.h"

#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

#include <algorithm>
#include <cmath>

namespace {

// Entry g belongs to face g. An empty entry or one of another class gives null, so the cast is
// reached only after the class check.
KvSolidFaceTessData* FaceRecord(const KvArrayOfTessData& array, std::uint32_t g) {
    KvTessData* data = array.GetEntry(int(g));
    return data && data->IsKindOf(KvSolidFaceTessData::kClassId) ? static_cast<KvSolidFaceTessData*>(data) : nullptr;
}

} // namespace

// Takes the pool of the first face record it finds, whichever face the offset came from; without a
// record it returns a default vector.
KvgVector3d BodyMesh::Point(std::uint32_t offset) const {
    for (std::uint32_t g = 0; g < array->GetTessData().GetCount(); ++g)
        if (const KvSolidFaceTessData* record = FaceRecord(*array, g)) {
            const KvgArrayOfFloat& c = record->GetPoolOfPoints()->GetCoordinates();
            return KvgVector3d{c[int(offset)], c[int(offset + 1)], c[int(offset + 2)]};
        }
    return KvgVector3d{};
}

BodyMesh MeshBody(KvBrepData& body, double chord, double angleDegrees) {
    BodyMesh m;
    KvGraphicParameters parameters;
    parameters.angleDegrees = angleDegrees;
    parameters.chordTolerance = chord;
    parameters.modeBits = kKvTessSampleFaces | kKvTessInteriorLines;
    SetTessellationGranularity(0.001);
    m.dropped = body.TessellateFaces(parameters, m.array);
    for (std::uint32_t g = 0; g < body.GetFaceCount(); ++g) {
        KvSolidFaceTessData* record = FaceRecord(*m.array, g);
        const KvFace* face = body.GetFace(g, nullptr, nullptr);
        if (!record || !face->GetSurface()) {
            // Also covers a face without a surface. Pushing a status before moving on keeps entry
            // g of the list matched to face g.
            m.triangulated.push_back(-2);
            continue;
        }
        m.triangulated.push_back(TriangulateFace(*record, *face->GetSurface()));
        const KvgArrayOfFloat& c = record->GetPoolOfPoints()->GetCoordinates();
        for (const KvFaceTriangle& t : record->GetTriangles()) {
            KvgVector3d p[3];
            for (int k = 0; k < 3; ++k) {
                // Corner offsets sit at the even places of values, so the three sides read places
                // (0, 2), (2, 4) and (4, 0).
                const std::uint32_t a = t.values[2 * k], b = t.values[2 * ((k + 1) % 3)];
                p[k] = KvgVector3d{c[int(a)], c[int(a + 1)], c[int(a + 2)]};
                // Ordering the pair makes the key independent of direction: sides 12 to 3 and 3 to
                // 12 both count under (3, 12).
                ++m.edgeUses[{std::min(a, b), std::max(a, b)}];
            }
            m.area += 0.5 * std::sqrt((p[1] - p[0]).Cross(p[2] - p[0]).SquaredLength());
            ++m.triangles;
        }
    }
    return m;
}
