#include "KvKernel/step30/serialization/KvFileStructure.h"

#include "KvKernel/step30/KvModelFile.h"

KvFileStructure::KvFileStructure()
    : m_globals(this), m_tree(this), m_tessellation(this), m_geometry(this), m_extraGeometry(this) {
    // The sections are embedded: no handle may ever destroy them.
    for (KvgCountedObject* section :
         {static_cast<KvgCountedObject*>(&m_globals), static_cast<KvgCountedObject*>(&m_tree),
          static_cast<KvgCountedObject*>(&m_tessellation), static_cast<KvgCountedObject*>(&m_geometry),
          static_cast<KvgCountedObject*>(&m_extraGeometry)})
        section->SetReferenceCount(KvgCountedObject::kOwnedCount);
}

KvFileStructure::KvFileStructure(KvgCountedObject* root) : KvFileStructure() {
    if (root) {
        m_roots.SetCapacity(1);
        m_roots.Append(KvHandle(root));
    }
}

KvFileStructure::~KvFileStructure() = default;

std::uint32_t KvFileStructure::GetClassId() const {
    return kClassId;
}

bool KvFileStructure::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvFileStructure::GetPRCType() const {
    return kPRCType;
}

// The model file keeps its file structure as a handle; its accessors stand here, beside the class they convert to.
KvFileStructure* KvModelFile::GetModelFileStructure() const {
    return static_cast<KvFileStructure*>(m_modelFileStructure.Get());
}

void KvModelFile::SetModelFileStructure(KvFileStructure* fileStructure) {
    m_modelFileStructure = fileStructure;
}
