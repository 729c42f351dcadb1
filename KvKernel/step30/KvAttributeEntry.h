// The title shared by attributes and their values: plain text, or a PRC semantic key shown through the catalogue.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvString.h"

class KvAttributeEntry : public KvMemoryManageableObject {
public:
    KvAttributeEntry() noexcept = default;
    KvAttributeEntry(const KvAttributeEntry& other) = default;
    KvAttributeEntry& operator=(const KvAttributeEntry& other) = default;
    ~KvAttributeEntry() override;

    // A plain title (the string is shared); clears the key flag.
    void SetTitle(const KvString& title);
    // A semantic key, kept as its lower-case hexadecimal text.
    void SetTitleKey(std::uint32_t key);
    // The key; 0 when the title is plain or its text does not parse.
    std::uint32_t GetTitleKey() const;
    // The display title: the plain title, or the catalogue's text for the key.
    KvString GetTitle() const;

    bool IsSemanticKey() const { return m_isKey != 0; }
    const KvString& GetRawTitle() const { return m_title; }

private:
    KvString m_title;
    std::uint8_t m_isKey = 0;
};
