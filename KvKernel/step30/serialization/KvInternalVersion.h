// The reserved attribute through which a writer gives the version its data follows.
#pragma once

class KvFileStructureContext;
class KvPRCAllBase;

// Every integer value of an attribute titled "__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion" becomes the context's
// header version and the attribute is removed from the entity; then the header version is copied to the context's
// secondary context (or kept in the context itself when it has none).
void ApplyInternalVersionAttribute(KvPRCAllBase& entity, KvFileStructureContext& context);
