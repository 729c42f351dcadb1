/*
 * Holds a material's colours as indices and resolves them in the global session's colour table on
 * each getter call, so the answers depend on that table's current content. Set goes the other way
 * and turns colours into indices, which may enlarge the table. Comparing, splitting and
 * renumbering work on the bare indices and never consult the table. GetColorIndices and
 * ReplaceColorIndices form a pair: one collects the indices in use, the other moves them to new
 * numbers.
 */
#include "KvKernel/step30/KvMaterialGeneric.h"

#include "KvKernel/step30/KvPRCBaseWithFileStructure.h"
#include "KvKernel/step30/KvRgbColors.h"
#include "KvKernel/step30/KvStepSession.h"

namespace {

// The index is passed on as stored, -1 included, so the table decides the answer for a colour that
// is not set.
bool SessionRgb(std::int32_t index, float rgb[3]) {
    return GetStepSession().GetColors().GetRgb(index, rgb);
}

KvRgbColor SessionColor(std::int32_t index) {
    return GetStepSession().GetColors().GetColor(index);
}

std::int32_t SessionIndexOf(const KvRgbColor& color) {
    return static_cast<std::int32_t>(GetStepSession().GetColors().FindOrAddColor(color));
}

} // namespace

// Takes the indices unchecked; they must already be numbered for the session table, since the
// colour getters look them up there.
KvMaterialGeneric::KvMaterialGeneric(std::int32_t ambient, std::int32_t diffuse, std::int32_t emissive,
                                     std::int32_t specular, float shininess, float ambientAlpha, float diffuseAlpha,
                                     float emissiveAlpha, float specularAlpha)
    : m_ambient(ambient), m_diffuse(diffuse), m_emissive(emissive), m_specular(specular), m_shininess(shininess),
      m_ambientAlpha(ambientAlpha), m_diffuseAlpha(diffuseAlpha), m_emissiveAlpha(emissiveAlpha),
      m_specularAlpha(specularAlpha) {}

KvMaterialGeneric::~KvMaterialGeneric() = default;

std::uint32_t KvMaterialGeneric::GetClassId() const {
    return kClassId;
}

bool KvMaterialGeneric::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMaterial::IsKindOf(classId);
}

std::uint32_t KvMaterialGeneric::GetPRCType() const {
    return kPRCType;
}

// The copy constructor takes the PRC base along, unlike the value copy that SplitOrigin makes.
KvMaterial* KvMaterialGeneric::Clone() const {
    return new KvMaterialGeneric(*this);
}

bool KvMaterialGeneric::IsSame(const KvMaterial& other, bool ignoreBase) const {
    if (&other == this)
        return true;
    // A texture application keeps other indices where a generic material keeps its colours: comparing them field
    // by field could merge two unrelated materials.
    if (other.GetClassId() != kClassId)
        return false;
    if (!ignoreBase && !KvPRCBase::IsSameEntity(this, &other))
        return false;
    // The cast relies on the class id test above. Shininess and alphas are then compared exactly,
    // without a tolerance, so 0.5 and 0.50001 keep two materials apart.
    const auto& generic = static_cast<const KvMaterialGeneric&>(other);
    return generic.m_ambient == m_ambient && generic.m_diffuse == m_diffuse && generic.m_emissive == m_emissive &&
           generic.m_specular == m_specular && other.GetShininess() == m_shininess &&
           other.GetAmbientAlpha() == m_ambientAlpha && other.GetDiffuseAlpha() == m_diffuseAlpha &&
           other.GetEmissiveAlpha() == m_emissiveAlpha && other.GetSpecularAlpha() == m_specularAlpha;
}

int KvMaterialGeneric::SplitOrigin(const KvUniqueId& fileStructureId, KvMaterial** valueCopy,
                                   KvPRCBaseWithFileStructure& origin) const {
    // A null valueCopy asks for the origin alone. The copy is built from the nine values rather
    // than from this object, which keeps name and identifiers out of it.
    if (valueCopy)
        *valueCopy = new KvMaterialGeneric(m_ambient, m_diffuse, m_emissive, m_specular, m_shininess, m_ambientAlpha,
                                           m_diffuseAlpha, m_emissiveAlpha, m_specularAlpha);
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

// The diffuse colour stands for the whole material where one index is wanted.
std::int32_t KvMaterialGeneric::GetColorIndex() const {
    return m_diffuse;
}

bool KvMaterialGeneric::GetAmbientRgb(float rgb[3]) const {
    return SessionRgb(m_ambient, rgb);
}

KvRgbColor KvMaterialGeneric::GetAmbientColor() const {
    return SessionColor(m_ambient);
}

bool KvMaterialGeneric::GetDiffuseRgb(float rgb[3]) const {
    return SessionRgb(m_diffuse, rgb);
}

KvRgbColor KvMaterialGeneric::GetDiffuseColor() const {
    return SessionColor(m_diffuse);
}

bool KvMaterialGeneric::GetEmissiveRgb(float rgb[3]) const {
    return SessionRgb(m_emissive, rgb);
}

KvRgbColor KvMaterialGeneric::GetEmissiveColor() const {
    return SessionColor(m_emissive);
}

bool KvMaterialGeneric::GetSpecularRgb(float rgb[3]) const {
    return SessionRgb(m_specular, rgb);
}

KvRgbColor KvMaterialGeneric::GetSpecularColor() const {
    return SessionColor(m_specular);
}

void KvMaterialGeneric::GetColorIndices(KvgArrayOfUInt& indices) const {
    indices.SetCapacity(4);
    indices.Reset();
    // Ambient 5, diffuse 7, emissive -1 and specular 5 give the list 5, 7.
    for (std::int32_t index : {m_ambient, m_diffuse, m_emissive, m_specular}) {
        // Without this skip, -1 would be listed as 0xFFFFFFFF and look like a real index.
        if (index == -1)
            continue;
        bool listed = false;
        for (std::uint32_t listedIndex : indices)
            listed = listed || listedIndex == static_cast<std::uint32_t>(index);
        if (!listed)
            indices.Append(static_cast<std::uint32_t>(index));
    }
}

std::uint32_t KvMaterialGeneric::ReplaceColorIndices(const KvgArrayOfUInt& old, const KvgArrayOfUInt& replacement) {
    // Tested before any field changes, because the loop reads both arrays at the same j.
    if (old.GetCount() != replacement.GetCount())
        return 0xFFFFFFFFu;
    std::int32_t* fields[4] = {&m_ambient, &m_diffuse, &m_emissive, &m_specular};
    // Keeps replacements from chaining. With old {1, 2} and replacement {2, 3}, a field holding 1
    // becomes 2 at j = 0 and must not become 3 at j = 1, while a field that held 2 from the start
    // does become 3. If old names an index twice, the first pair wins.
    bool replaced[4] = {false, false, false, false};
    for (std::uint32_t j = 0; j < old.GetCount(); ++j) {
        const std::int32_t from = static_cast<std::int32_t>(old[static_cast<int>(j)]);
        const std::int32_t to = static_cast<std::int32_t>(replacement[static_cast<int>(j)]);
        for (int f = 0; f < 4; ++f) {
            if (!replaced[f] && *fields[f] == from) {
                *fields[f] = to;
                replaced[f] = true;
            }
        }
    }
    return 0;
}

void KvMaterialGeneric::Set(const KvRgbColor& ambient, const KvRgbColor& diffuse, const KvRgbColor& emissive,
                            const KvRgbColor& specular, float shininess, float ambientAlpha, float diffuseAlpha,
                            float emissiveAlpha, float specularAlpha) {
    // The lookups run one after another, so colours new to the table enter it in this order, and
    // equal colours find the entry made just before.
    m_ambient = SessionIndexOf(ambient);
    m_diffuse = SessionIndexOf(diffuse);
    m_emissive = SessionIndexOf(emissive);
    m_specular = SessionIndexOf(specular);
    m_shininess = shininess;
    m_ambientAlpha = ambientAlpha;
    m_diffuseAlpha = diffuseAlpha;
    m_emissiveAlpha = emissiveAlpha;
    m_specularAlpha = specularAlpha;
}
