// The mesh sink of a host import: host meshes built from the tessellation the kernel computes during the read.
#pragma once

#include "KvKernel/step30/KvMeshSink.h"

#include <cstdint>
#include <vector>

class HostMesh;
class KvArrayOfTessData;
class KvJ5Mesh;
class KvTessData;
struct DirectionArrowDefinition;
struct ImportSummary;

// Builds the host mesh of each item the read tessellates (faces over their shared pool with their edge lines, or
// the wire polyline or direction arrow) and records it on the item, where the scene build takes it
// (GetCachedJ5Mesh). An item with a mesh is classified into the import's summary.
class HostMeshSink : public KvMeshSink {
public:
    explicit HostMeshSink(ImportSummary* summary) : m_summary(summary) {}

    // -1 for a null item or parameters (nothing is built); else 0.
    int TakeTessellation(KvRepresentationItem* item, KvGraphicParameters* working) override;

private:
    ImportSummary* m_summary;
};

// The triangle mesh of the faces' tessellation over their shared normalised pool, only the points some triangle
// uses, in pool order; the record gets one face record per triangle. Null when the pool is not normalised or the
// host gives no positions or normals.
HostMesh* BuildMeshFromFaceTessellation(KvArrayOfTessData& faces, KvJ5Mesh& record);
// One polyline through the wire tessellation's pool points, or with a direction definition the arrow from its
// first two points. Null without a pool or when the host gives no positions.
HostMesh* BuildMeshFromWireTessellation(KvTessData& wire, const DirectionArrowDefinition* direction);
// Merges the faces' stripes into the mesh as edge lines. Answers the mesh.
HostMesh* CollectFaceEdges(KvArrayOfTessData& faces, HostMesh* mesh);
// Numbers the pool points that some triangle uses 0, 1, 2 ... in pool order (-1 for the others); compacted tells
// whether a number differs from its pool position. Answers the number of used points.
std::uint32_t CompactUsedPoints(KvArrayOfTessData& faces, std::vector<std::int64_t>& numbers, bool& compacted);
