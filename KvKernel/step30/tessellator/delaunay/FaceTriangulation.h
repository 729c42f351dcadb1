// One face's stripes triangulated: scaling, vertices and constraints, Delaunay build, outside classification and
// output of the kept triangles.
#pragma once

#include <cstdint>

class KvSolidFaceTessData;
class KvTessellationBudget;
class KvgSurface;

// 0 when the face was triangulated (or its triangulation was empty), -1 when nothing was written or the
// triangulation failed; a failure is reported and leaves the face without new triangles. With a budget, a face
// that it refuses is left without triangles, with a warning.
std::int32_t TriangulateFace(KvSolidFaceTessData& face, const KvgSurface& surface,
                             KvTessellationBudget* budget = nullptr);
void DetectPeriodicity(const KvgSurface& surface, double tolerance);
void ComputeUVScaling(const KvgSurface& surface, KvSolidFaceTessData& face, std::uint16_t uCount, std::uint16_t vCount);
void ApplyPeriodicDomain(const KvgSurface& surface);
// Exchanges the first and third corner of every triangle of the face.
void ReverseFaceTriangles(KvSolidFaceTessData& face);
