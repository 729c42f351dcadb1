/*
 * A light whose clone is a full value copy.
 */
#include "KvKernel/step30/KvPointLight.h"

KvPointLight::~KvPointLight() = default;

std::uint32_t KvPointLight::GetPRCType() const {
    return kPRCType;
}

KvLight* KvPointLight::Clone() const {
    return new KvPointLight(*this);
}
