/*
 * Gives the section classes their type tests and destructors, and marks the graphic parameters
 * embedded in the globals as owned.
 */
#include "KvKernel/step30/serialization/KvFileStructureSection.h"

KvFileStructureSection::~KvFileStructureSection() = default;

std::uint32_t KvFileStructureSection::GetClassId() const {
    return kClassId;
}

bool KvFileStructureSection::IsKindOf(std::uint32_t classId) const {
    // A tree section asked about 1001700 fails its own test and is matched here.
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

// The section macro only declares its destructor, so each class made with it needs a definition
// like these.
KvFileStructureTree::~KvFileStructureTree() = default;
KvFileStructureTessellation::~KvFileStructureTessellation() = default;
KvFileStructureGeometry::~KvFileStructureGeometry() = default;
KvFileStructureExtraGeometry::~KvFileStructureExtraGeometry() = default;

KvFileStructureGlobals::KvFileStructureGlobals(KvFileStructure* owner) : KvFileStructureSection(owner) {
    // Embedded: no handle may ever destroy it.
    m_parameters.SetReferenceCount(KvgCountedObject::kOwnedCount);
}

KvFileStructureGlobals::~KvFileStructureGlobals() = default;
