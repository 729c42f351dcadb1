/*
 * Merges definitions by value with PRC bases ignored, so two that differ only in identity share
 * one index.
 */
#include "KvKernel/step30/KvTextureDefinitions.h"

KvTextureDefinitions::~KvTextureDefinitions() = default;

std::int32_t KvTextureDefinitions::FindOrAdd(KvTextureDefinition* definition, const KvUniqueId* fileStructureId) {
    return m_table.FindOrAdd(definition, fileStructureId, [definition](const KvTextureDefinition& entry) {
        return definition->IsSame(entry, true);
    });
}
