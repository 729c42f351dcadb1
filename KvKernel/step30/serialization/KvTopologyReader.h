// Reading of topology references and the shared topology table of the topology context being read.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvBody;
class KvContextSerialData;
class KvDeserialization;

// What a reference of the wrong class does: fail before its record is built, or be read and dropped (null).
enum class KvTopoMismatch { kFail, kDrop };

// Topology records nest at most this deep (a body, a connex, a shell, a face, a loop, a coedge, an edge and a
// vertex take eight levels); deeper records fail with status 1.
constexpr std::uint32_t kKvMaxTopologyNesting = 32;

// The reading record of the topology context being read; null outside one or without a file-structure context.
KvContextSerialData* CurrentTopologyRecord(KvDeserialization& reader);

// The shared topology table of the current record: position 0 appends (null allowed) and answers the 0-based
// position; without a current record 0. The get takes a 1-based index; null for 0, past the end, or without a
// current record.
std::uint32_t AddTopologyItem(KvDeserialization& reader, KvTopoItem* item, std::uint32_t position);
KvTopoItem* GetTopologyItem(KvDeserialization& reader, std::uint32_t index);

// One topology reference: an already-stored Boolean, then a 1-based table index or a type code and its record.
// A new item enters the table before its content is read. Index 0, an index past the table and code 0 give a
// null item and success. requiredClass (0: any) is the class the field takes: a code of another class fails
// (kFail, status 1, nothing built) or is read and gives null (kDrop); an index to another class fails or gives
// null in the same way. Codes no record has go through the schema (status 1 without an entry) and give null.
[[nodiscard]] bool ReadTopologyItem(KvDeserialization& reader, KvHandleT<KvTopoItem>& out,
                                    std::uint32_t requiredClass = 0, KvTopoMismatch mismatch = KvTopoMismatch::kFail);

// The outcome of a compressed body record.
enum class KvCompressedRead { kFailed, kRead };
// A compressed body record (155 single-wire, 156 B-rep) into the body, through the compressed readers.
KvCompressedRead ReadCompressedBody(KvDeserialization& reader, KvBody& body, std::uint32_t code);
