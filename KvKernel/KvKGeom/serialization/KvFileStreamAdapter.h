// Stream callbacks over a file opened for reading (tools and the test host read PRC files through them).
#pragma once

#include "KvKernel/KvKGeom/serialization/KvStreamCallbacks.h"

#include <cstdint>
#include <cstdio>

class KvFileStreamAdapter {
public:
    KvFileStreamAdapter();
    ~KvFileStreamAdapter();
    KvFileStreamAdapter(const KvFileStreamAdapter&) = delete;
    KvFileStreamAdapter& operator=(const KvFileStreamAdapter&) = delete;

    // Opens the file (a UTF-8 path) for binary reading; false when it cannot be opened.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Seek origins 0 (current), 1 (end) and 2 (absolute) with the offset taken as signed; 0 on success,
    // 0xFFFFFFFF on failure. Read answers the size asked, or 0xFFFFFFFF when the file gives fewer bytes.
    const KvStreamCallbacks* GetCallbacks() const { return &m_callbacks; }

private:
    static std::uint32_t Seek(std::uint32_t offset, std::int32_t origin, void* user);
    static std::uint32_t Tell(void* user);
    static std::uint32_t Read(std::uint32_t size, void* buffer, void* user);

    std::FILE* m_file = nullptr;
    KvStreamCallbacks m_callbacks;
};
