// Reading PRC references: on a PRC base by unique identifier (205) and on a topology item (206).
#pragma once

#include "KvKernel/step30/KvUniqueId.h"

#include <cstdint>
#include <functional>

class KvDeserialization;
class KvPRCAllBase;
class KvStepEntityReference;

// What a reference on a PRC base names: the file structure, the target's PRC type and its unique identifier.
struct KvReferenceKey {
    KvUniqueId fileStructure;
    std::uint32_t prcType = 0;
    std::int32_t uniqueId = -1;
    std::uint32_t words[3] = {0, 0, 0};
};

// Reads one reference. A reference on a PRC base gives the registered entity it names (not counted by this
// call); a target not registered (yet) fails without an owner and leaves target null with one. A reference on a
// topology item gives a new KvReferenceOnTopoItem with count 0, which the caller takes over. Other kinds are read
// past through the schema and give no target. true or false; target is null on failure.
[[nodiscard]] bool ReadReference(KvDeserialization& reader, KvPRCAllBase* owner, KvPRCAllBase*& target);

// Reads the record of a reference on a PRC base after its kind (205): from version 7046 the target's PRC type, then
// its file structure and unique identifier, into the key; the target is not looked up. true or false.
[[nodiscard]] bool ReadReferenceOnBaseKey(KvDeserialization& reader, KvReferenceKey& key);

// Reads a counted list of entity references (203); entries of another type are read past through the schema. Each
// reference read is handed to add, which takes its own count. true or false.
[[nodiscard]] bool ReadEntityReferenceList(KvDeserialization& reader,
                                           const std::function<void(KvStepEntityReference*)>& add);
