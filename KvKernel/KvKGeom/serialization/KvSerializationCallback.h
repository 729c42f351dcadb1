// The bit writer that hands full blocks, through a block stage, to a write callback.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvSerializationCallbacks.h"
#include "KvKernel/KvKGeom/serialization/KvSerializationCompress.h"
#include "KvKernel/KvKGeom/serialization/KvSerializationStream.h"

#include <memory>
#include <vector>

class KvSerializationCallback : public KvSerializationStream {
public:
    // Takes the target's current position as the start; blocks of blockSize bytes (at least 1).
    KvSerializationCallback(const KvSerializationCallbacks& callbacks, std::uint32_t blockSize);
    ~KvSerializationCallback() override;
    KvSerializationCallback(const KvSerializationCallback&) = delete;
    KvSerializationCallback& operator=(const KvSerializationCallback&) = delete;

    bool IsBlockStream() const override { return true; }
    std::uint32_t FlushBlock() override;
    std::uint32_t FinishBlocks(std::uint32_t& total) override;

    std::uint32_t GetStartPosition() const { return m_startPosition; }
    std::uint32_t GetTotalHandedOn() const { return m_total; }

private:
    KvSerializationCallbacks m_callbacks;
    std::vector<std::uint8_t> m_block;
    std::unique_ptr<KvSerializationCompress> m_stage;
    std::uint32_t m_total = 0;
};
