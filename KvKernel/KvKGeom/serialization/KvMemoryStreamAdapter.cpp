/*
 * Serves seek, tell and read callbacks from a byte range in memory, either the caller's or a
 * vector the adapter holds. The callbacks get the adapter back through the user pointer and share
 * one position. Seek may leave that position past the end; Read is what checks it against the
 * size.
 */
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"

#include <cstring>

KvMemoryStreamAdapter::KvMemoryStreamAdapter(const std::uint8_t* bytes, std::uint32_t size)
    : m_bytes(bytes), m_size(size) {
    m_callbacks.seek = &Seek;
    m_callbacks.tell = &Tell;
    m_callbacks.read = &Read;
    m_callbacks.user = this;
}

// m_bytes points into m_owned, so m_owned must stay declared before it.
KvMemoryStreamAdapter::KvMemoryStreamAdapter(std::vector<std::uint8_t> bytes)
    : m_owned(std::move(bytes)), m_bytes(m_owned.data()), m_size(static_cast<std::uint32_t>(m_owned.size())) {
    m_callbacks.seek = &Seek;
    m_callbacks.tell = &Tell;
    m_callbacks.read = &Read;
    m_callbacks.user = this;
}

std::uint32_t KvMemoryStreamAdapter::Seek(std::uint32_t offset, std::int32_t origin, void* user) {
    auto* self = static_cast<KvMemoryStreamAdapter*>(user);
    const std::int64_t delta = static_cast<std::int32_t>(offset);
    std::int64_t target = 0;
    switch (origin) {
    case kKvSeekCurrent:
        // Summed in 64 bits so nothing wraps: position 10 with offset 0xFFFFFFFC gives 6, with
        // 0xFFFFFFF0 gives -6, which is refused.
        target = std::int64_t(self->m_position) + delta;
        break;
    case kKvSeekEnd:
        target = std::int64_t(self->m_size) + delta;
        break;
    case kKvSeekSet:
        target = offset;
        break;
    default:
        return kKvStreamFailure;
    }
    if (target < 0 || target > 0xFFFFFFFFll)
        return kKvStreamFailure;
    self->m_position = static_cast<std::uint32_t>(target);
    return 0;
}

std::uint32_t KvMemoryStreamAdapter::Tell(void* user) {
    return static_cast<KvMemoryStreamAdapter*>(user)->m_position;
}

std::uint32_t KvMemoryStreamAdapter::Read(std::uint32_t size, void* buffer, void* user) {
    auto* self = static_cast<KvMemoryStreamAdapter*>(user);
    // The position is tested first because the subtraction would wrap for one past the end.
    if (self->m_position > self->m_size || size > self->m_size - self->m_position)
        return kKvStreamFailure;
    if (size > 0)
        std::memcpy(buffer, self->m_bytes + self->m_position, size);
    self->m_position += size;
    return size;
}
