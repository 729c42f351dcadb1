#include "KvKernel/step30/KvCurve.h"

#include "KvKernel/step30/Kv3DWireTessData.h"

KvCurve::KvCurve(const KvCurve& other) : KvRepresentationItem(other), m_wireBody(other.m_wireBody) {}

KvCurve::~KvCurve() = default;

std::uint32_t KvCurve::GetClassId() const {
    return kClassId;
}

bool KvCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvCurve::GetPRCType() const {
    return kPRCType;
}

bool KvCurve::IsEmpty() const {
    return !m_wireBody;
}

KvRepresentationItem* KvCurve::Clone() const {
    return new KvCurve(*this);
}

KvRepresentationItem* KvCurve::CloneSecond() const {
    return Clone();
}

std::int32_t KvCurve::SetTessellation(KvBaseTessData* tessellation) {
    return AssignTessellation(m_tessellation, tessellation, Kv3DWireTessData::kClassId);
}

std::int32_t KvCurve::ClearTessellation() {
    m_tessellation.Release();
    return 0;
}

KvBaseTessData* KvCurve::GetTessellation() const {
    return m_tessellation.Get();
}
