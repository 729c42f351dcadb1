#include "KvKernel/step30/KvBrepModel.h"

#include "KvKernel/step30/KvBrepData.h"

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/Kv3DTessData.h"

KvBrepModel::KvBrepModel(const KvBrepModel& other)
    : KvRepresentationItem(other), m_body(other.m_body), m_closureKind(other.m_closureKind) {}

KvBrepModel::~KvBrepModel() = default;

std::uint32_t KvBrepModel::GetClassId() const {
    return kClassId;
}

bool KvBrepModel::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvRepresentationItem::IsKindOf(classId);
}

std::uint32_t KvBrepModel::GetPRCType() const {
    return kPRCType;
}

int KvBrepModel::CollectBrepModels(KvgArrayOfPointer& models) {
    models.Resize(0);
    if (models.GetCapacity() != 1)
        models.SetCapacity(1);
    models.Append(this);
    return 0;
}

bool KvBrepModel::IsEmpty() const {
    // A body left empty (a compressed body not decoded) is no content either.
    if (!m_body)
        return true;
    if (!m_body->IsKindOf(KvBrepData::kClassId))
        return false;
    return static_cast<const KvBrepData*>(m_body.Get())->GetConnexCount() == 0;
}

KvRepresentationItem* KvBrepModel::Clone() const {
    return new KvBrepModel(*this);
}

KvRepresentationItem* KvBrepModel::CloneSecond() const {
    return Clone();
}

std::int32_t KvBrepModel::SetTessellation(KvBaseTessData* tessellation) {
    return AssignTessellation(m_tessellation, tessellation, Kv3DTessData::kClassId);
}

std::int32_t KvBrepModel::ClearTessellation() {
    m_tessellation.Release();
    return 0;
}

KvBaseTessData* KvBrepModel::GetTessellation() const {
    return m_tessellation.Get();
}

void* KvBrepModel::GetContentHandle() {
    return &m_body;
}

std::int32_t KvBrepModel::SetBody(KvgCountedObjectWithType* body) {
    m_body.Assign(body);
    return 0;
}

std::int32_t KvBrepModel::GetBoundingBox(KvBoundingBox&, std::uint8_t) {
    return -1;
}

std::int32_t KvBrepModel::TessellateInto(KvGraphicParameters&) {
    return -1;
}

std::int32_t KvBrepModel::ComputeTessellation(std::uint32_t, KvProductTessellation*) {
    return -1;
}

double KvBrepModel::GetScale() const {
    const KvgCountedObjectWithType* body = m_body.Get();
    return body && body->IsKindOf(KvBody::kClassId) ? static_cast<const KvBody*>(body)->GetContextScale() : 1.0;
}

std::int32_t KvBrepModel::SetScale(const double* scale) {
    KvgCountedObjectWithType* body = m_body.Get();
    if (!body || !body->IsKindOf(KvBody::kClassId))
        return 200;
    return static_cast<KvBody*>(body)->SetContextScale(*scale);
}

std::int32_t PrepareBrepTessellationParameters(KvBrepModel&, KvGraphicParameters&, KvGraphicParameters&,
                                               std::uint8_t& derived) {
    derived = 0;
    return 22;
}
