// The read operations of the file structure's internal data and of the section objects.
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInternalVersion.h"
#include "KvKernel/step30/serialization/KvSectionContentReaders.h"

// Reads its own type code first, which the section reads below don't do. Another code is handed to
// the schema, and this object then stays unchanged.
bool KvFileStructure::Read(KvDeserialization& reader) {
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code != kPRCType)
        return reader.ReadUnknownBySchema(code);
    if (!KvPRCBase::Read(reader))
        return KV_READ_FAIL(reader);
    std::uint32_t nextIndex = 0;
    if (!reader.ReadUnsignedInteger(nextIndex))
        return KV_READ_FAIL(reader);
    m_nextAvailableIndex = nextIndex;
    KvFileStructureContext* context = reader.GetContext();
    // The root index below goes into the context's descriptor rather than into this object, so the
    // context must describe this very file structure.
    if (!context || context->GetDescriptor().fileStructure.Get() != this)
        return KV_READ_FAIL(reader);
    std::uint32_t root = 0;
    if (!reader.ReadUnsignedInteger(root))
        return KV_READ_FAIL(reader);
    // The file counts from 1: a value of 5 is stored as 4, and 0 wraps to 0xFFFFFFFF. Any earlier
    // list is replaced by this single entry.
    context->GetDescriptor().rootIndices.assign(1, root - 1);
    if (!reader.ReadSchemaExtension(kPRCType) || !reader.SkipUserData())
        return KV_READ_FAIL(reader);
    return true;
}

bool KvFileStructureGlobals::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    // Has to come after the base has been read and before the content, because the attribute may
    // replace the authoring version the context reports. Without a context this step is skipped.
    if (KvFileStructureContext* context = reader.GetContext())
        ApplyInternalVersionAttribute(*this, *context);
    // The content is read while the arguments are evaluated, so it comes before the rest of the
    // section, and ReadSectionRest receives its result.
    return ReadSectionRest(reader, GetSectionContentReaders().ReadGlobalsContent(*this, reader), kPRCType);
}

// The type code isn't read here, so the reader must already stand at the PRC base. The three
// section reads below keep the same order: base, content, rest.
bool KvFileStructureTree::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    return ReadSectionRest(reader, GetSectionContentReaders().ReadTreeContent(*this, reader), kPRCType);
}

bool KvFileStructureTessellation::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    return ReadSectionRest(reader, GetSectionContentReaders().ReadTessellationContent(*this, reader), kPRCType);
}

bool KvFileStructureGeometry::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    return ReadSectionRest(reader, GetSectionContentReaders().ReadGeometryContent(*this, reader), kPRCType);
}

bool KvFileStructureExtraGeometry::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    return ReadSectionRest(reader, GetSectionContentReaders().ReadExtraGeometryContent(*this, reader), kPRCType);
}
