// The base information (name and identifier) that a geometry or topology record carries, held by its object.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvNameInfo.h"

// Hung off the kernel object as a pointer attribute of id 10000 (SetSourceForKvg); the identifier read from the
// file is the unique identifier of the record.
class KvSourceForKvg : public KvMemoryManageableObject {
public:
    KvSourceForKvg() = default;
    explicit KvSourceForKvg(const KvNameInfo& read) : info(read) {}

    KvNameInfo info;
};
