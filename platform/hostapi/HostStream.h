// The host's byte stream as the plug-in reads and writes it.
#pragma once

#include "platform/hostapi/HostSdkBase.h"

#include <cstdint>

class j5_STREAM : public j5_interface {
public:
    // slot 10: moves the position; origin 0 absolute, 1 from the current position, 2 from the end. 0 on success.
    virtual std::uint32_t Seek(std::int64_t offset, int origin) = 0;
    // slot 11: the current position.
    virtual std::uint32_t Tell() = 0;
    // slot 16: appends bytes.
    virtual std::uint64_t Write(const void* bytes, std::uint64_t size) = 0;
    // slot 46: reads count items of size bytes; answers the number of whole items read.
    virtual std::uint64_t Read(void* buffer, std::uint64_t size, std::uint64_t count) = 0;
};
