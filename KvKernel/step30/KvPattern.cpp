/*
 * Supplies the neutral answers of a fill pattern whose class overrides nothing, so that tables and
 * colour remapping can call any pattern through this base.
 */
#include "KvKernel/step30/KvPattern.h"

KvPattern::~KvPattern() = default;

std::uint32_t KvPattern::GetClassId() const {
    return kClassId;
}

bool KvPattern::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

bool KvPattern::IsSame(const KvPattern& other) const {
    return &other == this;
}

int KvPattern::SplitOrigin(const KvUniqueId&, KvPattern**, KvPRCBaseWithFileStructure&) const {
    // Neither output is written, so a caller must check the answer before using them.
    return -1;
}

void KvPattern::GetColorIndices(KvgArrayOfUInt& indices) const {
    indices.Reset();
}

std::uint32_t KvPattern::ReplaceColorIndices(const KvgArrayOfUInt&, const KvgArrayOfUInt&) {
    return 0;
}

KvPattern* KvPattern::Clone() const {
    return nullptr;
}
