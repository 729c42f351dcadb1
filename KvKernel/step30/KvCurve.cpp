#include "KvKernel/step30/KvCurve.h"

#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvWireEdge.h"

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

KvgCurve* KvCurve::GetCurve() const {
    const KvWireEdge* edge = m_wireBody ? m_wireBody->GetWireEdge() : nullptr;
    return edge ? edge->GetCurve() : nullptr;
}

std::int32_t KvCurve::SetCurve(KvgCurve* curve) {
    if (!curve) {
        m_wireBody.Release();
        return 0;
    }
    if (curve == GetCurve())
        return 0;
    KvHandleT<KvWireEdge> edge(new KvWireEdge(curve, KvgInterval()));
    if (!m_wireBody) {
        KvSingleWireBody* made = nullptr;
        const std::int32_t status = KvSingleWireBody::Make(nullptr, 0, &made);
        if (status != 0)
            return status;
        m_wireBody.Assign(made);
    }
    return m_wireBody->SetWireEdge(edge.Get());
}

double KvCurve::GetScale() const {
    return m_wireBody ? m_wireBody->GetContextScale() : 1.0;
}

std::int32_t KvCurve::SetScale(const double* scale) {
    if (!m_wireBody)
        return 200;
    return m_wireBody->SetContextScale(*scale);
}

std::int32_t KvCurve::GetBoundingBox(KvBoundingBox&, std::uint8_t) {
    return -1;
}

std::int32_t KvCurve::TessellateInto(KvGraphicParameters&) {
    return -1;
}

std::int32_t KvCurve::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return -1;
}

KvCurve::CurveInfo KvCurve::GetCurveInfo() const {
    CurveInfo info;
    if (!m_wireBody)
        return info;
    if (const KvWireEdge* edge = m_wireBody->GetWireEdge()) {
        info.curve = edge->GetCurve();
        info.interval = edge->GetTrimInterval();
    }
    info.context = m_wireBody->GetTopoContext();
    return info;
}

double KvCurve::GetCurveInfoScale(const CurveInfo& info) {
    return info.context ? info.context->GetScale() : 1.0;
}
