/*
 * Builds the host mesh of a representation item from its stored triangles, its wires or its
 * points. BuildHostMesh asks the mesh cache first; otherwise it picks BuildTriangleMesh with
 * CollectBoundaryWires, BuildWireMesh, or a plain list of points, then sets the open-surface
 * parameter and caches the result. Arrays are allocated through the counting wrappers and their
 * pointers tested before filling, since the host may refuse one. Indices in the tessellations
 * count floats, so they are divided by 3, or by 2 for texture coordinates, to become the host's
 * indices.
 */
#include "plugin/HostMeshBuilder.h"

#include "platform/hostapi/HostParams.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshCache.h"

#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DTessDataColorAndTextureMap.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/Kv3DWireTessDataCursor.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCascadedAttributes.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTessBoundaryEdgeSet.h"
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/KvTessDataIteratorWire.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/DashedLines.h"
#include "plugin/DirectionArrows.h"
#include "plugin/FeatureFlags.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostMeshMerge.h"
#include "plugin/ImportContext.h"
#include "plugin/ImportSummary.h"
#include "plugin/ItemClassifiers.h"
#include "plugin/KvJ5Mesh.h"
#include "plugin/KvVorqCascadedAttributes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
// Writers mark planes and directions that stand for "unbounded" by this half side and half length.
constexpr double kPlaceholderHalfSide = 12345.0;

void SetFloatParam(j5_REFSOURCE* object, int id, float value) {
    object->SetParam(id, reinterpret_cast<std::uint64_t>(&value), 3);
}

bool IsTextureStyle(const KvCategory1LineStyle& style) {
    if (!style.IsMaterial())
        return false;
    KvHandleT<KvMaterial> material = style.GetMaterial();
    return material && material->IsTextureApplication();
}

// A face of a texture application keeps its vertex colours when its applying mode has bit 4.
bool TextureStyleKeepsColours(const KvCategory1LineStyle& style) {
    // Only for styles that IsTextureStyle accepted: the handle is neither tested for null nor
    // checked for its type before the cast.
    KvHandleT<KvMaterial> material = style.GetMaterial();
    return static_cast<const KvTextureApplication*>(material.Get())->HasApplyingMode(4);
}

// The width goes onto the material, which is shared by everything drawn with the same style.
void SetMaterialWidth(HostMaterial* material, float width) {
    if (material)
        SetFloatParam(material, hostparam::kLineWidth, width);
}

void UnitVector(const float from[3], const float to[3], float u[3]) {
    for (int i = 0; i < 3; ++i)
        u[i] = to[i] - from[i];
    const float length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    // Two equal points leave u as the zero vector instead of dividing by zero.
    if (length > 0.0f)
        for (int i = 0; i < 3; ++i)
            u[i] /= length;
}

// Sets two components to 1 and solves the third so that the dot product with u is zero, dividing
// by a component that is not close to zero. For u = (0, 0, 1) this gives (1, 1, 0), then scaled to
// length 1. The last branch relies on u being a unit vector: with the other two components tiny,
// u[0] is close to 1 or -1.
void PerpendicularUnitVector(const float u[3], float w[3]) {
    if (std::fabs(u[2]) > 1e-6f) {
        w[0] = 1.0f;
        w[1] = 1.0f;
        w[2] = -(u[0] + u[1]) / u[2];
    } else if (std::fabs(u[1]) > 1e-6f) {
        w[0] = 1.0f;
        w[1] = -(u[2] + u[0]) / u[1];
        w[2] = 1.0f;
    } else {
        w[0] = -(u[2] + u[1]) / u[0];
        w[1] = 1.0f;
        w[2] = 1.0f;
    }
    const float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    for (int i = 0; i < 3; ++i)
        w[i] /= length;
}

bool ClosureIsOpen(std::uint32_t closure) {
    return closure == 1000028 || closure == 1000030 || closure == 1000057 || closure == 1000058;
}

} // namespace

// Null outside an import or when the host makes no object. The caller holds a reference and gives
// it up through ReleaseCountedMesh.
HostMesh* MakeMesh() {
    HostImportContext* context = GetImportContext();
    return context ? static_cast<HostMesh*>(context->MakeObject("j5_mesh")) : nullptr;
}

bool StyleLineColour(const KvCategory1LineStyle& style, float rgb[3]) {
    const std::int32_t index = style.GetColorIndex();
    const KvRgbColors& colours = GetStepSession().GetColors();
    // The colour index counts floats, so a valid one is a multiple of 3 inside the table: 6 is the
    // third colour and 7 is refused. On refusal rgb stays as the caller preset it.
    if (index < 0 || std::uint32_t(index) >= colours.GetFloatCount() || index % 3 != 0)
        return false;
    const KvRgbColor c = style.GetRgbColor();
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
    return true;
}

// A face has a style of its own only when it lists exactly one. With none or several the record
// says 0xFFFF, and BuildTriangleMesh puts in the style of each triangle's entity when there are
// several.
KvGraphicsRecord FaceGraphics(const KvFaceTessData& face) {
    KvGraphicsRecord record;
    record.layer = 0xFFFF;
    const KvgArrayOfUShort& styles = face.GetLineAttributes();
    record.style = styles.GetCount() == 1 ? styles[0] : 0xFFFF;
    record.behaviour = face.GetBehaviour();
    return record;
}

// Puts the edges into a temporary mesh and merges that into the given one. The points are packed
// xyz triples and the pairs index them from 0, independent of the points the target already has.
void MergeEdgeMesh(HostMesh* mesh, const std::vector<float>& points, const std::vector<std::uint32_t>& pairs,
                   bool coloursBeforeCopy) {
    if (!mesh || points.empty() || pairs.empty())
        return;
    // Set before the temporary mesh is made, so the mark stays even when the host refuses the
    // rest.
    mesh->hasEdgeLines = 1;
    HostMesh* edgesMesh = MakeMesh();
    if (!edgesMesh)
        return;
    const std::uint32_t p = static_cast<std::uint32_t>(points.size() / 3);
    AllocateMeshPositions(edgesMesh, p, 1);
    if (edgesMesh->positions)
        std::copy(points.begin(), points.end(), edgesMesh->positions);
    AllocateMeshLines(edgesMesh, static_cast<std::uint32_t>(pairs.size() / 2), 2, 1);
    // The flag only moves the moment at which the line colours are allocated; either way it
    // happens before the merge. The colours are not filled here.
    if (coloursBeforeCopy)
        AllocateMeshLineColours(edgesMesh);
    if (edgesMesh->lines && edgesMesh->positions) {
        std::copy(pairs.begin(), pairs.end(), edgesMesh->lines);
        if (!coloursBeforeCopy)
            AllocateMeshLineColours(edgesMesh);
        MergeHostMesh(mesh, edgesMesh);
    }
    // The temporary mesh goes away whether or not it was merged, and its bytes leave the budget
    // with it.
    ReleaseCountedMesh(edgesMesh);
}

// Accepts two forms: an exact body whose domain matches the square to the last bit, or a
// tessellation whose first four points form sides of the right length. A body that does not match
// still gets the second test.
bool IsPlaceholderPlane(const KvRepresentationItem* item) {
    if (!item || !item->IsKindOf(KvPlane::kClassId))
        return false;
    // The exact form: a body of one plane face whose domain is the placeholder square.
    const KvgCountedObjectWithType* body = static_cast<const KvPlane*>(item)->GetBody();
    if (body && body->IsKindOf(KvBrepData::kClassId)) {
        const auto* brep = static_cast<const KvBrepData*>(body);
        const KvFace* face = brep->GetFaceCount() == 1 ? brep->GetFace(0, nullptr, nullptr) : nullptr;
        KvgBox2d domain;
        if (face && face->GetSurface() && face->GetSurface()->IsKindOf(KvgPlane::kClassId) &&
            face->GetUVDomain(domain) == 0 && domain.uMin == -kPlaceholderHalfSide &&
            domain.vMin == -kPlaceholderHalfSide && domain.uMax == kPlaceholderHalfSide &&
            domain.vMax == kPlaceholderHalfSide)
            return true;
    }
    const KvBaseTessData* tessellation = item->GetTessellation();
    // Four corners of three floats each are the least the test below reads.
    if (!tessellation || tessellation->GetCoordinates().GetCount() < 12)
        return false;
    const float* p = tessellation->GetCoordinates().GetData();
    for (int side = 0; side < 4; ++side) {
        const float* a = p + 3 * side;
        // The remainder joins the last corner back to the first, so all four sides are measured.
        const float* b = p + 3 * ((side + 1) % 4);
        const double dx = double(b[0]) - a[0], dy = double(b[1]) - a[1], dz = double(b[2]) - a[2];
        // Each side must be 24690 long to within 0.01. The tolerance is needed because the corners
        // are stored as floats.
        if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - 2 * kPlaceholderHalfSide) > 0.01)
            return false;
    }
    return true;
}

bool IsPlaceholderDirection(const KvRepresentationItem* item) {
    if (!item || !item->IsKindOf(KvDirection::kClassId))
        return false;
    const KvBaseTessData* tessellation = item->GetTessellation();
    // Without a tessellation the line's own interval decides, and it has to run from -12345 to
    // 12345 exactly.
    if (!tessellation) {
        // The exact form: a line over the placeholder interval.
        const KvgCurve* curve = static_cast<const KvDirection*>(item)->GetCurve();
        KvgInterval range;
        return curve && curve->IsKindOf(KvgLine::kClassId) && curve->GetRange(range) == 0 &&
               range.min == -kPlaceholderHalfSide && range.max == kPlaceholderHalfSide;
    }
    // Only a single segment, two points of three floats, can stand for a direction.
    if (tessellation->GetCoordinates().GetCount() != 6)
        return false;
    const float* p = tessellation->GetCoordinates().GetData();
    const double dx = double(p[3]) - p[0], dy = double(p[4]) - p[1], dz = double(p[5]) - p[2];
    // Unlike the sides of the plane, this is a lower limit: a segment of 24690 or longer counts.
    return std::sqrt(dx * dx + dy * dy + dz * dz) >= 2 * kPlaceholderHalfSide;
}

// Bit 0 of the style's first additional byte says that the style decides; otherwise the kind of
// item does. With bit 0 set, 0x7 gives open, 0x3 and 0x5 give not open, and 0x1 marks the mesh
// hidden.
void SetOpenSurfaceParam(HostMesh* mesh, std::uint8_t& state, const KvRepresentationItem* item,
                         const KvCascadedAttributes& attributes) {
    const std::uint8_t b = attributes.style.GetAdditionalBytes()[0];
    std::uint64_t open = 0;
    if (b & 0x1) {
        const bool one = (b & 0x2) != 0, two = (b & 0x4) != 0;
        if (!one && !two) {
            // The hidden case returns early, so the mesh's open-surface parameter is left
            // untouched.
            state |= kMeshStateHiddenByStyle;
            return;
        }
        open = one && two ? 1 : 0;
    } else if (item && item->IsKindOf(KvPlane::kClassId)) {
        // A plane counts as open, whatever its body says. The two kinds of B-rep below go by their
        // closure, and any other item counts as not open.
        open = 1;
    } else if (item && item->IsKindOf(KvBrepModel::kClassId)) {
        open = ClosureIsOpen(static_cast<const KvBrepModel*>(item)->GetClosureKind()) ? 1 : 0;
    } else if (item && item->IsKindOf(KvPolyBrepModel::kClassId)) {
        open = ClosureIsOpen(static_cast<const KvPolyBrepModel*>(item)->GetClosureKind()) ? 1 : 0;
    }
    mesh->SetParam(hostparam::kOpenSurface, open, 1);
}

namespace {

// The most the mesh of a stored tessellation takes: its coordinates, normals and texture coordinates as floats, and
// per triangle three index triples and a material.
std::uint64_t StoredMeshBytes(Kv3DTessData& t) {
    // The first count is widened so that the sum is formed in 64 bits.
    const std::uint64_t floats =
        std::uint64_t(t.GetCoordinates().GetCount()) + t.GetNormalArray().GetCount() + t.GetTextureArray().GetCount();
    // Where a pointer has 8 bytes, each triangle takes 36 + 8 = 44 bytes.
    return sizeof(float) * floats + (9 * sizeof(std::uint32_t) + sizeof(void*)) * t.GetNumberOfTriangles();
}

} // namespace

// Fills the vertex arrays first (positions, colours, normals, texture coordinates), then sizes the
// triangle arrays, then walks the faces and writes indices and materials triangle by triangle. An
// array the host refuses is left out and the rest is still built; null comes back only when there
// is no mesh at all.
HostMesh* BuildTriangleMesh(Kv3DTessData& t, const KvCascadedAttributes& attributes,
                            const KvReferenceOnTopoItem& reference) {
    HostMesh* mesh = MakeMesh();
    if (!mesh)
        return nullptr;
    const std::uint32_t n = t.GetCoordinates().GetCount() / 3;
    AllocateMeshPositions(mesh, n, 1);
    if (mesh->positions)
        std::copy(t.GetCoordinates().GetData(), t.GetCoordinates().GetData() + 3 * std::size_t(n), mesh->positions);

    Kv3DTessDataColorAndTextureMap map;
    std::uint32_t c = 0;
    // The count is assigned only after Build succeeds, so from here on c > 0 means that the mesh
    // has a colour table, and c stays 0 after a failure.
    if (map.Build(t) == 0 && (c = map.GetColors().GetCount()) > 0) {
        AllocateMeshColours(mesh, c, 1);
        if (mesh->colours) {
            if (map.HasAlpha())
                AllocateMeshColourAlpha(mesh);
            for (std::uint32_t i = 0; i < c; ++i) {
                std::uint8_t r = 0, g = 0, b = 0, a = 255;
                map.GetColorRGBA(i, r, g, b, a);
                // Bytes become fractions: 255 gives 1.0 and 51 gives 0.2.
                if (map.HasAlpha() && mesh->colourAlpha)
                    mesh->colourAlpha[i] = a / 255.0f;
                mesh->colours[3 * i] = r / 255.0f;
                mesh->colours[3 * i + 1] = g / 255.0f;
                mesh->colours[3 * i + 2] = b / 255.0f;
            }
        }
    }
    const bool mapTextured = map.HasTexturedEntities();

    // When the normals are to be recalculated, neither the stored normals nor their indices are
    // handed over; a mesh with only one of the two would be inconsistent.
    const bool recalculate = t.MustRecalculateNormals();
    if (!recalculate) {
        const std::uint32_t normals = t.GetNormalArray().GetCount() / 3;
        AllocateMeshNormals(mesh, normals, 1);
        if (mesh->normals)
            std::copy(t.GetNormalArray().GetData(), t.GetNormalArray().GetData() + 3 * std::size_t(normals),
                      mesh->normals);
    }

    KvgArrayOfFaceTessData& faces = t.GetFaces();
    const std::uint32_t faceCount = faces.GetCount();
    // Combines a face's own graphics with the attributes inherited from the item; the result lands
    // in local, which is fresh for each call.
    auto apply = [&](const KvGraphicsRecord& record, std::uint32_t face, KvCascadedAttributes& local) {
        local.ApplyToTopoItem(&record, reference, face, attributes, true, false);
    };
    bool scanTextured = false;
    // Whether the mesh needs texture indices has to be known before the triangle arrays are made,
    // so the faces are searched in advance. The search stops at the first textured face and is
    // skipped when the map has already found one.
    for (std::uint32_t f = 0; !mapTextured && !scanTextured && f < faceCount; ++f) {
        KvCascadedAttributes local;
        apply(FaceGraphics(faces[int(f)]), f, local);
        scanTextured = IsTextureStyle(local.style);
    }
    const std::uint32_t k = t.GetTextureArray().GetCount() / 2;
    // Stored texture coordinates alone are enough, even when no style has a texture.
    const bool textured = mapTextured || scanTextured || k > 0;
    if (textured && k > 0) {
        AllocateMeshTextureCoordinates(mesh, k, 1);
        if (mesh->textureCoordinates)
            std::copy(t.GetTextureArray().GetData(), t.GetTextureArray().GetData() + 2 * std::size_t(k),
                      mesh->textureCoordinates);
    }

    const std::uint64_t total = t.GetNumberOfTriangles();
    // The triangle count comes first because the calls below take no count and depend on the
    // mesh's own. The total is 64 bits wide and is capped at what the host's 32-bit count can
    // hold.
    AllocateMeshTriangles(mesh, static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu)), 3, 1);
    if (!recalculate)
        UseMeshNormalIndices(mesh, 1, 1);
    if (textured)
        UseMeshTextureIndices(mesh, 1, 1);
    AllocateMeshTriangleMaterials(mesh);
    mesh->SetFaceGroupCount(faceCount);
    if (c > 0)
        UseMeshColourIndices(mesh, 1, 1);

    std::uint32_t triangle = 0;
    std::uint16_t textureStyle = 0xFFFF;
    KvCategory1LineStyles& sessionStyles = GetStepSession().GetLineStyles();
    std::vector<std::uint32_t> textures;
    for (std::uint32_t f = 0; f < faceCount; ++f) {
        const KvFaceTessData& face = faces[int(f)];
        // The previous group ends where this face begins: when face 0 has 2 triangles, the call
        // made for face 1 is EndFaceGroup(0, 2). No such call is made for the last face.
        if (f > 0)
            mesh->EndFaceGroup(f - 1, triangle);
        bool useColours = true;
        const KvgArrayOfUShort& styles = face.GetLineAttributes();
        const std::uint32_t s = styles.GetCount();
        HostMaterial* material = nullptr;
        // With at most one style, the material is the same for the whole face and is looked up
        // once. Faces with several styles get theirs per triangle in the loop below.
        if (s <= 1) {
            KvCascadedAttributes local;
            apply(FaceGraphics(face), f, local);
            material = GetHostMaterialForStyle(local.style);
            if (textured) {
                // GetHostMaterialForStyle has just put the style into the table if it was missing,
                // so this only finds its index, which the iterator takes.
                textureStyle = sessionStyles.FindOrAdd(local.style, nullptr);
                // A texture hides the vertex colours unless its applying mode asks for them;
                // useColours then keeps the colour indices of this face from being written.
                if (c > 0 && IsTextureStyle(local.style))
                    useColours = TextureStyleKeepsColours(local.style);
            }
        }
        KvTessDataIteratorTriangleNormal walk(&face, t, textureStyle, !(mapTextured || scanTextured) ? 1 : 0);
        walk.BeginFace();
        const std::uint32_t layers = walk.GetTextureLayers().GetCount();
        // One slot per layer for each of the three corners, preset to the value that means no
        // texture coordinate.
        textures.assign(3 * std::size_t(layers), 0xFFFFFFFFu);
        const bool rgba = face.HasVertexColours() && (face.GetVertexColours()[0] & KvFaceTessData::kColoursRGBA);
        std::uint32_t values[6];
        const std::uint8_t* colours[3];
        // The host's arrays in locals: the stores into them are of the same type as the mesh's counts.
        const std::uint32_t triangleCount = mesh->triangleCount;
        std::uint32_t* const points = mesh->triangles;
        std::uint32_t* const normals = recalculate ? nullptr : mesh->triangleNormalIndices;
        std::uint32_t* const colourIndices = c > 0 && useColours ? mesh->triangleColourIndices : nullptr;
        std::uint32_t* const textureIndices = layers ? mesh->triangleTextureIndices : nullptr;
        HostMaterial** const materials = mesh->triangleMaterials;
        // The count is tested before the iterator moves, so nothing is written past the arrays
        // when the host gave fewer triangles than asked. The triangle number runs on across the
        // faces.
        while (triangle < triangleCount &&
               walk.NextTriangleTextured(values, layers ? textures.data() : nullptr, colours) == 0) {
            const std::size_t at = 3 * std::size_t(triangle);
            // The six values alternate between point and normal for each corner and count floats:
            // a point value of 9 is point 3.
            if (points)
                for (int v = 0; v < 3; ++v)
                    points[at + v] = values[2 * v] / 3;
            if (normals)
                for (int v = 0; v < 3; ++v)
                    normals[at + v] = values[2 * v + 1] / 3;
            if (colourIndices && colours[0])
                for (int v = 0; v < 3; ++v) {
                    const std::uint32_t found = map.FindColor(colours[v], rgba);
                    // A colour missing from the map falls back to entry 0, so that the index stays
                    // valid.
                    colourIndices[at + v] = found == 0xFFFFFFFFu ? 0 : found;
                }
            // The layers of a corner lie together, so stepping by the layer count picks the first
            // layer of each corner. Two floats make a coordinate, hence the division by 2.
            if (textureIndices && textures[0] != 0xFFFFFFFFu)
                for (int v = 0; v < 3; ++v)
                    textureIndices[at + v] = textures[std::size_t(v) * layers] / 2;
            if (s > 1) {
                const int entity = walk.GetCurrentEntity();
                KvGraphicsRecord record = FaceGraphics(face);
                // The entity of the current triangle chooses among the face's styles. One outside
                // the list counts as no style, and the inherited attributes apply.
                record.style = entity >= 0 && std::uint32_t(entity) < s ? styles[entity] : 0xFFFF;
                KvCascadedAttributes local;
                apply(record, f, local);
                material = GetHostMaterialForStyle(local.style);
            }
            if (materials)
                materials[triangle] = material;
            ++triangle;
        }
    }
    // The host is told of the triangles only now, after the index arrays and materials are filled.
    mesh->Op95(hostop::kTrianglesFilled);
    mesh->Op95(hostop::kRefresh);
    mesh->Update();
    // A value of -1 means that no smoothing angle was stored. Others are given in degrees and set
    // in radians: 30 becomes about 0.524.
    if (t.GetSmoothingAngle() != -1.0f)
        SetFloatParam(mesh, hostparam::kSmoothingAngle, t.GetSmoothingAngle() * kDegreesToRadians);
    return mesh;
}

// Gathers the wires of all faces into one list of points and index pairs and merges it once at the
// end. Faces that bring no wires get them from their boundary edges first, which changes the
// tessellation itself.
void CollectBoundaryWires(Kv3DTessData& t, HostMesh* mesh) {
    if (!mesh)
        return;
    KvgArrayOfFaceTessData& faces = t.GetFaces();
    const std::uint32_t faceCount = faces.GetCount();
    const std::uint32_t pointCount = t.GetCoordinates().GetCount() / 3;
    const float* coordinates = t.GetCoordinates().GetData();
    KvTessBoundaryEdgeSet edges;
    std::vector<float> points;
    std::vector<std::uint32_t> pairs;
    for (std::uint32_t f = 0; f < faceCount; ++f) {
        KvFaceTessData& face = faces[int(f)];
        // A tessellation with only one face gets no derived wires, only those stored with it.
        if (face.GetWireSizes().GetCount() == 0 && faceCount > 1) {
            face.CollectBoundaryEdges(t, f, edges);
            face.AppendBoundaryWires(t, f, edges);
        }
        if (face.GetWireSizes().GetCount() == 0)
            continue;
        // Fetched after the append above, so that the wires just added can be read too.
        const KvgArrayOfUInt& wireIndices = t.GetWireIndexArray();
        KvTessDataIteratorWire walk(&face, t);
        std::uint32_t wire[5];
        while (walk.NextWire(wire) == 0) {
            // Here wire[1] is the first position in the index array and wire[2] the number of
            // points. Empty wires and those with wire[4] set are passed over.
            if (wire[4] || wire[2] == 0)
                continue;
            // Added in 64 bits, so that a huge start cannot wrap around and pass. A wire that
            // leaves the index array ends the walk of this face.
            if (std::uint64_t(wire[1]) + wire[2] > wireIndices.GetCount())
                break;
            for (std::uint32_t i = 0; i < wire[2]; ++i) {
                const std::uint32_t point = wireIndices[int(wire[1] + i)] / 3;
                if (point >= pointCount)
                    break;
                // Each wire point is copied to a new place and not shared with other wires, so g
                // is simply the number of points so far.
                const std::uint32_t g = static_cast<std::uint32_t>(points.size() / 3);
                points.insert(points.end(), coordinates + 3 * std::size_t(point),
                              coordinates + 3 * std::size_t(point) + 3);
                const bool last = i + 1 == wire[2];
                pairs.push_back(g);
                // Every point opens a pair with the one after it, and the last is paired with
                // itself. Three points starting at 0 give (0,1), (1,2), (2,2).
                pairs.push_back(last ? g : g + 1);
            }
            // After a wire cut short by a bad point index, the last pair names a point that was
            // never added, so it is turned back onto itself: (0,1), (1,2) becomes (0,1), (1,1). A
            // complete wire already ends in such a pair and is not changed.
            if (!pairs.empty() && pairs.back() == pairs[pairs.size() - 2] + 1)
                pairs.back() = pairs[pairs.size() - 2];
        }
    }
    MergeEdgeMesh(mesh, points, pairs, true);
}

// Copies the wire's points, or lays out an arrow when a definition is given and there are two
// points. The result tells which layout was chosen, not whether the host gave the memory: it is
// true even when the positions were refused, so callers must test them.
bool FillWirePositions(HostMesh* mesh, const float* points, std::uint32_t count, const DirectionArrowDefinition* d) {
    if (!d || count < 2) {
        AllocateMeshPositions(mesh, count, 1);
        if (mesh->positions && points)
            std::copy(points, points + 3 * std::size_t(count), mesh->positions);
        return false;
    }
    // The bounded number of faces sizes the array and also drives the ring below; using the raw
    // number in either place would let them disagree.
    const std::uint32_t faces = BoundedConeFaces(d->faces);
    AllocateMeshPositions(mesh, faces + 4, 1);
    float* p = mesh->positions;
    if (!p)
        return true;
    const float* p0 = points;
    const float* p1 = points + 3;
    const float axis[3] = {d->end[0] - d->start[0], d->end[1] - d->start[1], d->end[2] - d->start[2]};
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // A size of -1 stands for a default taken from the length between the definition's ends. At a
    // length of 50 the base diameter is 1 and the cone is 5 long.
    const float diameter = d->baseDiameter == -1.0 ? 0.02f * len : static_cast<float>(d->baseDiameter);
    const float r = 0.5f * diameter;
    const float length = d->coneLength == -1.0 ? 0.1f * len : static_cast<float>(d->coneLength);
    float u[3], w[3];
    UnitVector(p0, p1, u);
    PerpendicularUnitVector(u, w);
    // The cross product of u and w, which completes the two directions that span the cone's base.
    const float v[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float centre[3] = {p1[0] - length * u[0], p1[1] - length * u[1], p1[2] - length * u[2]};
    // The fixed places are 0 for the start, 1 for the middle of the cone's axis, 2 for the tip and
    // 3 for the centre of the base. From (0,0,0) to (0,0,50) with a cone of 5, the base centre is
    // at z = 45 and the middle at 47.5.
    for (int i = 0; i < 3; ++i) {
        p[i] = p0[i];
        p[6 + i] = p1[i];
        p[9 + i] = centre[i];
        p[3 + i] = (centre[i] + p1[i]) / 2.0f;
    }
    const double step = 2.0 * 3.14159265358979323846 / faces;
    for (std::uint32_t k = 4; k < faces + 4; ++k) {
        // The ring starts one step round and closes at the full turn: with 8 faces the angles run
        // from 45 to 360 degrees.
        const double a = (k - 3) * step;
        const float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
        for (int i = 0; i < 3; ++i)
            p[3 * k + i] = centre[i] + r * (w[i] * cs + v[i] * sn);
    }
    return true;
}

namespace {

// An arrow is drawn only when every line of the wire stays inside the cone layout's positions.
bool ArrowFits(const Kv3DWireTessData& w, const DirectionArrowDefinition& d) {
    // The arrow layout keeps only the first two points of the wire and fills the rest with the
    // cone, so line indices must not reach beyond its positions. With 8 faces there are 12, and a
    // line to point 12 rules the arrow out.
    const std::uint32_t n = w.GetCoordinates().GetCount() / 3;
    const std::uint32_t positions = BoundedConeFaces(d.faces) + 4;
    if (n < 2)
        return false;
    const KvgArrayOfUInt& words = w.GetWireIndexArray();
    // Without index words the points are joined one after another, so it is enough to compare the
    // number of points.
    if (words.GetCount() == 0)
        return n <= positions;
    Kv3DWireTessDataCursor cursor(w);
    std::uint32_t ends[2];
    const std::uint8_t* colours[2];
    while (cursor.NextSegment(ends, colours) == 0)
        if (ends[0] / 3 >= positions || ends[1] / 3 >= positions)
            return false;
    return true;
}

} // namespace

// Without index words the wire is one run through all points, and a line pattern may replace it by
// dashes. With index words the lines come from a cursor and may have colours of their own.
HostMesh* BuildWireMesh(const Kv3DWireTessData& w, const KvCascadedAttributes& attributes,
                        const DirectionArrowDefinition* d) {
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    const bool validColour = StyleLineColour(attributes.style, rgb);
    HostMesh* mesh = MakeMesh();
    if (!mesh)
        return nullptr;
    const std::uint32_t n = w.GetCoordinates().GetCount() / 3;
    // A wire that does not suit the arrow is drawn as an ordinary wire and not dropped.
    if (d && !ArrowFits(w, *d))
        d = nullptr;
    const bool arrow = FillWirePositions(mesh, w.GetCoordinates().GetData(), n, d);
    // The caller gets the empty mesh here; null is kept for the case where no mesh could be made.
    if (!mesh->positions)
        return mesh;
    if (w.GetWireIndexArray().GetCount() == 0) {
        // Four points give three lines. The test keeps the unsigned subtraction from wrapping when
        // there are no points.
        const std::uint32_t lines = n >= 2 ? n - 1 : 0;
        AllocateMeshLines(mesh, lines, 2, 1);
        if (mesh->lines) {
            if (validColour)
                AllocateMeshLineColours(mesh);
            for (std::uint32_t j = 0; j < lines && j < mesh->lineCount; ++j) {
                mesh->lines[2 * j] = j;
                mesh->lines[2 * j + 1] = j + 1;
                if (validColour && mesh->lineColours)
                    std::copy(rgb, rgb + 3, mesh->lineColours + 3 * j);
            }
            const KvCategory1LineStyle& style = attributes.style;
            const std::uint32_t pattern = style.GetLinePatternIndex();
            const KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
            // Index 0 and indices outside the table leave the line solid.
            if (pattern != 0 && pattern < patterns.GetCount()) {
                HostMesh* dashed =
                    MakeDashedLineMesh(GetImportContext(), mesh, patterns.GetAt(int(pattern)).GetLengths(), 1.0f);
                if (dashed) {
                    // The dashed mesh has its own number of lines, so the colours are allocated
                    // and filled again for it.
                    if (validColour) {
                        AllocateMeshLineColours(dashed);
                        for (std::uint32_t j = 0; dashed->lineColours && j < dashed->lineCount; ++j)
                            std::copy(rgb, rgb + 3, dashed->lineColours + 3 * j);
                    }
                    // A width of 0.1 is treated as the default and not set.
                    if (style.GetWidth() != 0.1f)
                        SetFloatParam(dashed, hostparam::kLineWidth, style.GetWidth());
                    // The dashed mesh takes the place of the solid one, whose bytes go back to the
                    // budget. When no dashed mesh was made, the solid one stays.
                    ReleaseCountedMesh(mesh);
                    mesh = dashed;
                }
            }
        }
    } else {
        // The line colours are allocated for all lines at once, so a first pass looks for any
        // coloured segment. It has a cursor of its own, which leaves the one that fills the mesh
        // at the start.
        bool segmentColours = false;
        {
            Kv3DWireTessDataCursor probe(w);
            std::uint32_t ends[2];
            const std::uint8_t* colours[2];
            while (!segmentColours && probe.NextSegment(ends, colours) == 0)
                segmentColours = colours[0] != nullptr;
        }
        Kv3DWireTessDataCursor cursor(w);
        const std::uint32_t total = cursor.GetTotalSegments();
        AllocateMeshLines(mesh, total, 2, 1);
        if (validColour || segmentColours)
            AllocateMeshLineColours(mesh);
        if (mesh->lines) {
            std::uint32_t ends[2];
            const std::uint8_t* colours[2];
            for (std::uint32_t k = 0; k < mesh->lineCount && cursor.NextSegment(ends, colours) == 0; ++k) {
                mesh->lines[2 * k] = ends[0] / 3;
                mesh->lines[2 * k + 1] = ends[1] / 3;
                if (!mesh->lineColours)
                    continue;
                float* out = mesh->lineColours + 3 * k;
                // A segment takes the colour of its first end. One without colours gets the
                // style's colour, or black when the style has no valid one.
                if (colours[0]) {
                    for (int i = 0; i < 3; ++i)
                        out[i] = colours[0][i] / 255.0f;
                } else {
                    std::copy(rgb, rgb + 3, out);
                }
            }
        }
    }
    // Here d cannot be null, as FillWirePositions reports an arrow only when it was given a
    // definition.
    if (arrow && mesh->positions && mesh->lines)
        MakeArrowheadTriangles(mesh, nullptr, *d, validColour ? rgb : nullptr);
    return mesh;
}

namespace {

bool DirectionArrowsOnForMeshes() {
    // Read on the first call and kept for the rest of the process, so a later change of the flag
    // has no effect until a restart.
    static const bool on = ReadFeatureFlagFromBothKeys(kFeatureDirectionArrows, 0) != 0;
    return on;
}

} // namespace

// The three results are reset before anything can return, so callers never see old values. A null
// mesh means the item has nothing to draw, the host gave no mesh, or the budget has no room.
HostMesh* BuildHostMesh(KvRepresentationItem* item, KvVorqCascadedAttributes& attributes, std::uint32_t& flags,
                        std::uint8_t& state, float& tolerance) {
    flags = 0;
    state = 0;
    tolerance = 0.0f;
    if (!item)
        return nullptr;
    ImportSummary* summary = attributes.summary;
    KvJ5Mesh* record = GetCachedJ5Mesh(item);
    if (record) {
        if (record->state & KvJ5Mesh::kPlaceholder) {
            state |= kMeshStatePlaceholder;
            if (summary)
                summary->flags |= ImportSummary::kFlagPlaceholders;
        }
        flags = record->flags;
        double value = record->tolerance;
        // A tolerance stored per unit is scaled by the current unit: 0.01 at a unit of 25.4
        // becomes 0.254. A unit of 0 leaves it as stored.
        if ((record->state & KvJ5Mesh::kTolerancePerUnit) && attributes.unit != 0.0)
            value *= attributes.unit;
        tolerance = static_cast<float>(value);
        int keep = 1;
        // When the cached mesh cannot be reused, control falls through and the item is built
        // again.
        if (HostMesh* reused = ReuseCachedMesh(record, item, state, attributes, keep)) {
            if (keep == 1 && !item->GetTessellation() && !item->IsKindOf(KvPointSet::kClassId))
                record->SetHostMesh(reused);
            return reused;
        }
    }
    // An item built again keeps the counts and flags of its first build.
    const bool count = !record;

    const bool placeholder = IsPlaceholderPlane(item);
    // Placeholders are flagged in the summary but not classified or counted, so they do not
    // distort its figures.
    if (placeholder) {
        state |= kMeshStatePlaceholder;
        if (summary)
            summary->flags |= ImportSummary::kFlagPlaceholders;
    } else if (summary && count) {
        double value = 0.0;
        ClassifyItemForSummary(*summary, item, attributes.unit, flags, value);
        tolerance = static_cast<float>(value);
    }

    KvBaseTessData* t = item->GetTessellation();
    const KvCategory1LineStyle& style = attributes.style;
    HostMesh* mesh = nullptr;
    std::uint32_t patternIndex = 0;
    // A point set has no tessellation; its mesh is just positions, with the style's colour
    // repeated for every point when there is one.
    if (!t && item->IsKindOf(KvPointSet::kClassId)) {
        mesh = MakeMesh();
        if (!mesh)
            return nullptr;
        HostMaterial* material = GetHostMaterialForStyle(style);
        mesh->SetMaterial(material);
        SetMaterialWidth(material, style.GetWidth());
        const KvgArrayOfVector3d& points = static_cast<KvPointSet*>(item)->GetPoints();
        const std::uint32_t n = points.GetCount();
        AllocateMeshPositions(mesh, n, 1);
        if (mesh->positions && n > 0) {
            if (style.GetColorIndex() != -1) {
                AllocateMeshColours(mesh, n, 1);
                if (mesh->colours) {
                    const KvRgbColor c = style.GetRgbColor();
                    for (std::uint32_t i = 0; i < n; ++i) {
                        mesh->colours[3 * i] = c.r;
                        mesh->colours[3 * i + 1] = c.g;
                        mesh->colours[3 * i + 2] = c.b;
                    }
                }
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                mesh->positions[3 * i] = static_cast<float>(points[int(i)].x);
                mesh->positions[3 * i + 1] = static_cast<float>(points[int(i)].y);
                mesh->positions[3 * i + 2] = static_cast<float>(points[int(i)].z);
            }
        }
    } else if (!t) {
        return nullptr;
    } else if (t->IsKindOf(Kv3DTessData::kClassId)) {
        auto* tessellation = static_cast<Kv3DTessData*>(t);
        if (summary && !placeholder && count)
            CountStoredTessellation(*summary, t, flags);
        // A tessellation without points (all its data dropped as not finite) makes no mesh.
        if (tessellation->GetCoordinates().IsEmpty())
            return nullptr;
        // A mesh that would pass the import's memory is not started; the item goes without.
        if (!HostMeshFitsImportBudget(StoredMeshBytes(*tessellation))) {
            // Judged by an upper estimate before the host is asked for anything, so there is no
            // half-built mesh to release.
            ReportMeshSkippedForMemory(item);
            return nullptr;
        }
        // The reference ties the faces to their body and tessellation, through which the
        // attributes of single faces are looked up. Only a B-rep model supplies a body.
        KvHandleT<KvReferenceOnTopoItem> reference(new KvReferenceOnTopoItem());
        if (item->IsKindOf(KvBrepModel::kClassId))
            reference->SetBody(static_cast<KvBrepModel*>(item)->GetBody());
        reference->GetIdentityHandle2().Assign(t);
        mesh = BuildTriangleMesh(*tessellation, attributes, *reference);
        // A placeholder plane keeps its triangles but gets no edge lines.
        if (mesh && !placeholder)
            CollectBoundaryWires(*tessellation, mesh);
    } else if (t->IsKindOf(Kv3DWireTessData::kClassId)) {
        if (summary && !placeholder && count)
            CountStoredTessellation(*summary, t, flags);
        DirectionArrowDefinition definition;
        // The flag is tested first, so with arrows switched off the definition is not read at all.
        const bool direction =
            DirectionArrowsOnForMeshes() && ReadDirectionDefinition(item, definition) == 5 && definition.present;
        const auto* wires = static_cast<Kv3DWireTessData*>(t);
        mesh = BuildWireMesh(*wires, attributes, direction ? &definition : nullptr);
        if (!mesh)
            return nullptr;
        // Set only when triangles were really made; a wire that did not suit the arrow has none.
        if (direction && mesh->triangleCount > 0)
            state |= kMeshStateArrowhead;
        patternIndex = style.GetLinePatternIndexClamped();
        HostMaterial* material = GetHostMaterialForStyle(style);
        mesh->SetMaterial(material);
        SetMaterialWidth(material, style.GetWidth());
    } else {
        return nullptr;
    }
    if (!mesh)
        return nullptr;
    // Has to come before the caching, because it may add the hidden mark to the state that is
    // stored with the mesh.
    SetOpenSurfaceParam(mesh, state, item, attributes);
    // A mesh built again for one use leaves the record, and the pattern it was made with, as they are.
    const bool cached = CacheHostMesh(mesh, item, flags, state, tolerance) == 0;
    if (cached && patternIndex != 0) {
        const KvLinePatternTable& patterns = GetStepSession().GetLinePatterns();
        // The record keeps the clamped index, while the pattern itself is looked up with the raw
        // one and left out when that lies outside the table.
        const std::uint32_t index = style.GetLinePatternIndex();
        // Fetched anew, since on a first build there was no record until CacheHostMesh succeeded.
        if (KvJ5Mesh* record = GetCachedJ5Mesh(item)) {
            record->linePatternIndex = patternIndex;
            if (index < patterns.GetCount())
                record->linePattern = patterns.GetAt(int(index));
        }
    }
    return mesh;
}
