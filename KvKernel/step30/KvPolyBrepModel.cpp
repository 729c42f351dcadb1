/*
 * An item whose only shape is a stored 3D tessellation held by a counted handle. Nothing is
 * computed; clones share the tessellation until one of them is given another.
 */
#include "KvKernel/step30/KvPolyBrepModel.h"

#include "KvKernel/step30/Kv3DTessData.h"

KvPolyBrepModel::~KvPolyBrepModel() = default;

std::uint32_t KvPolyBrepModel::GetClassId() const {
    return kClassId;
}

bool KvPolyBrepModel::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvPolyBrepModel::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvPolyBrepModel::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return 0;
}

// Stays true even when a tessellation is stored.
bool KvPolyBrepModel::IsEmpty() const {
    return true;
}

KvRepresentationItem* KvPolyBrepModel::Clone() const {
    return new KvPolyBrepModel(*this);
}

KvRepresentationItem* KvPolyBrepModel::CloneSecond() const {
    return Clone();
}

std::int32_t KvPolyBrepModel::SetTessellation(KvBaseTessData* tessellation) {
    // The class id passed here is the one kind of tessellation accepted.
    return AssignTessellation(m_tessellation, tessellation, Kv3DTessData::kClassId);
}

std::int32_t KvPolyBrepModel::ClearTessellation() {
    // Drops this item's reference only; clones keep theirs.
    m_tessellation.Release();
    return 0;
}

KvBaseTessData* KvPolyBrepModel::GetTessellation() const {
    return m_tessellation.Get();
}
