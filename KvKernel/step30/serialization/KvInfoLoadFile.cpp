#include "KvKernel/step30/serialization/KvInfoLoadFile.h"

KvInfoLoadFile::KvInfoLoadFile(const KvString& name, KvReadParameters* parameters)
    : m_name(name), m_parameters(parameters) {
    // Embedded: no handle may ever destroy it.
    m_log.SetReferenceCount(KvgCountedObject::kOwnedCount);
}

KvInfoLoadFile::~KvInfoLoadFile() = default;
