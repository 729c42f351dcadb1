#include "KvKernel/step30/KvModelFile.h"

KvModelFile::KvModelFile() {
    SetName(u"");
}

KvModelFile::~KvModelFile() = default;

std::uint32_t KvModelFile::GetClassId() const {
    return kClassId;
}

bool KvModelFile::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvModelFile::GetPRCType() const {
    return kPRCType;
}
