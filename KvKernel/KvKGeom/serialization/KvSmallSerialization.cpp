/*
 * Implements the write, seek and tell callbacks over a growing byte array, with the object itself
 * as the user pointer. A write starts at the current position, replaces what is there, extends the
 * array where needed and leaves the position at its end.
 */
#include "KvKernel/KvKGeom/serialization/KvSmallSerialization.h"

#include <cstring>

KvSmallSerialization::KvSmallSerialization() {
    m_callbacks.write = &Write;
    m_callbacks.seek = &Seek;
    m_callbacks.tell = &Tell;
    m_callbacks.user = this;
}

std::uint32_t KvSmallSerialization::Write(std::uint32_t size, const std::uint8_t* bytes, void* user) {
    auto* self = static_cast<KvSmallSerialization*>(user);
    // Summed in 64 bits, so that position 0xFFFFFFF0 plus 32 bytes is seen as too large instead of
    // wrapping to 16; the answer 0 then says that nothing was taken.
    const std::uint64_t end = std::uint64_t(self->m_position) + size;
    if (end > 0xFFFFFFFFu)
        return 0;
    if (self->m_target.size() < end)
        self->m_target.resize(static_cast<std::size_t>(end));
    if (size > 0)
        std::memcpy(self->m_target.data() + self->m_position, bytes, size);
    self->m_position = static_cast<std::uint32_t>(end);
    return size;
}

std::uint32_t KvSmallSerialization::Seek(std::uint32_t offset, std::int32_t origin, void* user) {
    auto* self = static_cast<KvSmallSerialization*>(user);
    const std::uint32_t size = static_cast<std::uint32_t>(self->m_target.size());
    if (origin == 0)
        self->m_position += offset;
    else if (origin == 1)
        self->m_position = size - offset;
    else
        self->m_position = offset;
    return 0;
}

std::uint32_t KvSmallSerialization::Tell(void* user) {
    return static_cast<KvSmallSerialization*>(user)->m_position;
}
