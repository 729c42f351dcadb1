// One face's stripes triangulated: scaling, vertices and constraints, Delaunay build, outside classification and
// output of the kept triangles.
#pragma once

#include <cstdint>

class KvSolidFaceTessData;
class KvgSurface;

// 0 when the face was triangulated (or its triangulation was empty), -1 when nothing was written or the
// triangulation failed; a failure is reported and leaves the face without new triangles.
std::int32_t TriangulateFace(KvSolidFaceTessData& face, const KvgSurface& surface);
void DetectPeriodicity(const KvgSurface& surface, double tolerance);
void ComputeUVScaling(const KvgSurface& surface, KvSolidFaceTessData& face, std::uint16_t uCount, std::uint16_t vCount);
void ApplyPeriodicDomain(const KvgSurface& surface);
// Exchanges the first and third corner of every triangle of the face.
void ReverseFaceTriangles(KvSolidFaceTessData& face);
