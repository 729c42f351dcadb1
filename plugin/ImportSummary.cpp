/*
 * Puts a summary back to its empty state, with DBL_MAX standing for no tolerance.
 */
#include "plugin/ImportSummary.h"

void ImportSummary::Clear() {
    flags = tessellationsCompressed = compressedItems = tessellatedItems = exactItems = attributeCount = 0;
    smallestTolerance = DBL_MAX;
    placeholderNodes.Clear();
}
