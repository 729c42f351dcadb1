/*
 * Identifies, compares, copies and recolours a dot fill held as zigzag, pitch and colour index.
 * The colour index is signed here but unsigned in the index arrays, so both colour methods cast
 * it.
 */
#include "KvKernel/step30/KvDottingPattern.h"

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvSessionTableMerge.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"

KvDottingPattern::~KvDottingPattern() = default;

std::uint32_t KvDottingPattern::GetClassId() const {
    return kClassId;
}

bool KvDottingPattern::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPattern::IsKindOf(classId);
}

bool KvDottingPattern::IsSame(const KvPattern& other) const {
    // The id must match exactly, which is what makes the downcast below valid.
    if (other.GetClassId() != kClassId)
        return false;
    const auto& o = static_cast<const KvDottingPattern&>(other);
    return zigzag == o.zigzag && colorIndex == o.colorIndex && IsNearlyEqual(pitch, o.pitch);
}

int KvDottingPattern::SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                                  KvPRCBaseWithFileStructure& origin) const {
    if (valueCopy) {
        // Only the three own values go into the copy; its base part stays as default construction
        // leaves it.
        auto* copy = new KvDottingPattern();
        copy->zigzag = zigzag;
        copy->pitch = pitch;
        copy->colorIndex = colorIndex;
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

void KvDottingPattern::GetColorIndices(KvgArrayOfUInt& indices) const {
    indices.Reset();
    indices.Append(static_cast<std::uint32_t>(colorIndex));
}

std::uint32_t KvDottingPattern::ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement) {
    // The first match ends the search, so replacements do not chain: colour 3 with old {3, 5} and
    // replacement {5, 7} becomes 5, not 7. Entries past the shorter array are ignored.
    for (std::uint32_t j = 0; j < old.GetCount() && j < replacement.GetCount(); ++j) {
        if (old[int(j)] == static_cast<std::uint32_t>(colorIndex)) {
            colorIndex = static_cast<std::int32_t>(replacement[int(j)]);
            return 0;
        }
    }
    return kKvInvalidInput;
}

KvPattern* KvDottingPattern::Clone() const {
    return new KvDottingPattern(*this);
}
