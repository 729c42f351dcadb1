/*
 * Finds materials through the incoming material's virtual IsSame, so its own class, not the stored
 * entry's, decides what counts as equal.
 */
#include "KvKernel/step30/KvMaterials.h"

KvMaterials::~KvMaterials() = default;

std::int32_t KvMaterials::FindOrAddMaterial(KvMaterial* material, std::uint32_t, const KvUniqueId* fileStructureId) {
    return m_table.FindOrAdd(material, fileStructureId,
                             [material](const KvMaterial& entry) { return material->IsSame(entry, true); });
}
