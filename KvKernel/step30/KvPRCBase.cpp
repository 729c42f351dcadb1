/*
 * Holds the name and identifiers of an entity without graphics and defines how they are copied and
 * compared, together with the additional data inherited from KvPRCAllBase.
 */
#include "KvKernel/step30/KvPRCBase.h"

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfHandle.h"

KvPRCBase::KvPRCBase(const KvPRCBase& other) : KvPRCAllBase(other), m_name(other.m_name), m_ids(other.m_ids) {}

KvPRCBase& KvPRCBase::operator=(const KvPRCBase& other) {
    if (this == &other)
        return *this;
    // Must come before the list is replaced: the father records live in the old list, and without
    // them the fathers' references could no longer be found.
    ReleaseCyclicReferences();
    SetAdditionalDataList(CopyAdditionalDataList(other.GetAdditionalDataList()), false);
    m_name = other.m_name;
    m_ids = other.m_ids;
    return *this;
}

KvPRCBase::~KvPRCBase() = default;

std::uint32_t KvPRCBase::GetClassId() const {
    return kClassId;
}

bool KvPRCBase::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCAllBase::IsKindOf(classId);
}

void KvPRCBase::SetName(const KvString& name) {
    m_name.Set(name.GetText());
}

void KvPRCBase::SetName(const char16_t* name) {
    m_name.Set(name);
}

KvString KvPRCBase::GetNameString() const {
    return KvString(m_name.Get());
}

bool KvPRCBase::IsSameEntity(const KvPRCBase* a, const KvPRCBase* b) {
    // Also answers true for two nulls; otherwise both pointers must be valid, as they are
    // dereferenced below.
    if (a == b)
        return true;
    return a->GetAdditionalDataList() == b->GetAdditionalDataList() && a->m_name == b->m_name &&
           !IdentifiersDiffer(a->m_ids, b->m_ids);
}
