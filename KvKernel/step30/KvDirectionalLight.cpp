/*
 * Answers type code 733 and clones the light by copy construction on the heap.
 */
#include "KvKernel/step30/KvDirectionalLight.h"

KvDirectionalLight::~KvDirectionalLight() = default;

std::uint32_t KvDirectionalLight::GetPRCType() const {
    return kPRCType;
}

KvLight* KvDirectionalLight::Clone() const {
    return new KvDirectionalLight(*this);
}
