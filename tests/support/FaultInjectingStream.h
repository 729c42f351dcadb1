// Test-only wrapper of stream callbacks that injects host failures (short reads, failing seeks) and records
// what the reader asked for.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvStreamCallbacks.h"

#include <cstdint>
#include <vector>

class FaultInjectingStream {
public:
    explicit FaultInjectingStream(const KvStreamCallbacks* inner);
    FaultInjectingStream(const FaultInjectingStream&) = delete;
    FaultInjectingStream& operator=(const FaultInjectingStream&) = delete;

    // After this many bytes have been delivered, reads deliver only what is left of the allowance and answer
    // that smaller count.
    void SetShortReadAfter(std::uint64_t bytes) { m_readLimit = bytes; }
    // Every seek fails (answers 0xFFFFFFFF without moving).
    void SetFailingSeek(bool fail) { m_failSeek = fail; }

    const KvStreamCallbacks* GetCallbacks() const { return &m_callbacks; }
    // The size of every read asked for, in order.
    const std::vector<std::uint32_t>& GetReadSizes() const { return m_readSizes; }
    std::uint64_t GetBytesDelivered() const { return m_delivered; }

private:
    static std::uint32_t Seek(std::uint32_t offset, std::int32_t origin, void* user);
    static std::uint32_t Tell(void* user);
    static std::uint32_t Read(std::uint32_t size, void* buffer, void* user);

    const KvStreamCallbacks* m_inner;
    KvStreamCallbacks m_callbacks;
    std::uint64_t m_readLimit = UINT64_MAX;
    bool m_failSeek = false;
    std::uint64_t m_delivered = 0;
    std::vector<std::uint32_t> m_readSizes;
};
