// The PRC texts as the reading context reads them: String, CString and Name, with a scratch buffer reused from
// text to text and the current name that a Name can repeat.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvgDeserialization;
class KvOwnedWideString;

class KvPrcTextReader {
public:
    // A present bit (0: a null string), an UnsignedInteger length (0: the empty string) and that many
    // Characters, decoded as UTF-8. On failure the status becomes 1 unless one is set, except for the rejected
    // length 0xFFFFFFFF, which leaves the status alone.
    [[nodiscard]] bool ReadString(KvgDeserialization& reader, KvString& out);
    // The same bytes as a new 8-bit text that the caller frees with FreeMemory, also after a failure; null for
    // a null string.
    [[nodiscard]] bool ReadCString(KvgDeserialization& reader, char*& out);
    // A same-as-current-name bit: set, a copy of the current name; clear, a String that becomes the current
    // name. A null or empty name gives no text (null).
    [[nodiscard]] bool ReadName(KvgDeserialization& reader, KvOwnedWideString& out);

    const KvString& GetCurrentName() const { return m_currentName; }
    // Forgets the current name (between sections).
    void ClearCurrentName() { m_currentName = KvString(); }

private:
    // The length and the characters into the scratch buffer, ended by a NUL; present tells a null string.
    [[nodiscard]] bool ReadBytes(KvgDeserialization& reader, bool presentAsBit, bool& present, std::uint32_t& length);

    KvgArrayOfByte m_scratch;
    KvString m_currentName;
};
