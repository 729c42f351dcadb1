/*
 * Copies, compares and queries texture definitions. CopyValues is the common core of the copy
 * constructor, the assignment and SplitOrigin: the first two add the PRC base and wrapping R to
 * it, while SplitOrigin sends the base to the origin instead. IsSame is the matching comparison,
 * which the session table uses to merge equal definitions. The mapping type and the transformation
 * are owned, so copies never share them and either may be null.
 */
#include "KvKernel/step30/KvTextureDefinition.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvSessionTableMerge.h"
#include "KvKernel/step30/KvStepSession.h"

#include <cstring>

namespace {

// An owned mapping type held as a copy of the source's own class.
void CopyMappingType(KvOwnedPtr<KvMappingType>& target, const KvMappingType* source) {
    target = source ? source->Clone() : nullptr;
}

} // namespace

// The base goes through its own copy constructor; wrapping R is set here because CopyValues leaves
// it out.
KvTextureDefinition::KvTextureDefinition(const KvTextureDefinition& other) : KvPRCBase(other) {
    CopyValues(other);
    wrappingR = other.wrappingR;
}

KvTextureDefinition& KvTextureDefinition::operator=(const KvTextureDefinition& other) {
    if (this != &other) {
        KvPRCBase::operator=(other);
        CopyValues(other);
        wrappingR = other.wrappingR;
    }
    return *this;
}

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

// Compares the plain values first and the owned objects and arrays after them. Blend colour and
// alpha test values count only when the mode that uses them is on.
bool KvTextureDefinition::IsSame(const KvTextureDefinition& other, bool ignoreBase) const {
    if (&other == this)
        return true;
    if (!ignoreBase && !KvPRCBase::IsSameEntity(this, &other))
        return false;
    if (pictureIndex != other.pictureIndex || dimension != other.dimension ||
        mappingAttributes != other.mappingAttributes || function != other.function ||
        blendSourceRgb != other.blendSourceRgb || blendDestinationRgb != other.blendDestinationRgb ||
        blendSourceAlpha != other.blendSourceAlpha || blendDestinationAlpha != other.blendDestinationAlpha ||
        applyingMode != other.applyingMode || wrappingS != other.wrappingS || wrappingT != other.wrappingT)
        return false;
    const KvTextureTransformation* t = transformation.Get();
    const KvTextureTransformation* u = other.transformation.Get();
    // !t != !u holds when exactly one side is null, which makes the two unequal. Past it both are
    // null or both set, so testing t alone is enough before *u is read.
    if (!t != !u || (t && !t->IsSame(*u, 1e-12)))
        return false;
    const KvMappingType* m = mappingType.Get();
    const KvMappingType* n = other.mappingType.Get();
    if (!m != !n || (m && !m->IsSame(*n)))
        return false;
    // The functions are already known to be equal, so one side decides. With function 0 on both
    // sides, two definitions with different blend colours still count as the same.
    if (function == kBlendFunction) {
        for (int i = 0; i < 4; ++i) {
            if (!IsNearlyEqual(blendColor[i], other.blendColor[i]))
                return false;
        }
    }
    // Bit 2 of the applying mode turns the alpha test on: modes 2 and 3 compare these fields, mode
    // 1 skips them.
    if ((applyingMode & kAlphaTestMode) &&
        (alphaTestFunction != other.alphaTestFunction || !IsNearlyEqual(alphaTestReference, other.alphaTestReference)))
        return false;
    // Counts are compared first so that memcmp stays inside both arrays, and empty arrays skip it.
    // The intensities must match bit for bit, without the tolerance given to the blend colour: 0.0
    // and -0.0 differ here.
    if (intensities.GetCount() != other.intensities.GetCount() ||
        (intensities.GetCount() &&
         std::memcmp(intensities.GetData(), other.intensities.GetData(), intensities.GetCount() * sizeof(double))))
        return false;
    return components.GetCount() == other.components.GetCount() &&
           (components.GetCount() == 0 ||
            std::memcmp(components.GetData(), other.components.GetData(), components.GetCount()) == 0);
}

// Lists the fields by hand, so a new one has to be added here to survive any copy, and in IsSame
// if it should keep two definitions apart.
void KvTextureDefinition::CopyValues(const KvTextureDefinition& source) {
    if (&source == this)
        return;
    pictureIndex = source.pictureIndex;
    dimension = source.dimension;
    CopyMappingType(mappingType, source.mappingType.Get());
    mappingAttributes = source.mappingAttributes;
    intensities = source.intensities;
    components = source.components;
    function = source.function;
    std::memcpy(blendColor, source.blendColor, sizeof(blendColor));
    blendSourceRgb = source.blendSourceRgb;
    blendDestinationRgb = source.blendDestinationRgb;
    blendSourceAlpha = source.blendSourceAlpha;
    blendDestinationAlpha = source.blendDestinationAlpha;
    applyingMode = source.applyingMode;
    alphaTestFunction = source.alphaTestFunction;
    alphaTestReference = source.alphaTestReference;
    wrappingS = source.wrappingS;
    wrappingT = source.wrappingT;
    // A source without a transformation clears the target's.
    transformation = source.transformation.Get() ? new KvTextureTransformation(*source.transformation) : nullptr;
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

// The reference is to the session's own entry, or to a default picture that a static handle keeps
// alive.
const KvPicture& KvTextureDefinition::GetPicture() const {
    KvPictures& pictures = GetStepSession().GetPictures();
    if (pictures.IsValidIndex(pictureIndex))
        return *pictures.GetAt(pictureIndex);
    static const KvHandleT<KvPicture> fallback(new KvPicture());
    return *fallback;
}

// The scales are read from elements 0, 1 and 4, 5, so the matrix goes in groups of four and index
// 12 opens the fourth group.
double KvTextureDefinition::GetTranslationS() const {
    return transformation ? transformation->matrix.GetData()[12] : 0.0;
}

double KvTextureDefinition::GetTranslationT() const {
    return transformation ? transformation->matrix.GetData()[13] : 0.0;
}

// Without a transformation the answer is 0, not the 1 of an identity matrix.
double KvTextureDefinition::GetScaleS() const {
    return transformation ? transformation->GetScaleS() : 0.0;
}

double KvTextureDefinition::GetScaleT() const {
    return transformation ? transformation->GetScaleT() : 0.0;
}

double KvTextureDefinition::GetRotationAngle() const {
    return transformation ? transformation->GetRotationAngle() : 0.0;
}
