/*
 * Gives the neutral answers for a tessellation without faces, normals, textures or index arrays:
 * zero counts and null pointers, which a subclass overrides where it has such data.
 */
#include "KvKernel/step30/KvBaseTessData.h"

KvBaseTessData::~KvBaseTessData() = default;

std::uint32_t KvBaseTessData::GetClassId() const {
    return kClassId;
}

bool KvBaseTessData::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMemoryManageableObject::IsKindOf(classId);
}

std::uint32_t KvBaseTessData::GetPRCType() const {
    return 0;
}

int KvBaseTessData::Reserved() const {
    return -1;
}

std::uint64_t KvBaseTessData::GetNumberOfTriangles() const {
    return 0;
}

std::uint64_t KvBaseTessData::GetNumberOfTriangleEntities() const {
    return 0;
}

std::uint32_t KvBaseTessData::GetNumberOfFaceTessData() const {
    std::uint32_t count = 0;
    // This call is virtual, so a subclass that overrides the const array method gets a matching
    // count here without overriding this one as well.
    GetFaceTessDataArray(count);
    return count;
}

std::uint32_t KvBaseTessData::GetFaceTessDataCount() const {
    return 0;
}

KvFaceTessData* KvBaseTessData::GetFaceTessData(int) {
    return nullptr;
}

KvFaceTessData* KvBaseTessData::GetFaceTessDataArray(std::uint32_t& count) {
    // Written even though there is no array, so a caller's loop over the count ends at once
    // whatever the variable held before.
    count = 0;
    return nullptr;
}

const KvFaceTessData* KvBaseTessData::GetFaceTessDataArray(std::uint32_t& count) const {
    count = 0;
    return nullptr;
}

const float* KvBaseTessData::GetNormalCoordinates() const {
    return nullptr;
}

std::uint32_t KvBaseTessData::GetNumberOfNormalCoordinates() const {
    return 0;
}

KvgArrayOfUInt* KvBaseTessData::GetTriangulatedIndices() {
    return nullptr;
}

KvgArrayOfUInt* KvBaseTessData::GetWireIndices() {
    return nullptr;
}

KvgArrayOfUInt* KvBaseTessData::GetWireTessIndices() {
    return nullptr;
}

const float* KvBaseTessData::GetTextureCoordinates() const {
    return nullptr;
}

std::uint32_t KvBaseTessData::GetNumberOfTextureCoordinates() const {
    return 0;
}

void KvBaseTessData::Clear() {
    // The flags byte stays as it is, so a bit such as kHasFaces survives the clearing.
    m_coordinates.Clear();
}
