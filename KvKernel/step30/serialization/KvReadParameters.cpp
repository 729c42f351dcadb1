#include "KvKernel/step30/serialization/KvReadParameters.h"

KvReadParameters::KvReadParameters() {
    // Embedded: no handle may ever destroy it.
    graphicParameters.SetReferenceCount(KvgCountedObject::kOwnedCount);
}

KvReadParameters::~KvReadParameters() = default;

KvReadPrcParameters::~KvReadPrcParameters() = default;
