/*
 * Renders a string with the font manager and turns its flat glyph triangles into a host mesh that
 * ends up in a node's geometry. MakeGlyphMesh copies the rendered buffers; BuildTextMesh frees
 * them, moves the points by the drawing matrix, colours the mesh and then merges or attaches it.
 */
#include "plugin/TextMesh.h"

#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvMatrix.h"
#include "fonts/KvFontManager.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "platform/vyxutils/VyxUtils.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshMerge.h"
#include "plugin/ImportContext.h"

#include <cstdlib>

namespace {

// Fills a new host mesh with the rendered glyphs: positions (x, y, 0) and the triangles. Null when there is no
// context, no mesh from the host or nothing rendered.
HostMesh* MakeGlyphMesh(const VfRenderOutput& out) {
    HostImportContext* context = GetImportContext();
    if (out.vertexCount < 1 || !out.vertices || !context)
        return nullptr;
    HostMesh* mesh = static_cast<HostMesh*>(context->MakeObject("j5_mesh"));
    if (!mesh)
        return nullptr;
    const std::uint32_t points = static_cast<std::uint32_t>(out.vertexCount);
    AllocateMeshPositions(mesh, points, 1);
    if (mesh->positions) {
        for (std::uint32_t i = 0; i < points; ++i) {
            mesh->positions[3 * i] = out.vertices[2 * i];
            mesh->positions[3 * i + 1] = out.vertices[2 * i + 1];
            mesh->positions[3 * i + 2] = 0.0f;
        }
    }
    // Incomplete triples are dropped: seven indices give two triangles. Without indices the count
    // is 0 and the mesh holds points alone.
    const std::uint32_t triangles = out.indices && out.indexCount > 0 ? out.indexCount / 3 : 0;
    AllocateMeshTriangles(mesh, triangles, 3, 0);
    mesh->SetParam(hostparam::kOpenSurface, 1, 1);
    if (mesh->triangles) {
        for (std::uint32_t k = 0; k < 3 * triangles; ++k)
            mesh->triangles[k] = out.indices[k];
    }
    mesh->Update();
    return mesh;
}

} // namespace

void BuildTextMesh(void*, HostNode* node, const KvDrawingState& state, const KvFontHandle& font, const float* sizes,
                   const char16_t* text) {
    // Zeroed so that both buffers can be freed even if the renderer sets neither.
    VfRenderOutput out = {};
    KvFontManager::RenderText(font, text, out, sizes);
    HostMesh* mesh = MakeGlyphMesh(out);
    // The glyphs were already copied, so the buffers go before the null test and are freed on both
    // paths.
    std::free(out.vertices);
    std::free(out.indices);
    if (!mesh)
        return;

    const KvMatrix matrix(state.GetCurrentMatrix());
    for (std::uint32_t i = 0; mesh->positions && i < mesh->pointCount; ++i) {
        float* p = mesh->positions + 3 * i;
        KvgVector3d moved;
        TransformPointByMatrix(matrix, KvgVector3d{p[0], p[1], p[2]}, moved, true);
        p[0] = static_cast<float>(moved.x);
        p[1] = static_cast<float>(moved.y);
        p[2] = static_cast<float>(moved.z);
    }
    // One colour serves the whole mesh. Bytes are scaled to the range 0 to 1, so 51 becomes 0.2.
    AllocateMeshColours(mesh, 1, 1);
    if (mesh->colours) {
        const KvRgbBytes& c = state.GetCurrentColor();
        mesh->colours[0] = c.r / 255.0f;
        mesh->colours[1] = c.g / 255.0f;
        mesh->colours[2] = c.b / 255.0f;
    }
    UseMeshColourIndices(mesh, 1, 1);
    MakeMaterialFromDrawingColor(mesh, state);

    HostMesh* geometry = node ? static_cast<HostMesh*>(node->GetInterface(1)) : nullptr;
    // After a merge the existing geometry is refreshed and attached again; a failed merge falls
    // through to attaching the new mesh.
    if (geometry && MergeHostMesh(geometry, mesh)) {
        geometry->Op95(hostop::kRefresh);
        geometry->Op95(hostop::kMerged);
        node->AttachGeometry(geometry);
    } else if (node) {
        node->AttachGeometry(mesh);
    }
    // Drops the reference held here on every path, including the one without a node, where the
    // mesh was handed to nobody.
    ReleaseCountedMesh(mesh);
}
