#include "plugin/ImportSummary.h"

namespace {
ImportSummary* g_summary = nullptr;
}

void ImportSummary::Clear() {
    flags = tessellationsCompressed = compressedItems = tessellatedItems = exactItems = attributeCount = 0;
    smallestTolerance = DBL_MAX;
    placeholderNodes.Clear();
}

void SetImportSummary(ImportSummary* summary) {
    g_summary = summary;
}
ImportSummary* GetImportSummary() {
    return g_summary;
}
