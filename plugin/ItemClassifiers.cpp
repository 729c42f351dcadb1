#include "plugin/ItemClassifiers.h"

#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"
#include "KvKernel/base/KvgObjectWithAdditionalData.h"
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

bool GetCompressionErrorData(const KvgObjectWithAdditionalData* item, double& value) {
    value = 0;
    if (!item)
        return false;
    KvgAdditionalDataHandle record = item->GetAdditionalData(110);
    if (!record || !record->IsKindOf(KvgAdditionalDataBaseTypes::kClassId))
        return false;
    const auto* values = static_cast<const KvgAdditionalDataBaseTypes*>(record.Get());
    if (values->GetDoubles().GetCount() == 1)
        value = values->GetDoubles()[0];
    return true;
}
