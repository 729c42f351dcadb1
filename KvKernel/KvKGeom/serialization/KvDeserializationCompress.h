// The decompressor interface of the block reader, and its pass-through kind.
#pragma once

#include <cstdint>

class KvDeserializationCompress {
public:
    virtual ~KvDeserializationCompress() = default;

    // Addresses of the decompressor's input pointer, input count, output pointer and output room.
    virtual const std::uint8_t** NextIn();
    virtual std::uint32_t* AvailableIn();
    virtual std::uint8_t** NextOut();
    virtual std::uint32_t* AvailableOut();
    // One inflate step: 0 on progress, 5 on failure; finished is set when the stream has ended.
    virtual std::uint32_t Inflate(bool& finished);
    // Inflates a whole input into a new buffer of exactly the produced size (the caller frees it with delete[]).
    virtual std::uint32_t InflateBuffer(const std::uint8_t* input, std::uint32_t size, std::uint8_t*& output,
                                        std::uint32_t& outputSize);
    // Whether the last failed step only lacked input or output room (nothing else was wrong).
    virtual bool LastStepStalled() const { return false; }
};

// Hands blocks on unchanged; it never decompresses.
class KvDeserializationCompressNone : public KvDeserializationCompress {};
