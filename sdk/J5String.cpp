/*
 * Owns a text of 16-bit units in a malloc block with its length and a terminator. A null buffer
 * means empty, whatever m_length holds, so readers go through Length or GetBuffer. Set and Append
 * build wide text in a new block before freeing the old one, while narrow text is converted first.
 * Save and Load use a signed 16-bit length that also tells whether units are stored as one byte or
 * two.
 */
#include "sdk/J5String.h"

#include "sdk/J5Stream.h"
#include "sdk/J5TextCase.h"
#include "sdk/J5TextConversion.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace {

int UnitCount(const char16_t* text) {
    int n = 0;
    while (text[n])
        ++n;
    return n;
}

// -1, 0 or 1 by the first differing unit; a prefix sorts first.
int CompareUnits(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (*a == 0)
            return 0;
    }
}

// The text with every unit outside ASCII replaced by a character that ends any number, for the C parsers.
std::string AsciiCopy(const char16_t* text) {
    std::string copy;
    for (; *text; ++text)
        copy += *text < 0x80 ? static_cast<char>(*text) : '\x7F';
    return copy;
}

// Made once and kept for the life of the process, so that number parsing uses "." as the decimal
// point whatever locale the process has set.
locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

const char16_t kEmptyText[1] = {0};

} // namespace

j5_STRING::j5_STRING(const j5_STRING& other) {
    *this = other;
}

j5_STRING::~j5_STRING() {
    Done();
}

j5_STRING& j5_STRING::operator=(const j5_STRING& other) {
    // Needed because Done would free the very text about to be copied. As the old text goes first,
    // a failed copy leaves this string empty.
    if (this != &other) {
        Done();
        Set(other);
    }
    return *this;
}

// Leaves m_length as it was; the null buffer alone marks the string empty.
void j5_STRING::Done() {
    std::free(m_buffer);
    m_buffer = nullptr;
}

// Makes room for n units and a terminator but writes neither, so the caller must fill both. On
// failure the old block and length stay valid.
bool j5_STRING::Resize(int n) {
    if (n <= 0) {
        Done();
        m_length = 0;
        return true;
    }
    void* grown = std::realloc(m_buffer, (static_cast<std::size_t>(n) + 1) * sizeof(char16_t));
    if (!grown)
        return false;
    m_buffer = static_cast<char16_t*>(grown);
    m_length = n;
    return true;
}

// Builds the joined text in a new block, so that a text taken from this string's own buffer stays readable.
bool j5_STRING::Append(const char16_t* text, int count) {
    const int old = Length();
    // Keeps old + count + 1 within the range of int.
    if (count > INT_MAX - 1 - old)
        return false;
    auto* joined = static_cast<char16_t*>(std::malloc((static_cast<std::size_t>(old) + count + 1) * sizeof(char16_t)));
    if (!joined)
        return false;
    // An empty string may have a null buffer, which must not be passed to memcpy.
    if (old)
        std::memcpy(joined, m_buffer, old * sizeof(char16_t));
    std::memcpy(joined + old, text, count * sizeof(char16_t));
    joined[old + count] = 0;
    std::free(m_buffer);
    m_buffer = joined;
    m_length = old + count;
    return true;
}

bool j5_STRING::Set(const char16_t* text) {
    if (!text || !*text) {
        Done();
        return true;
    }
    // Assigning the string's own buffer changes nothing. A pointer further inside it works too,
    // because the copy is made before the free.
    if (text == m_buffer)
        return true;
    const int count = UnitCount(text);
    auto* copy = static_cast<char16_t*>(std::malloc((static_cast<std::size_t>(count) + 1) * sizeof(char16_t)));
    if (!copy)
        return false;
    // Copies the terminator along with the text, hence count + 1 units.
    std::memcpy(copy, text, (count + 1) * sizeof(char16_t));
    std::free(m_buffer);
    m_buffer = copy;
    m_length = count;
    return true;
}

// An empty source gives a null pointer here, which empties this string.
bool j5_STRING::Set(const j5_STRING& other) {
    return Set(other.GetBuffer());
}

bool j5_STRING::Set(const char* text) {
    if (!text || !*text) {
        Done();
        return true;
    }
    // The size counts the terminator, so n - 1 units of text are asked for.
    const int n = QueryAtoWBufSize(text);
    if (!Resize(n - 1))
        return false;
    // Sized exactly for the text: the conversion fills every unit before the pre-set terminator.
    AtoWex(text, m_buffer, n);
    m_buffer[m_length] = 0;
    return true;
}

bool j5_STRING::Add(const j5_STRING& other) {
    return Add(other.GetBuffer());
}

bool j5_STRING::Add(const char16_t* text) {
    if (!text || !*text)
        return true;
    if (!m_buffer)
        return Set(text);
    return Append(text, UnitCount(text));
}

bool j5_STRING::Add(const char* text) {
    if (!text || !*text)
        return true;
    if (!m_buffer)
        return Set(text);
    const int n = QueryAtoWBufSize(text);
    // A separate buffer is needed because Append takes wide text; the converted terminator is left
    // out, as Append writes its own.
    std::u16string converted(static_cast<std::size_t>(n), u'\0');
    AtoWex(text, converted.data(), n);
    return Append(converted.c_str(), n - 1);
}

// A zero unit is refused because it would end the text early for every reader that stops at the
// terminator.
bool j5_STRING::Add(char16_t unit) {
    if (unit == 0)
        return false;
    return Append(&unit, 1);
}

int j5_STRING::Length() const {
    return m_buffer ? m_length : 0;
}

// Answers null for an empty string, where GetCStr answers a static empty text. Either pointer into
// the buffer is good only until the string changes.
const char16_t* j5_STRING::GetBuffer() const {
    return m_buffer && m_length ? m_buffer : nullptr;
}

const char16_t* j5_STRING::GetCStr() const {
    return m_buffer && m_length ? m_buffer : kEmptyText;
}

// Copies at most size - 1 units and always ends the result: "hello" with size 4 gives "hel" and
// answers 3.
int j5_STRING::Get(char16_t* out, int size) const {
    if (size <= 0)
        return 0;
    if (!m_buffer) {
        out[0] = 0;
        return 0;
    }
    int n = 0;
    while (n < size - 1 && n < m_length && m_buffer[n]) {
        out[n] = m_buffer[n];
        ++n;
    }
    out[n] = 0;
    return n;
}

int j5_STRING::Get(char* out, int size) const {
    if (!m_buffer) {
        if (size > 0)
            out[0] = 0;
        return 0;
    }
    return WtoAex(m_buffer, out, size);
}

// Accepts the digits 0 to 9 only, so "-5", "1.5" and an empty string all answer false.
bool j5_STRING::IsNumeric() const {
    if (!GetBuffer())
        return false;
    for (int i = 0; i < m_length; ++i)
        if (m_buffer[i] < u'0' || m_buffer[i] > u'9')
            return false;
    return true;
}

// The error flag reports an empty string only. "12abc" gives 12 and "abc" gives 0, both without an
// error.
int j5_STRING::ToInt(bool* error) const {
    if (error)
        *error = false;
    if (!GetBuffer()) {
        if (error)
            *error = true;
        return 0;
    }
    // The platform's long is 32 bits: out-of-range values saturate there.
    const long long value = std::strtoll(AsciiCopy(m_buffer).c_str(), nullptr, 10);
    // strtoll itself stops at the limits of long long, so even longer digit strings arrive here
    // and are cut to the int range.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

double j5_STRING::ToFloat(bool* error) const {
    if (error)
        *error = false;
    if (!GetBuffer()) {
        if (error)
            *error = true;
        return 0.0;
    }
    return strtod_l(AsciiCopy(m_buffer).c_str(), nullptr, ClassicLocale());
}

// An empty string sorts before any other, and two empty strings are equal.
int j5_STRING::Compare(const j5_STRING& other) const {
    const char16_t* mine = GetBuffer();
    const char16_t* theirs = other.GetBuffer();
    if (!mine)
        return theirs ? -1 : 0;
    if (!theirs)
        return 1;
    return CompareUnits(mine, theirs);
}

int j5_STRING::Compare(const char16_t* text) const {
    const char16_t* mine = GetBuffer();
    if (!mine)
        return -1;
    if (!text)
        return 1;
    return CompareUnits(mine, text);
}

int j5_STRING::CompareNoCase(const j5_STRING& other) const {
    const char16_t* mine = GetBuffer();
    const char16_t* theirs = other.GetBuffer();
    if (!mine)
        return theirs ? -1 : 0;
    if (!theirs)
        return 1;
    return CompareWideNoCase(mine, theirs);
}

J5RESULT j5_STRING::Save(j5_STREAM* stream, std::uint16_t chunkId) const {
    const int length = Length();
    if (length == 0) {
        // An empty text is stored as a zero length only outside a chunk. With a chunk id nothing
        // is written, not even the chunk.
        if (chunkId == 0)
            stream->WriteU16(0);
        return 0;
    }
    // The stored length has 16 bits with its sign telling the form apart.
    if (length > 32767)
        return J5_E_NOTIMPL;
    if (chunkId != 0)
        stream->BeginChunk(chunkId);
    // One unit above 0xFF switches the whole text to the two-byte form.
    bool narrow = true;
    for (int i = 0; i < length && narrow; ++i)
        narrow = m_buffer[i] <= 0xFF;
    if (narrow) {
        stream->WriteU16(static_cast<std::uint16_t>(length));
        for (int i = 0; i < length; ++i) {
            const auto byte = static_cast<std::uint8_t>(m_buffer[i]);
            stream->WriteBytes(&byte, 1);
        }
    } else {
        // A negative length marks two-byte units: length 3 is stored as 0xFFFD, which Load reads
        // as -3 and turns back into 3.
        stream->WriteU16(static_cast<std::uint16_t>(-length));
        stream->WriteItems(m_buffer, static_cast<std::uint32_t>(length), 2);
    }
    if (chunkId != 0)
        stream->EndChunk();
    return J5_OK;
}

// Expects the stream to stand at the length, so a chunk written by Save must already be entered by
// the caller.
J5RESULT j5_STRING::Load(j5_STREAM* stream) {
    const auto stored = static_cast<std::int16_t>(stream->ReadU16());
    // Negated as int, because -32768 has no positive counterpart in 16 bits.
    const int count = stored < 0 ? -static_cast<int>(stored) : stored;
    if (!Resize(count))
        return J5_E_OUTOFMEMORY;
    if (count == 0)
        return J5_OK;
    if (stored > 0) {
        // Stored bytes are half the size of buffer units, so they are read aside and widened one
        // by one: 0xE9 becomes 0x00E9.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        stream->ReadBytes(bytes.data(), static_cast<std::uint32_t>(count));
        for (int i = 0; i < count; ++i)
            m_buffer[i] = bytes[i];
    } else {
        stream->ReadItems(m_buffer, static_cast<std::uint32_t>(count), 2);
    }
    // Neither form stores a terminator and Resize does not write one.
    m_buffer[count] = 0;
    return J5_OK;
}
