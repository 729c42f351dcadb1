// Entry points of the compressed B-rep reader that the topology readers call.
#pragma once

class KvBrepData;
class KvDeserialization;
class KvSingleWireBody;

// Reads one compressed B-rep body record (type 156) into the body, which the caller has registered in the
// topology table. true or false.
[[nodiscard]] bool ReadQZBrepData(KvDeserialization& reader, KvBrepData* body);
// The same for a compressed single-wire body record (type 155).
[[nodiscard]] bool ReadQZSingleWireBody(KvDeserialization& reader, KvSingleWireBody* body);
