/*
 * Ties a host mesh to a representation item through a record that holds its own reference to the
 * mesh. Both storing functions look for an existing record first, so the first one stays and later
 * attempts get -1.
 */
#include "plugin/KvJ5Mesh.h"

#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/HostMeshArrays.h"

KvJ5Mesh::KvJ5Mesh(HostMesh* mesh) {
    SetHostMesh(mesh);
}

KvJ5Mesh::~KvJ5Mesh() {
    if (m_mesh)
        ReleaseCountedMesh(m_mesh);
}

void KvJ5Mesh::SetHostMesh(HostMesh* mesh) {
    // The new mesh is referenced before the old one is released; otherwise setting the same mesh
    // again could drop its last reference and leave a dead pointer.
    if (mesh)
        mesh->AddRef();
    if (m_mesh)
        ReleaseCountedMesh(m_mesh);
    m_mesh = mesh;
}

KvJ5Mesh* GetCachedJ5Mesh(const KvRepresentationItem* item) {
    if (!item)
        return nullptr;
    // A pointer attribute of that id read from a file holds another kind of object.
    return dynamic_cast<KvJ5Mesh*>(GetPointerAttributeObject(item, KvJ5Mesh::kAdditionalDataId));
}

int CacheHostMesh(HostMesh* mesh, KvRepresentationItem* item, std::uint32_t flags, std::uint8_t state,
                  double tolerance) {
    if (!mesh || !item || GetCachedJ5Mesh(item))
        return -1;
    KvHandleT<KvJ5Mesh> record(new KvJ5Mesh(mesh));
    record->flags |= flags;
    record->state |= state;
    record->tolerance = tolerance;
    item->AddAdditionalData(new KvPointerAttribute(KvJ5Mesh::kAdditionalDataId, record.Get(), true, false));
    return 0;
}

int StoreCallbackMesh(HostMesh* mesh, KvRepresentationItem* item, std::uint8_t stateBits, KvJ5Mesh* record) {
    // A refusal comes before the given record is touched, so that record keeps its old mesh and
    // state.
    if (!mesh || !item || GetCachedJ5Mesh(item))
        return -1;
    // A given record keeps its flags, tolerance and face records; only its mesh is replaced and
    // state bits are added.
    KvHandleT<KvJ5Mesh> stored(record ? record : new KvJ5Mesh(mesh));
    if (record)
        record->SetHostMesh(mesh);
    stored->state |= stateBits;
    item->AddAdditionalData(new KvPointerAttribute(KvJ5Mesh::kAdditionalDataId, stored.Get(), true, false));
    return 0;
}
