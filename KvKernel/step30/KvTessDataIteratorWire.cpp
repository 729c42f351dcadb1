/*
 * Hands out wires from the face's wire sizes without stepping the triangle walk; each start is the
 * face's start wire plus the sizes before it.
 */
#include "KvKernel/step30/KvTessDataIteratorWire.h"

#include "KvKernel/step30/KvFaceTessData.h"

KvTessDataIteratorWire::KvTessDataIteratorWire(const KvFaceTessData* face, const Kv3DTessData& tessellation)
    : KvTessDataIterator(face, tessellation, kFaceStyle, 0), m_count(face ? face->GetWireSizes().GetCount() : 0),
      m_position(face ? face->GetStartWire() : 0) {}

KvTessDataIteratorWire::~KvTessDataIteratorWire() = default;

int KvTessDataIteratorWire::NextWire(std::uint32_t wire[5]) {
    if (m_next >= m_count)
        return -1;
    const std::uint16_t size = GetFace()->GetWireSizes()[int(m_next)];
    wire[0] = m_next;
    wire[1] = m_position;
    // The flags are masked off before this value advances m_position: 0x8004 is a closing wire of
    // 4 indices.
    wire[2] = size & KvFaceTessData::kWireSizeMask;
    wire[3] = (size & KvFaceTessData::kWireClosesLoop) ? 1 : 0;
    wire[4] = (size & KvFaceTessData::kWireNotDrawn) ? 1 : 0;
    ++m_next;
    m_position += wire[2];
    return 0;
}
