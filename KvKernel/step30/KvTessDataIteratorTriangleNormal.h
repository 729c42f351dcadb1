// The triangle walk over one face record: point, normal, texture indices and colour of every corner, and the
// positions of the index entries.
#pragma once

#include "KvKernel/step30/KvTessDataIterator.h"

// Triangle j of an entity with vertices V0 ... V(n-1): (V0, V1, V2) for the triangle kinds; (V0, V(j+1), V(j+2)) for
// fans; for strips (V(j), V(j+1), V(j+2)) when j is even and, when j is odd, (V(j+2), V(j+1), V(j)) for the plain
// strips but (V(j), V(j+2), V(j+1)) for the textured ones. Every corner hands back the indices and the colour of one
// and the same vertex; a single-normal entity gives its one normal to every corner.
class KvTessDataIteratorTriangleNormal : public KvTessDataIterator {
public:
    KvTessDataIteratorTriangleNormal(const KvFaceTessData* face, const Kv3DTessData& tessellation,
                                     std::uint16_t textureStyle, std::uint8_t multiTexture);
    KvTessDataIteratorTriangleNormal(const KvFaceTessData* face, const float* coordinates, const float* normals,
                                     const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle,
                                     std::uint8_t multiTexture);
    ~KvTessDataIteratorTriangleNormal() override;

    void Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
               const float* textureCoordinates, const std::uint32_t* triangulatedIndices,
               std::uint16_t textureStyle) override;
    void Start(const KvFaceTessData* face, const float* coordinates, const float* normals,
               const std::uint32_t* triangulatedIndices, std::uint16_t textureStyle,
               std::uint8_t multiTexture) override;
    // Point 0, normal 0, point 1, normal 1, point 2, normal 2 of the next triangle, into the coordinate and normal
    // arrays; 0, or -1 when the face has no triangle left.
    int NextTrianglePointers(const float* pointers[6]) override;
    // Reset (kFaceStyle, 0), then BeginFace.
    virtual void Restart();
    // The values P0, N0, P1, N1, P2, N2 of the next triangle.
    virtual int NextTriangleIndices(std::uint32_t values[6]);
    // The positions in the triangulated indices where those six values stand; reads no index, so it also walks
    // a layout whose index list does not exist yet.
    virtual int NextTrianglePositions(std::uint32_t positions[6]);

    // Takes up the face's colours (first colour and stride; left as they were when the face has none) and makes
    // the texture scratch of 3 x layers entries.
    void BeginFace();

    // P0, N0, P1, N1, P2, N2 and each corner's colour bytes (null pointers when the face has no colours); 0, or -1
    // when the face has no triangle left.
    int NextTriangle(std::uint32_t values[6], const std::uint8_t* colours[3]);
    // The same, and for each corner c and layer l the texture index at textures[c x layers + l]; corners of kinds
    // without texture indices get 0xFFFFFFFF. Nothing is written to textures when there is no layer.
    int NextTriangleTextured(std::uint32_t values[6], std::uint32_t* textures, const std::uint8_t* colours[3]);

private:
    const std::uint8_t* m_colourCursor = nullptr; // the face's first colour
    std::uint32_t m_colourStride = 3;
    KvgArrayOfUInt m_textureScratch;
};
