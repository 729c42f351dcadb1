#include "KvKernel/step30/KvPicture.h"

#include "KvKernel/step30/KvSessionTableMerge.h"

#include <cstring>

KvPicture::~KvPicture() = default;

std::uint32_t KvPicture::GetClassId() const {
    return kClassId;
}

bool KvPicture::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvPicture::GetPRCType() const {
    return kPRCType;
}

bool KvPicture::IsSame(const KvPicture& other, bool ignoreBase) const {
    if (&other == this)
        return true;
    if (!ignoreBase && !KvPRCBase::IsSameEntity(this, &other))
        return false;
    if (format != other.format || width != other.width || height != other.height ||
        data.GetCount() != other.data.GetCount())
        return false;
    return data.GetCount() == 0 || std::memcmp(data.GetData(), other.data.GetData(), data.GetCount()) == 0;
}

int KvPicture::SplitOrigin(const KvUniqueId& fileStructureId, KvPicture** valueCopy,
                           KvPRCBaseWithFileStructure& origin) const {
    if (valueCopy) {
        auto* copy = new KvPicture();
        copy->format = format;
        copy->data = data;
        copy->width = width;
        copy->height = height;
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}
