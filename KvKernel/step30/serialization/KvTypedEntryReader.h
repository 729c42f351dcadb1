// The reader of an entry that a type code introduces: an optional present bit, the type code, then the record of
// the one type the caller knows, or a read past any other type by the file's schema.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

#include <cstdint>

// How an entry stands in its record, and which of its failures the entry reader marks itself.
struct KvTypedEntryForm {
    // A present bit comes first (clear: no entry and nothing more to read); without one the entry is always there.
    bool presentBit = false;
    // A failed read past an unknown type is reported here (the schema reader has set the status); else it is
    // passed on as it stands.
    bool reportReadPast = true;
    // A failed record of the known type also fails here (status 1 unless one is set, and reported); else the
    // record's own failure stands.
    bool failKnownRecord = false;
};

// A failed present bit or type code fails here. For the type code `known`, readKnown() reads the record and keeps
// what it read, each caller owning it in its own way, and answers whether it read; any other code gives no entry.
template <class ReadKnown>
[[nodiscard]] bool ReadTypedEntry(KvDeserialization& reader, const KvTypedEntryForm& form, std::uint32_t known,
                                  ReadKnown&& readKnown) {
    if (form.presentBit) {
        std::uint32_t present = 0;
        if (!reader.ReadBit(present))
            return KV_READ_FAIL(reader);
        if (!present)
            return true;
    }
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type == known) {
        if (readKnown())
            return true;
        return form.failKnownRecord ? KV_READ_FAIL(reader) : false;
    }
    if (reader.ReadUnknownBySchema(type))
        return true;
    return form.reportReadPast ? KV_READ_FAIL(reader, kKvReadStatusKept) : false;
}

// The same for a record of type T held by a handle: out holds the record once it has been read, else stays null.
template <class T>
[[nodiscard]] bool ReadTypedEntry(KvDeserialization& reader, const KvTypedEntryForm& form, KvHandleT<T>& out) {
    out = nullptr;
    return ReadTypedEntry(reader, form, T::kPRCType, [&reader, &out] {
        KvHandleT<T> entry(new T());
        if (!entry->Read(reader))
            return false;
        out = entry;
        return true;
    });
}
