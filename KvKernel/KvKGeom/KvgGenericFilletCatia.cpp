#include "KvKernel/KvKGeom/KvgGenericFilletCatia.h"

KvgGenericFilletCatia::KvgGenericFilletCatia() = default;

KvgGenericFilletCatia::~KvgGenericFilletCatia() = default;

KvStatus KvgGenericFilletCatia::BuildCurves() {
    if (sectionCount < 2)
        return kKvInvalidInput;
    return kKvUndefinedFct;
}
