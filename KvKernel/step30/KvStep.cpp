/*
 * Keeps an entity's name in a record that is allocated only when needed, so an unnamed entity can
 * do with a null pointer. The readers therefore test the record first, and the writers update the
 * one present or create it. A record can exist while its name is null, which is why HasName tests
 * both.
 */
#include "KvKernel/step30/KvStep.h"

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrays.h"

// The name record is duplicated, not shared, so renaming the copy leaves the source alone.
KvStep::KvStep(const KvStep& other)
    : KvPRCAllBase(other), m_nameInfo(other.m_nameInfo ? std::make_unique<KvNameInfo>(*other.m_nameInfo) : nullptr) {}

KvStep::~KvStep() = default;

std::uint32_t KvStep::GetClassId() const {
    return kClassId;
}

bool KvStep::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCAllBase::IsKindOf(classId);
}

const char16_t* KvStep::GetName() const {
    return m_nameInfo ? m_nameInfo->name.Get() : nullptr;
}

void KvStep::SetName(const KvString& name) {
    const char16_t* text = name.GetText();
    if (m_nameInfo) {
        m_nameInfo->name.Set(text);
        return;
    }
    if (!text || text[0] == 0)
        return;
    m_nameInfo = std::make_unique<KvNameInfo>();
    m_nameInfo->name.Set(text);
}

void KvStep::SetName(const char16_t* name) {
    if (m_nameInfo) {
        m_nameInfo->name.Set(name);
        return;
    }
    // Only null is refused here: an empty text still makes a record, with HasName false, whereas
    // the KvString overload makes none.
    if (!name)
        return;
    m_nameInfo = std::make_unique<KvNameInfo>();
    if (name[0] != 0)
        m_nameInfo->name.Set(name);
}

KvString KvStep::GetNameString() const {
    return KvString(GetName());
}

bool KvStep::HasName() const {
    return m_nameInfo && m_nameInfo->name.Get() != nullptr;
}

int KvStep::CollectBrepModels(KvgArrayOfPointer& models) {
    models.Resize(0);
    return 0;
}

KvNameInfo& KvStep::GetOrMakeNameInfo() {
    if (!m_nameInfo)
        m_nameInfo = std::make_unique<KvNameInfo>();
    return *m_nameInfo;
}
