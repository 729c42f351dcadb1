/*
 * Builds the settings record by delegation: the copying constructors end in the default one, so
 * the embedded parameters carry the owned count before any values are assigned to them.
 */
#include "KvKernel/step30/KvProductTessellation.h"

KvProductTessellation::KvProductTessellation() {
    // Embedded: no handle may ever destroy it.
    m_parameters.SetReferenceCount(KvgCountedObject::kOwnedCount);
}

KvProductTessellation::KvProductTessellation(const KvGraphicParameters& parameters,
                                             const KvTessellationSettings& settings)
    : KvProductTessellation() {
    m_parameters = parameters;
    m_settings = settings;
}

KvProductTessellation::KvProductTessellation(const KvProductTessellation& other)
    : KvProductTessellation(other.m_parameters, other.m_settings) {}

KvProductTessellation::~KvProductTessellation() = default;
