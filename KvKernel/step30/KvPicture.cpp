/*
 * Compares pictures, splits them into a shared value and an origin record, and interprets their
 * format. The data bytes hold either image content or, for an external file, its name.
 */
#include "KvKernel/step30/KvPicture.h"

#include "KvKernel/step30/KvSessionTableMerge.h"

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvString.h"

#include <cstring>
#include <string>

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
    // With ignoreBase, pictures that differ only in name, identifiers or additional data count as
    // the same.
    if (!ignoreBase && !KvPRCBase::IsSameEntity(this, &other))
        return false;
    if (format != other.format || width != other.width || height != other.height ||
        data.GetCount() != other.data.GetCount())
        return false;
    // The count test comes first so that memcmp is not called on empty arrays, whose data pointer
    // may be null.
    return data.GetCount() == 0 || std::memcmp(data.GetData(), other.data.GetData(), data.GetCount()) == 0;
}

int KvPicture::SplitOrigin(const KvUniqueId& fileStructureId, KvPicture** valueCopy,
                           KvPRCBaseWithFileStructure& origin) const {
    // A null valueCopy asks for the origin alone. The copy takes only format, data and size; its
    // name and identifiers stay at their defaults.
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

int KvPicture::GetFileName(KvString& out) const {
    if (format != kExternalFile)
        return kKvInvalidInput;
    // The bytes need not end in a zero, so the length is given explicitly; a zero byte inside the
    // data ends the name at c_str().
    std::string text(reinterpret_cast<const char*>(data.GetData()), data.GetCount());
    out.SetFromUtf8(text.c_str());
    return 0;
}

std::uint32_t KvPicture::GetBytesPerPixel(std::uint32_t format) {
    switch (format) {
    case kRgb:
        return 3;
    case kRgba:
        return 4;
    case kGrey:
        return 1;
    case kGreyAlpha:
        return 2;
    default:
        return 0;
    }
}

int PictureFormatFromPRC(std::int32_t prcFormat, std::uint32_t& out) {
    // Maps 0 to 2 and 5 to 7; -1 or 6 gives 0. The return value is 0 in each case, so only out
    // tells an unknown format.
    out = prcFormat >= 0 && prcFormat <= 5 ? static_cast<std::uint32_t>(prcFormat) + 2 : 0;
    return 0;
}
