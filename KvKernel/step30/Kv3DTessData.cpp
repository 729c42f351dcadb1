/*
 * Answers queries on a 3D tessellation from its arrays and face records, empties it, and validates
 * it after reading. The array getters lend pointers into the object's own storage and copy
 * nothing, so they hold only while the arrays stay unchanged. Totals are summed over the faces on
 * each call.
 */
#include "KvKernel/step30/Kv3DTessData.h"

Kv3DTessData::~Kv3DTessData() = default;

std::uint32_t Kv3DTessData::GetClassId() const {
    return kClassId;
}

bool Kv3DTessData::IsKindOf(std::uint32_t classId) const {
    // Accepts its own id, then asks the base class, so the ids of the ancestors match as well.
    return classId == kClassId || KvBaseTessData::IsKindOf(classId);
}

std::uint32_t Kv3DTessData::GetPRCType() const {
    return kPRCType;
}

std::uint64_t Kv3DTessData::GetNumberOfTriangles() const {
    // The sum is 64 bits wide so that many large faces do not wrap it.
    std::uint64_t total = 0;
    for (const KvFaceTessData& face : m_faces)
        total += face.GetTriangleCount();
    return total;
}

std::uint64_t Kv3DTessData::GetNumberOfTriangleEntities() const {
    std::uint64_t total = 0;
    for (const KvFaceTessData& face : m_faces)
        total += face.GetEntityCount();
    return total;
}

std::uint32_t Kv3DTessData::GetFaceTessDataCount() const {
    return m_faces.GetCount();
}

KvFaceTessData* Kv3DTessData::GetFaceTessData(int index) {
    return &m_faces[index];
}

KvFaceTessData* Kv3DTessData::GetFaceTessDataArray(std::uint32_t& count) {
    count = m_faces.GetCount();
    return m_faces.GetData();
}

const KvFaceTessData* Kv3DTessData::GetFaceTessDataArray(std::uint32_t& count) const {
    count = m_faces.GetCount();
    return m_faces.GetData();
}

const float* Kv3DTessData::GetNormalCoordinates() const {
    return m_normals.GetData();
}

std::uint32_t Kv3DTessData::GetNumberOfNormalCoordinates() const {
    return m_normals.GetCount();
}

KvgArrayOfUInt* Kv3DTessData::GetTriangulatedIndices() {
    return &m_triangulatedIndices;
}

KvgArrayOfUInt* Kv3DTessData::GetWireIndices() {
    return &m_wireIndices;
}

const float* Kv3DTessData::GetTextureCoordinates() const {
    return m_textures.GetData();
}

std::uint32_t Kv3DTessData::GetNumberOfTextureCoordinates() const {
    return m_textures.GetCount();
}

void Kv3DTessData::Clear() {
    KvBaseTessData::Clear();
    m_normals.Clear();
    m_wireIndices.Clear();
    m_triangulatedIndices.Clear();
    m_faces.Free();
}

bool Kv3DTessData::CheckFaceTessData(KvgArrayOfUInt& stored, bool recalculateNormals) {
    // This is the number of floats, three to a point, not the number of points.
    const std::uint32_t points = GetCoordinates().GetCount();
    for (std::uint32_t index : m_wireIndices) {
        // A wire index is the offset of a point's first coordinate: with 9 floats only 0, 3 and 6
        // pass, while 4 or 9 condemns the whole list.
        if (index >= points || index % 3 != 0) {
            m_wireIndices.Clear();
            // The loop must end here, since clearing the array invalidates the iteration over it.
            break;
        }
    }
    // Declared outside the loop, so one running value is handed from face to face; the faces must
    // be checked in their stored order.
    std::uint64_t skipped = 0;
    for (KvFaceTessData& face : m_faces) {
        if (!face.CheckIndices(*this, stored, recalculateNormals, skipped))
            face.Empty();
    }
    return true;
}
