// The block stage of the writer, and its pass-through kind.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvSerializationCallbacks.h"

#include <cstdint>

class KvSerializationCompress {
public:
    virtual ~KvSerializationCompress() = default;
    // Hands a block to the write callback; answers whether the target took all of it.
    virtual bool WriteBlock(const std::uint8_t* bytes, std::uint32_t size, const KvSerializationCallbacks& target) = 0;
    // Ends the stage after the last block.
    virtual bool Finish(const KvSerializationCallbacks& target) = 0;
};

class KvSerializationCompressNone : public KvSerializationCompress {
public:
    bool WriteBlock(const std::uint8_t* bytes, std::uint32_t size, const KvSerializationCallbacks& target) override {
        return target.write && target.write(size, bytes, target.user) == size;
    }
    bool Finish(const KvSerializationCallbacks&) override { return true; }
};
