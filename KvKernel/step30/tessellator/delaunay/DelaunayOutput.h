// Writing the kept triangles of a face triangulation into its tessellation, with vertex normals.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/DelaunayMesh.h"

#include <cstdint>

class KvNormalizedPoolOfPoints;
class KvSolidFaceTessData;
class KvgSurface;
struct KvgVector3d;

// 0 when triangles were written, -1 when none was left to write. Triangles with a point or a normal that is not a
// finite number are left out, with a warning that counts them.
int OutputTriangles(const KvgSurface& surface, bool withNormals, double offsetU, double offsetV,
                    KvSolidFaceTessData& face);
// Over the live triangles: the largest corner serial, and how many are neither infected nor degenerate.
void CountOutputTriangles(std::int32_t& maxSerial, std::int32_t& count);
bool IsDegenerateTriangle(std::int32_t i0, std::int32_t i1, std::int32_t i2);
// Corner k's normal index: its vertex's normal when it has one, else the surface normal appended.
std::int32_t ComputeVertexNormal(const KvgSurface& surface, double offsetU, double offsetV,
                                 KvNormalizedPoolOfPoints* normals, DelaunayVertex* const corners[3], int k);
std::int32_t AppendNormal(KvNormalizedPoolOfPoints& normals, const KvgVector3d& normal);
void NegateNormal(KvNormalizedPoolOfPoints& normals, std::int32_t index);
