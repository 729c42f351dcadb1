// Stream callbacks over bytes in memory (tools, the test host and tests read files through them).
#pragma once

#include "KvKernel/KvKGeom/serialization/KvStreamCallbacks.h"

#include <cstdint>
#include <vector>

class KvMemoryStreamAdapter {
public:
    // Reads the caller's bytes, which must outlive the adapter.
    KvMemoryStreamAdapter(const std::uint8_t* bytes, std::uint32_t size);
    // Reads its own copy of the bytes.
    explicit KvMemoryStreamAdapter(std::vector<std::uint8_t> bytes);
    KvMemoryStreamAdapter(const KvMemoryStreamAdapter&) = delete;
    KvMemoryStreamAdapter& operator=(const KvMemoryStreamAdapter&) = delete;

    // Seek origins 0 (current), 1 (end) and 2 (absolute) with the offset taken as signed; 0 on success,
    // 0xFFFFFFFF for a target before the start. Read answers the size asked, or 0xFFFFFFFF when fewer bytes
    // remain (nothing is then consumed).
    const KvStreamCallbacks* GetCallbacks() const { return &m_callbacks; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetSize() const { return m_size; }

private:
    static std::uint32_t Seek(std::uint32_t offset, std::int32_t origin, void* user);
    static std::uint32_t Tell(void* user);
    static std::uint32_t Read(std::uint32_t size, void* buffer, void* user);

    std::vector<std::uint8_t> m_owned;
    const std::uint8_t* m_bytes;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
    KvStreamCallbacks m_callbacks;
};
