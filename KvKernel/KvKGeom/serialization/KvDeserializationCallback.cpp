/*
 * Feeds the bit buffer with section data, block by block, and serves raw file bytes through the
 * host callbacks. ReadNextBlock calls RefillFromBlock, which reads a chunk, inflates it if the
 * blocks are compressed and hands the output to the buffer. When a block ends, EndBlock drops the
 * decompressor and steps to the next index, and m_blockEnded bars further refills until
 * ResetBuffer, so one section cannot run into the next. Raw reads, seeks and block reads share the
 * one file position kept behind the callbacks.
 */
#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationGzip.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"

#include <algorithm>
#include <cstring>
#include <new>

// The callbacks are kept by pointer and passed on by Clone, so they must outlive this stream and
// its clones. A first block size of 0 means no block yet.
KvDeserializationCallback::KvDeserializationCallback(const KvStreamCallbacks* callbacks, std::uint32_t firstBlockSize,
                                                     std::uint32_t compression)
    : m_compression(compression), m_callbacks(callbacks) {
    if (firstBlockSize != 0)
        m_blockSizes.push_back(firstBlockSize);
}

KvDeserializationCallback::~KvDeserializationCallback() = default;

bool KvDeserializationCallback::IsAtEnd() {
    // Nothing set is buffered, and no block is being inflated or waits to be started.
    return KvDeserializationStream::IsAtEnd() && !m_decompressor && (m_blockEnded || m_blockIndex >= GetBlockCount());
}

KvGenericDeserialization* KvDeserializationCallback::Clone() const {
    return new KvDeserializationCallback(m_callbacks, 0, m_compression);
}

void KvDeserializationCallback::ResetBuffer() {
    ClearBuffer();
    // Clearing this flag is what lets ReadNextBlock start the following block; the block index was
    // already advanced by EndBlock.
    m_blockEnded = false;
}

bool KvDeserializationCallback::ReadBytes(std::uint32_t n, std::uint8_t* buffer) {
    // Raw reads start on a byte boundary of the file; bits left of a current byte belong to no raw byte.
    if (const std::uint32_t rest = static_cast<std::uint32_t>(GetBufferedBits() % 8)) {
        std::uint32_t dropped = 0;
        (void)ReadBitsInline(rest, dropped); // the bits are buffered already: taking them cannot fail
    }
    if (n == 0)
        return true;
    if (!m_callbacks || !m_callbacks->read)
        return false;
    // A short read counts as a failure, though the buffer may then be partly written.
    return m_callbacks->read(n, buffer, m_callbacks->user) == n;
}

// Sets up the bookkeeping only. The file is not moved, so the callbacks must stand at the first
// block before the next refill.
void KvDeserializationCallback::SetBlocks(std::uint32_t baseOffset, const std::uint32_t* sizes, std::uint32_t count) {
    m_baseOffset = baseOffset;
    m_blockSizes.assign(sizes, sizes + count);
    m_blockIndex = 0;
    m_blockBytesLeft = 0;
    m_decompressor.reset();
    m_blockEnded = false;
}

std::uint32_t KvDeserializationCallback::Seek(std::uint32_t offset, std::int32_t origin) {
    if (!m_callbacks || !m_callbacks->seek)
        return 0xFFFFFFFFu;
    if (origin == kKvSeekCurrent || origin == kKvSeekSet) {
        // The sum is kept in 64 bits, so adding the current position to the offset cannot wrap
        // around.
        std::uint64_t target = offset;
        if (origin == kKvSeekCurrent)
            target += Tell();
        // The buffered bits and m_blockEnded are left as they are, so a seek after an ended block
        // still needs ResetBuffer before the next refill.
        m_decompressor.reset();
        // Find the block holding the target; outside every block there is nothing left to read.
        m_blockIndex = GetBlockCount();
        m_blockBytesLeft = 0;
        if (target >= m_baseOffset) {
            std::uint64_t remainder = target - m_baseOffset;
            // Walks the blocks as if laid end to end from the base offset: with base 100 and sizes
            // 50 and 30, target 160 leaves 60, then 10 after the first block, which falls in the
            // second. A block of size 0 is never chosen.
            for (std::uint32_t i = 0; i < GetBlockCount(); ++i) {
                if (remainder < m_blockSizes[i]) {
                    m_blockIndex = i;
                    m_blockBytesLeft = m_blockSizes[i];
                    break;
                }
                remainder -= m_blockSizes[i];
            }
        }
    }
    return m_callbacks->seek(offset, origin, m_callbacks->user);
}

std::uint32_t KvDeserializationCallback::Tell() {
    if (!m_callbacks || !m_callbacks->tell)
        return 0xFFFFFFFFu;
    return m_callbacks->tell(m_callbacks->user);
}

// An upper bound, not an exact count. It covers the buffer and the current or next block, not the
// blocks after it; once a block has ended, only the buffer counts, since no refill is allowed.
// Uncompressed, 3 buffered bits and 10 unread bytes give 3 + 80 = 83.
std::uint64_t KvDeserializationCallback::GetRemainingBitsBound() {
    const std::uint64_t buffered = GetBufferedBits();
    if (m_blockEnded)
        return buffered;
    std::uint64_t compressed = 0;
    if (m_decompressor)
        compressed = std::uint64_t(m_blockBytesLeft) + *m_decompressor->AvailableIn();
    else if (m_blockIndex < GetBlockCount())
        compressed = m_blockSizes[m_blockIndex];
    const std::uint64_t expansion = m_compression == kKvCompressionNone ? 1 : kMaxExpansion;
    return buffered + compressed * expansion * 8;
}

std::uint32_t KvDeserializationCallback::GetExhaustionStatus() {
    if (m_blockEnded)
        return kKvReadCorrupted;
    // If all input of the block is used up while the stream is still open, the block was cut
    // short; with input left, the data itself is at fault.
    if (m_decompressor)
        return m_blockBytesLeft == 0 && *m_decompressor->AvailableIn() == 0 ? kKvReadDecompressionFailed
                                                                            : kKvReadCorrupted;
    return m_blockIndex >= GetBlockCount() ? kKvReadDecompressionFailed : kKvReadCorrupted;
}

// UINT64_MAX stands for an unknown size, so callers get no limit from it; a position at or past
// the end gives 0.
std::uint64_t KvDeserializationCallback::GetRemainingRawBytes() {
    if (!m_callbacks || !m_callbacks->seek || !m_callbacks->tell)
        return UINT64_MAX;
    const std::uint32_t here = m_callbacks->tell(m_callbacks->user);
    if (here == 0xFFFFFFFFu)
        return UINT64_MAX;
    if (m_fileSize < 0) {
        // Measuring moves the file position, so it is put back before anything else is read. If
        // the end is not known, m_fileSize stays negative and the next call measures again.
        m_callbacks->seek(0, kKvSeekEnd, m_callbacks->user);
        const std::uint32_t end = m_callbacks->tell(m_callbacks->user);
        m_callbacks->seek(here, kKvSeekSet, m_callbacks->user);
        if (end == 0xFFFFFFFFu)
            return UINT64_MAX;
        m_fileSize = end;
    }
    return std::uint64_t(m_fileSize) > here ? std::uint64_t(m_fileSize) - here : 0;
}

// Never shrinks. Growing replaces the allocation, so pointers into the old bytes become invalid,
// and keep must not exceed the old size. On failure the old bytes stay in place.
bool KvDeserializationCallback::RawBytes::Grow(std::size_t wanted, std::size_t keep) {
    if (size >= wanted)
        return true;
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[wanted]);
    if (!grown)
        return false;
    if (keep > 0)
        std::memcpy(grown.get(), data.get(), keep);
    data = std::move(grown);
    size = wanted;
    return true;
}

bool KvDeserializationCallback::GrowOutput(std::size_t size) {
    return m_output.Grow(size, m_outputCount);
}

// Only the unread part of the block is skipped: if the stream of a 600000 byte block ends within
// the first 500000 byte chunk, the seek moves 100000 further.
void KvDeserializationCallback::EndBlock() {
    m_decompressor.reset();
    // Bytes of the block after its stream end are not data: pass over them so the next block starts in place.
    if (m_blockBytesLeft > 0 && m_callbacks && m_callbacks->seek)
        m_callbacks->seek(m_blockBytesLeft, kKvSeekCurrent, m_callbacks->user);
    ++m_blockIndex;
    m_blockBytesLeft = 0;
    m_blockEnded = true;
}

bool KvDeserializationCallback::InflateChunk(bool& finished) {
    finished = false;
    // Each call writes from the start of the output again, over the bytes of the previous refill.
    m_outputCount = 0;
    if (m_output.size < kOutputStep && !GrowOutput(kOutputStep))
        return false;
    bool firstStep = true;
    for (;;) {
        *m_decompressor->NextOut() = m_output.data.get() + m_outputCount;
        *m_decompressor->AvailableOut() = static_cast<std::uint32_t>(m_output.size - m_outputCount);
        // Remembered to recognise a step that neither used input nor gave output.
        const std::uint32_t inBefore = *m_decompressor->AvailableIn();
        const std::uint32_t result = m_decompressor->Inflate(finished);
        const std::uint32_t room = *m_decompressor->AvailableOut();
        const std::uint32_t produced = static_cast<std::uint32_t>(m_output.size - m_outputCount) - room;
        m_outputCount += produced;
        if (result != 0) {
            // After a full buffer grew, zlib may have had nothing more to give: that is no error.
            const bool idle = produced == 0 && *m_decompressor->AvailableIn() == inBefore;
            // Example: a chunk yields exactly 1000000 bytes and fills the buffer. The buffer
            // grows, the next step has no input and no output, and the bytes already gathered are
            // returned as a success.
            if (!firstStep && idle && inBefore == 0 && m_decompressor->LastStepStalled())
                return true;
            return false;
        }
        if (finished)
            return true;
        if (room != 0)
            return true; // zlib took all the input it could use
        // The output is full: zlib may hold more, with or without input left.
        if (m_output.size + kOutputStep > 0xFFFFFFFFu || !GrowOutput(m_output.size + kOutputStep))
            return false;
        // A stall is forgiven only after the buffer has grown; on the first step it means there
        // was no input to work on.
        firstStep = false;
    }
}

KvDeserializationCallback::Refill KvDeserializationCallback::RefillFromBlock() {
    for (;;) {
        if (m_blockIndex >= GetBlockCount()) {
            ClearBuffer();
            KV_READ_FAIL(*this, kKvReadDecompressionFailed);
            return Refill::Failed;
        }
        // The decompressor lives across the chunks of one block, so it is made only when a block
        // starts, and the byte count is set at the same moment.
        if (!m_decompressor) {
            if (m_compression == kKvCompressionNone) {
                m_decompressor.reset(new KvDeserializationCompressNone);
            } else if (m_compression == kKvCompressionZlib) {
                auto* gzip = new KvDeserializationGzip;
                m_decompressor.reset(gzip);
                if (gzip->GetInitStatus() != 0) {
                    m_decompressor.reset();
                    ClearBuffer();
                    KV_READ_FAIL(*this, kKvReadDecompressionFailed);
                    return Refill::Failed;
                }
            } else {
                ReportKernelError(kKvSevere, u"" __FILE__, __LINE__);
                return Refill::Failed;
            }
            m_blockBytesLeft = m_blockSizes[m_blockIndex];
        }
        // A block of 1200000 bytes is read as 500000, 500000 and 200000; the file position
        // advances with each chunk.
        const std::uint32_t chunk = std::min(m_blockBytesLeft, kChunkSize);
        std::uint8_t* target = nullptr;
        // Uncompressed bytes are read straight into the output, which saves a copy. Nothing old is
        // kept, as the chunk overwrites it.
        RawBytes& bytes = m_compression == kKvCompressionNone ? m_output : m_input;
        if (!bytes.Grow(chunk, 0)) {
            ClearBuffer();
            KV_READ_FAIL(*this, kKvReadNoMemory);
            return Refill::Failed;
        }
        target = bytes.data.get();
        if (chunk > 0 &&
            (!m_callbacks || !m_callbacks->read || m_callbacks->read(chunk, target, m_callbacks->user) != chunk)) {
            ClearBuffer();
            KV_READ_FAIL(*this, kKvReadSystemError);
            return Refill::Failed;
        }
        m_blockBytesLeft -= chunk;

        bool finished = false;
        if (m_compression == kKvCompressionNone) {
            m_outputCount = chunk;
            // An uncompressed block ends with its last byte, while a zlib block ends where its
            // stream does, possibly before its last byte.
            finished = m_blockBytesLeft == 0;
        } else {
            *m_decompressor->NextIn() = m_input.data.get();
            *m_decompressor->AvailableIn() = chunk;
            if (!InflateChunk(finished)) {
                ClearBuffer();
                KV_READ_FAIL(*this, kKvReadDecompressionFailed);
                return Refill::Failed;
            }
        }
        ClearBuffer();
        // The output is handed over before the block is closed; EndBlock leaves m_output alone, so
        // the last bytes remain readable.
        SetBuffer(m_output.data.get(), m_outputCount);
        if (finished)
            EndBlock();
        if (m_outputCount > 0)
            return Refill::Bytes;
        if (finished)
            return Refill::EndedEmpty;
        // Nothing came out of this chunk: go on with the next one (a block cut before its stream end fails
        // there, as inflate finds no input).
    }
}

bool KvDeserializationCallback::ReadNextBlock() {
    if (m_blockEnded) {
        // The section's data has ended; the next block waits for the reset between sections.
        KV_READ_FAIL(*this, kKvReadCorrupted);
        return false;
    }
    switch (RefillFromBlock()) {
    case Refill::Bytes:
        return true;
    // The stream closed without giving another byte, although the caller still expected data.
    case Refill::EndedEmpty:
        KV_READ_FAIL(*this, kKvReadCorrupted);
        return false;
    // RefillFromBlock has already reported the cause, so nothing is added here.
    case Refill::Failed:
        break;
    }
    return false;
}

// Works only on an open block: one not yet started is not skipped. The loop ends when EndBlock
// drops the decompressor; ResetBuffer is still needed before the next block. Whole bytes are
// counted, so 13 buffered bits add 1.
bool KvDeserializationCallback::ReadToBlockEnd(std::uint64_t* drained) {
    std::uint64_t dropped = GetBufferedBits() / 8;
    ClearBuffer();
    while (m_decompressor) {
        const Refill result = RefillFromBlock();
        if (result == Refill::Failed) {
            if (drained)
                *drained = dropped;
            return false;
        }
        dropped += GetBufferedBits() / 8;
        ClearBuffer();
    }
    if (drained)
        *drained = dropped;
    return true;
}
