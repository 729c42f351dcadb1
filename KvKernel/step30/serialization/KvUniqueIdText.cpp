/*
 * Encodes the six words through a memory-backed PRC writer and spells the bytes it collected as
 * text.
 */
#include "KvKernel/step30/serialization/KvUniqueIdText.h"

#include "KvKernel/KvKGeom/serialization/KvSerializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvSmallSerialization.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"

#include <string>

KvString UniqueIdToText(const std::uint32_t words[6]) {
    KvSmallSerialization sink;
    KvSerializationCallback stream(sink.GetCallbacks(), 50);
    KvgSerialization writer;
    writer.SetStream(&stream);
    for (int i = 0; i < 6; ++i)
        WriteUnsignedInteger(writer, words[i]);
    // Flushing precedes GetBytes, so that bits still held by the stream reach the sink first.
    stream.Flush();
    static const char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text;
    for (std::uint8_t byte : sink.GetBytes()) {
        // High half first: the byte 0x3A gives "3a".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return KvString(text.c_str());
}
