// The kernel array of counted handles.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArray.h"

// Every slot of its storage is a handle, also those past the count: destroying the storage (SetCapacity(0), Clear,
// the destructor) releases all of them. Appending, copying and moving elements keep every reference count exact.
class KvgArrayOfHandle : public KvgArray<KvHandle, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};
