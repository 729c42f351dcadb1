// The kernel array of counted strings.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArray.h"

// Appending shares the string's text block; every slot of the storage is a string, destroyed with the storage.
class KvgArrayOfString : public KvgArray<KvString, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};
