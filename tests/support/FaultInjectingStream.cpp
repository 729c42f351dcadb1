/*
 * Forwards stream callbacks to an inner set, cutting reads at a byte allowance and refusing seeks
 * on request.
 */
#include "tests/support/FaultInjectingStream.h"

FaultInjectingStream::FaultInjectingStream(const KvStreamCallbacks* inner) : m_inner(inner) {
    m_callbacks.seek = &Seek;
    m_callbacks.tell = &Tell;
    m_callbacks.read = &Read;
    // The callbacks find their object through this pointer, so the wrapper must stay in place
    // while they are in use.
    m_callbacks.user = this;
}

std::uint32_t FaultInjectingStream::Seek(std::uint32_t offset, std::int32_t origin, void* user) {
    auto* self = static_cast<FaultInjectingStream*>(user);
    if (self->m_failSeek)
        return kKvStreamFailure;
    return self->m_inner->seek(offset, origin, self->m_inner->user);
}

std::uint32_t FaultInjectingStream::Tell(void* user) {
    auto* self = static_cast<FaultInjectingStream*>(user);
    return self->m_inner->tell(self->m_inner->user);
}

std::uint32_t FaultInjectingStream::Read(std::uint32_t size, void* buffer, void* user) {
    auto* self = static_cast<FaultInjectingStream*>(user);
    self->m_readSizes.push_back(size);
    std::uint32_t allowed = size;
    // With a limit of 100 and 90 delivered, a read of 20 is cut to 10 and later ones to 0, which
    // skip the inner stream.
    if (self->m_delivered + size > self->m_readLimit)
        allowed = static_cast<std::uint32_t>(
            self->m_readLimit > self->m_delivered ? self->m_readLimit - self->m_delivered : 0);
    if (allowed > 0 && self->m_inner->read(allowed, buffer, self->m_inner->user) != allowed)
        return kKvStreamFailure;
    self->m_delivered += allowed;
    return allowed;
}
