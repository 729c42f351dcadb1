// How attributes, the modeller information and pointer attributes are read.
#include "KvKernel/step30/serialization/KvAttributeReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvModellerInformation.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

namespace {

// The PRC type of an attribute record.
constexpr std::uint32_t kAttributeType = 201;

// Storage reserved ahead for a count that passed the stream's bound: inside a compressed block the bound is
// loose, so larger counts grow with the elements that actually arrive.
std::uint32_t AheadFor(std::uint32_t count) {
    // A count of 50 reserves 50; a count of 2000000 reserves 1024, and appending takes the array
    // further.
    return count < 1024 ? count : 1024;
}

} // namespace

[[nodiscard]] bool ReadAttributes(KvgArrayOfHandle*& out, KvDeserialization& reader) {
    out = nullptr;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // Success with out still null, so a caller must take null as no attributes and not as a
    // failure.
    if (count == 0)
        return true;
    // Every record takes at least its one-bit type.
    if (!reader.CheckCount(count, 1))
        return false;
    // The handle holds the array while its records are read, so an early return releases it and
    // out stays null. The list is allocated only after a complete read.
    KvgAdditionalDataHandle array(new KvArrayOfModellerAttributes);
    if (!ReadAttribute(*static_cast<KvArrayOfModellerAttributes*>(array.Get()), reader, count))
        return false;
    out = new KvgArrayOfHandle;
    // The list gets a single element, the attribute array as a whole, and not one element per
    // attribute.
    out->Append(KvHandle(array.Get()));
    return true;
}

[[nodiscard]] bool ReadAttribute(KvArrayOfModellerAttributes& array, KvDeserialization& reader, std::uint32_t n) {
    array.SetCapacity(AheadFor(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t type = 0;
        if (!reader.ReadUnsignedInteger(type))
            return KV_READ_FAIL(reader);
        // A record of another type still uses up one of the n turns, so the array can end with
        // fewer than n attributes.
        if (type == kAttributeType) {
            KvModellerAttribute attribute;
            if (!attribute.Read(reader))
                return false;
            array.Append(attribute);
        } else if (!reader.ReadUnknownBySchema(type)) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] bool ReadAttributeTitle(KvAttributeEntry& entry, KvDeserialization& reader) {
    std::uint8_t isKey = 0;
    if (!reader.ReadBoolean(isKey))
        return KV_READ_FAIL(reader);
    // Just one of the two title forms is in the stream, so a keyed title must return before the
    // text is read.
    if (isKey) {
        std::uint32_t key = 0;
        if (!reader.ReadUnsignedInteger(key))
            return KV_READ_FAIL(reader);
        entry.SetTitleKey(key);
        return true;
    }
    KvString title;
    if (!reader.ReadString(title))
        return KV_READ_FAIL(reader);
    entry.SetTitle(title);
    return true;
}

[[nodiscard]] bool ReadAttributeEntry(KvSingleModellerAttribute& entry, KvDeserialization& reader) {
    if (!ReadAttributeTitle(entry, reader))
        return false;
    std::int32_t type = 0;
    if (!reader.ReadInteger(type))
        return KV_READ_FAIL(reader);
    // The cast turns a negative type into a large number, so one comparison catches both ends: -1
    // becomes 4294967295 and is stored as kKvAttributeNone. The switch then falls to its default,
    // which reads no value.
    entry.SetType(static_cast<std::uint32_t>(type) <= kKvAttributeString ? static_cast<std::uint32_t>(type)
                                                                         : kKvAttributeNone);
    switch (entry.GetType()) {
    case kKvAttributeInteger: {
        std::int32_t value = 0;
        if (!reader.ReadInteger(value))
            return KV_READ_FAIL(reader);
        entry.SetInteger(value);
        return true;
    }
    case kKvAttributeDouble: {
        double value = 0.0;
        if (!reader.ReadDouble(value))
            return KV_READ_FAIL(reader);
        entry.SetDouble(value);
        return true;
    }
    case kKvAttributeTime: {
        std::uint32_t value = 0;
        if (!reader.ReadUnsignedInteger(value))
            return KV_READ_FAIL(reader);
        entry.SetTime(value);
        return true;
    }
    case kKvAttributeString: {
        char* text = nullptr;
        const bool read = reader.ReadCString(text);
        // Attached before the result is tested, so the entry takes over whatever ReadCString left
        // in text, on a failed read too.
        entry.AttachString(text);
        return read ? true : KV_READ_FAIL(reader);
    }
    default:
        return true;
    }
}

bool KvModellerAttribute::Read(KvDeserialization& reader) {
    if (!ReadAttributeTitle(*this, reader))
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // An entry takes at least a key flag, a one-bit title and a one-bit value type.
    if (!reader.CheckCount(count, 3))
        return false;
    // Drops the entries of an earlier read, so that reading into a used attribute replaces its
    // content instead of adding to it.
    SetCount(0);
    Reserve(AheadFor(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        // The entry is filled in place inside the array. A failure leaves it there half read, and
        // ReadAttribute then discards the whole attribute.
        if (!ReadAttributeEntry(AppendEmpty(), reader))
            return false;
    }
    return reader.ReadSchemaExtension(kAttributeType) ? true : KV_READ_FAIL(reader);
}

bool KvModellerInformation::Read(KvDeserialization& reader) {
    // From this version on the codes come as a counted list. Before it there is one code without a
    // count, stored as a list of one so that m_codes has the same form either way.
    if (reader.GetVersion() >= kVersionModellerEntries) {
        std::int32_t count = 0;
        if (!reader.ReadInteger(count))
            return KV_READ_FAIL(reader);
        // The count is signed in the stream and must be tested before the cast below, which would
        // turn -1 into 4294967295.
        if (count < 0)
            return KV_READ_FAIL(reader);
        if (!reader.CheckCount(static_cast<std::uint32_t>(count), 1))
            return false;
        m_codes.Resize(0);
        m_codes.Reserve(AheadFor(static_cast<std::uint32_t>(count)));
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t code = 0;
            if (!reader.ReadInteger(code))
                return KV_READ_FAIL(reader);
            m_codes.Append(code);
        }
    } else {
        m_codes.SetCapacity(1);
        // The element has to exist before the read, which writes straight into it.
        m_codes.Resize(1);
        if (!reader.ReadInteger(m_codes[0]))
            return KV_READ_FAIL(reader);
    }
    KvString name;
    if (!reader.ReadString(name))
        return KV_READ_FAIL(reader);
    // Assigned only after a good read: a failure keeps the old name, although m_codes has been
    // replaced by then.
    m_name = name;
    return true;
}

bool KvPointerAttribute::Read(KvgDeserialization& kernelReader) {
    // Null when the kernel reader is not a PRC reader: the attribute cannot be read through it.
    auto* prcReader = dynamic_cast<KvDeserialization*>(&kernelReader);
    if (!prcReader) {
        kernelReader.SetStatusOnce(kKvReadCorrupted);
        return false;
    }
    KvDeserialization& reader = *prcReader;
    if (!ReadAdditionalDataHeader(*this, reader))
        return KV_READ_FAIL(reader);
    std::uint32_t hasObject = 0;
    if (!reader.ReadBit(hasObject))
        return KV_READ_FAIL(reader) != 0;
    // A clear bit ends the record, and m_object keeps its previous value.
    if (!hasObject)
        return true;
    KvHandle item;
    if (!ReadRepresentationItem(reader, item))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    m_object = item;
    return true;
}

// Reads the header alone; the attribute records are appended separately by ReadAttribute, which is
// given their number.
bool KvArrayOfModellerAttributes::Read(KvgDeserialization& reader) {
    return ReadAdditionalDataHeader(*this, reader);
}
