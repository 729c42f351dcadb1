/*
 * Answers the is-a test for 12073, then 12070 through the base, and clones records by copy
 * construction.
 */
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"

#include "KvKernel/base/KvgExceptions.h"

KvgAdditionalDataBaseTypes::~KvgAdditionalDataBaseTypes() = default;

std::uint32_t KvgAdditionalDataBaseTypes::GetClassId() const {
    return kClassId;
}

bool KvgAdditionalDataBaseTypes::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgAdditionalData::IsKindOf(classId);
}

KvgAdditionalData* KvgAdditionalDataBaseTypes::Clone() const {
    // Copying the arrays allocates too; only KvgMallocException becomes null, any other exception
    // reaches the caller.
    try {
        return new KvgAdditionalDataBaseTypes(*this);
    } catch (const KvgMallocException&) {
        return nullptr;
    }
}
