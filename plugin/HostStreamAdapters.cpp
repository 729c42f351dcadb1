/*
 * Bridges a reader's C-style callbacks to a host stream passed as an untyped user pointer.
 */
#include "plugin/HostStreamAdapters.h"

#include "sdk/J5Stream.h"

std::uint32_t HostStreamRead(std::uint32_t size, void* buffer, void* stream) {
    return static_cast<j5_STREAM*>(stream)->Read(buffer, size, 1) == 1 ? size : 0xFFFFFFFFu;
}

std::uint32_t HostStreamSeek(std::uint32_t offset, std::int32_t origin, void* stream) {
    int hostOrigin = origin == 0 ? 1 : origin == 1 ? 2 : 0;
    // The signed 32-bit step keeps backward moves: 0xFFFFFFFC becomes -4, not 4294967292.
    std::int64_t wide = static_cast<std::int32_t>(offset);
    return static_cast<j5_STREAM*>(stream)->Seek(wide, hostOrigin);
}

std::uint32_t HostStreamTell(void* stream) {
    return static_cast<j5_STREAM*>(stream)->Tell();
}
