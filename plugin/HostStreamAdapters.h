// The reader's seek, tell and read callbacks over a host stream (the user pointer is the j5_STREAM).
#pragma once

#include <cstdint>

// Reads size bytes through the stream's read (buffer, size, 1): size when it answers 1, else 0xFFFFFFFF.
std::uint32_t HostStreamRead(std::uint32_t size, void* buffer, void* stream);

// Maps the reader's origin (0 current, 1 end, 2 absolute) to the host's (1, 2, 0; any other origin 0), widens the
// offset with its sign and answers what the stream's seek answers.
std::uint32_t HostStreamSeek(std::uint32_t offset, std::int32_t origin, void* stream);

// The stream's position.
std::uint32_t HostStreamTell(void* stream);
