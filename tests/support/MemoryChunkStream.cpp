/*
 * Keeps a single byte vector that writes append to and reads walk through with a position, so a
 * test can write, call Rewind and read the same bytes back. The reads all go through Take, which
 * stops at the end of the innermost open chunk and remembers an overrun. Chunks being written and
 * chunks being read have separate stacks, and EndChunk pops the one for the current mode, so
 * opening and ending calls must pair up.
 */
#include "MemoryChunkStream.h"

#include "sdk/J5RefSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

MemoryChunkStream::MemoryChunkStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)), m_reading(true) {}

// Chunks still open for writing must be ended before this call: afterwards EndChunk works on the
// read stack, and their size fields would stay zero.
void MemoryChunkStream::Rewind() {
    m_reading = true;
    m_position = 0;
    m_read.clear();
    m_overrun = false;
}

// With the limit at 10 and the position at 8, a request for 4 bytes copies 2, zeroes 2, leaves the
// position at 10 and returns false.
bool MemoryChunkStream::Take(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::size_t limit = Limit();
    const std::size_t available = m_position < limit ? limit - m_position : 0;
    const std::size_t taken = std::min(count, available);
    if (taken)
        std::memcpy(out, m_bytes.data() + m_position, taken);
    std::memset(out + taken, 0, count - taken);
    m_position += taken;
    if (taken < count)
        m_overrun = true;
    return taken == count;
}

void MemoryChunkStream::ReadBytes(void* buffer, std::uint32_t count) {
    Take(buffer, count);
}

void MemoryChunkStream::WriteBytes(const void* buffer, std::uint32_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    m_bytes.insert(m_bytes.end(), in, in + count);
}

void MemoryChunkStream::WriteU16(std::uint16_t value) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    WriteBytes(b, 2);
}

std::uint16_t MemoryChunkStream::ReadU16() {
    std::uint8_t b[2];
    Take(b, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

void MemoryChunkStream::WriteU32(std::uint32_t value) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    WriteBytes(b, 4);
}

std::uint32_t MemoryChunkStream::ReadU32() {
    std::uint8_t b[4];
    Take(b, 4);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// An entry is pushed even when the header itself ran out of data, so each call needs its EndChunk.
std::uint16_t MemoryChunkStream::OpenNextChunk(int) {
    const std::uint16_t id = ReadU16();
    const std::uint32_t size = ReadU32();
    // A size beyond the enclosing chunk is cut to it.
    const std::size_t start = m_position;
    const std::size_t end = std::min<std::size_t>(Limit(), start + size);
    m_read.push_back({start, end});
    return id;
}

bool MemoryChunkStream::HasMoreChunks() {
    // A chunk takes at least its 6 header bytes, so a shorter remainder cannot start one.
    return m_reading && m_position + 6 <= Limit();
}

// The size is written as zero because it is known only when the chunk ends; the remembered header
// offset lets EndChunk fill it in.
void MemoryChunkStream::BeginChunk(std::uint16_t id) {
    m_written.push_back(m_bytes.size());
    WriteU16(id);
    WriteU32(0);
}

void MemoryChunkStream::EndChunk() {
    if (m_reading) {
        if (!m_read.empty()) {
            // Jumping to the end passes over content the caller left unread, so the next header is
            // read from the right place.
            m_position = m_read.back().end;
            m_read.pop_back();
        }
        return;
    }
    if (m_written.empty())
        return;
    const std::size_t header = m_written.back();
    m_written.pop_back();
    // The size leaves out the chunk's own header but includes nested chunks whole. A header at
    // offset 10 in 26 bytes gives 10, stored in bytes 12 to 15.
    const auto size = static_cast<std::uint32_t>(m_bytes.size() - header - 6);
    for (int i = 0; i < 4; ++i)
        m_bytes[header + 2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

std::uint32_t MemoryChunkStream::GetChunkSize() {
    if (m_forcedChunkSize)
        return *m_forcedChunkSize;
    // Outside every chunk the whole data is the current chunk.
    if (m_reading)
        return static_cast<std::uint32_t>(m_read.empty() ? m_bytes.size() : m_read.back().end - m_read.back().start);
    return m_written.empty() ? 0 : static_cast<std::uint32_t>(m_bytes.size() - m_written.back() - 6);
}

// A forced failure touches neither the buffer nor the position, while a short read also returns 0
// but has filled the rest with zeros and moved to the limit.
std::uint8_t MemoryChunkStream::ReadItems(void* buffer, std::uint32_t count, std::uint32_t itemSize) {
    if (m_itemsFail)
        return 0;
    return Take(buffer, static_cast<std::size_t>(count) * itemSize) ? 1 : 0;
}

std::uint8_t MemoryChunkStream::WriteItems(const void* buffer, std::uint32_t count, std::uint32_t itemSize) {
    if (m_itemsFail)
        return 0;
    WriteBytes(buffer, count * itemSize);
    return 1;
}

// A null object still produces a chunk, holding only a name of length zero.
void MemoryChunkStream::SaveObject(j5_EXTENSION* object, j5_CONTEXT context, std::uint16_t chunkId) {
    BeginChunk(chunkId);
    const std::string name = object ? object->GetTypeName() : "";
    WriteU16(static_cast<std::uint16_t>(name.size()));
    WriteBytes(name.data(), static_cast<std::uint32_t>(name.size()));
    if (object && object->IsTypeOf("j5_refsource"))
        static_cast<j5_REFSOURCE*>(object)->Save(this, context);
    EndChunk();
}

// The caller must already have entered the chunk with OpenNextChunk and ends it afterwards, since
// reading starts directly at the name length.
j5_EXTENSION* MemoryChunkStream::LoadObject(j5_CONTEXT context) {
    std::string name(ReadU16(), '\0');
    Take(name.data(), name.size());
    j5_EXTENSION* object = m_factory ? m_factory(name) : nullptr;
    if (object && object->IsTypeOf("j5_refsource"))
        static_cast<j5_REFSOURCE*>(object)->Load(this, context);
    return object;
}

// The bytes keep the host's order, which agrees with the integer writers on a little-endian
// machine.
void MemoryChunkStream::WriteFloat(float value) {
    WriteBytes(&value, 4);
}

float MemoryChunkStream::ReadFloat() {
    float value;
    Take(&value, 4);
    return value;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t count) {
    std::string text;
    // SIZE_MAX is handled apart because adding it to first would wrap around. A first at or beyond
    // the end gives an empty string.
    const std::size_t end = count == SIZE_MAX ? bytes.size() : std::min(bytes.size(), first + count);
    for (std::size_t i = first; i < end; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        if (!text.empty())
            text += ' ';
        text += hex;
    }
    return text;
}
