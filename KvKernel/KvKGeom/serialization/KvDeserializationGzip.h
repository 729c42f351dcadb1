// The zlib decompressor of compressed PRC blocks and of deflated pictures.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationCompress.h"

#include <zlib.h>

class KvDeserializationGzip : public KvDeserializationCompress {
public:
    KvDeserializationGzip() { m_initStatus = Init(); }
    ~KvDeserializationGzip() override;
    KvDeserializationGzip(const KvDeserializationGzip&) = delete;
    KvDeserializationGzip& operator=(const KvDeserializationGzip&) = delete;

    // Starts a zlib-format inflate stream; 5 when zlib refuses.
    std::uint32_t Init();
    // 0 when the constructor's Init succeeded.
    std::uint32_t GetInitStatus() const { return m_initStatus; }

    const std::uint8_t** NextIn() override;
    std::uint32_t* AvailableIn() override;
    std::uint8_t** NextOut() override;
    std::uint32_t* AvailableOut() override;
    std::uint32_t Inflate(bool& finished) override;
    // 0 success, 1 no first output buffer, 2 no inflate stream, 3 inflate error, 4 the stream did not end
    // cleanly, 5 no larger buffer.
    std::uint32_t InflateBuffer(const std::uint8_t* input, std::uint32_t size, std::uint8_t*& output,
                                std::uint32_t& outputSize) override;
    bool LastStepStalled() const override { return m_lastResult == Z_BUF_ERROR; }

private:
    z_stream m_zlib{};
    bool m_live = false;
    int m_lastResult = Z_OK;
    std::uint32_t m_initStatus = 0;
};
