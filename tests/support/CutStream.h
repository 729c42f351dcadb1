// Test-only refillable bit stream that hands its bytes on in pieces of given sizes, to cut values at refills.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Each piece is copied over the previous one into one buffer, as the block reader reuses its inflate output.
class CutStream : public KvDeserializationStream {
public:
    // cuts: the piece ends, ascending (the data's end closes the last piece; a cut past it is the end).
    CutStream(std::vector<std::uint8_t> bytes, std::vector<std::size_t> cuts)
        : m_bytes(std::move(bytes)), m_cuts(std::move(cuts)) {
        for (std::size_t& cut : m_cuts)
            cut = std::min(cut, m_bytes.size());
        m_cuts.push_back(m_bytes.size());
    }
    bool CanRefill() override { return true; }
    // The bits buffered and those of the pieces not handed on yet, so that counts are checked against the data.
    std::uint64_t GetRemainingBitsBound() override {
        const std::size_t handedOn = m_piece == 0 ? 0 : m_cuts[m_piece - 1];
        return GetBufferedBits() + 8 * std::uint64_t(m_bytes.size() - handedOn);
    }
    bool ReadNextBlock() override {
        ClearBuffer();
        std::size_t from = 0, to = 0;
        while (from == to) { // empty pieces are passed over
            if (m_piece >= m_cuts.size())
                return false;
            from = m_piece == 0 ? 0 : m_cuts[m_piece - 1];
            to = m_cuts[m_piece++];
        }
        m_buffer.assign(m_bytes.begin() + from, m_bytes.begin() + to);
        SetBuffer(m_buffer.data(), static_cast<std::uint32_t>(m_buffer.size()));
        return true;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::size_t> m_cuts;
    std::size_t m_piece = 0;
    std::vector<std::uint8_t> m_buffer;
};
