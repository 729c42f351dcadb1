/*
 * Reads the layer, line style and behaviour flags attached to an item, translating file values
 * into the in-memory form. ReadGraphics either repeats the reader's current record or reads a new
 * one through ReadGraphicsRecord, which then becomes the current one, so records must be read in
 * stream order.
 */
#include "KvKernel/step30/serialization/KvGraphicsReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

std::uint16_t ConvertOldBehaviourFlags(std::uint8_t flags) {
    static const std::uint16_t kNewBits[7] = {0x0001, 0x0002, 0x0008, 0x0020, 0x0080, 0x0200, 0x0800};
    std::uint16_t out = 0;
    // Spreads seven old bits over the wider layout: 0x05 has bits 0 and 2 set and gives 0x0001 |
    // 0x0008 = 0x0009. Bit 7 is dropped.
    for (int bit = 0; bit < 7; ++bit) {
        if (flags & (1u << bit))
            out |= kNewBits[bit];
    }
    return out;
}

[[nodiscard]] bool ReadLineStyleIndex(KvDeserialization& reader, std::uint16_t& out) {
    std::uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(value))
        return KV_READ_FAIL(reader) != 0;
    KvFileStructureContext* context = reader.GetContext();
    // Without a context the read still succeeds, with 0xFFFF as the style.
    out = context ? context->MapLineStyleIndex(value) : 0xFFFF;
    return true;
}

[[nodiscard]] bool ReadGraphicsRecord(KvGraphicsRecord& out, KvDeserialization& reader) {
    std::uint32_t layer = 0;
    if (!reader.ReadUnsignedInteger(layer))
        return KV_READ_FAIL(reader);
    // The file stores the layer plus one: 0 becomes 0xFFFF, 1 becomes layer 0.
    out.layer = layer == 0 ? 0xFFFF : static_cast<std::uint16_t>((layer - 1) & 0xFFFF);
    if (!ReadLineStyleIndex(reader, out.style))
        return false;
    if (reader.GetVersion() < kVersionAdditionalFields) {
        std::uint8_t old = 0;
        if (!reader.ReadCharacter(old))
            return KV_READ_FAIL(reader);
        out.behaviour = ConvertOldBehaviourFlags(old);
        return true;
    }
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!reader.ReadCharacter(low) || !reader.ReadCharacter(high))
        return KV_READ_FAIL(reader);
    out.behaviour = static_cast<std::uint16_t>(low | (high << 8));
    return true;
}

bool KvDeserialization::ReadGraphics(KvGraphicsRecord& out) {
    std::uint8_t same = 0;
    if (!ReadBoolean(same))
        return KV_READ_FAIL(*this);
    if (same) {
        out = m_currentGraphics;
        return true;
    }
    // Read into a local first, so a failure changes neither the output nor the current record.
    KvGraphicsRecord record;
    if (!ReadGraphicsRecord(record, *this))
        return false;
    out = record;
    m_currentGraphics = record;
    return true;
}
