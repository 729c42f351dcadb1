/*
 * Answers material queries for a texture on top of another material. The colour getters look up
 * the generic material in the session's table at each call and forward to it, so a later change of
 * m_genericIndex or of that table shows at once. Texture queries go the same way through the
 * session's texture definitions. With no usable entry, colours come from KvMaterial's own answers
 * and the definition from a shared default. The object itself holds only indices, which mean
 * something only against the current session's tables.
 */
#include "KvKernel/step30/KvTextureApplication.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvSessionTableMerge.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureDefinition.h"

namespace {

// The generic material under a texture application, held for the call; null when there is none to answer.
KvHandleT<KvMaterial> GenericMaterial(std::int32_t index) {
    KvMaterials& materials = GetStepSession().GetMaterials();
    if (!materials.IsValidIndex(index))
        return KvHandleT<KvMaterial>();
    KvHandleT<KvMaterial> material(materials.GetAt(index));
    // Refusing another texture application here keeps the delegation one step deep. An application
    // whose generic index led back to itself would otherwise call its own getter without end.
    if (material->IsTextureApplication())
        return KvHandleT<KvMaterial>();
    return material;
}

} // namespace

KvTextureApplication::~KvTextureApplication() = default;

std::uint32_t KvTextureApplication::GetClassId() const {
    return kClassId;
}

bool KvTextureApplication::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMaterial::IsKindOf(classId);
}

std::uint32_t KvTextureApplication::GetPRCType() const {
    return kPRCType;
}

// Uses the copy constructor, so the PRC base comes along with the four indices, unlike the copy
// SplitOrigin makes.
KvMaterial* KvTextureApplication::Clone() const {
    return new KvTextureApplication(*this);
}

bool KvTextureApplication::IsSame(const KvMaterial& other, bool ignoreBase) const {
    if (&other == this)
        return true;
    // The downcast below relies on this test.
    if (!other.IsTextureApplication())
        return false;
    if (!ignoreBase && !KvPRCBase::IsSameEntity(this, &other))
        return false;
    const auto& o = static_cast<const KvTextureApplication&>(other);
    // Indices are compared as numbers; the entries they name are not looked at.
    return m_uvIndex == o.m_uvIndex && m_genericIndex == o.m_genericIndex && m_definitionIndex == o.m_definitionIndex &&
           m_nextIndex == o.m_nextIndex;
}

int KvTextureApplication::SplitOrigin(const KvUniqueId& fileStructureId, KvMaterial** valueCopy,
                                      KvPRCBaseWithFileStructure& origin) const {
    if (valueCopy) {
        // Starts from a default object so that the PRC base stays out of the copy; that identity
        // goes into origin instead, which is filled even when no copy is asked for.
        auto* copy = new KvTextureApplication();
        copy->m_uvIndex = m_uvIndex;
        copy->m_genericIndex = m_genericIndex;
        copy->m_definitionIndex = m_definitionIndex;
        copy->m_nextIndex = m_nextIndex;
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

// Params and Args carry their own parentheses, so each list passes as one macro argument. The
// fallback names KvMaterial explicitly, which makes the call non-virtual; a plain Name call would
// come straight back here.
#define KV_DELEGATE(Result, Name, Params, Args)                                                                        \
    Result KvTextureApplication::Name Params const {                                                                   \
        KvHandleT<KvMaterial> generic = GenericMaterial(m_genericIndex);                                               \
        return generic ? generic->Name Args : KvMaterial::Name Args;                                                   \
    }

KV_DELEGATE(std::int32_t, GetColorIndex, (), ())
KV_DELEGATE(bool, GetAmbientRgb, (float rgb[3]), (rgb))
KV_DELEGATE(KvRgbColor, GetAmbientColor, (), ())
KV_DELEGATE(bool, GetDiffuseRgb, (float rgb[3]), (rgb))
KV_DELEGATE(KvRgbColor, GetDiffuseColor, (), ())
KV_DELEGATE(bool, GetEmissiveRgb, (float rgb[3]), (rgb))
KV_DELEGATE(KvRgbColor, GetEmissiveColor, (), ())
KV_DELEGATE(bool, GetSpecularRgb, (float rgb[3]), (rgb))
KV_DELEGATE(KvRgbColor, GetSpecularColor, (), ())
KV_DELEGATE(float, GetShininess, (), ())
KV_DELEGATE(float, GetAmbientAlpha, (), ())
KV_DELEGATE(float, GetDiffuseAlpha, (), ())
KV_DELEGATE(float, GetEmissiveAlpha, (), ())
KV_DELEGATE(float, GetSpecularAlpha, (), ())

#undef KV_DELEGATE

bool KvTextureApplication::IsTextureApplication() const {
    return true;
}

const KvTextureDefinition& KvTextureApplication::GetTextureDefinition() const {
    KvTextureDefinitions& definitions = GetStepSession().GetTextureDefinitions();
    if (definitions.IsValidIndex(m_definitionIndex))
        return *definitions.GetAt(m_definitionIndex);
    // Built on the first miss and held by a static handle, so the returned reference stays valid
    // after the call.
    static const KvHandleT<KvTextureDefinition> fallback(new KvTextureDefinition());
    return *fallback;
}

// True when at least one of the bits is set. The default definition has applying mode 0, so an
// index outside the table answers false for every mask.
bool KvTextureApplication::HasApplyingMode(std::uint8_t bits) const {
    return GetTextureDefinition().HasApplyingMode(bits);
}
