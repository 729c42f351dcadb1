/*
 * Decides whether the host mesh kept in a record can serve another use of the same item, and
 * adapts a copy when colour, material or line pattern differs. ReuseCachedMesh drives it:
 * CachedMeshNeedsRecolouring compares the mesh with what the new attributes give, then either the
 * mesh itself gets another reference or a copy goes to one of the recolouring functions. Which one
 * depends on the item's tessellation: triangles, wires, or none, where the record's own data
 * steers the work. The comparison must run first, because it also says whether a copy is
 * permitted. A null result means that the record cannot be reused for this use.
 */
#include "plugin/HostMeshCache.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCascadedAttributes.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/DashedLines.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshBuilder.h"
#include "plugin/ImportContext.h"
#include "plugin/KvJ5Mesh.h"
#include "plugin/KvVorqCascadedAttributes.h"

#include <algorithm>

namespace {

constexpr int kCopyMode = 4;

// The value travels as the address of this function's own parameter, so that address is valid only
// until SetParam returns.
void SetFloatParam(j5_REFSOURCE* object, int id, float value) {
    object->SetParam(id, reinterpret_cast<std::uint64_t>(&value), 3);
}

// The comparison is exact, without tolerance: the smallest difference in one channel makes a
// colour count as changed.
bool SameColour(const float* a, const float rgb[3]) {
    return a[0] == rgb[0] && a[1] == rgb[1] && a[2] == rgb[2];
}

// A null array or a zero count gives false, so callers that need to treat missing colours as a
// change must test for them first.
bool AnyColourDiffers(const float* colours, std::uint32_t count, const float rgb[3]) {
    for (std::uint32_t i = 0; colours && i < count; ++i)
        if (!SameColour(colours + 3 * std::size_t(i), rgb))
            return true;
    return false;
}

// A null array is skipped, which lets callers pass the result of a failed allocation straight in.
void FillColours(float* colours, std::uint32_t count, const float rgb[3]) {
    for (std::uint32_t i = 0; colours && i < count; ++i)
        std::copy(rgb, rgb + 3, colours + 3 * std::size_t(i));
}

// The line-pattern index as the record keeps it, and whether this use's pattern differs from the recorded one.
std::uint32_t StylePatternIndex(const KvCascadedAttributes& attributes) {
    return attributes.style.GetLinePatternIndexClamped();
}

// Compares the clamped index first, then the pattern contents, since the same index can stand for
// a different pattern than the one recorded.
bool PatternChanged(const KvJ5Mesh& record, const KvCascadedAttributes& attributes) {
    const std::uint32_t index = StylePatternIndex(attributes);
    if (index != record.linePatternIndex)
        return true;
    // Both indices are 0 here, and the table is not consulted for that index.
    if (index == 0)
        return false;
    const KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
    // The table is read with the raw index, which must be bounds-checked. With 3 patterns and a
    // raw index of 5, the contents are not compared and the pattern counts as unchanged.
    const std::uint32_t raw = attributes.style.GetLinePatternIndex();
    return raw < patterns.GetCount() && !record.linePattern.IsEqual(patterns.GetAt(int(raw)));
}

// The topology reference the face graphics of the item are applied with: the body of a B-rep model, and the
// tessellation when there is one.
KvHandleT<KvReferenceOnTopoItem> ItemReference(KvRepresentationItem* item, KvBaseTessData* tessellation) {
    KvHandleT<KvReferenceOnTopoItem> reference(new KvReferenceOnTopoItem());
    if (item->IsKindOf(KvBrepModel::kClassId))
        reference->SetBody(static_cast<KvBrepModel*>(item)->GetBody());
    if (tessellation)
        reference->GetIdentityHandle2().Assign(tessellation);
    return reference;
}

// Cascades the record onto the given attributes in a local object, so the caller's attributes stay
// untouched. madeNew may be null when the caller has no use for it.
HostMaterial* MaterialOfGraphics(const KvGraphicsRecord& record, std::uint32_t face,
                                 const KvCascadedAttributes& attributes, const KvReferenceOnTopoItem& reference,
                                 bool* madeNew) {
    KvCascadedAttributes local;
    local.ApplyToTopoItem(&record, reference, face, attributes, true, false);
    return GetHostMaterialForStyle(local.style, madeNew);
}

KvGraphicsRecord GraphicsOf(const KvJ5MeshFaceRecord& face) {
    KvGraphicsRecord record;
    record.style = face.lineStyle;
    record.behaviour = face.behaviour;
    return record;
}

// Hands each triangle of the stored tessellation, in mesh order, the material this use gives it: the face's style
// material, or for a face of several styles the style of the triangle's entity. visit answers false to stop.
// madeNew is set when a material had to be made.
template <typename Visit>
void WalkTriangleMaterials(Kv3DTessData& t, const KvCascadedAttributes& attributes,
                           const KvReferenceOnTopoItem& reference, std::uint32_t triangleCount, bool& madeNew,
                           Visit visit) {
    KvgArrayOfFaceTessData& faces = t.GetFaces();
    // Runs on across faces and is not reset per face, because it has to match the triangle index
    // of the whole mesh.
    std::uint32_t triangle = 0;
    for (std::uint32_t f = 0; f < faces.GetCount(); ++f) {
        const KvFaceTessData& face = faces[int(f)];
        const KvgArrayOfUShort& styles = face.GetLineAttributes();
        const std::uint32_t s = styles.GetCount();
        HostMaterial* material = nullptr;
        bool made = false;
        // With at most one style the material holds for the whole face and is resolved once, even
        // if the face turns out to have no triangles.
        if (s <= 1) {
            material = MaterialOfGraphics(FaceGraphics(face), f, attributes, reference, &made);
            madeNew = madeNew || made;
        }
        KvTessDataIteratorTriangleNormal walk(&face, t, KvTessDataIterator::kFaceStyle, 0);
        walk.BeginFace();
        std::uint32_t values[6];
        const std::uint8_t* colours[3];
        // The limit is tested before NextTriangle, so nothing is fetched past it. A nonzero result
        // ends this face and the outer loop goes on with the next.
        while (triangle < triangleCount && walk.NextTriangle(values, colours) == 0) {
            if (s > 1) {
                const int entity = walk.GetCurrentEntity();
                KvGraphicsRecord record = FaceGraphics(face);
                // An entity outside the style list gets 0xFFFF instead of an array read: with 3
                // styles, entity 2 takes styles[2], while entity 3 or -1 takes 0xFFFF.
                record.style = entity >= 0 && std::uint32_t(entity) < s ? styles[entity] : 0xFFFF;
                material = MaterialOfGraphics(record, f, attributes, reference, &made);
                madeNew = madeNew || made;
            }
            // Ends the whole walk, not just this face.
            if (!visit(triangle, material))
                return;
            ++triangle;
        }
    }
}

} // namespace

// The per-triangle array takes precedence over the mesh-wide material. An index past the array
// counts as different: with triangleCount 12, t = 12 gives true without a read. Without the array,
// t plays no part.
bool TriangleMaterialDiffers(const HostMesh* mesh, std::uint32_t t, const HostMaterial* material) {
    if (mesh->triangleMaterials)
        return t >= mesh->triangleCount || mesh->triangleMaterials[t] != material;
    return mesh->material != material;
}

// True means the mesh cannot be shared as it is. copyAllowed has a meaning only then: 0 tells
// ReuseCachedMesh to give up instead of copying. The caller must set it to 1 beforehand, as most
// paths leave it alone.
bool CachedMeshNeedsRecolouring(HostMesh* mesh, const KvJ5Mesh& record, KvRepresentationItem* item,
                                const KvVorqCascadedAttributes& attributes, int& copyMode, int& copyAllowed) {
    copyMode = kCopyMode;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    const bool valid = StyleLineColour(attributes.style, rgb);
    KvBaseTessData* t = item->GetTessellation();

    if (item->IsKindOf(KvCurve::kClassId) || (t && t->IsKindOf(Kv3DWireTessData::kClassId))) {
        bool differs = false;
        if (mesh->lineColours) {
            // The mesh has line colours but this use has none to put in their place, so a
            // recoloured copy would not help.
            if (!valid) {
                copyAllowed = 0;
                differs = true;
            } else {
                differs = AnyColourDiffers(mesh->lineColours, mesh->lineCount, rgb);
            }
        } else if (valid && (record.flags & KvJ5Mesh::kCallbackMesh)) {
            // The callback builds its lines without colour: a use with a colour gives a coloured copy.
            differs = true;
        }
        // Without a tessellation, RecolourCachedMeshCopy can build new dashes from a copy. The
        // wire tessellation path only recolours, so there a changed pattern rules the copy out.
        if (PatternChanged(record, attributes)) {
            differs = true;
            copyAllowed = t ? 0 : 1;
        }
        return differs;
    }
    if (!t && item->IsKindOf(KvPointSet::kClassId)) {
        // Points without colours of their own are shared whatever the style colour is.
        if (!mesh->colours)
            return false;
        if (!valid) {
            copyAllowed = 0;
            return true;
        }
        return AnyColourDiffers(mesh->colours, mesh->colourCount, rgb);
    }
    const bool stored = t && t->IsKindOf(Kv3DTessData::kClassId);
    const bool faceRecords = record.faceRecords.GetCount() > 0;
    if (!stored && !faceRecords)
        return false;
    // A mesh of stored tessellation without any material stays so under a valid colour. A mesh the callback built
    // has no material at all until its first use colours a copy, so its face records are always compared.
    if (!faceRecords && !mesh->triangleMaterials && !mesh->material && valid)
        return false;

    KvHandleT<KvReferenceOnTopoItem> reference = ItemReference(item, faceRecords ? nullptr : t);
    if (faceRecords) {
        for (std::uint32_t k = 0; k < record.faceRecords.GetCount(); ++k) {
            // Record k describes triangle k of the mesh, while face.face is the face index used
            // for the cascade. Several records may therefore name the same face.
            const KvJ5MeshFaceRecord& face = record.faceRecords[int(k)];
            bool madeNew = false;
            HostMaterial* material = MaterialOfGraphics(GraphicsOf(face), face.face, attributes, *reference, &madeNew);
            // A material that had to be made for this use counts as a difference without looking
            // at the mesh.
            if (madeNew || TriangleMaterialDiffers(mesh, k, material))
                return true;
        }
        return false;
    }
    bool madeNew = false, differs = false;
    // The limit is in effect none, so the walk covers the full tessellation. The visitor sees
    // madeNew by reference, already updated for the current triangle, and stops at the first
    // difference.
    WalkTriangleMaterials(*static_cast<Kv3DTessData*>(t), attributes, *reference, 0xFFFFFFFFu, madeNew,
                          [&](std::uint32_t k, HostMaterial* material) {
                              differs = madeNew || TriangleMaterialDiffers(mesh, k, material);
                              return !differs;
                          });
    // madeNew is tested again because a face without triangles can make a material without the
    // visitor ever being called.
    return differs || madeNew;
}

// Returns false when the copy ends up without a per-triangle material array; ReuseCachedMesh then
// releases the copy.
bool RecolourTriangleMeshCopy(HostMesh* copy, Kv3DTessData& t, const KvCascadedAttributes& attributes,
                              const KvReferenceOnTopoItem& reference) {
    copy->Op111(hostop::kKindTriangleMaterials, -1);
    if (!copy->triangleMaterials)
        AllocateMeshTriangleMaterials(copy);
    if (!copy->triangleMaterials)
        return false;
    bool madeNew = false;
    // Limiting the walk to the copy's own triangle count keeps the writes inside the array. A null
    // material is written too, unlike in RecolourCachedMeshCopy, which skips it.
    WalkTriangleMaterials(t, attributes, reference, copy->triangleCount, madeNew,
                          [&](std::uint32_t k, HostMaterial* material) {
                              copy->triangleMaterials[k] = material;
                              return true;
                          });
    copy->Op95(hostop::kRefresh);
    return true;
}

bool RecolourWireMeshCopy(HostMesh* copy, bool arrowhead, const KvCascadedAttributes& attributes) {
    float rgb[3];
    // Without lines or a valid style colour nothing is touched, and false makes the wire path in
    // ReuseCachedMesh drop the copy.
    if (!copy->lines || !StyleLineColour(attributes.style, rgb))
        return false;
    copy->Op111(hostop::kKindLineColours, -1);
    if (!copy->lineColours)
        AllocateMeshLineColours(copy);
    if (!copy->lineColours)
        return false;
    FillColours(copy->lineColours, copy->lineCount, rgb);
    // The arrowhead consists of triangles, so it needs the line colour in a separate array.
    // Failing to get that array does not fail the recolouring.
    if (arrowhead && copy->triangleCount > 0) {
        if (!copy->triangleColours)
            AllocateMeshTriangleColours(copy);
        FillColours(copy->triangleColours, copy->triangleCount, rgb);
    }
    return true;
}

// copy is passed by reference because a dashed mesh may replace it; the caller must go on with the
// pointer as it stands afterwards. keep is only ever cleared here, when the line pattern index
// differs from the recorded one.
bool RecolourCachedMeshCopy(HostMesh*& copy, KvRepresentationItem* item, const KvCascadedAttributes& attributes,
                            const KvReferenceOnTopoItem& reference, const KvJ5Mesh& record, int& keep) {
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    const bool valid = StyleLineColour(attributes.style, rgb);
    const KvCategory1LineStyle& style = attributes.style;
    if (record.faceRecords.GetCount() == 0 && !item->IsKindOf(KvPointSet::kClassId)) {
        // The result is ignored on purpose of the flow below: a use without a valid colour can
        // still need new dashes.
        RecolourWireMeshCopy(copy, (record.state & KvJ5Mesh::kArrowhead) != 0, attributes);
        if (StylePatternIndex(attributes) != record.linePatternIndex) {
            keep = 0;
            const KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
            const std::uint32_t index = style.GetLinePatternIndex();
            HostMesh* dashed =
                index < patterns.GetCount()
                    ? MakeDashedLineMesh(GetImportContext(), copy, patterns.GetAt(int(index)).GetLengths(), 1.0f)
                    : nullptr;
            // The dashed mesh has its own line count, so its colours are allocated and filled
            // anew. The old copy is released only after the dashes were built from it; if none
            // were built, the undashed copy stays.
            if (dashed) {
                if (valid) {
                    AllocateMeshLineColours(dashed);
                    FillColours(dashed->lineColours, dashed->lineCount, rgb);
                }
                ReleaseCountedMesh(copy);
                copy = dashed;
            }
        }
        return true;
    }
    if (record.faceRecords.GetCount() == 0) {
        copy->Op111(hostop::kKindPointColours, -1);
        if (!copy->colours && valid)
            AllocateMeshColours(copy, copy->pointCount, 1);
        HostMaterial* material = GetHostMaterialForStyle(style);
        copy->SetMaterial(material);
        if (material)
            SetFloatParam(material, hostparam::kLineWidth, style.GetWidth());
        FillColours(copy->colours, copy->colourCount, rgb);
        return true;
    }
    copy->Op111(hostop::kKindTriangleMaterials, -1);
    if (!copy->triangleMaterials)
        AllocateMeshTriangleMaterials(copy);
    for (std::uint32_t k = 0; k < record.faceRecords.GetCount(); ++k) {
        const KvJ5MeshFaceRecord& face = record.faceRecords[int(k)];
        HostMaterial* material = MaterialOfGraphics(GraphicsOf(face), face.face, attributes, reference, nullptr);
        // A null material leaves the triangle's present entry in place, and records beyond the
        // copy's triangle count are ignored.
        if (material && copy->triangleMaterials && k < copy->triangleCount)
            copy->triangleMaterials[k] = material;
    }
    copy->Op95(hostop::kRefresh);
    // Once the triangles have their own materials, the mesh-wide one is cleared.
    if (copy->material && copy->triangleMaterials)
        copy->material = nullptr;
    return true;
}

// On success the caller owns one reference, either an added one on the cached mesh or that of a
// new copy.
HostMesh* ReuseCachedMesh(KvJ5Mesh* record, KvRepresentationItem* item, std::uint8_t& state,
                          const KvVorqCascadedAttributes& attributes, int& keep) {
    if (!record || !item)
        return nullptr;
    HostMesh* mesh = record->GetHostMesh();
    if (!mesh)
        return nullptr;
    int copyMode = kCopyMode;
    int copyAllowed = 1;
    if (!CachedMeshNeedsRecolouring(mesh, *record, item, attributes, copyMode, copyAllowed)) {
        mesh->AddRef();
        return mesh;
    }
    if (!copyAllowed)
        return nullptr;
    HostMesh* copy = CopyMesh(mesh, copyMode);
    if (!copy)
        return nullptr;
    std::copy(mesh->boundingBox, mesh->boundingBox + 6, copy->boundingBox);
    SetOpenSurfaceParam(copy, state, item, attributes);
    KvBaseTessData* t = item->GetTessellation();
    bool done = false;
    if (!t) {
        KvHandleT<KvReferenceOnTopoItem> reference = ItemReference(item, nullptr);
        done = RecolourCachedMeshCopy(copy, item, attributes, *reference, *record, keep);
    } else if (t->IsKindOf(Kv3DTessData::kClassId)) {
        auto* tessellation = static_cast<Kv3DTessData*>(t);
        const float angle = tessellation->GetSmoothingAngle();
        // An angle of -1 means none is set. Otherwise the parameter is first put to -1 and then to
        // the angle in radians: 30 degrees becomes about 0.5236.
        if (angle != -1.0f) {
            SetFloatParam(copy, hostparam::kSmoothingAngle, -1.0f);
            SetFloatParam(copy, hostparam::kSmoothingAngle, angle * 3.1415927f / 180.0f);
        }
        KvHandleT<KvReferenceOnTopoItem> reference = ItemReference(item, t);
        done = RecolourTriangleMeshCopy(copy, *tessellation, attributes, *reference);
    } else if (t->IsKindOf(Kv3DWireTessData::kClassId)) {
        done = RecolourWireMeshCopy(copy, (record->state & KvJ5Mesh::kArrowhead) != 0, attributes);
    }
    if (done)
        return copy;
    // Reached when recolouring failed or the tessellation is of neither kind handled above; the
    // copy is released here, since nobody else holds it.
    ReleaseCountedMesh(copy);
    return nullptr;
}
