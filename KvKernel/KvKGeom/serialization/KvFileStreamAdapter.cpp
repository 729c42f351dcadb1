/*
 * Serves seek, tell and read callbacks from a stdio file. The constructor stores the adapter's own
 * address in the callback table, and each static callback casts it back to reach the file. Until
 * Open succeeds, and again after Close, all three answer kKvStreamFailure.
 */
#include "KvKernel/KvKGeom/serialization/KvFileStreamAdapter.h"

#include <sys/types.h>

KvFileStreamAdapter::KvFileStreamAdapter() {
    m_callbacks.seek = &Seek;
    m_callbacks.tell = &Tell;
    m_callbacks.read = &Read;
    m_callbacks.user = this;
}

KvFileStreamAdapter::~KvFileStreamAdapter() {
    Close();
}

bool KvFileStreamAdapter::Open(const char* path) {
    // Closing first means a failed open leaves no file, not the previous one.
    Close();
    if (!path)
        return false;
    m_file = std::fopen(path, "rb");
    return m_file != nullptr;
}

void KvFileStreamAdapter::Close() {
    if (m_file)
        std::fclose(m_file);
    // Cleared so that the destructor's Close does not close the file twice.
    m_file = nullptr;
}

std::uint32_t KvFileStreamAdapter::Seek(std::uint32_t offset, std::int32_t origin, void* user) {
    auto* self = static_cast<KvFileStreamAdapter*>(user);
    if (!self->m_file)
        return kKvStreamFailure;
    int whence = 0;
    // Relative offsets are signed: 0xFFFFFFFC moves four bytes back.
    off_t delta = static_cast<std::int32_t>(offset);
    switch (origin) {
    case kKvSeekCurrent:
        whence = SEEK_CUR;
        break;
    case kKvSeekEnd:
        whence = SEEK_END;
        break;
    case kKvSeekSet:
        whence = SEEK_SET;
        // An absolute offset is unsigned, so 0x80000000 does not turn negative where off_t has 64
        // bits.
        delta = static_cast<off_t>(offset);
        break;
    default:
        return kKvStreamFailure;
    }
    return fseeko(self->m_file, delta, whence) == 0 ? 0 : kKvStreamFailure;
}

std::uint32_t KvFileStreamAdapter::Tell(void* user) {
    auto* self = static_cast<KvFileStreamAdapter*>(user);
    if (!self->m_file)
        return kKvStreamFailure;
    const off_t position = ftello(self->m_file);
    // Position 0xFFFFFFFF is refused too, as it could not be told from the failure answer.
    return position < 0 || position >= off_t(0xFFFFFFFFu) ? kKvStreamFailure : static_cast<std::uint32_t>(position);
}

std::uint32_t KvFileStreamAdapter::Read(std::uint32_t size, void* buffer, void* user) {
    auto* self = static_cast<KvFileStreamAdapter*>(user);
    if (!self->m_file)
        return kKvStreamFailure;
    if (size == 0)
        return 0;
    return std::fread(buffer, 1, size, self->m_file) == size ? size : kKvStreamFailure;
}
