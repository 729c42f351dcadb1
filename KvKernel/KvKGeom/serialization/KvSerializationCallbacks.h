// The callbacks through which the bit writer hands its bytes to a target.
#pragma once

#include <cstdint>

struct KvSerializationCallbacks {
    using WriteFunction = std::uint32_t (*)(std::uint32_t size, const std::uint8_t* bytes, void* user);
    // Origin 0 moves the position by the offset, 1 sets it to the target's size minus the offset, any other
    // sets it to the offset.
    using SeekFunction = std::uint32_t (*)(std::uint32_t offset, std::int32_t origin, void* user);
    using TellFunction = std::uint32_t (*)(void* user);

    WriteFunction write = nullptr; // answers the number of bytes taken
    SeekFunction seek = nullptr;
    TellFunction tell = nullptr;
    void* user = nullptr;
};
