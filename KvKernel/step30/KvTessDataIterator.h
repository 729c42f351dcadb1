// The walk over one face record of a checked 3D tessellation: the state machine shared by the triangle and
// outline walks.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvFaceTessData.h"
#include "KvKernel/step30/KvTessEntityKinds.h"

#include <cstdint>

class Kv3DTessData;

// The kinds are visited in the order of kKvTessEntityKindOrder with one running size index. A triangle kind yields
// its triangles, each one entity; a fan or strip kind yields n - 2 triangles for each entity of n vertices and
// passes over entities of fewer than three (the check sets their counts to 0). Entities are numbered in walk
// order over all kinds, passed-over ones included. The walk relies on the check made after reading: it never tests
// an index against the arrays.
class KvTessDataIterator {
public:
    // Texture style meaning "the face's first line attribute".
    static constexpr std::uint16_t kFaceStyle = 0xFFFF;

    // Arrays of the tessellation: coordinates, normals, texture coordinates and triangulated indices.
    KvTessDataIterator(const KvFaceTessData* face, const Kv3DTessData& tessellation, std::uint16_t textureStyle,
                       std::uint8_t multiTexture);
    // Arrays given by the caller, no texture coordinates.
    KvTessDataIterator(const KvFaceTessData* face, const float* coordinates, const float* normals,
                       const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle, std::uint8_t multiTexture);
    KvTessDataIterator(const KvTessDataIterator&) = delete;
    KvTessDataIterator& operator=(const KvTessDataIterator&) = delete;
    virtual ~KvTessDataIterator();

    // Sets the face and the arrays, then Reset (style, 0).
    virtual void Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
                       const float* textureCoordinates, const std::uint32_t* triangulatedIndices,
                       std::uint16_t textureStyle);
    // Sets the face and the arrays (texture coordinates unchanged), then Reset (style, multi-texture).
    virtual void Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
                       const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle, std::uint8_t multiTexture);
    // Back to the face's first triangle, with new texture layers.
    virtual void Reset(std::uint16_t textureStyle, std::uint8_t multiTexture);
    // Every walker answers -1; nothing in the import calls it.
    virtual int Reserved();
    // Six float pointers of the next triangle; the base class has no triangles (-1).
    virtual int NextTrianglePointers(const float* pointers[6]);
    // The entity the last triangle or outline came from; -1 before the first.
    virtual int GetCurrentEntity() const;

    // The layer list: for each output texture layer, the number (0 to t-1) of the vertex texture index handed back.
    // With multi-texture every number in order; otherwise the UV index of the texture application that the style
    // (or, for kFaceStyle, the face's first line attribute) names, when below t; else none.
    void SetUpTextureLayers(std::uint16_t textureStyle);
    const KvgArrayOfUInt& GetTextureLayers() const { return m_layers; }
    const KvFaceTessData* GetFace() const { return m_face; }

protected:
    // One corner of a triangle: offsets, from the face's start triangulated, of its vertex's normal index, first
    // texture index (textured kinds) and point index, and the vertex's number within the face (its colour).
    struct Corner {
        std::uint64_t normal;
        std::uint64_t texture;
        std::uint64_t point;
        std::uint64_t vertex;
        bool textured;
    };

    // The corners of the next triangle; false when the face has none left (now and on every later call). A
    // triangle of a triangle kind after the first of its kind is one entity whose layout is known: it is taken here
    // without the entity walk, which does the rest.
    bool NextCorners(Corner corners[3]) {
        if (m_inEntity || !m_triangleKind || m_entityNumber >= m_kindEntities)
            return NextCornersWalk(corners);
        corners[0] = VertexAt(0);
        corners[1] = VertexAt(1);
        corners[2] = VertexAt(2);
        m_currentEntity = std::int32_t(m_entityCounter);
        m_cursor += m_entityEntries;
        m_vertexCursor += 3;
        ++m_entityCounter;
        ++m_entityNumber;
        return true;
    }
    // The next entity of three vertices or more; false when none is left. Its vertices are read with VertexAt, and
    // EndEntity moves past it.
    bool BeginEntity();
    Corner VertexAt(std::uint64_t v) const {
        // Vertex v's entries begin v x stride after the entity's first entry, or one entry further when the
        // entity starts with its shared normal (the stride then has no normal); its textures start 1 entry in,
        // its point 1 + t entries in.
        const std::uint64_t start = m_cursor + v * m_vertexStride;
        Corner corner;
        corner.normal = m_cursor + v * m_normalStride;
        corner.texture = start + 1;
        corner.point = start + m_pointOffset;
        corner.vertex = m_vertexCursor + v;
        corner.textured = m_textured;
        return corner;
    }
    void EndEntity();
    std::uint16_t GetKind() const { return m_kind; }
    std::uint64_t GetEntitySize() const { return m_entitySize; }
    // Entities walked or passed over so far; the number of the current one.
    std::uint64_t GetEntityCounter() const { return m_entityCounter; }

    // The position in the triangulated indices of an offset of the face.
    std::uint64_t Position(std::uint64_t offset) const { return m_start + offset; }
    std::uint32_t ValueAt(std::uint64_t offset) const { return m_indices[m_start + offset]; }

    const KvFaceTessData* m_face = nullptr;
    const float* m_coordinates = nullptr;
    const float* m_normals = nullptr;
    const float* m_textureCoordinates = nullptr;
    const std::uint32_t* m_indices = nullptr;
    std::uint64_t m_start = 0; // the face's start triangulated, held here as the walk reads it for every entry
    std::uint32_t m_texturesPerVertex = 0;
    KvgArrayOfUInt m_layers;
    std::uint8_t m_multiTexture = 0;
    std::int32_t m_currentEntity = -1;

private:
    void SetArrays(const KvFaceTessData* face, const float* coordinates, const float* normals,
                   const std::uint32_t* triangulatedIndices);
    // Takes up a new layout: the strides VertexAt and EndEntity walk with.
    void SetLayout(const KvTessEntityLayout& layout);
    // NextCorners through the entity walk.
    bool NextCornersWalk(Corner corners[3]);

    std::uint16_t m_remaining = 0;    // kinds still to come
    std::uint16_t m_kind = 0;         // the kind being walked, 0 between kinds
    std::uint64_t m_sizeCursor = 0;   // the kind's count entry in the triangulated sizes
    std::uint64_t m_kindEntities = 0; // the kind's number of triangles, fans or strips
    std::uint64_t m_entityNumber = 0; // within the kind
    std::uint64_t m_triangleNumber = 0;
    std::uint64_t m_entitySize = 0; // vertices of the current entity
    bool m_inEntity = false;
    KvTessEntityLayout m_layout;
    std::uint64_t m_vertexStride = 2;  // entries per vertex
    std::uint64_t m_normalStride = 2;  // 0 with a shared normal
    std::uint64_t m_pointOffset = 1;   // from a vertex's first entry after a shared normal (1 + t)
    std::uint64_t m_entityEntries = 0; // entries of the current entity
    bool m_textured = false;           // the kind being walked has texture entries
    bool m_triangleKind = false;       // the kind being walked is a triangle kind
    std::uint64_t m_cursor = 0;        // offset of the current entity's first entry
    std::uint64_t m_vertexCursor = 0;  // number of the current entity's first vertex
    std::uint64_t m_entityCounter = 0;
};
