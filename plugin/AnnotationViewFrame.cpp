#include "plugin/AnnotationViewFrame.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgLinearSolve.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvView.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/DashedLines.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/ImportContext.h"
#include "plugin/MarkupMeshSupport.h"
#include "plugin/MarkupMeshes.h"
#include "plugin/ViewMarkupOutput.h"

#include <algorithm>
#include <cmath>

namespace {

const float kFrameColour[3] = {0.0f, 1.0f, 0.0f};

// (x, y, z, 1) through the 4x4 matrix of column vectors, held row after row.
void MapPoint(const double m[16], const double p[3], double out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
}

void ColourLines(HostMesh* mesh) {
    if (!mesh->lineColours)
        AllocateMeshLineColours(mesh);
    for (std::uint32_t i = 0; mesh->lineColours && i < mesh->lineCount; ++i)
        for (int k = 0; k < 3; ++k)
            mesh->lineColours[3 * i + k] = kFrameColour[k];
}

} // namespace

HostMesh* BuildPlaneFrame(const KvgAxis2Placement* plane, const KvArrayOfBoundingBox& boxes) {
    if (!plane)
        return nullptr;
    // The host's row-vector matrix, transposed: columns X, Y, Z and the origin.
    double rows[16];
    if (plane->GetMatrix3D(rows) != 0)
        return nullptr;
    double placement[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            placement[4 * i + j] = rows[4 * j + i];
    double inverse[16];
    std::copy(placement, placement + 16, inverse);
    if (InvertMatrix4(inverse) != 0)
        return nullptr;

    double umin = 1, vmin = 0, umax = -1, vmax = 0;
    bool empty = true;
    for (const KvBoundingBox& box : boxes) {
        for (const KvgVector3d& corner : {box.min, box.max}) {
            const double p[3] = {corner.x, corner.y, corner.z};
            double q[3];
            MapPoint(inverse, p, q);
            if (empty) {
                umin = umax = q[0];
                vmin = vmax = q[1];
                empty = false;
            } else {
                umin = std::fmin(umin, q[0]);
                umax = std::fmax(umax, q[0]);
                vmin = std::fmin(vmin, q[1]);
                vmax = std::fmax(vmax, q[1]);
            }
        }
    }
    if (empty || !(umin <= umax && vmin <= vmax))
        return nullptr;

    const double d = 0.1 * std::hypot(umax - umin, vmax - vmin);
    const double corners[4][3] = {
        {umin - d, vmax + d, 0}, {umax + d, vmax + d, 0}, {umax + d, vmin - d, 0}, {umin - d, vmin - d, 0}};
    HostMesh* mesh = MakeMarkupHostMesh();
    if (!mesh)
        return nullptr;
    if (!AllocateMeshPositions(mesh, 4) || !AllocateMeshLines(mesh, 4)) {
        ReleaseMesh(mesh);
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        double world[3];
        MapPoint(placement, corners[i], world);
        for (int k = 0; k < 3; ++k)
            mesh->positions[3 * i + k] = static_cast<float>(world[k]);
        mesh->lines[2 * i] = static_cast<std::uint32_t>(i);
        mesh->lines[2 * i + 1] = static_cast<std::uint32_t>((i + 1) % 4);
    }
    ColourLines(mesh);
    mesh->Update();

    KvgArrayOfFloat pattern;
    pattern.Append(3.0f);
    pattern.Append(2.0f);
    const KvModelFile* file = GetStepSession().GetCurrentModelFile();
    const float unit = file ? static_cast<float>(file->GetUnit()) : 1.0f;
    HostMesh* dashed = MakeDashedLineMesh(GetImportContext(), mesh, pattern, unit);
    if (!dashed)
        return mesh;
    ColourLines(dashed);
    ReleaseCountedMesh(mesh);
    return dashed;
}

HostMesh* BuildAnnotationViewFrame(ViewBuildContext&, KvView& view, const KvArrayOfBoundingBox& boxes) {
    const KvgPlane* plane = view.GetPlane();
    return BuildPlaneFrame(plane ? &plane->GetTransform() : nullptr, boxes);
}
