// Annotation items (504), annotation sets (505), reference frames (506) and their dispatch.
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

namespace {

// Number of KvAnnotationSet::Read calls now on the stack. A set may hold further sets, each read
// through ReadAnnotationEntity, so without a limit the nesting in the stream would decide how deep
// the recursion goes.
std::uint32_t g_setDepth = 0;

// Raises the depth for the length of one Read and lowers it on every return path, early failures
// included. A copy would lower it twice, hence the deleted copy operations.
class SetDepthGuard {
public:
    SetDepthGuard() { ++g_setDepth; }
    ~SetDepthGuard() { --g_setDepth; }
    SetDepthGuard(const SetDepthGuard&) = delete;
    SetDepthGuard& operator=(const SetDepthGuard&) = delete;
    // The current set is already counted, so kMaxReadDepth nested sets are accepted and the next
    // one fails.
    bool IsTooDeep() const { return g_setDepth > KvAnnotationSet::kMaxReadDepth; }
};

// Common tail of the item, set and frame records. It has to run after the record's last own field,
// with the type code of the concrete record.
[[nodiscard]] bool Finish(KvDeserialization& reader, std::uint32_t prcType) {
    if (!reader.ReadSchemaExtension(prcType))
        return KV_READ_FAIL(reader);
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}

} // namespace

bool KvAnnotationEntity::Read(KvDeserialization& reader) {
    return ReadAndRegister(reader);
}

bool KvAnnotationItem::Read(KvDeserialization& reader) {
    if (!KvAnnotationEntity::Read(reader))
        return false;
    KvPRCAllBase* target = nullptr;
    if (!ReadReference(reader, nullptr, target))
        return KV_READ_FAIL(reader);
    KvHandle held(target);
    // A target of another kind is not an error: the record reads on and m_markup stays as it was.
    if (target && target->IsKindOf(KvMarkup::kClassId))
        m_markup = held;
    return Finish(reader, kPRCType);
}

bool KvAnnotationSet::Read(KvDeserialization& reader) {
    SetDepthGuard depth;
    if (depth.IsTooDeep())
        return KV_READ_FAIL(reader);
    if (!KvAnnotationEntity::Read(reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_annotations.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvAnnotationEntity* member = nullptr;
        if (!ReadAnnotationEntity(reader, member))
            return KV_READ_FAIL(reader);
        // A null member is an empty slot or a record passed over through the schema, so the set
        // can end with fewer members than count.
        if (member)
            m_annotations.Append(KvHandle(member));
    }
    return Finish(reader, kPRCType);
}

bool KvAnnotationTreeElement::Read(KvDeserialization& reader) {
    if (!KvAnnotationEntity::Read(reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_linkedItems.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvPRCAllBase* target = nullptr;
        if (!ReadReference(reader, nullptr, target))
            return KV_READ_FAIL(reader);
        KvHandle held(target);
        if (target && target->IsKindOf(KvMarkupLinkedItem::kClassId))
            m_linkedItems.Append(held);
    }
    // No schema extension or user data is read here, because this is only the leading part of a
    // derived record; KvReferenceFrame::Read finishes it under its own type code.
    return true;
}

bool KvReferenceFrame::Read(KvDeserialization& reader) {
    if (!KvAnnotationTreeElement::Read(reader))
        return false;
    return Finish(reader, kPRCType);
}

[[nodiscard]] bool ReadAnnotationEntity(KvDeserialization& reader, KvAnnotationEntity*& out) {
    out = nullptr;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    KvHandleT<KvAnnotationEntity> entity;
    switch (type) {
    case 0:
        return true;
    case KvAnnotationItem::kPRCType:
        entity.Assign(new KvAnnotationItem);
        break;
    case KvAnnotationSet::kPRCType:
        entity.Assign(new KvAnnotationSet);
        break;
    case KvReferenceFrame::kPRCType:
        entity.Assign(new KvReferenceFrame);
        break;
    default:
        return reader.ReadUnknownBySchema(type);
    }
    // A failed read leaves out null, and the handle lets go of the partly read entity.
    if (!entity->Read(reader))
        return false;
    // Handed out uncounted unless the file-structure index holds it too.
    out = DetachForCaller(entity);
    return true;
}
