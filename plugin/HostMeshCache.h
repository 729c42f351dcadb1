// The host mesh cache: at each further use of an item, whether its recorded host mesh is shared, copied and
// re-coloured, or built again.
#pragma once

#include <cstdint>

class HostMaterial;
class HostMesh;
class Kv3DTessData;
class KvCascadedAttributes;
class KvJ5Mesh;
class KvReferenceOnTopoItem;
class KvRepresentationItem;
class KvVorqCascadedAttributes;

// The recorded mesh for this use, with one reference for the caller: the mesh itself when this use gives it the
// same colours, else a re-coloured copy; null when it must be built again. keep is cleared when the copy must not
// replace the recorded mesh. state takes the open-surface bits of a copy.
HostMesh* ReuseCachedMesh(KvJ5Mesh* record, KvRepresentationItem* item, std::uint8_t& state,
                          const KvVorqCascadedAttributes& attributes, int& keep);
// Whether this use colours the mesh otherwise than it is. copyAllowed is cleared when a copy cannot be re-coloured
// to this use (the mesh is then built again); copyMode is the host copy mode to use.
bool CachedMeshNeedsRecolouring(HostMesh* mesh, const KvJ5Mesh& record, KvRepresentationItem* item,
                                const KvVorqCascadedAttributes& attributes, int& copyMode, int& copyAllowed);
// With per-triangle materials, whether entry t differs from the material; without, whether the single one does.
bool TriangleMaterialDiffers(const HostMesh* mesh, std::uint32_t t, const HostMaterial* material);

bool RecolourTriangleMeshCopy(HostMesh* copy, Kv3DTessData& tessellation, const KvCascadedAttributes& attributes,
                              const KvReferenceOnTopoItem& reference);
bool RecolourWireMeshCopy(HostMesh* copy, bool arrowhead, const KvCascadedAttributes& attributes);
// A copy of a mesh the item has no stored tessellation for: lines, points or callback triangles. A changed dash
// pattern replaces the copy by a dashed one and clears keep.
bool RecolourCachedMeshCopy(HostMesh*& copy, KvRepresentationItem* item, const KvCascadedAttributes& attributes,
                            const KvReferenceOnTopoItem& reference, const KvJ5Mesh& record, int& keep);
