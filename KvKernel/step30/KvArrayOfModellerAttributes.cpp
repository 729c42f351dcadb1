/*
 * Stores an entity's attributes in order and lets them be looked up by display title, merged into
 * another list and stripped of single entries. Merging relies on the title lookup to choose
 * between overwriting and appending. A separate helper turns a count of seconds into readable UTC
 * text.
 */
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"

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

KvModellerAttribute& KvArrayOfModellerAttributes::GetAt(int index) {
    return m_attributes[index];
}

const KvModellerAttribute& KvArrayOfModellerAttributes::GetAt(int index) const {
    return m_attributes[index];
}

void KvArrayOfModellerAttributes::Append(const KvModellerAttribute& attribute) {
    m_attributes.Append(attribute);
}

// The index is tested for being negative before the cast to unsigned. After the removal the count
// is already one lower, so it names the vacated slot: removing index 1 of 3 moves slot 2 to 1, and
// slot 2 is reset through the raw data because it now lies past the count.
void KvArrayOfModellerAttributes::RemoveAt(int index) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_attributes.GetCount())
        return;
    m_attributes.RemoveAt(index);
    // The vacated slot holds no stale attribute.
    m_attributes.GetData()[m_attributes.GetCount()] = KvModellerAttribute();
}

void KvArrayOfModellerAttributes::SetCapacity(std::uint32_t n) {
    m_attributes.SetCapacity(n);
}

namespace {

// Equal display titles: the same pointer, or two non-null equal texts.
bool SameTitle(const char16_t* a, const char16_t* b) {
    // Also makes two null titles equal, so a null search text finds an attribute without a title.
    // Null and an empty text stay different.
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return std::u16string_view(a) == std::u16string_view(b);
}

} // namespace

int KvArrayOfModellerAttributes::FindByTitle(const char16_t* title) const {
    for (std::uint32_t i = 0; i < m_attributes.GetCount(); ++i) {
        // Held in a local so that the text pointer stays valid during the comparison.
        KvString shown = m_attributes[static_cast<int>(i)].GetTitle();
        if (SameTitle(shown.GetText(), title))
            return static_cast<int>(i);
    }
    return -1;
}

// The search covers attributes appended earlier in the same run: by title, two source attributes
// titled X leave one in an empty target, with the later value. Source and target must be different
// lists, because the source count is read on every pass.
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
    // Catches a time_t too narrow for the value: 2147483648 does not survive a 32-bit one.
    if (static_cast<std::int64_t>(t) != seconds)
        return false;
    std::tm broken{};
    if (!gmtime_r(&t, &broken))
        return false;
    // asctime_r needs at least 26 bytes for a four-digit year; the rest is room for longer years.
    // The text for 0 is "Thu Jan  1 00:00:00 1970" before its line feed.
    char text[64];
    if (!asctime_r(&broken, text))
        return false;
    if (char* lineFeed = std::strchr(text, '\n'))
        *lineFeed = 0;
    out = KvString(text);
    return true;
}
