// The abstract bit writer.
#pragma once

#include <cstdint>

class KvGenericSerialization {
public:
    virtual ~KvGenericSerialization() = default;

    // Whether the writer hands full blocks to a target.
    virtual bool IsBlockStream() const = 0;
    // Packs the low n bits of the value, most significant first.
    virtual void WriteBits(std::uint32_t value, std::uint32_t n) = 0;
    // Pads the last byte with zero bits and hands everything on; answers the total handed on, 0 on failure.
    virtual std::uint32_t Flush() = 0;
    virtual bool IsEmpty() const = 0;
};
