// Readers of the attribute block at the head of every PRC entity.
#pragma once

#include <cstdint>

class KvArrayOfModellerAttributes;
class KvAttributeEntry;
class KvDeserialization;
class KvSingleModellerAttribute;
class KvgArrayOfHandle;

// The attribute block: a new additional-data list holding the attribute array, or none for a count of 0. 1 or 0.
int ReadAttributes(KvgArrayOfHandle*& out, KvDeserialization* reader);
// n attribute records into the array (records of other types are read past through the schema). 1 or 0.
int ReadAttribute(KvArrayOfModellerAttributes& array, KvDeserialization* reader, std::uint32_t n);
// A title: a key flag, then a semantic key or a plain text. 1 or 0.
int ReadAttributeTitle(KvAttributeEntry& entry, KvDeserialization* reader);
// A titled, typed value. 1 or 0.
int ReadAttributeEntry(KvSingleModellerAttribute& entry, KvDeserialization* reader);
