// Markups (502), markup leaders (503) and markup linked items (204).
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvProductMarkupSerializationHelper.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

namespace {

// The tessellation index + 1; a non-zero one makes the entity wait for its tessellation. true or false.
[[nodiscard]] bool ReadTessellationIndex(KvDeserialization& reader, KvgCountedObjectWithType* entity) {
    std::uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(index))
        return false;
    if (index == 0)
        return true;
    KvFileStructureContext* context = reader.GetContext();
    return context && context->AddPendingTessellation(index, entity);
}

// A reference that must name an entity of the class; appended to the array. Status 1 otherwise.
[[nodiscard]] bool ReadRequiredReference(KvDeserialization& reader, std::uint32_t classId, KvgArrayOfHandle& array) {
    KvPRCAllBase* target = nullptr;
    if (!ReadReference(reader, nullptr, target))
        return KV_READ_FAIL(reader);
    KvHandle held(target);
    if (!target || !target->IsKindOf(classId))
        return KV_READ_FAIL(reader);
    array.Append(held);
    return true;
}

// An optional reference: the target when it is of the class, else null. true or false.
[[nodiscard]] bool ReadOptionalReference(KvDeserialization& reader, std::uint32_t classId, KvHandle& out) {
    std::uint8_t has = 0;
    if (!reader.ReadBoolean(has))
        return KV_READ_FAIL(reader);
    if (!has)
        return true;
    KvPRCAllBase* target = nullptr;
    if (!ReadReference(reader, nullptr, target))
        return KV_READ_FAIL(reader);
    KvHandle held(target);
    if (target && target->IsKindOf(classId))
        out = held;
    return true;
}

} // namespace

bool KvMarkup::Read(KvDeserialization& reader) {
    if (!ReadAndRegister(reader))
        return false;
    std::uint32_t type = 0, subType = 0;
    if (!reader.ReadUnsignedInteger(type) || !reader.ReadUnsignedInteger(subType))
        return KV_READ_FAIL(reader);
    CheckMarkupTypeAndSubType(type, subType, true);
    m_type = type;
    m_subType = subType;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_linkedItems.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadRequiredReference(reader, KvMarkupLinkedItem::kClassId, m_linkedItems))
            return false;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_leaders.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadRequiredReference(reader, KvMarkupLeader::kClassId, m_leaders))
            return false;
    if (!ReadTessellationIndex(reader, this))
        return false;
    return reader.ReadSchemaExtension(kPRCType);
}

bool KvMarkupLeader::Read(KvDeserialization& reader) {
    if (!ReadAndRegister(reader))
        return false;
    KvHandle item, next;
    if (!ReadOptionalReference(reader, KvMarkupLinkedItem::kClassId, item) ||
        !ReadOptionalReference(reader, kClassId, next))
        return false;
    // The leader is registered before its references are read, so its next leader can name itself: corrupt, and
    // holding itself it would never be freed.
    if (next.Get() == this)
        return KV_READ_FAIL(reader);
    m_linkedItem = item;
    m_next = next;
    if (!ReadTessellationIndex(reader, this) || !reader.ReadSchemaExtension(kPRCType))
        return false;
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}

bool KvMarkupLinkedItem::Read(KvDeserialization& reader) {
    if (!KvStepExtendedEntityReference::Read(reader))
        return false;
    for (int bit = 0; bit < 4; ++bit) {
        std::uint8_t flag = 0;
        if (!reader.ReadBoolean(flag))
            return KV_READ_FAIL(reader);
        SetBit(bit, flag != 0);
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return false;
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    return true;
}

[[nodiscard]] bool ReadMarkup(KvDeserialization& reader, KvHandle& out) {
    out.Release();
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return false;
    if (type == 0)
        return true;
    if (type != KvMarkup::kPRCType)
        return reader.ReadUnknownBySchema(type);
    KvHandleT<KvMarkup> markup(new KvMarkup);
    if (!markup->Read(reader))
        return false;
    // The record is read; a failure in its user data has set the status, and the next read fails there.
    (void)reader.SkipUserData();
    out = markup;
    return true;
}
