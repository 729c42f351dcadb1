// The PRC 3D tessellation (type 172, also the target of the compressed type 173): points, normals, texture
// coordinates, wire and triangulated indices and the face records.
#pragma once

#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvBoundingSphere.h"
#include "KvKernel/step30/KvgArrayOfFaceTessData.h"

#include <cstdint>

// Normals are addressed like points, (u, v) pairs by an even offset. When the file leaves the normals to be
// recalculated, it omits every normal index; the triangulated indices in memory hold a 0 at each of those positions
// and the normal coordinates end with one normal (0, 0, 0), so that the layout of the face records always holds.
class Kv3DTessData : public KvBaseTessData {
public:
    static constexpr std::uint32_t kClassId = 1000228;
    static constexpr std::uint32_t kPRCType = 172;

    Kv3DTessData() = default;
    Kv3DTessData(const Kv3DTessData&) = default;
    Kv3DTessData& operator=(const Kv3DTessData&) = default;
    ~Kv3DTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
    // Reads the entity, checks it and re-inserts the omitted normal indices; 1, or 0 on a read failure.
    [[nodiscard]] bool Read(KvDeserialization& context) override;
    // Decodes the compressed form (type 173); 0 on success.
    [[nodiscard]] bool ReadCompressed(KvDeserialization& context);
    // Sums over the face records.
    std::uint64_t GetNumberOfTriangles() const override;
    std::uint64_t GetNumberOfTriangleEntities() const override;
    std::uint32_t GetFaceTessDataCount() const override;
    // Record i; an index outside the records throws KvStrongAssertFailed.
    KvFaceTessData* GetFaceTessData(int index) override;
    KvFaceTessData* GetFaceTessDataArray(std::uint32_t& count) override;
    const KvFaceTessData* GetFaceTessDataArray(std::uint32_t& count) const override;
    const float* GetNormalCoordinates() const override;
    std::uint32_t GetNumberOfNormalCoordinates() const override;
    KvgArrayOfUInt* GetTriangulatedIndices() override;
    KvgArrayOfUInt* GetWireIndices() override;
    const float* GetTextureCoordinates() const override;
    std::uint32_t GetNumberOfTextureCoordinates() const override;
    // Also empties the normals, the wire and triangulated indices and the face records; the texture coordinates,
    // the smoothing angle, both normal bytes and the flags stay.
    void Clear() override;

    // Checks the wire indices and every face record against the arrays, once after reading; stored is the
    // triangulated index list as the file gives it (without the omitted normals), repairs are written into it. A
    // record that does not pass is emptied, a bad wire index list emptied. Always true.
    bool CheckFaceTessData(KvgArrayOfUInt& stored, bool recalculateNormals);
    // Once after the check, on the final triangulated indices: the triangles and face wire segments that use a
    // point or normal holding a NaN or an infinity are left out (a face that loses one keeps its other triangles as
    // plain triangles), with one warning for the tessellation.
    void DropNonFiniteData();

    KvgArrayOfFloat& GetNormalArray() { return m_normals; }
    const KvgArrayOfFloat& GetNormalArray() const { return m_normals; }
    KvgArrayOfFloat& GetTextureArray() { return m_textures; }
    const KvgArrayOfFloat& GetTextureArray() const { return m_textures; }
    KvgArrayOfUInt& GetWireIndexArray() { return m_wireIndices; }
    const KvgArrayOfUInt& GetWireIndexArray() const { return m_wireIndices; }
    KvgArrayOfUInt& GetTriangulatedIndexArray() { return m_triangulatedIndices; }
    const KvgArrayOfUInt& GetTriangulatedIndexArray() const { return m_triangulatedIndices; }
    KvBoundingSphere& GetBoundingSphere() { return m_boundingSphere; }
    KvgArrayOfFaceTessData& GetFaces() { return m_faces; }
    const KvgArrayOfFaceTessData& GetFaces() const { return m_faces; }
    bool MustRecalculateNormals() const { return m_mustRecalculateNormals != 0; }
    void SetMustRecalculateNormals(bool on) { m_mustRecalculateNormals = on ? 1 : 0; }
    std::uint8_t GetNormalsRecalculationFlags() const { return m_recalculationFlags; }
    void SetNormalsRecalculationFlags(std::uint8_t flags) { m_recalculationFlags = flags; }
    // Degrees; -1 when the file gives none.
    float GetSmoothingAngle() const { return m_smoothingAngle; }
    void SetSmoothingAngle(float degrees) { m_smoothingAngle = degrees; }

private:
    // The triangulated indices from the stored list when the normals are recalculated: a 0 at every normal
    // position the faces walk, the stored values at every other position, and one more normal (0, 0, 0). When the
    // stored list runs out first the faces cannot be placed: every record is emptied and a warning sent. The
    // stored list's storage becomes the expanded list.
    void ExpandTriangulatedIndices(KvgArrayOfUInt& stored);

    KvgArrayOfFloat m_normals;
    KvgArrayOfFloat m_textures;
    KvgArrayOfUInt m_wireIndices;
    KvgArrayOfUInt m_triangulatedIndices;
    KvBoundingSphere m_boundingSphere;
    KvgArrayOfFaceTessData m_faces;
    std::uint8_t m_mustRecalculateNormals = 0;
    std::uint8_t m_recalculationFlags = 0;
    float m_smoothingAngle = -1.0f;
};
