// Annotation items (504), annotation sets (505), reference frames (506) and their dispatch.
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"

namespace {

std::uint32_t g_setDepth = 0;

class SetDepthGuard {
public:
    SetDepthGuard() { ++g_setDepth; }
    ~SetDepthGuard() { --g_setDepth; }
    SetDepthGuard(const SetDepthGuard&) = delete;
    SetDepthGuard& operator=(const SetDepthGuard&) = delete;
    bool IsTooDeep() const { return g_setDepth > KvAnnotationSet::kMaxReadDepth; }
};

int Finish(KvDeserialization* reader, std::uint32_t prcType) {
    if (!reader->ReadSchemaExtension(prcType))
        return KV_READ_FAIL(*reader);
    reader->SkipUserData();
    return 1;
}

} // namespace

int KvAnnotationEntity::Read(KvDeserialization* reader) {
    return ReadAndRegister(reader);
}

int KvAnnotationItem::Read(KvDeserialization* reader) {
    if (!KvAnnotationEntity::Read(reader))
        return 0;
    KvPRCAllBase* target = nullptr;
    if (!ReadReference(reader, nullptr, target))
        return KV_READ_FAIL(*reader);
    KvHandle held(target);
    if (target && target->IsKindOf(KvMarkup::kClassId))
        m_markup = held;
    return Finish(reader, kPRCType);
}

int KvAnnotationSet::Read(KvDeserialization* reader) {
    SetDepthGuard depth;
    if (depth.IsTooDeep())
        return KV_READ_FAIL(*reader);
    if (!KvAnnotationEntity::Read(reader))
        return 0;
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || !reader->CheckCount(count, 1))
        return KV_READ_FAIL(*reader);
    m_annotations.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvAnnotationEntity* member = nullptr;
        if (!ReadAnnotationEntity(reader, member))
            return KV_READ_FAIL(*reader);
        if (member)
            m_annotations.Append(KvHandle(member));
    }
    return Finish(reader, kPRCType);
}

int KvAnnotationTreeElement::Read(KvDeserialization* reader) {
    if (!KvAnnotationEntity::Read(reader))
        return 0;
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || !reader->CheckCount(count, 1))
        return KV_READ_FAIL(*reader);
    m_linkedItems.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvPRCAllBase* target = nullptr;
        if (!ReadReference(reader, nullptr, target))
            return KV_READ_FAIL(*reader);
        KvHandle held(target);
        if (target && target->IsKindOf(KvMarkupLinkedItem::kClassId))
            m_linkedItems.Append(held);
    }
    return 1;
}

int KvReferenceFrame::Read(KvDeserialization* reader) {
    if (!KvAnnotationTreeElement::Read(reader))
        return 0;
    return Finish(reader, kPRCType);
}

int ReadAnnotationEntity(KvDeserialization* reader, KvAnnotationEntity*& out) {
    out = nullptr;
    std::uint32_t type = 0;
    if (!reader->ReadUnsignedInteger(type))
        return KV_READ_FAIL(*reader);
    KvHandleT<KvAnnotationEntity> entity;
    switch (type) {
    case 0:
        return 1;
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
        return reader->ReadUnknownBySchema(type) ? 1 : 0;
    }
    if (!entity->Read(reader))
        return 0;
    // Handed out uncounted unless the file-structure index holds it too.
    out = DetachForCaller(entity);
    return 1;
}
