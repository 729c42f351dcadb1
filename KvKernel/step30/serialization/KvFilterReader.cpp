// The filter items' inclusive flag, the filter record (320), its layer and entity lists, and its entry in a list.
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/step30/KvEntityFilterItem.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvFilterItem.h"
#include "KvKernel/step30/KvLayerFilterItem.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

bool KvFilterItem::ReadOld(KvDeserialization&) {
    return false;
}

bool KvFilterItem::Read(KvDeserialization& reader) {
    std::uint8_t inclusive = 0;
    if (!reader.ReadBoolean(inclusive))
        return KV_READ_FAIL(reader);
    m_inclusive = inclusive;
    return true;
}

bool KvFilterItem::FailOldRead(KvDeserialization& reader) {
    return KV_READ_FAIL(reader);
}

bool KvLayerFilterItem::Read(KvDeserialization& reader) {
    if (!KvFilterItem::Read(reader))
        return false;
    // Each index takes at least one bit: a count the section cannot hold fails before anything is sized.
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_layers.Resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t layer = 0;
        if (!reader.ReadUnsignedInteger(layer))
            return KV_READ_FAIL(reader);
        m_layers[static_cast<int>(i)] = static_cast<std::uint16_t>(layer & 0xFFFFu);
    }
    return true;
}

bool KvEntityFilterItem::Read(KvDeserialization& reader) {
    if (!KvFilterItem::Read(reader))
        return false;
    return ReadEntityReferenceList(reader, [this](KvStepEntityReference* r) { m_entities.Append(KvHandle(r)); });
}

bool KvFilter::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    std::uint8_t active = 0;
    if (!reader.ReadBoolean(active))
        return KV_READ_FAIL(reader);
    m_active = active;
    if (!m_layerItem.Read(reader) || !m_entityItem.Read(reader))
        return false;
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader);
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}

[[nodiscard]] bool ReadFilterRecord(KvDeserialization& reader, KvHandleT<KvFilter>& out) {
    out.Release();
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type != KvFilter::kPRCType)
        return reader.ReadUnknownBySchema(type);
    KvHandleT<KvFilter> filter(new KvFilter);
    if (!filter->Read(reader))
        return false;
    out = filter;
    return true;
}

bool KvLayerFilterItem::ReadOld(KvDeserialization& reader) {
    return FailOldRead(reader);
}

bool KvEntityFilterItem::ReadOld(KvDeserialization&) {
    return false;
}
