/*
 * Turns the length-prefixed texts of a PRC stream into strings, all through one byte buffer that
 * each text overwrites. The two text readers share one routine for presence, length and
 * characters; they differ in how presence is coded and in what they build from the bytes. The name
 * reader sits on top and remembers the last name spelled out, so names have to be read in stream
 * order.
 */
#include "KvKernel/step30/serialization/KvPrcTextReader.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgMemory.h"

#include <cstring>

namespace {

constexpr std::uint32_t kRejectedLength = 0xFFFFFFFFu;
constexpr std::uint32_t kFirstScratchSize = 4096;

} // namespace

bool KvPrcTextReader::ReadBytes(KvgDeserialization& reader, bool presentAsBit, bool& present, std::uint32_t& length) {
    length = 0;
    if (presentAsBit) {
        std::uint32_t bit = 0;
        if (!reader.ReadBit(bit))
            return KV_READ_FAIL(reader);
        present = bit != 0;
    } else {
        std::uint8_t flag = 0;
        if (!reader.ReadBoolean(flag))
            return KV_READ_FAIL(reader);
        present = flag != 0;
    }
    if (!present)
        return true;
    if (!reader.ReadUnsignedInteger(length))
        return KV_READ_FAIL(reader);
    // This value has to go before the sum below, where length + 1 would wrap to 0.
    if (length == kRejectedLength) {
        length = 0;
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    // The length is checked against what the stream can still deliver before anything is reserved; the
    // buffer then grows with the characters that arrive.
    if (!reader.CheckCount(length, 8)) {
        // Zero tells ReadCString that no character of this text arrived; the buffer may still hold
        // an earlier text.
        length = 0;
        return KV_READ_FAIL(reader);
    }
    const std::uint32_t needed = length + 1;
    std::uint32_t i = 0;
    for (; i < length; ++i) {
        // Keeps room for this character and a NUL after it. From an empty buffer, length 10000
        // gives the sizes 4096, 8192 and 10001, and length 10 gives 11 at once.
        if (i + 1 >= m_scratch.GetCount()) {
            std::uint64_t size = m_scratch.GetCount() < kFirstScratchSize / 2 ? kFirstScratchSize
                                                                              : std::uint64_t(m_scratch.GetCount()) * 2;
            m_scratch.Resize(static_cast<std::uint32_t>(size < needed ? size : needed));
        }
        std::uint8_t c = 0;
        if (!reader.ReadCharacter(c)) {
            m_scratch.GetData()[i] = 0;
            length = i;
            return KV_READ_FAIL(reader);
        }
        m_scratch.GetData()[i] = c;
    }
    // Only an empty text read into a still empty buffer gets here without room for its NUL.
    if (m_scratch.GetCount() < needed)
        m_scratch.Resize(needed);
    m_scratch.GetData()[length] = 0;
    return true;
}

bool KvPrcTextReader::ReadString(KvgDeserialization& reader, KvString& out) {
    bool present = false;
    std::uint32_t length = 0;
    if (!ReadBytes(reader, false, present, length))
        return false;
    if (!present)
        out = KvString();
    else if (length == 0)
        out = KvString(u"");
    else
        out.SetFromUtf8(reinterpret_cast<const char*>(m_scratch.GetData()));
    return true;
}

bool KvPrcTextReader::ReadCString(KvgDeserialization& reader, char*& out) {
    out = nullptr;
    bool present = false;
    std::uint32_t length = 0;
    const bool ok = ReadBytes(reader, true, present, length);
    if (!present)
        return ok;
    if (!ok && (length == 0 || m_scratch.GetCount() == 0))
        return false;
    // The caller's buffer holds what was read, also the part of a text cut by a failure.
    out = static_cast<char*>(AllocateZeroed(std::size_t(length) + 1));
    if (length > 0)
        std::memcpy(out, m_scratch.GetData(), length);
    return ok;
}

bool KvPrcTextReader::ReadName(KvgDeserialization& reader, KvOwnedWideString& out) {
    std::uint8_t same = 0;
    if (!reader.ReadBoolean(same))
        return KV_READ_FAIL(reader);
    if (!same) {
        KvString name;
        if (!ReadString(reader, name))
            return false;
        // Replaced only after a complete read, so a failed text leaves the earlier name in force.
        m_currentName = name;
    }
    out = KvOwnedWideString(m_currentName);
    return true;
}
