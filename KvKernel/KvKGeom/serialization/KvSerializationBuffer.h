// A bit writer into fixed storage of its own, with no target to hand blocks to.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvSerializationStream.h"

class KvSerializationBuffer : public KvSerializationStream {
public:
    static constexpr std::uint32_t kCapacity = 64;

    KvSerializationBuffer() { SetBlock(m_storage, kCapacity); }
    // No block target: a full buffer and a flush fail with 3.
    std::uint32_t FlushBlock() override { return 3; }
    std::uint32_t FinishBlocks(std::uint32_t& total) override {
        total = 0;
        return 3;
    }

private:
    std::uint8_t m_storage[kCapacity] = {};
};
