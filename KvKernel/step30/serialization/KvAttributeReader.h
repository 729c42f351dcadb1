// Readers of the attribute block at the head of every PRC entity.
#pragma once

#include <cstdint>

class KvArrayOfModellerAttributes;
class KvAttributeEntry;
class KvDeserialization;
class KvSingleModellerAttribute;
class KvgArrayOfHandle;

// The attribute block: a new additional-data list holding the attribute array, or none for a count of 0. true or false.
[[nodiscard]] bool ReadAttributes(KvgArrayOfHandle*& out, KvDeserialization& reader);
// n attribute records into the array (records of other types are read past through the schema). true or false.
[[nodiscard]] bool ReadAttribute(KvArrayOfModellerAttributes& array, KvDeserialization& reader, std::uint32_t n);
// A title: a key flag, then a semantic key or a plain text. true or false.
[[nodiscard]] bool ReadAttributeTitle(KvAttributeEntry& entry, KvDeserialization& reader);
// A titled, typed value. true or false.
[[nodiscard]] bool ReadAttributeEntry(KvSingleModellerAttribute& entry, KvDeserialization& reader);
