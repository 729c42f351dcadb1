/*
 * Manages one typed value in a union and the heap text that the string type owns. Each change of
 * type goes through ClearValue, which reads the old type to decide whether a pointer has to be
 * freed, so the type may be overwritten only after that call.
 */
#include "KvKernel/step30/KvSingleModellerAttribute.h"

#include "KvKernel/base/KvgMemory.h"

#include <cstring>

namespace {

char* DuplicateText(const char* text) {
    if (!text)
        return nullptr;
    const std::size_t n = std::strlen(text);
    char* copy = static_cast<char*>(AllocateZeroed(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace

// The member defaults leave type none and zero bits, so the assignment finds no old text to free.
KvSingleModellerAttribute::KvSingleModellerAttribute(const KvSingleModellerAttribute& other) : KvAttributeEntry() {
    *this = other;
}

KvSingleModellerAttribute& KvSingleModellerAttribute::operator=(const KvSingleModellerAttribute& other) {
    if (this == &other)
        return *this;
    KvAttributeEntry::operator=(other);
    ClearValue();
    m_type = other.m_type;
    switch (m_type) {
    case kKvAttributeInteger:
    case kKvAttributeTime:
        // Integer and time share the same 32 bits, so this one copy serves both: an integer -1
        // travels as 0xFFFFFFFF.
        m_time = other.m_time;
        break;
    case kKvAttributeDouble:
        m_double = other.m_double;
        break;
    case kKvAttributeString:
        m_string = DuplicateText(other.m_string);
        break;
    default:
        break;
    }
    return *this;
}

KvSingleModellerAttribute::~KvSingleModellerAttribute() {
    ClearValue();
}

void KvSingleModellerAttribute::ClearValue() {
    if (m_type == kKvAttributeString)
        FreeMemory(m_string);
    m_bits = 0;
}

void KvSingleModellerAttribute::SetType(std::uint32_t type) {
    if (type == m_type)
        return;
    ClearValue();
    m_type = type;
}

void KvSingleModellerAttribute::AttachString(char* text) {
    SetType(kKvAttributeString);
    // SetType returns early when the value is already a string, so the old text is still here to
    // be freed.
    FreeMemory(m_string);
    m_string = text;
}

void KvSingleModellerAttribute::SetString(const char* text) {
    AttachString(DuplicateText(text));
}
