// The kernel writer: the current bit stream (its own fixed buffer until another is set) and the version of the
// PRC format that this reader and writer implement.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvSerializationBuffer.h"
#include "KvKernel/base/KvMapPtrToPtr.h"

#include <cstdint>

class KvgSerialization {
public:
    // The PRC format version of this reader and writer; every version test of the reader compares with it.
    static constexpr std::uint32_t kCurrentVersion = 8137;

    KvgSerialization() = default;
    virtual ~KvgSerialization() = default;
    KvgSerialization(const KvgSerialization&) = delete;
    KvgSerialization& operator=(const KvgSerialization&) = delete;

    virtual std::uint32_t GetCurrentVersion() const { return kCurrentVersion; }
    virtual bool IsBlockStream() const { return m_current->IsBlockStream(); }

    // Makes the given stream (owned by the caller) the current one, as long as the own buffer is still current
    // and nothing has been written to it.
    void SetStream(KvSerializationStream* stream);
    KvSerializationStream* GetStream() const { return m_current; }
    // The writer's object map, for writers that refer back to objects written before.
    KvMapPtrToPtr& GetMap() { return m_map; }

private:
    KvSerializationBuffer m_buffer;
    KvSerializationStream* m_current = &m_buffer;
    KvMapPtrToPtr m_map{10};
};

// The PRC UnsignedInteger through the writer's current stream: a set bit and the low eight bits while the value
// is not 0, the value shifted right by eight after each group; then a clear bit.
void WriteUnsignedInteger(KvgSerialization& writer, std::uint32_t value);
