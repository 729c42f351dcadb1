// Dashed copies of host line meshes, the line meshes they are made of, and the small float-vector operations the
// line builders share.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class HostImportContext;
class HostMesh;

float Length3f(const float v[3]);
// In place: unchanged at squared length 1, (0, 0, 1) at length 0, else divided by the length.
void Normalize3f(float v[3]);

// Grow a plain heap block by one element; false when memory runs out (the block and the count are kept).
bool AppendPoint3f(float*& points, std::uint32_t& count, const float point[3]);
bool AppendIndexPair(std::uint32_t*& pairs, std::uint32_t& count, std::uint32_t first, std::uint32_t second);

// A new host line mesh of the points and index pairs; null when the context, points or pairs are missing or the
// host gives no mesh.
HostMesh* MakeLineMesh(HostImportContext* context, const float* points, std::uint32_t pointCount,
                       const std::uint32_t* pairs, std::uint32_t pairCount);

// A new line mesh whose segments are the dashes of the mesh's lines under the dash lengths (at scale); null for
// fewer than two lengths, a non-finite length or sum, more than 100 lines, a line of zero length, or a copy that
// would pass a million points.
HostMesh* MakeDashedLineMesh(HostImportContext* context, const HostMesh* mesh, const KvgArrayOfFloat& lengths,
                             float scale);
// The dashed copy under the pattern of the session style at the index (in model units), then a tenth of it, then
// the standard dash pattern and a tenth of that; null for a solid pattern or when none can be made.
HostMesh* MakeDashedStyleLine(HostImportContext* context, const HostMesh* mesh, std::uint32_t styleIndex, float scale);
