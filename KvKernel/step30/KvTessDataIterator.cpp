/*
 * Walks a face's triangulated entities and hands out one triangle at a time as three corners.
 * Reset puts the cursors at the start, BeginEntity finds the next entity with a triangle in it,
 * NextCornersWalk picks the corners, and EndEntity moves past the entity. The kinds are taken from
 * the lowest bit up, in step with the size list, so m_sizeCursor, m_cursor and the entity counters
 * must advance together. The arrays are held as plain pointers and must outlive the walk.
 */
#include "KvKernel/step30/KvTessDataIterator.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvFaceTessData.h"
#include "KvKernel/step30/KvStyleTextureLayer.h"

KvTessDataIterator::KvTessDataIterator(const KvFaceTessData* face, const Kv3DTessData& tessellation,
                                       std::uint16_t textureStyle, std::uint8_t multiTexture)
    : m_textureCoordinates(tessellation.GetTextureCoordinates()) {
    SetArrays(face, tessellation.GetCoordinates().GetData(), tessellation.GetNormalCoordinates(),
              tessellation.GetTriangulatedIndexArray().GetData());
    // The qualified call names this class's own Reset, as a derived part does not exist yet during
    // construction.
    KvTessDataIterator::Reset(textureStyle, multiTexture);
}

KvTessDataIterator::KvTessDataIterator(const KvFaceTessData* face, const float* coordinates, const float* normals,
                                       const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle,
                                       std::uint8_t multiTexture) {
    SetArrays(face, coordinates, normals, triangulatedIndices);
    KvTessDataIterator::Reset(textureStyle, multiTexture);
}

KvTessDataIterator::~KvTessDataIterator() = default;

void KvTessDataIterator::SetArrays(const KvFaceTessData* face, const float* coordinates, const float* normals,
                                   const std::uint32_t* triangulatedIndices) {
    m_face = face;
    m_coordinates = coordinates;
    m_normals = normals;
    m_indices = triangulatedIndices;
}

void KvTessDataIterator::Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
                               const float* textureCoordinates, const std::uint32_t* triangulatedIndices,
                               std::uint16_t textureStyle) {
    SetArrays(face, coordinates, normals, triangulatedIndices);
    m_textureCoordinates = textureCoordinates;
    Reset(textureStyle, 0);
}

// Leaves m_textureCoordinates as it was, unlike the overload that takes them.
void KvTessDataIterator::Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
                               const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle,
                               std::uint8_t multiTexture) {
    SetArrays(face, coordinates, normals, triangulatedIndices);
    Reset(textureStyle, multiTexture);
}

// A null face leaves m_remaining at 0 and no layers, so the walk ends at once. The layers come
// last because they depend on m_multiTexture and m_texturesPerVertex set above.
void KvTessDataIterator::Reset(std::uint16_t textureStyle, std::uint8_t multiTexture) {
    m_currentEntity = -1;
    m_multiTexture = multiTexture;
    m_start = m_face ? m_face->GetStartTriangulated() : 0;
    m_remaining = m_face ? m_face->GetUsedEntities() & kKvTessAllEntityKinds : 0;
    m_texturesPerVertex = m_face ? m_face->GetTextureIndexesPerVertex() : 0;
    m_kind = 0;
    m_sizeCursor = 0;
    m_kindEntities = 0;
    m_entityNumber = 0;
    m_triangleNumber = 0;
    m_entitySize = 0;
    m_inEntity = false;
    SetLayout(KvTessEntityLayout());
    m_textured = false;
    m_triangleKind = false;
    m_cursor = 0;
    m_vertexCursor = 0;
    m_entityCounter = 0;
    SetUpTextureLayers(textureStyle);
}

int KvTessDataIterator::Reserved() {
    return -1;
}

int KvTessDataIterator::NextTrianglePointers(const float* [6]) {
    return -1;
}

int KvTessDataIterator::GetCurrentEntity() const {
    return m_currentEntity;
}

void KvTessDataIterator::SetUpTextureLayers(std::uint16_t textureStyle) {
    m_layers.Reset();
    if (!m_face)
        return;
    // Multi-texture takes every set of the vertex and ignores the style; otherwise at most one
    // layer is chosen.
    if (m_multiTexture) {
        for (std::uint32_t layer = 0; layer < m_texturesPerVertex; ++layer)
            m_layers.Append(layer);
        return;
    }
    std::uint16_t style = textureStyle;
    if (style == kFaceStyle) {
        const KvgArrayOfUShort& attributes = m_face->GetLineAttributes();
        if (attributes.IsEmpty())
            return;
        style = attributes.GetData()[0];
    }
    const std::int32_t layer = GetStyleTextureCoordinateSet(style);
    // The style may ask for a set that the face lacks: with two sets per vertex, 0 and 1 are
    // accepted, while 2 or -1 leaves the layer list empty.
    if (layer >= 0 && std::uint32_t(layer) < m_texturesPerVertex)
        m_layers.Append(std::uint32_t(layer));
}

// Strides count index entries. With two textures and a normal per vertex, a vertex takes 4 entries
// (normal, two textures, point) and its point is at offset 3. With a shared normal the stride is 3
// and the normal stride 0, so each vertex reads the same normal, and the first point is still at
// offset 3.
void KvTessDataIterator::SetLayout(const KvTessEntityLayout& layout) {
    m_layout = layout;
    m_vertexStride = (layout.sharedNormal ? 1 : 2) + std::uint64_t(layout.textures);
    m_normalStride = layout.sharedNormal ? 0 : m_vertexStride;
    m_pointOffset = 1 + std::uint64_t(layout.textures);
}

// Loops until an entity with at least three vertices is found or no kind is left. m_kind 0 means
// that the next kind has to be opened.
bool KvTessDataIterator::BeginEntity() {
    const KvgArrayOfUInt& sizes = m_face->GetTriangulatedSizes();
    for (;;) {
        if (m_kind == 0) {
            const std::uint16_t kinds = m_remaining & kKvTessAllEntityKinds;
            if (kinds == 0) {
                m_remaining = 0;
                return false;
            }
            // Isolates the lowest set bit: kinds 6 gives 2, and 4 is left for the next round.
            m_kind = std::uint16_t(kinds & -kinds);
            m_kindEntities = m_face->GetTriangulatedSize(m_sizeCursor);
            m_entityNumber = 0;
            m_textured = KvTessIsTexturedKind(m_kind);
            m_triangleKind = KvTessIsTriangleKind(m_kind);
            if (m_triangleKind) {
                // Every triangle of the kind has the same layout.
                SetLayout(KvTessEntityLayout::For(m_kind, 0, m_texturesPerVertex));
                m_entitySize = 3;
                m_entityEntries = m_layout.Size(3);
            }
        }
        if (m_entityNumber < m_kindEntities) {
            if (!KvTessIsTriangleKind(m_kind)) {
                const std::uint64_t entry = m_sizeCursor + 1 + m_entityNumber;
                // Skips the rest in one step but still counts it, so that later entity numbers
                // stay right.
                if (entry >= sizes.GetCount()) {
                    // Every entity past the size list has no vertices.
                    m_entityCounter += m_kindEntities - m_entityNumber;
                    m_entityNumber = m_kindEntities;
                    continue;
                }
                const std::uint32_t raw = sizes.GetData()[entry];
                m_entitySize = raw & kKvTessSizeMask;
                // Too few vertices for a triangle. The entity is passed over but counted, and
                // NextCornersWalk can rely on m_entitySize - 2 being at least 1.
                if (m_entitySize < 3) {
                    ++m_entityCounter;
                    ++m_entityNumber;
                    continue;
                }
                SetLayout(KvTessEntityLayout::For(m_kind, raw, m_texturesPerVertex));
                m_entityEntries = m_layout.Size(m_entitySize);
            }
            m_triangleNumber = 0;
            m_inEntity = true;
            return true;
        }
        // A triangle kind takes one entry, its count; another kind takes its count plus one size
        // per entity. With sizes 4, 2, 5, 6 and a triangle kind first, the cursor goes from 0 to 1
        // and then to 4.
        m_sizeCursor += KvTessIsTriangleKind(m_kind) ? 1 : 1 + m_kindEntities;
        m_remaining = std::uint16_t(m_remaining & ~m_kind);
        m_kind = 0;
        m_triangleKind = false;
    }
}

// m_cursor moves by index entries and m_vertexCursor by vertices, so the two drift apart.
void KvTessDataIterator::EndEntity() {
    m_cursor += m_entityEntries;
    m_vertexCursor += m_entitySize;
    ++m_entityCounter;
    ++m_entityNumber;
    m_inEntity = false;
}

// False means that the walk is over or there is no face; the corners are then left untouched.
bool KvTessDataIterator::NextCornersWalk(Corner corners[3]) {
    if (!m_inEntity && (!m_face || !BeginEntity()))
        return false;
    const std::uint64_t j = m_triangleNumber;
    std::uint64_t a = 0, b = 1, c = 2;
    if (KvTessIsStripKind(m_kind)) {
        // Odd strip triangles are turned round to keep the winding of the even ones. Triangle 1 is
        // 1, 3, 2 when textured and 3, 2, 1 when not: the same cycle with another first corner.
        if (j % 2 == 0) {
            a = j, b = j + 1, c = j + 2;
        } else if (KvTessIsTexturedKind(m_kind)) {
            a = j, b = j + 2, c = j + 1;
        } else {
            a = j + 2, b = j + 1, c = j;
        }
    } else if (!KvTessIsTriangleKind(m_kind)) {
        // A fan keeps vertex 0 in every triangle: 0 1 2, then 0 2 3, then 0 3 4 for five vertices.
        b = j + 1, c = j + 2;
    }
    corners[0] = VertexAt(a);
    corners[1] = VertexAt(b);
    corners[2] = VertexAt(c);
    // Taken before EndEntity raises the counter, so that it names the entity this triangle belongs
    // to.
    m_currentEntity = std::int32_t(m_entityCounter);
    // An entity of n vertices gives n - 2 triangles; after the last one, the next call opens a new
    // entity.
    if (++m_triangleNumber == m_entitySize - 2)
        EndEntity();
    return true;
}
