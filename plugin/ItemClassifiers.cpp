#include "plugin/ItemClassifiers.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "plugin/ImportSummary.h"

void CountStoredTessellation(ImportSummary& summary, const KvBaseTessData* tessellation, std::uint32_t& flags) {
    if (!tessellation)
        return;
    flags |= kItemFlagClassified | kItemFlagStoredTessellation;
    if (tessellation->IsKindOf(Kv3DTessData::kClassId)) {
        if (tessellation->HasFlag(KvBaseTessData::kStoredCompressed)) {
            flags |= kItemFlagTessellationCompressed;
            ++summary.tessellationsCompressed;
        }
        if (tessellation->HasFlag(KvBaseTessData::kIsCalculated))
            flags |= kItemFlagTessellationCalculated;
    }
    ++summary.tessellatedItems;
}
