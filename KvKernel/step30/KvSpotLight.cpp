/*
 * Gives the spot light its PRC type and a copy-constructed clone.
 */
#include "KvKernel/step30/KvSpotLight.h"

KvSpotLight::~KvSpotLight() = default;

std::uint32_t KvSpotLight::GetPRCType() const {
    return kPRCType;
}

KvLight* KvSpotLight::Clone() const {
    return new KvSpotLight(*this);
}
