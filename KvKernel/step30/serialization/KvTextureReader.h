// Reader of the mapping type of a texture definition.
#pragma once

class KvDeserialization;
class KvMappingType;

// Integer kind: 3 a mapping operator, 0 to 2 a plain mapping type of that kind, any other value a plain kind 0;
// then the object's own record. out receives the new object (count 0), also after a failed record. true or false.
[[nodiscard]] bool ReadMappingType(KvDeserialization& reader, KvMappingType*& out);
