#include "plugin/ImportResults.h"

#include "platform/hostapi/HostObjects.h"
#include "plugin/ImportSummary.h"

#include <cfloat>
#include <cstdint>

float ComputeUnitScale(double modelUnitsType, bool unitKnown, double modelFileUnit) {
    if (modelUnitsType != 0)
        return static_cast<float>(modelUnitsType / 1000.0);
    if (unitKnown)
        return static_cast<float>(modelFileUnit / 1000.0);
    return 0.0f;
}

void SetImportResults(HostImportContext* context, const ImportSummary& summary, float unitScale) {
    if (!context)
        return;
    context->SetParam(1025, reinterpret_cast<std::uint64_t>(&unitScale), 1);
    context->SetParam(43001, summary.exactItems, 2);
    context->SetParam(43002, summary.compressedItems, 2);
    context->SetParam(43003, summary.tessellatedItems, 2);
    context->SetParam(43004, summary.tessellationsCompressed, 2);
    context->SetParam(43005, summary.attributeCount, 2);
    if (summary.smallestTolerance != DBL_MAX) {
        float tolerance = static_cast<float>(summary.smallestTolerance);
        context->SetParam(43010, reinterpret_cast<std::uint64_t>(&tolerance), 3);
    }
}
