/*
 * Starts with an empty name and room for one code, and answers 0 while no code is stored.
 */
#include "KvKernel/step30/KvModellerInformation.h"

KvModellerInformation::KvModellerInformation() : m_name(u"") {
    m_codes.SetCapacity(1);
}

KvModellerInformation::~KvModellerInformation() = default;

std::int32_t KvModellerInformation::GetFirstArrayEntry() const {
    return m_codes.GetCount() == 0 ? 0 : m_codes[0];
}
