#include "KvKernel/step30/KvModelFile.h"

#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"

KvModelFile::KvModelFile() : m_modellerInformation(new KvModellerInformation) {
    KvPRCBase::SetName(u"");
    // Embedded: no handle may ever destroy it.
    m_productInformation.SetReferenceCount(KvgCountedObject::kOwnedCount);
    GetStepSession().AddModelFile(this);
}

KvModelFile::~KvModelFile() {
    GetStepSession().RemoveModelFile(this);
}

std::uint32_t KvModelFile::GetClassId() const {
    return kClassId;
}

bool KvModelFile::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvModelFile::GetPRCType() const {
    return kPRCType;
}

void KvModelFile::SetName(const KvString& name) {
    if (name.IsNull())
        KvPRCBase::SetName(u"");
    else
        KvPRCBase::SetName(name);
}

void KvModelFile::SetModelInformation(KvModellerInformation* information, const KvString& name, double value1,
                                      double value2, double unit, double value8, double value16, double value32,
                                      std::uint16_t shortValue) {
    if (information)
        m_modellerInformation.Assign(information);
    SetName(name);
    m_productInformation.SetSettings(value1, value2, unit, value8, value16, value32, shortValue);
    if (information)
        m_productInformation.SetCode(static_cast<std::uint32_t>(m_modellerInformation->GetFirstArrayEntry()));
}

void KvModelFile::AddRootOccurrence(KvProductOccurence* occurrence, bool recordIndex) {
    const int position = m_roots.Append(KvHandle(occurrence));
    if (recordIndex)
        m_rootIndices.Append(static_cast<std::uint32_t>(position));
}

std::int32_t KvModelFile::RemoveRootOccurrence(KvProductOccurence* occurrence) {
    std::int32_t position = -1;
    for (std::uint32_t i = 0; i < m_roots.GetCount(); ++i) {
        if (m_roots[static_cast<int>(i)].Get() == occurrence) {
            position = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (position < 0)
        return -1;
    m_roots.RemoveAt(position);
    // The slot past the count still holds the last root's handle: drop that reference.
    m_roots.GetData()[m_roots.GetCount()] = nullptr;
    const auto removed = static_cast<std::uint32_t>(position);
    for (std::uint32_t i = 0; i < m_rootIndices.GetCount();) {
        std::uint32_t& entry = m_rootIndices[static_cast<int>(i)];
        if (entry == removed) {
            m_rootIndices.RemoveAt(static_cast<int>(i));
            continue;
        }
        if (entry > removed)
            --entry;
        ++i;
    }
    return position;
}

void KvModelFile::ClearRootOccurrences() {
    for (KvHandle& root : m_roots)
        root = nullptr;
    m_roots.Reset();
}

KvFileStructure* KvModelFile::GetModelFileStructure() const {
    return static_cast<KvFileStructure*>(m_modelFileStructure.Get());
}

void KvModelFile::SetModelFileStructure(KvFileStructure* fileStructure) {
    m_modelFileStructure = fileStructure;
}

void KvModelFile::AddExtraObject(KvgCountedObject* object) {
    for (const KvHandle& listed : m_extraObjects) {
        if (listed.Get() == object)
            return;
    }
    m_extraObjects.Append(KvHandle(object));
}
