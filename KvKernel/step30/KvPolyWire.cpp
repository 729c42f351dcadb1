/*
 * An item whose only shape is a stored wire tessellation, shared by its clones through a counted
 * handle and never computed here. Setting, clearing and reading all go through that one handle.
 */
#include "KvKernel/step30/KvPolyWire.h"

#include "KvKernel/step30/Kv3DWireTessData.h"

KvPolyWire::~KvPolyWire() = default;

std::uint32_t KvPolyWire::GetClassId() const {
    return kClassId;
}

bool KvPolyWire::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvPolyWire::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvPolyWire::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return 0;
}

bool KvPolyWire::IsEmpty() const {
    return true;
}

KvRepresentationItem* KvPolyWire::Clone() const {
    return new KvPolyWire(*this);
}

KvRepresentationItem* KvPolyWire::CloneSecond() const {
    return Clone();
}

std::int32_t KvPolyWire::SetTessellation(KvBaseTessData* tessellation) {
    // Only wire tessellation data passes the class test made with this id.
    return AssignTessellation(m_tessellation, tessellation, Kv3DWireTessData::kClassId);
}

std::int32_t KvPolyWire::ClearTessellation() {
    m_tessellation.Release();
    return 0;
}

KvBaseTessData* KvPolyWire::GetTessellation() const {
    return m_tessellation.Get();
}

void* KvPolyWire::GetContentHandle() {
    // The handle's address, not the tessellation's: it is not null even when nothing is stored.
    return &m_tessellation;
}
