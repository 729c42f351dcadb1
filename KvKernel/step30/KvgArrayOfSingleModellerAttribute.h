// The kernel array of attribute entries that a titled attribute holds.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/KvSingleModellerAttribute.h"

#include <cstdint>

class KvgArrayOfSingleModellerAttribute : public KvgArray<KvSingleModellerAttribute> {
public:
    using KvgArray::KvgArray;

    // Makes out count entries long, its capacity count: fresh entries, each assigned from the source's entry of
    // the same index when a source is given. A count of 0 leaves out empty with no storage, whatever the source.
    static void Create(KvgArrayOfSingleModellerAttribute& out, std::uint32_t count,
                       const KvSingleModellerAttribute* source);
};
