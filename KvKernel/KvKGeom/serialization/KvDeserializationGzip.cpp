#include "KvKernel/KvKGeom/serialization/KvDeserializationGzip.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"

#include <cstring>
#include <memory>
#include <new>

// zlib keeps its pointers as Bytef* and counts as uInt; the interface hands out their addresses.
static_assert(sizeof(uInt) == sizeof(std::uint32_t), "zlib counts are 32 bits");

KvDeserializationGzip::~KvDeserializationGzip() {
    if (m_live)
        inflateEnd(&m_zlib);
}

std::uint32_t KvDeserializationGzip::Init() {
    if (m_live)
        inflateEnd(&m_zlib);
    m_live = false;
    std::memset(&m_zlib, 0, sizeof m_zlib);
    m_zlib.zalloc = Z_NULL;
    m_zlib.zfree = Z_NULL;
    m_zlib.opaque = Z_NULL;
    m_zlib.next_in = Z_NULL;
    m_zlib.avail_in = 0;
    if (inflateInit(&m_zlib) != Z_OK)
        return kKvReadDecompressionFailed;
    m_live = true;
    return 0;
}

const std::uint8_t** KvDeserializationGzip::NextIn() {
    return const_cast<const std::uint8_t**>(reinterpret_cast<std::uint8_t**>(&m_zlib.next_in));
}
std::uint32_t* KvDeserializationGzip::AvailableIn() {
    return reinterpret_cast<std::uint32_t*>(&m_zlib.avail_in);
}
std::uint8_t** KvDeserializationGzip::NextOut() {
    return reinterpret_cast<std::uint8_t**>(&m_zlib.next_out);
}
std::uint32_t* KvDeserializationGzip::AvailableOut() {
    return reinterpret_cast<std::uint32_t*>(&m_zlib.avail_out);
}

std::uint32_t KvDeserializationGzip::Inflate(bool& finished) {
    finished = false;
    if (!m_live) {
        m_lastResult = Z_STREAM_ERROR;
        return kKvReadDecompressionFailed;
    }
    m_lastResult = inflate(&m_zlib, Z_SYNC_FLUSH);
    if (m_lastResult == Z_OK || m_lastResult == Z_STREAM_END) {
        finished = m_lastResult == Z_STREAM_END;
        return 0;
    }
    return kKvReadDecompressionFailed;
}

std::uint32_t KvDeserializationGzip::InflateBuffer(const std::uint8_t* input, std::uint32_t size, std::uint8_t*& output,
                                                   std::uint32_t& outputSize) {
    output = nullptr;
    outputSize = 0;
    const std::size_t step = size > 0 ? size : 1;
    std::size_t capacity = step;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[capacity]);
    if (!buffer)
        return 1;
    z_stream zs{};
    zs.next_in = const_cast<Bytef*>(input);
    zs.avail_in = size;
    if (inflateInit(&zs) != Z_OK)
        return 2;
    std::size_t produced = 0;
    // Inflate until the stream ends. zlib may hold output after taking all input, so a full output buffer
    // always grows and inflate runs again; a step that can make no progress at all is an error.
    for (;;) {
        zs.next_out = buffer.get() + produced;
        const std::size_t room = capacity - produced;
        zs.avail_out = static_cast<uInt>(room > 0xFFFFFFFFu ? 0xFFFFFFFFu : room);
        const uInt before = zs.avail_out;
        const int result = inflate(&zs, Z_NO_FLUSH);
        produced += before - zs.avail_out;
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK) {
            inflateEnd(&zs);
            return 3;
        }
        if (zs.avail_out == 0) {
            // Grow by the input size, or by the current size once that is larger, so that very compressible
            // data does not copy its output over and over.
            const std::size_t limit = 0xFFFFFFFFu;
            if (capacity >= limit) {
                inflateEnd(&zs);
                return 5;
            }
            std::size_t larger = capacity + (capacity > step ? capacity : step);
            if (larger > limit)
                larger = limit;
            std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[larger]);
            if (!grown) {
                inflateEnd(&zs);
                return 5;
            }
            std::memcpy(grown.get(), buffer.get(), produced);
            buffer = std::move(grown);
            capacity = larger;
        }
    }
    if (inflateEnd(&zs) != Z_OK)
        return 4;
    std::unique_ptr<std::uint8_t[]> exact(new (std::nothrow) std::uint8_t[produced > 0 ? produced : 1]);
    if (!exact)
        return 5;
    std::memcpy(exact.get(), buffer.get(), produced);
    output = exact.release();
    outputSize = static_cast<std::uint32_t>(produced);
    return 0;
}
