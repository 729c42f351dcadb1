/*
 * Gives the neutral answer to each material query, so that a derived class overrides just those it
 * can answer. Null, -1 and false mean that nothing was made or found, while shininess 0 and alphas
 * 1 equal the starting values of KvMaterialGeneric.
 */
#include "KvKernel/step30/KvMaterial.h"

KvMaterial::~KvMaterial() = default;

std::uint32_t KvMaterial::GetClassId() const {
    return kClassId;
}

bool KvMaterial::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

KvMaterial* KvMaterial::Clone() const {
    return nullptr;
}

bool KvMaterial::IsSame(const KvMaterial&, bool) const {
    return false;
}

// Writes neither output, so the caller must test the result before using the copy or the origin.
int KvMaterial::SplitOrigin(const KvUniqueId&, KvMaterial**, KvPRCBaseWithFileStructure&) const {
    return -1;
}

std::int32_t KvMaterial::GetColorIndex() const {
    return -1;
}

// The array is left unwritten, here and in the other three Rgb getters; on false the caller must
// not read it.
bool KvMaterial::GetAmbientRgb(float[3]) const {
    return false;
}

KvRgbColor KvMaterial::GetAmbientColor() const {
    return KvRgbColor();
}

bool KvMaterial::GetDiffuseRgb(float[3]) const {
    return false;
}

KvRgbColor KvMaterial::GetDiffuseColor() const {
    return KvRgbColor();
}

bool KvMaterial::GetEmissiveRgb(float[3]) const {
    return false;
}

KvRgbColor KvMaterial::GetEmissiveColor() const {
    return KvRgbColor();
}

bool KvMaterial::GetSpecularRgb(float[3]) const {
    return false;
}

KvRgbColor KvMaterial::GetSpecularColor() const {
    return KvRgbColor();
}

float KvMaterial::GetShininess() const {
    return 0.0f;
}

float KvMaterial::GetAmbientAlpha() const {
    return 1.0f;
}

float KvMaterial::GetDiffuseAlpha() const {
    return 1.0f;
}

float KvMaterial::GetEmissiveAlpha() const {
    return 1.0f;
}

float KvMaterial::GetSpecularAlpha() const {
    return 1.0f;
}

void KvMaterial::GetColorIndices(KvgArrayOfUInt& indices) const {
    indices.Reset();
}

// KvMaterialGeneric also answers 0 on success, so 0 does not tell that an index was replaced.
std::uint32_t KvMaterial::ReplaceColorIndices(const KvgArrayOfUInt&, const KvgArrayOfUInt&) {
    return 0;
}

bool KvMaterial::IsTextureApplication() const {
    return false;
}
