// The host mesh recorded on a representation item (additional data 10402), and the cache built on it.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvLinePattern.h"
#include "plugin/KvJ5MeshFaceRecords.h"

#include <cstdint>

class HostMesh;
class KvRepresentationItem;

class KvJ5Mesh : public KvMemoryManageableObject {
public:
    static constexpr std::int32_t kAdditionalDataId = 10402;
    // State bits.
    static constexpr std::uint8_t kPlaceholder = 0x01;
    static constexpr std::uint8_t kTolerancePerUnit = 0x02;
    static constexpr std::uint8_t kHiddenByStyle = 0x04;
    static constexpr std::uint8_t kArrowhead = 0x08;
    // Flag-word bit of a mesh the tessellation callback built.
    static constexpr std::uint32_t kCallbackMesh = 0x40000000u;

    // Takes one reference to the mesh.
    explicit KvJ5Mesh(HostMesh* mesh);
    KvJ5Mesh(const KvJ5Mesh&) = delete;
    KvJ5Mesh& operator=(const KvJ5Mesh&) = delete;
    ~KvJ5Mesh() override;

    std::uint32_t GetPRCType() const override { return 0; }

    HostMesh* GetHostMesh() const { return m_mesh; }
    // The old mesh released, the new one referenced.
    void SetHostMesh(HostMesh* mesh);

    // One per triangle of a mesh built by the tessellation callback; empty for meshes of stored tessellation.
    KvJ5MeshFaceRecords faceRecords;
    std::uint32_t linePatternIndex = 0;
    KvLinePattern linePattern;
    std::uint32_t flags = 0;
    double tolerance = 0.0;
    std::uint8_t state = 0;

private:
    HostMesh* m_mesh = nullptr;
};

// The item's record; null when its first additional data 10402 is not a pointer attribute.
KvJ5Mesh* GetCachedJ5Mesh(const KvRepresentationItem* item);
// Records the mesh on the item with the flag word, state byte and tolerance; -1 when the mesh is null or the item
// already has a record.
int CacheHostMesh(HostMesh* mesh, KvRepresentationItem* item, std::uint32_t flags, std::uint8_t state,
                  double tolerance);
// Records a mesh the tessellation callback built: with a record given, the record takes the mesh; without, a new
// record is made for it. The state bits are OR-ed in. -1 when the mesh is null or the item already has a record.
int StoreCallbackMesh(HostMesh* mesh, KvRepresentationItem* item, std::uint8_t stateBits, KvJ5Mesh* record);
