/*
 * Grows a host mesh in place until it also holds a second mesh's geometry, and makes a material
 * from a drawing state's current colour. The merge notes the target's old counts, enlarges its
 * arrays, copies the source's entries in behind the old ones and shifts their indices by those
 * counts. Triangles are written last, because that loop relies on the normal, colour and material
 * arrays being in place.
 */
#include "plugin/HostMeshMerge.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvStepSession.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostMeshArrays.h"

#include <algorithm>

bool MergeHostMesh(HostMesh* t, const HostMesh* s) {
    // These old counts are the offsets for everything appended, so they are read before any array
    // grows. With 4 points in the target, source point 0 becomes point 4.
    const std::uint32_t p = t->pointCount, n = t->normalCount, c = t->colourCount, f = t->triangleCount,
                        l = t->lineCount;
    AllocateMeshPositions(t, p + s->pointCount, 1);
    if (!t->positions)
        return false;
    if (s->positions)
        std::copy(s->positions, s->positions + 3 * std::size_t(s->pointCount), t->positions + 3 * std::size_t(p));

    if (c + s->colourCount > 0) {
        AllocateMeshColours(t, c + s->colourCount, 1);
        if (t->colours && s->colours)
            std::copy(s->colours, s->colours + 3 * std::size_t(s->colourCount), t->colours + 3 * std::size_t(c));
    }

    const std::uint32_t triangles = f + s->triangleCount;
    if (triangles > 0) {
        // Both flags are taken before the material array can be allocated below; afterwards a
        // non-null array would no longer tell whether the old triangles had materials of their
        // own.
        const bool targetPerTriangle = t->triangleMaterials != nullptr;
        const bool sourcePerTriangle = s->triangleMaterials != nullptr;
        AllocateMeshTriangles(t, triangles, 3, 1);
        if (!targetPerTriangle && !sourcePerTriangle && t->material == s->material) {
            // One material for both.
        } else if (targetPerTriangle || sourcePerTriangle || (t->material && s->material)) {
            AllocateMeshTriangleMaterials(t);
            // The old triangles shared one material, so it is written out for entries 0 to f - 1.
            if (!targetPerTriangle && t->triangleMaterials)
                std::fill(t->triangleMaterials, t->triangleMaterials + f, t->material);
        } else if (!t->material && s->material) {
            // Only the source has a material, so it becomes the single one of the merged mesh, the
            // target's old triangles included.
            t->SetMaterial(s->material);
        }
    }

    const bool normals = n + s->normalCount > 0;
    if (normals) {
        AllocateMeshNormals(t, n + s->normalCount, 1);
        if (t->normals && s->normals)
            std::copy(s->normals, s->normals + 3 * std::size_t(s->normalCount), t->normals + 3 * std::size_t(n));
        UseMeshNormalIndices(t, 1, 1);
    }

    if (l + s->lineCount > 0) {
        AllocateMeshLines(t, l + s->lineCount, 2, 1);
        if (t->lineColours || s->lineColours)
            AllocateMeshLineColours(t);
        if (t->lines && s->lines) {
            for (std::uint32_t j = 0; j < s->lineCount; ++j) {
                t->lines[2 * (l + j)] = s->lines[2 * j] + p;
                t->lines[2 * (l + j) + 1] = s->lines[2 * j + 1] + p;
                if (t->lineColours && s->lineColours)
                    std::copy(s->lineColours + 3 * j, s->lineColours + 3 * j + 3, t->lineColours + 3 * (l + j));
            }
        }
    }

    if (triangles > 0) {
        if (t->triangleColourIndices || s->triangleColourIndices)
            UseMeshColourIndices(t, 1, 1);
        for (std::uint32_t i = 0; t->triangles && s->triangles && i < s->triangleCount; ++i) {
            const std::size_t to = 3 * (std::size_t(f) + i), from = 3 * std::size_t(i);
            for (int k = 0; k < 3; ++k) {
                // Each kind of index moves by the old count of its own array: points by p, normals
                // by n, colours by c.
                t->triangles[to + k] = s->triangles[from + k] + p;
                if (normals && s->triangleNormalIndices && t->triangleNormalIndices)
                    t->triangleNormalIndices[to + k] = s->triangleNormalIndices[from + k] + n;
                if (s->triangleColourIndices && t->triangleColourIndices)
                    t->triangleColourIndices[to + k] = s->triangleColourIndices[from + k] + c;
            }
            if (t->triangleMaterials)
                t->triangleMaterials[f + i] = s->triangleMaterials ? s->triangleMaterials[i] : s->material;
        }
    }
    return true;
}

bool MakeMaterialFromDrawingColor(HostMesh* mesh, const KvDrawingState& state) {
    const KvRgbBytes& current = state.GetCurrentColor();
    // Bytes from 0 to 255 become fractions from 0 to 1, so 51 becomes 0.2.
    const KvRgbColor colour(current.r / 255.0f, current.g / 255.0f, current.b / 255.0f);
    KvRgbColors& colours = GetStepSession().GetColors();
    const std::int32_t white = static_cast<std::int32_t>(colours.FindOrAddColor(KvRgbColor(1, 1, 1)));
    const std::int32_t emissive = static_cast<std::int32_t>(colours.FindOrAddColor(colour));
    const std::int32_t black = static_cast<std::int32_t>(colours.FindOrAddColor(KvRgbColor(0, 0, 0)));
    KvHandleT<KvMaterialGeneric> material(new KvMaterialGeneric(white, white, emissive, black, 0, 1, 1, 1, 1));
    // Colours and material are passed on as indices into the session's tables; the line style
    // carries the material's index to the host material lookup.
    const std::int32_t index = GetStepSession().GetMaterials().FindOrAddMaterial(material.Get(), 0, nullptr);
    const KvCategory1LineStyle style(index, true, GetStepSession().GetStandardDashLengths().Get(0), 0.1f, 255, false);
    mesh->SetMaterial(GetHostMaterialForStyle(style));
    return true;
}
