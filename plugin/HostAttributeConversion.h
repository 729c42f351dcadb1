// The type mark and the PRC attributes of an entity carried to its host node: projection texts as parameters 600
// and 601, every ordinary attribute as a text field of the node's "Basic" variant object.
#pragma once

#include <cstdint>

struct ImportSummary;
class HostNode;
class KvPRCAllBase;
class KvString;
class j5_EXTENSION;

// Bit 0x20000000 and the kind (field 0xF00000) of an entity class; 0 for other classes.
std::uint32_t GetEntityTypeMark(const KvPRCAllBase& entity);
// With replace the object's 513 word becomes the bits, else the bits are OR-ed into it. A null object is ignored.
void SetNodeTypeFlags(j5_EXTENSION* object, std::uint32_t bits, bool replace);
// ORs the type mark into the node's 513, then converts the attributes, each field counted in the summary when
// given; false without an attribute list or when the host refuses a projection parameter (fields set before stay).
bool ConvertAttributesToHost(HostNode* node, const KvPRCAllBase& entity, ImportSummary* summary);
// The text of a time value: the UTC text when FormatTime can make one, else the number ("%ld" of a 32-bit long).
void FormatAttributeTime(std::uint32_t seconds, KvString& out);
// The number form alone, the fallback of FormatAttributeTime.
void FormatAttributeTimeNumber(std::uint32_t seconds, KvString& out);
