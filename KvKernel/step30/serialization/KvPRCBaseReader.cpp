// How the common head of every PRC entity is read: attributes, name, identifiers and graphics.
#include "KvKernel/step30/serialization/KvPRCBaseReader.h"

#include "KvKernel/KvKGeom/KvgGeometry.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvSourceForKvg.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/serialization/KvAttributeReader.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <memory>

// Reads the head that entities share before their own data, and gives geometry its attributes,
// name and source. KvPRCBase and KvStep both start with the attribute list and the name, but
// KvPRCBase reads identifiers only for the types accepted here, while KvStep reads them for every
// type and adds graphics. Entities with identifiers are registered in the file-structure context
// once those are known. The curve and surface calls go to the tables of the topology context being
// read, and ReadAdditionalData builds one attribute record from its type identifier.
bool IsPRCTypeWithIdentifiers(std::uint32_t prcType) {
    switch (prcType) {
    case 203:
    case 204:
    case 310:
    case 311:
    case 320:
    case 701:
    case 702:
    case 711:
    case 712:
    case 721:
    case 723:
    case 724:
    case 725:
    case 726:
    case 731:
    case 732:
    case 733:
    case 734:
    case 741:
    case 742:
        return true;
    default:
        return (prcType >= 232 && prcType <= 240) || (prcType >= 501 && prcType <= 506);
    }
}

[[nodiscard]] bool ReadUniqueId(KvUniqueId& out, KvDeserialization& reader) {
    // The words are filled in stream order; a failure part way leaves the earlier ones already
    // overwritten.
    for (std::uint32_t& word : out.words) {
        if (!reader.ReadUnsignedInteger(word))
            return KV_READ_FAIL(reader);
    }
    return true;
}

bool KvPRCAllBase::Read(KvDeserialization& reader) {
    KvgArrayOfHandle* list = nullptr;
    if (!ReadAttributes(list, reader))
        return false;
    // The list is attached only after ReadAttributes has succeeded, so a failed read leaves the
    // entity's present list in place.
    SetAdditionalDataList(list, false);
    return true;
}

bool KvPRCBase::Read(KvDeserialization& reader) {
    if (!KvPRCAllBase::Read(reader) || !reader.ReadName(m_name))
        return KV_READ_FAIL(reader);
    // Type 204 is listed and 502 lies in 501 to 506, so both have identifiers in the stream; 303
    // is neither, and its name is followed directly by the schema extension. A type wrongly added
    // or left out would shift every later read of the entity.
    if (IsPRCTypeWithIdentifiers(GetPRCType())) {
        // The two CAD identifiers exist only from this version on; the unique identifier below is
        // read in all versions.
        if (reader.GetVersion() >= kVersionCadIdentifiers) {
            if (!reader.ReadUnsignedInteger(m_ids.cadId1) || !reader.ReadUnsignedInteger(m_ids.cadId2))
                return KV_READ_FAIL(reader);
        }
        if (!reader.ReadUnsignedInteger(m_ids.uniqueId))
            return KV_READ_FAIL(reader);
        // Registration comes after the identifiers are filled in. Without a context the entity is
        // still read, just not registered, whereas KvStep::ReadAndRegister fails in that case.
        if (KvFileStructureContext* context = reader.GetContext())
            context->RegisterEntity(this);
    }
    return reader.ReadSchemaExtension(1);
}

bool KvStep::Read(KvDeserialization& reader) {
    KvgArrayOfHandle* list = nullptr;
    if (!ReadAttributes(list, reader))
        return false;
    SetAdditionalDataList(list, false);
    // Name, identifiers and graphics gather in a separate record, so a failure up to the graphics
    // leaves m_nameInfo untouched. A failure in the last schema extension comes after the record
    // has been moved in.
    auto info = std::make_unique<KvNameInfo>();
    if (!reader.ReadName(info->name))
        return false;
    if (reader.GetVersion() >= kVersionCadIdentifiers) {
        if (!reader.ReadUnsignedInteger(info->ids.cadId1) || !reader.ReadUnsignedInteger(info->ids.cadId2))
            return false;
    }
    if (!reader.ReadUnsignedInteger(info->ids.uniqueId) || !reader.ReadSchemaExtension(1))
        return false;
    KvGraphicsRecord graphics;
    if (!reader.ReadGraphics(graphics))
        return false;
    info->SetGraphics(graphics);
    m_nameInfo = std::move(info);
    return reader.ReadSchemaExtension(2);
}

bool KvStep::ReadAndRegister(KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    // The qualified call reads just the common head. KvMarkup::Read itself calls this method, so
    // dispatching to the entity's own Read would come straight back here.
    if (!context || !KvStep::Read(reader))
        return KV_READ_FAIL(reader);
    // The entity is registered before the caller reads the rest of it, so references in that rest
    // can already resolve to it. The registration is not undone if the rest fails.
    context->RegisterEntity(this);
    return true;
}

namespace {

// The reading record of the topology context being read; null outside one or without a file-structure context.
KvContextSerialData* CurrentSerialData(KvFileStructureContext* context) {
    return context ? context->GetContextHelper().GetCurrentSerialData() : nullptr;
}

} // namespace

// Curves and surfaces have separate tables, so one index can name a curve and a surface. Outside a
// topology context nothing is added and the result is 0.
std::uint32_t KvDeserialization::AddCurve(KvgGeometry* curve, std::uint32_t position) {
    KvContextSerialData* data = CurrentSerialData(m_context);
    return data ? data->GetCurveTable().Add(curve, position) : 0;
}

std::uint32_t KvDeserialization::AddSurface(KvgGeometry* surface, std::uint32_t position) {
    KvContextSerialData* data = CurrentSerialData(m_context);
    return data ? data->GetSurfaceTable().Add(surface, position) : 0;
}

// Returns false outside a topology context as well as when the table refuses the replacement.
bool KvDeserialization::ReplaceSurface(std::uint32_t position, KvgGeometry* surface) {
    KvContextSerialData* data = CurrentSerialData(m_context);
    return data && data->GetSurfaceTable().Replace(position, surface);
}

// Null when no topology context is being read, so callers must check the result before using it.
KvgGeometry* KvDeserialization::GetCurve(std::uint32_t index) {
    KvContextSerialData* data = CurrentSerialData(m_context);
    return data ? data->GetCurveTable().Get(index) : nullptr;
}

KvgGeometry* KvDeserialization::GetSurface(std::uint32_t index) {
    KvContextSerialData* data = CurrentSerialData(m_context);
    return data ? data->GetSurfaceTable().Get(index) : nullptr;
}

bool KvDeserialization::ReadBaseInformation(KvgGeometry* object) {
    std::uint8_t present = 0;
    if (!ReadBoolean(present))
        return KV_READ_FAIL(*this);
    if (!present)
        return true;
    // From here on the data is read even for a null object, because the stream has to move past
    // it.
    KvgArrayOfHandle* read = nullptr;
    if (!ReadAttributes(read, *this))
        return false;
    std::unique_ptr<KvgArrayOfHandle> attributes(read);
    KvNameInfo info;
    // Only the unique identifier is stored here, in every version; the CAD identifiers of info are
    // not read.
    if (!ReadName(info.name) || !ReadUnsignedInteger(info.ids.uniqueId))
        return KV_READ_FAIL(*this);
    if (!object)
        return true;
    // An empty list is not attached and is deleted on return. For a filled one, release() ends the
    // ownership here as the list passes to the object.
    if (attributes && attributes->GetCount() > 0)
        object->SetAdditionalDataList(attributes.release(), false);
    const KvHandleT<KvSourceForKvg> source(new KvSourceForKvg(info));
    SetSourceForKvg(object, source.Get());
    return true;
}

bool KvDeserialization::ReadAdditionalData(KvgAdditionalData*& out) {
    // out stays null until a record has been read completely, so a caller never receives a partial
    // one.
    out = nullptr;
    std::uint32_t id = 0;
    if (!ReadTypeIdentifier(id))
        return KV_READ_FAIL(*this);
    // Owns the record as soon as it is made; each case keeps a typed pointer beside it for its
    // reader, and every early return deletes the record.
    std::unique_ptr<KvgAdditionalData> record;
    bool read = false;
    switch (id) {
    case 12070:
        // The abstract record cannot be made.
        return KV_READ_FAIL(*this, kKvReadNoMemory);
    case 12071: {
        auto* integer = new KvgAdditionalDataBaseTypes(0, true, false);
        record.reset(integer);
        // KV_READ_FAIL yields false, so a failed read records its failure and leaves read false.
        // The cases without it rely on the status their own reader has set.
        read = ReadAdditionalDataInteger(*integer, *this) || KV_READ_FAIL(*this);
        break;
    }
    case 12072: {
        auto* point = new KvgAdditionalDataBaseTypes(0, true, false);
        record.reset(point);
        read = ReadAdditionalDataPoint(*point, *this) || KV_READ_FAIL(*this);
        break;
    }
    case 12073: {
        auto* values = new KvgAdditionalDataBaseTypes(0, true, true);
        record.reset(values);
        read = ReadAdditionalDataBaseTypes(*values, *this);
        break;
    }
    case 12074: {
        auto* header = new KvgAdditionalDataBaseTypes(0, true, false);
        record.reset(header);
        read = ReadAdditionalDataHeaderOnly(*header, *this) || KV_READ_FAIL(*this);
        break;
    }
    case 1000042: {
        auto* pointer = new KvPointerAttribute(0, nullptr, true, false);
        record.reset(pointer);
        read = pointer->Read(*this);
        break;
    }
    case 1001002: {
        auto* attributes = new KvArrayOfModellerAttributes;
        record.reset(attributes);
        read = attributes->Read(*this);
        break;
    }
    default:
        // An unknown identifier ends the read as a failure; unlike ReadMaterial, nothing here
        // reads past it through the schema.
        return KV_READ_FAIL(*this);
    }
    if (!read)
        return false;
    out = record.release();
    return true;
}
