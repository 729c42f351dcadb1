// Host meshes of the items the kernel tessellates during the read, built from the computed tessellation and recorded
// on the item for the scene build (HostMeshSink), and the same as a process-wide tessellation callback.
#pragma once

#include <cstdint>
#include <vector>

class HostMesh;
class KvArrayOfTessData;
class KvGraphicParameters;
class KvJ5Mesh;
class KvRepresentationItem;
class KvTessData;
struct DirectionArrowDefinition;

// HostMeshSink's work as a tessellation callback, with the running import's summary. -1 for a null item or when no
// import is running (nothing is built then); else 0.
int HostTessellationCallback(KvRepresentationItem* item, KvGraphicParameters* parameters);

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
