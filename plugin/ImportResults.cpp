/*
 * Turns the counts and units of a finished import into parameters of the host's import context.
 * Floats are passed by address and counts by value; without a context nothing is set.
 */
#include "plugin/ImportResults.h"

#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/ImportSummary.h"

#include <cfloat>
#include <cstdint>

float ComputeUnitScale(double modelUnitsType, bool unitKnown, double modelFileUnit) {
    // A type of 25.4 gives 0.0254 whatever the unit is; with type 0, a known unit of 1000 gives 1.
    if (modelUnitsType != 0)
        return static_cast<float>(modelUnitsType / 1000.0);
    if (unitKnown)
        return static_cast<float>(modelFileUnit / 1000.0);
    return 0.0f;
}

void SetImportResults(HostImportContext* context, const ImportSummary& summary, float unitScale) {
    if (!context)
        return;
    // The address is that of this function's own copy, so it is valid only until the function
    // returns.
    context->SetParam(hostparam::kUnitScale, reinterpret_cast<std::uint64_t>(&unitScale), 1);
    context->SetParam(hostparam::kExactItems, summary.exactItems, 2);
    context->SetParam(hostparam::kCompressedItems, summary.compressedItems, 2);
    context->SetParam(hostparam::kTessellatedItems, summary.tessellatedItems, 2);
    context->SetParam(hostparam::kTessellationsCompressed, summary.tessellationsCompressed, 2);
    context->SetParam(hostparam::kAttributeCount, summary.attributeCount, 2);
    // DBL_MAX is what Clear leaves, so it means no tolerance was recorded, and it would not fit a
    // float.
    if (summary.smallestTolerance != DBL_MAX) {
        float tolerance = static_cast<float>(summary.smallestTolerance);
        context->SetParam(hostparam::kTolerance, reinterpret_cast<std::uint64_t>(&tolerance), 3);
    }
}
