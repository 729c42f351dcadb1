#include "KvKernel/step30/KvTextureDefinition.h"

#include "KvKernel/step30/KvSessionTableMerge.h"

KvTextureDefinition::~KvTextureDefinition() = default;

std::uint32_t KvTextureDefinition::GetClassId() const {
    return kClassId;
}

bool KvTextureDefinition::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvTextureDefinition::GetPRCType() const {
    return kPRCType;
}

bool KvTextureDefinition::IsSame(const KvTextureDefinition& other, bool ignoreBase) const {
    if (&other == this)
        return true;
    if (!ignoreBase && !KvPRCBase::IsSameEntity(this, &other))
        return false;
    return pictureIndex == other.pictureIndex;
}

void KvTextureDefinition::CopyValues(const KvTextureDefinition& source) {
    pictureIndex = source.pictureIndex;
}

int KvTextureDefinition::SplitOrigin(const KvUniqueId& fileStructureId, KvTextureDefinition** valueCopy,
                                     KvPRCBaseWithFileStructure& origin) const {
    if (valueCopy) {
        auto* copy = new KvTextureDefinition();
        copy->CopyValues(*this);
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}
