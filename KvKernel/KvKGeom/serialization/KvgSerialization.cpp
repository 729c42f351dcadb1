/*
 * Chooses the stream the writer works on and writes unsigned integers to it.
 */
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"

void KvgSerialization::SetStream(KvSerializationStream* stream) {
    if (stream && m_current == &m_buffer && m_buffer.IsEmpty())
        m_current = stream;
}

void WriteUnsignedInteger(KvgSerialization& writer, std::uint32_t value) {
    KvSerializationStream* stream = writer.GetStream();
    // 300 gives 1, 44, 1, 1, 0; zero gives only the clear bit.
    while (value != 0) {
        stream->WriteBits(1, 1);
        stream->WriteBits(value & 0xFFu, 8);
        value >>= 8;
    }
    stream->WriteBits(0, 1);
}
