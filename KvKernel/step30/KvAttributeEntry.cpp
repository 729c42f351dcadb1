/*
 * Keeps one string and one flag, where the flag decides whether the string is the title itself or
 * the hexadecimal digits of a numeric key. SetTitleKey writes the digits, GetTitleKey parses them
 * back, and GetTitle turns the parsed number into catalogue text. String and flag must change
 * together, as both setters do.
 */
#include "KvKernel/step30/KvAttributeEntry.h"

#include "KvKernel/base/KvMessages.h"
#include "platform/win/WideFormat.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct KeyTitle {
    const char16_t* key;
    const char16_t* text;
};

// Titles of the semantic keys 2 to 19.
const KeyTitle kKeyTitles[] = {
    {u"STEP:2702", u"Title"},
    {u"STEP:2703", u"Subject"},
    {u"STEP:2704", u"Author"},
    {u"STEP:2705", u"Keywords"},
    {u"STEP:2706", u"Comments"},
    {u"STEP:2707", u"Template"},
    {u"STEP:2708", u"Last Saved By"},
    {u"STEP:2709", u"Revision Number"},
    {u"STEP:2710", u"Total Editing Time"},
    {u"STEP:2711", u"Last Printed"},
    {u"STEP:2712", u"Create Time/Date"},
    {u"STEP:2713", u"Last saved Time/Date"},
    {u"STEP:2714", u"Number of Pages"},
    {u"STEP:2715", u"Number of Words"},
    {u"STEP:2716", u"Number of Characters"},
    {u"STEP:2717", u"Thumbnail"},
    {u"STEP:2718", u"Name of Creating Application"},
    {u"STEP:2719", u"Security"},
};

} // namespace

KvAttributeEntry::~KvAttributeEntry() = default;

void KvAttributeEntry::SetTitle(const KvString& title) {
    m_title = title;
    m_isKey = 0;
}

void KvAttributeEntry::SetTitleKey(std::uint32_t key) {
    // A 32-bit key gives at most eight digits, so 16 units also hold the terminator; key 26 is
    // kept as 1a.
    char16_t text[16];
    WideFormat(text, 16, u"%lx", key);
    m_title = KvString(text);
    m_isKey = 1;
}

std::uint32_t KvAttributeEntry::GetTitleKey() const {
    if (!m_isKey || m_title.IsNull())
        return 0;
    char* narrow = m_title.ToUtf8();
    if (!narrow)
        return 0;
    unsigned long key = 0;
    if (std::sscanf(narrow, "%lx", &key) != 1)
        key = 0;
    std::free(narrow);
    return static_cast<std::uint32_t>(key);
}

KvString KvAttributeEntry::GetTitle() const {
    if (!m_isKey)
        return m_title;
    const std::uint32_t key = GetTitleKey();
    if (key >= 2 && key <= 19) {
        // Row 0 belongs to key 2, so key 4 reads row 2, Author. The table must stay in key order
        // without gaps.
        const KeyTitle& title = kKeyTitles[key - 2];
        return KvString(GetMessageText(title.key, title.text));
    }
    const char16_t* format = GetMessageFormat(u"STEP:2750", u"Attribute Id %d");
    std::size_t length = 0;
    while (format[length] != 0)
        ++length;
    // The number takes at most 11 characters, sign included, so 20 spare units cover one %d and
    // the terminator.
    std::vector<char16_t> buffer(length + 20);
    WideFormat(buffer.data(), buffer.size(), format, static_cast<int>(key));
    return KvString(buffer.data());
}
