// The tree section (304), product occurrences (310) and part definitions (311).
#include "KvKernel/step30/serialization/KvTreeReader.h"

#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

namespace {

bool ReadVector(KvDeserialization* reader, KvgVector3d& out) {
    return reader->ReadDouble(out.x) && reader->ReadDouble(out.y) && reader->ReadDouble(out.z);
}

// A list whose entries have no reader yet (views, filters, scene display parameters): only an empty one reads.
int ReadEmptyList(KvDeserialization* reader) {
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || count != 0)
        return KV_READ_FAIL(reader);
    return 1;
}

} // namespace

int ReadMarkupBlock(KvDeserialization* reader) {
    for (int list = 0; list < 4; ++list)
        if (!ReadEmptyList(reader))
            return 0;
    return 1;
}

int KvPartDefinition::Read(KvDeserialization* reader) {
    if (!KvStep::Read(reader))
        return 0;
    KvBoundingBox box;
    if (!ReadVector(reader, box.min) || !ReadVector(reader, box.max))
        return KV_READ_FAIL(reader);
    m_box = box;
    std::uint32_t count = 0;
    if (!reader->ReadUnsignedInteger(count) || !reader->CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_items.Reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandle item;
        if (!ReadRepresentationItem(reader, item))
            return KV_READ_FAIL(reader);
        if (item)
            AddRepresentationItem(static_cast<KvRepresentationItem*>(item.Get()), false);
    }
    if (!ReadMarkupBlock(reader) || !ReadEmptyList(reader))
        return 0;
    if (!reader->ReadSchemaExtension(kPRCType) || !reader->SkipUserData())
        return KV_READ_FAIL(reader);
    return 1;
}
