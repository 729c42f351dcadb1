#include "KvKernel/step30/KvArrayOfModellerAttributes.h"

#include "KvKernel/base/KvgExceptions.h"

#include <cstring>
#include <ctime>
#include <string_view>

KvArrayOfModellerAttributes::KvArrayOfModellerAttributes() : KvgAdditionalData(11000, true, true) {}

KvArrayOfModellerAttributes::KvArrayOfModellerAttributes(const KvArrayOfModellerAttributes& other)
    : KvgAdditionalData(other), m_attributes(other.m_attributes) {}

KvArrayOfModellerAttributes::~KvArrayOfModellerAttributes() = default;

std::uint32_t KvArrayOfModellerAttributes::GetClassId() const {
    return kClassId;
}

bool KvArrayOfModellerAttributes::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgAdditionalData::IsKindOf(classId);
}

KvgAdditionalData* KvArrayOfModellerAttributes::Clone() const {
    return new KvArrayOfModellerAttributes(*this);
}

bool KvArrayOfModellerAttributes::Read(KvgDeserialization* reader) {
    return KvgAdditionalData::Read(reader);
}

KvModellerAttribute& KvArrayOfModellerAttributes::GetAt(int index) {
    KV_STRONG_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_attributes.size());
    return m_attributes[static_cast<std::size_t>(index)];
}

const KvModellerAttribute& KvArrayOfModellerAttributes::GetAt(int index) const {
    KV_STRONG_ASSERT(index >= 0 && static_cast<std::size_t>(index) < m_attributes.size());
    return m_attributes[static_cast<std::size_t>(index)];
}

void KvArrayOfModellerAttributes::Append(const KvModellerAttribute& attribute) {
    const std::size_t count = m_attributes.size();
    if (count == m_attributes.capacity()) {
        const std::size_t grown = count < 5 ? 5 : count < 50 ? count + 5 : count + count / 10;
        // The attribute may be one of this array's: copy it before the storage moves.
        KvModellerAttribute copy(attribute);
        m_attributes.reserve(grown);
        m_attributes.push_back(copy);
        return;
    }
    m_attributes.push_back(attribute);
}

void KvArrayOfModellerAttributes::RemoveAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_attributes.size())
        return;
    m_attributes.erase(m_attributes.begin() + index);
}

void KvArrayOfModellerAttributes::SetCapacity(std::uint32_t n) {
    if (m_attributes.size() > n)
        m_attributes.resize(n);
    if (m_attributes.capacity() == n)
        return;
    std::vector<KvModellerAttribute> storage;
    storage.reserve(n);
    for (const KvModellerAttribute& attribute : m_attributes)
        storage.push_back(attribute);
    m_attributes.swap(storage);
}

namespace {

// Equal display titles: the same pointer, or two non-null equal texts.
bool SameTitle(const char16_t* a, const char16_t* b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return std::u16string_view(a) == std::u16string_view(b);
}

} // namespace

int KvArrayOfModellerAttributes::FindByTitle(const char16_t* title) const {
    for (std::size_t i = 0; i < m_attributes.size(); ++i) {
        KvString shown = m_attributes[i].GetTitle();
        if (SameTitle(shown.GetText(), title))
            return static_cast<int>(i);
    }
    return -1;
}

void MergeModellerAttributes(const KvArrayOfModellerAttributes& source, KvArrayOfModellerAttributes& target,
                             bool byTitle) {
    for (std::uint32_t i = 0; i < source.GetCount(); ++i) {
        const KvModellerAttribute& attribute = source.GetAt(static_cast<int>(i));
        if (byTitle) {
            KvString title = attribute.GetTitle();
            int found = target.FindByTitle(title.GetText());
            if (found >= 0) {
                target.GetAt(found) = attribute;
                continue;
            }
        }
        target.Append(attribute);
    }
}

bool FormatTime(std::int64_t seconds, KvString& out) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(t) != seconds)
        return false;
    std::tm broken{};
    if (!gmtime_r(&t, &broken))
        return false;
    char text[64];
    if (!asctime_r(&broken, text))
        return false;
    if (char* lineFeed = std::strchr(text, '\n'))
        *lineFeed = 0;
    out = KvString(text);
    return true;
}
