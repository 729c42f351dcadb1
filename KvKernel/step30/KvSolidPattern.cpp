/*
 * Holds a fill as one 32-bit word, so comparing, copying and renumbering it all come down to that
 * word. The colour calls first ask IsMaterial, because a material index shares the word and must
 * not be taken for a colour. The value -1 also has bit 31 set, yet it means no colour.
 */
#include "KvKernel/step30/KvSolidPattern.h"

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvSessionTableMerge.h"

KvSolidPattern::~KvSolidPattern() = default;

std::uint32_t KvSolidPattern::GetClassId() const {
    return kClassId;
}

bool KvSolidPattern::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPattern::IsKindOf(classId);
}

bool KvSolidPattern::IsSame(const KvPattern& other) const {
    return other.GetClassId() == kClassId && static_cast<const KvSolidPattern&>(other).colorWord == colorWord;
}

int KvSolidPattern::SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                                KvPRCBaseWithFileStructure& origin) const {
    if (valueCopy) {
        auto* copy = new KvSolidPattern();
        copy->colorWord = colorWord;
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

void KvSolidPattern::GetColorIndices(KvgArrayOfUInt& indices) const {
    if (IsMaterial())
        return;
    indices.Reset();
    // With no colour the entry is -1 cast to unsigned, 0xFFFFFFFF.
    indices.Append(static_cast<std::uint32_t>(GetColorIndex()));
}

std::uint32_t KvSolidPattern::ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement) {
    if (IsMaterial())
        return kKvInvalidInput;
    // Stopping at the first match keeps replacements from chaining: with old 3, 5 and replacement
    // 5, 7, a word of 3 becomes 5 and not 7.
    for (std::uint32_t j = 0; j < old.GetCount() && j < replacement.GetCount(); ++j) {
        if (old[int(j)] == static_cast<std::uint32_t>(colorWord)) {
            colorWord = static_cast<std::int32_t>(replacement[int(j)]);
            return 0;
        }
    }
    return kKvInvalidInput;
}

KvPattern* KvSolidPattern::Clone() const {
    return new KvSolidPattern(*this);
}
