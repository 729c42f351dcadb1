// Faces bounded by their surface's whole domain sampled as the domain rectangle, and the stripes that reach the
// surface's poles from vertex loops.
#pragma once

#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvArrayOfTessData;
class KvFace;
class KvGraphicParameters;
class KvPoolOfPoints;
class KvSolidFaceTessData;
class KvgSurface;

// Samples the four sides of the surface's domain into one stripe list and stores the record at the face index of
// the array (replacing what stood there). 0, or -1 with the entry released when a side cannot be sampled.
std::int32_t TessellateWholeFaceDomain(const KvgSurface& surface, std::uint32_t faceIndex, std::uint8_t sameSense,
                                       const KvGraphicParameters& parameters, KvArrayOfTessData& array,
                                       KvPoolOfPoints& pool);
// For every vertex loop of the face whose vertex sits on a singular point of the surface, a stripe list of one
// two-point stripe along the singular parameter line.
void AddVertexLoopStripes(KvSolidFaceTessData& record, const KvFace& face);
// The points differ in some coordinate once each is rounded to a float.
bool PointsDiffer(const KvgVector3d& p, const KvgVector3d& q);
