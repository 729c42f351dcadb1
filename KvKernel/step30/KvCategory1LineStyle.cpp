/*
 * Packs a line style into a few plain values and resolves them against the session tables on
 * demand. The pattern word and the colour word each combine an index with flag bits, so the
 * setters mask the index and carry over the bits they don't own. Colour lookup may take two steps,
 * from the style to a material and from there to a colour. Indices have meaning only together with
 * the session's current tables.
 */
#include "KvKernel/step30/KvCategory1LineStyle.h"

#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvMaterials.h"
#include "KvKernel/step30/KvRgbColors.h"
#include "KvKernel/step30/KvSessionTableMerge.h"
#include "KvKernel/step30/KvStepSession.h"

KvCategory1LineStyle::KvCategory1LineStyle(std::int32_t colorIndex, bool isMaterial, const KvgArrayOfFloat& dashLengths,
                                           float width, std::uint8_t transparency, bool transparencyDefined)
    : m_width(width), m_color(colorIndex), m_transparency(transparency) {
    // Material 5 is stored as 0x80000005, while -1 stays "no colour".
    if (isMaterial && colorIndex != -1)
        m_color = static_cast<std::int32_t>(static_cast<std::uint32_t>(colorIndex) | kMaterialBit);
    const KvLinePattern pattern(dashLengths, 0.0f, 0);
    // The mask clears bits 30 and 31, so the word starts as a line pattern with undefined
    // transparency. Pattern 3 with defined transparency ends as 0x80000003.
    m_pattern = GetStepSession().GetLinePatterns().FindOrAdd(pattern, nullptr) & 0x3FFFFFFFu;
    if (transparencyDefined)
        m_pattern |= kTransparencyDefinedBit;
}

KvCategory1LineStyle::~KvCategory1LineStyle() = default;

std::uint32_t KvCategory1LineStyle::GetClassId() const {
    return kClassId;
}

bool KvCategory1LineStyle::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvCategory1LineStyle::GetPRCType() const {
    return kPRCType;
}

int KvCategory1LineStyle::SplitOrigin(const KvUniqueId& fileStructureId, KvCategory1LineStyle* target,
                                      KvPRCBaseWithFileStructure& origin) const {
    if (target) {
        // The words are copied directly because SetTransparency could set bit 31 where this style
        // has it clear.
        target->m_width = m_width;
        target->m_pattern = m_pattern;
        target->m_color = m_color;
        target->m_transparency = m_transparency;
        target->SetAdditionalBytes(m_additional);
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

void KvCategory1LineStyle::SetAdditionalBytes(const std::uint8_t bytes[3]) {
    m_additional[0] = bytes[0];
    m_additional[1] = bytes[1];
    m_additional[2] = bytes[2];
}

std::uint32_t KvCategory1LineStyle::GetLinePatternIndexClamped() const {
    const std::uint32_t index = GetLinePatternIndex();
    return index < 10 ? index : 10;
}

const KvLinePattern& KvCategory1LineStyle::GetLinePattern() const {
    return GetStepSession().GetLinePatterns().GetAt(static_cast<int>(m_pattern & 0x7FFFFFFFu));
}

void KvCategory1LineStyle::SetTransparency(std::uint8_t transparency) {
    m_transparency = transparency;
    // Storing 255 leaves the bit as it was; it does not clear a transparency defined earlier.
    if (transparency != 255)
        m_pattern |= kTransparencyDefinedBit;
}

void KvCategory1LineStyle::SetTransparencyDefined(bool defined) {
    if (defined)
        m_pattern |= kTransparencyDefinedBit;
    else
        m_pattern &= ~kTransparencyDefinedBit;
}

std::int32_t KvCategory1LineStyle::GetMaterialIndex() const {
    // The word -1 also has bit 31 set, so IsMaterial rules it out first; 0x80000005 gives 5.
    return IsMaterial() ? static_cast<std::int32_t>(static_cast<std::uint32_t>(m_color) & ~kMaterialBit) : -1;
}

KvHandleT<KvMaterial> KvCategory1LineStyle::GetMaterial() const {
    return KvHandleT<KvMaterial>(GetStepSession().GetMaterials().GetAt(GetMaterialIndex()));
}

std::int32_t KvCategory1LineStyle::GetColorIndex() const {
    if (m_color == -1)
        return -1;
    if (!IsMaterial())
        return m_color;
    const KvMaterials& materials = GetStepSession().GetMaterials();
    const std::int32_t material = GetMaterialIndex();
    // A material index outside the table is answered with -1 here, whereas GetMaterial looks the
    // index up without a check.
    if (!materials.IsValidIndex(material))
        return -1;
    return materials.GetAt(material)->GetColorIndex();
}

KvRgbColor KvCategory1LineStyle::GetRgbColor() const {
    return GetStepSession().GetColors().GetColor(GetColorIndex());
}

void KvCategory1LineStyle::SetMaterialIndex(std::int32_t index) {
    // Any negative index becomes -1, since setting bit 31 on it would leave a word that reads as
    // some other material.
    m_color = index < 0 ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(index) | kMaterialBit);
}
