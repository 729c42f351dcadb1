#include "KvKernel/step30/serialization/KvReferenceReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvPRCBaseReader.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"

namespace {

constexpr std::uint32_t kReferenceOnBase = 205;
constexpr std::uint32_t kReferenceOnTopology = 206;
constexpr std::uint32_t kBrepDataClassId = 1000012;

// The topology types that files before the kind field name in a reference.
bool IsOldTopologyReferenceType(std::uint32_t type) {
    switch (type) {
    case 143:
    case 144:
    case 145:
    case 146:
    case 148:
    case 149:
    case 150:
    case 151:
        return true;
    default:
        return false;
    }
}

// The file structure and the unique identifier of a reference on a PRC base.
[[nodiscard]] bool ReadReferenceOnBaseTarget(KvDeserialization& reader, KvReferenceKey& key) {
    std::uint8_t same = 0;
    if (!reader.ReadBoolean(same))
        return KV_READ_FAIL(reader);
    if (same) {
        if (KvFileStructureContext* context = reader.GetContext())
            key.fileStructure = context->GetFileStructureId();
    } else if (!ReadUniqueId(key.fileStructure, reader)) {
        return KV_READ_FAIL(reader);
    }
    std::uint32_t id = 0;
    if (!reader.ReadUnsignedInteger(id))
        return KV_READ_FAIL(reader);
    key.uniqueId = static_cast<std::int32_t>(id);
    return true;
}

[[nodiscard]] bool ReadReferenceOnBase(KvDeserialization& reader, KvReferenceKey& key, KvPRCAllBase* owner,
                                       KvPRCAllBase*& target) {
    if (!ReadReferenceOnBaseTarget(reader, key))
        return false;
    KvFileStructureContext* context = reader.GetContext();
    KvPRCAllBase* found =
        context ? context->FindEntityByUniqueId(key.fileStructure, key.prcType, key.uniqueId) : nullptr;
    if (found) {
        target = found;
    } else if (!owner) {
        return KV_READ_FAIL(reader);
    } else if (KvProductMarkupSerializationHelper* helper = context ? context->GetCurrentMarkupHelper() : nullptr) {
        // Inside a markup block: the target may be a markup read later, linked once the block is read.
        KvMarkupLinkRecord record;
        record.item.Assign(owner);
        record.key = key.fileStructure;
        record.prcType = key.prcType;
        record.uniqueId = key.uniqueId;
        helper->AddPendingRecord(record);
    }
    // The reference is whole without newer data; a failed extension leaves its status for the next read.
    (void)reader.ReadSchemaExtension(kReferenceOnBase);
    return true;
}

} // namespace

[[nodiscard]] bool ReadReferenceOnBaseKey(KvDeserialization& reader, KvReferenceKey& key) {
    key = KvReferenceKey();
    if (reader.GetVersion() >= kVersionKindAndSceneDisplay && !reader.ReadUnsignedInteger(key.prcType))
        return KV_READ_FAIL(reader);
    if (!ReadReferenceOnBaseTarget(reader, key))
        return false;
    // The reference is whole without newer data; a failed extension leaves its status for the next read.
    (void)reader.ReadSchemaExtension(kReferenceOnBase);
    return true;
}

[[nodiscard]] bool ReadReference(KvDeserialization& reader, KvPRCAllBase* owner, KvPRCAllBase*& target) {
    target = nullptr;
    KvReferenceKey key;
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    const bool withKind = reader.GetVersion() >= kVersionKindAndSceneDisplay;
    std::uint32_t kind = code;
    if (!withKind) {
        if (IsPRCTypeWithIdentifiers(code))
            kind = kReferenceOnBase;
        else if (IsOldTopologyReferenceType(code))
            kind = kReferenceOnTopology;
        else
            return KV_READ_FAIL(reader);
    }
    if (kind == kReferenceOnBase) {
        if (!withKind)
            key.prcType = code;
        else if (!reader.ReadUnsignedInteger(key.prcType))
            return KV_READ_FAIL(reader);
        return ReadReferenceOnBase(reader, key, owner, target);
    }
    if (kind == kReferenceOnTopology) {
        KvHandleT<KvReferenceOnTopoItem> item(new KvReferenceOnTopoItem);
        if (!withKind)
            item->SetTopologyKind(TopologyKindOfPRCType(code));
        if (!item->Read(reader)) {
            // A body it started to wait for must not be attached to it after it is gone.
            if (KvFileStructureContext* context = reader.GetContext())
                context->GetContextHelper().RemovePendingBodies(item.Get());
            return KV_READ_FAIL(reader);
        }
        // Handed out with count 0 when nothing else holds it (the pending bodies may): the caller takes the first
        // reference of its own.
        target = DetachForCaller(item);
        return true;
    }
    // A kind this reader does not know: the file's schema must describe it.
    if (reader.ReadUnknownBySchema(kind))
        return true;
    return KV_READ_FAIL(reader, kKvReadStatusKept);
}

bool KvReferenceOnTopoItem::Read(KvDeserialization& reader) {
    if (reader.GetVersion() >= kVersionKindAndSceneDisplay) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        m_topologyKind = TopologyKindOfPRCType(type);
    }
    std::uint32_t hasTarget = 0;
    if (!reader.ReadBit(hasTarget))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!hasTarget) {
        // The reference is whole without newer data; a failed extension leaves its status for the next read.
        (void)reader.ReadSchemaExtension(kPRCType);
        return true;
    }
    std::uint8_t same = 0;
    if (!reader.ReadBoolean(same))
        return KV_READ_FAIL(reader);
    KvFileStructureContext* current = reader.GetContext();
    KvFileStructureContext* context = current;
    if (!same) {
        KvUniqueId id;
        if (!ReadUniqueId(id, reader))
            return KV_READ_FAIL(reader);
        const std::uint32_t index = current ? current->FindFileStructureIndex(id) : 0xFFFFFFFFu;
        if (index == 0xFFFFFFFFu)
            return KV_READ_FAIL(reader);
        context = current->GetContextByIndex(static_cast<std::int32_t>(index));
        if (!context)
            return KV_READ_FAIL(reader);
    }
    std::uint32_t contextNumber = 0, bodyIndex = 0;
    if (!reader.ReadUnsignedInteger(contextNumber) || !reader.ReadUnsignedInteger(bodyIndex))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!context) {
        // Read without a reading context: there is nothing to wait for a body in.
    } else if (same || context == current || context->GetOwnIndex() == current->GetOwnIndex()) {
        context->AddPendingBody(contextNumber, bodyIndex, this);
    } else if (KvgCountedObject* body = context->GetContextHelper().GetBody(contextNumber, bodyIndex)) {
        // Another file structure's geometry has been read already: the body is there or it never comes.
        auto* typed = static_cast<KvgCountedObjectWithType*>(body);
        if (!typed->IsKindOf(kBrepDataClassId))
            return KV_READ_FAIL(reader);
        m_body.Assign(body);
    }
    std::uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(n))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Each index takes at least one bit: a count the stream cannot hold is refused before anything is sized.
    if (!reader.CheckCount(n, 1))
        return KV_READ_FAIL(reader);
    m_indices.Resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        if (!reader.ReadUnsignedInteger(m_indices[static_cast<int>(i)]))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The reference is whole without newer data; a failed extension leaves its status for the next read.
    (void)reader.ReadSchemaExtension(kPRCType);
    return true;
}

[[nodiscard]] bool ReadEntityReferenceList(KvDeserialization& reader,
                                           const std::function<void(KvStepEntityReference*)>& add) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        if (type != KvStepEntityReference::kPRCType) {
            if (!reader.ReadUnknownBySchema(type))
                return false;
            continue;
        }
        KvHandleT<KvStepEntityReference> reference(new KvStepEntityReference);
        if (!reference->Read(reader))
            return KV_READ_FAIL(reader);
        add(reference.Get());
    }
    return true;
}
