/*
 * Turns the corner offsets yielded by NextCorners into index values, positions, float pointers or
 * colour bytes. Each successful call of a Next method uses up one triangle of the single walk in
 * the base class, so calls of different methods continue from one another. BeginFace must run
 * after the base class has set the face and the texture layers, because the colour stride and the
 * scratch size depend on them.
 */
#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"

#include "KvKernel/step30/KvFaceTessData.h"

#include <algorithm>

KvTessDataIteratorTriangleNormal::KvTessDataIteratorTriangleNormal(const KvFaceTessData* face,
                                                                   const Kv3DTessData& tessellation,
                                                                   std::uint16_t textureStyle,
                                                                   std::uint8_t multiTexture)
    : KvTessDataIterator(face, tessellation, textureStyle, multiTexture) {
    // A virtual call made in the base constructor would not reach this class, so the colours and
    // the scratch are set up here, after the base is complete.
    BeginFace();
}

KvTessDataIteratorTriangleNormal::KvTessDataIteratorTriangleNormal(const KvFaceTessData* face, const float* coordinates,
                                                                   const float* normals,
                                                                   const std::uint32_t* triangulatedIndices,
                                                                   std::uint16_t textureStyle,
                                                                   std::uint8_t multiTexture)
    : KvTessDataIterator(face, coordinates, normals, triangulatedIndices, textureStyle, multiTexture) {
    BeginFace();
}

KvTessDataIteratorTriangleNormal::~KvTessDataIteratorTriangleNormal() = default;

void KvTessDataIteratorTriangleNormal::Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
                                             const float* textureCoordinates, const std::uint32_t* triangulatedIndices,
                                             std::uint16_t textureStyle) {
    KvTessDataIterator::Start(face, coordinates, normals, textureCoordinates, triangulatedIndices, textureStyle);
    // Has to follow the base Start, which puts in place the face and the layer list read here.
    BeginFace();
}

void KvTessDataIteratorTriangleNormal::Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
                                             const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle,
                                             std::uint8_t multiTexture) {
    KvTessDataIterator::Start(face, coordinates, normals, triangulatedIndices, textureStyle, multiTexture);
    BeginFace();
}

void KvTessDataIteratorTriangleNormal::Restart() {
    Reset(kFaceStyle, 0);
    // Reset has no override in this class, so the scratch is fitted to the new layer count
    // separately.
    BeginFace();
}

void KvTessDataIteratorTriangleNormal::BeginFace() {
    if (m_face && m_face->HasVertexColours()) {
        const std::uint8_t* colours = m_face->GetVertexColours().GetData();
        // The first byte holds flags and the colours follow it. The masked flag is added as a
        // number, so its value is itself the count of extra bytes per colour.
        m_colourCursor = colours + 1;
        m_colourStride = 3 + (colours[0] & KvFaceTessData::kColoursRGBA);
    }
    // One entry for each corner and layer: two layers take 6 entries, no layers take none.
    m_textureScratch.Resize(3 * m_layers.GetCount());
}

int KvTessDataIteratorTriangleNormal::NextTrianglePositions(std::uint32_t positions[6]) {
    Corner corners[3];
    if (!NextCorners(corners))
        return -1;
    for (int c = 0; c < 3; ++c) {
        // Positions are 64-bit in the walk and narrowed here, so they are exact only while they
        // stay below 2^32.
        positions[2 * c] = std::uint32_t(Position(corners[c].point));
        positions[2 * c + 1] = std::uint32_t(Position(corners[c].normal));
    }
    return 0;
}

int KvTessDataIteratorTriangleNormal::NextTriangleIndices(std::uint32_t values[6]) {
    Corner corners[3];
    if (!NextCorners(corners))
        return -1;
    for (int c = 0; c < 3; ++c) {
        values[2 * c] = ValueAt(corners[c].point);
        values[2 * c + 1] = ValueAt(corners[c].normal);
    }
    return 0;
}

int KvTessDataIteratorTriangleNormal::NextTrianglePointers(const float* pointers[6]) {
    std::uint32_t values[6];
    if (NextTriangleIndices(values) != 0)
        return -1;
    for (int c = 0; c < 3; ++c) {
        // The index is added unscaled, so it counts floats and not points: index 6 leads to the
        // float at coordinates[6], the start of the third triple.
        pointers[2 * c] = m_coordinates + values[2 * c];
        pointers[2 * c + 1] = m_normals + values[2 * c + 1];
    }
    return 0;
}

int KvTessDataIteratorTriangleNormal::NextTriangle(std::uint32_t values[6], const std::uint8_t* colours[3]) {
    // The texture indices land in the scratch and are dropped; it must therefore hold 3 x layers
    // entries, as BeginFace makes it.
    return NextTriangleTextured(values, m_textureScratch.GetData(), colours);
}

int KvTessDataIteratorTriangleNormal::NextTriangleTextured(std::uint32_t values[6], std::uint32_t* textures,
                                                           const std::uint8_t* colours[3]) {
    Corner corners[3];
    if (!NextCorners(corners))
        return -1;
    // Members in locals: the stores below are of the same type as some of them.
    const std::uint32_t* indices = m_indices + m_start;
    // Asked again for the face, since m_colourCursor keeps an earlier face's address when the
    // present face has no colours.
    const std::uint8_t* colourCursor = m_face->HasVertexColours() ? m_colourCursor : nullptr;
    const std::uint64_t colourStride = m_colourStride;
    const std::uint32_t layers = m_layers.GetCount();
    const std::uint32_t* layerList = m_layers.GetData();
    // The three corners are of one entity, hence of one kind.
    const bool textured = layers && corners[0].textured;
    auto take = [&](const Corner& corner, int c) {
        values[2 * c] = indices[corner.point];
        values[2 * c + 1] = indices[corner.normal];
        // The vertex number runs through the whole face and not just the entity: with a stride of
        // 4, vertex 5 has its colour 20 bytes after the first.
        colours[c] = colourCursor ? colourCursor + corner.vertex * colourStride : nullptr;
        if (textured)
            for (std::uint32_t l = 0; l < layers; ++l)
                textures[c * layers + l] = indices[corner.texture + layerList[l]];
    };
    take(corners[0], 0);
    take(corners[1], 1);
    take(corners[2], 2);
    // Overwrites all corners so that no indices of an earlier textured triangle remain in the
    // caller's array.
    if (layers && !textured)
        std::fill(textures, textures + 3 * layers, 0xFFFFFFFFu);
    return 0;
}
