// The host's byte stream as the reader sees it: seek, tell and read callbacks over an opaque user pointer.
#pragma once

#include <cstdint>

// Origins of the seek callback.
enum : std::int32_t {
    kKvSeekCurrent = 0, // offset from the current position
    kKvSeekEnd = 1,     // offset from the end
    kKvSeekSet = 2,     // absolute offset
};

// What a read callback answers when the host read fails (a successful read answers the size asked).
constexpr std::uint32_t kKvStreamFailure = 0xFFFFFFFFu;

struct KvStreamCallbacks {
    using SeekFunction = std::uint32_t (*)(std::uint32_t offset, std::int32_t origin, void* user);
    using TellFunction = std::uint32_t (*)(void* user);
    using ReadFunction = std::uint32_t (*)(std::uint32_t size, void* buffer, void* user);

    SeekFunction seek = nullptr;
    TellFunction tell = nullptr;
    ReadFunction read = nullptr;
    void* user = nullptr;
};
