// The wire walk over one face record of a 3D tessellation: its wires, whole wire by whole wire.
#pragma once

#include "KvKernel/step30/KvTessDataIterator.h"

class KvTessDataIteratorWire : public KvTessDataIterator {
public:
    KvTessDataIteratorWire(const KvFaceTessData* face, const Kv3DTessData& tessellation);
    ~KvTessDataIteratorWire() override;

    // {wire number, position of its first wire index, number of indices, closing (bit 15), not drawn (bit 14)};
    // 0, or -1 once every wire size has been handed out.
    int NextWire(std::uint32_t wire[5]);

private:
    std::uint32_t m_next = 0;
    std::uint32_t m_count = 0;
    std::uint32_t m_position = 0;
};
