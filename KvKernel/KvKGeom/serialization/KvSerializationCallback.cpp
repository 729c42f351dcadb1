/*
 * Gathers the packed bytes in one reusable block and passes the filled part to the write callback
 * through a block stage, which is created at the first flush that has bytes to hand on. The base
 * class calls FlushBlock when its block has no room and FinishBlocks at the end of a flush.
 */
#include "KvKernel/KvKGeom/serialization/KvSerializationCallback.h"

#include "KvKernel/base/KvStatusCodes.h"

KvSerializationCallback::KvSerializationCallback(const KvSerializationCallbacks& callbacks, std::uint32_t blockSize)
    : m_callbacks(callbacks), m_block(blockSize > 0 ? blockSize : 1) {
    m_startPosition = m_callbacks.tell ? m_callbacks.tell(m_callbacks.user) : 0;
}

KvSerializationCallback::~KvSerializationCallback() = default;

std::uint32_t KvSerializationCallback::FlushBlock() {
    const std::uint32_t size = static_cast<std::uint32_t>(m_block.size());
    // No block is installed until the first flush, so a null next pointer means nothing is
    // pending; later, a 16-byte block with 6 bytes of room has 10 pending.
    const std::uint32_t pending = GetBlockNext() ? size - GetBlockRoom() : 0;
    if (pending > 0) {
        if (!m_stage)
            m_stage.reset(new KvSerializationCompressNone);
        if (!m_stage->WriteBlock(m_block.data(), pending, m_callbacks)) {
            KV_REPORT_ERROR(kKvSevere);
            return 3;
        }
        m_total += pending;
    }
    SetBlock(m_block.data(), size);
    return 0;
}

std::uint32_t KvSerializationCallback::FinishBlocks(std::uint32_t& total) {
    total = m_total;
    if (FlushBlock() != 0)
        return 3;
    if (m_stage) {
        const bool finished = m_stage->Finish(m_callbacks);
        m_stage.reset();
        if (!finished) {
            KV_REPORT_ERROR(kKvSevere);
            return 3;
        }
    }
    total = m_total;
    return 0;
}
