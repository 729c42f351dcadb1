// Sampling of a straight (u,v) segment of a surface into 3D samples within the chord and angle tolerances.
#pragma once

#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvGraphicParameters;
class KvgSurface;
struct KvgBox2d;

// Samples the segment from start to end over the box (the surface's own domain when null) into the array
// (emptied first). Samples between the ends lie on the iso-line of the start along the dominant axis; each keeps
// the float (u,v) it was made at, evaluated clamped into the box. 0, also for a degenerate segment; the status of a
// failed end evaluation; -1 for a null surface or a failed midpoint evaluation.
std::uint32_t SampleSurfaceSegment(const KvgSurface* surface, const KvgBox2d* domain, const KvUVPair& start,
                                   const KvUVPair& end, const KvGraphicParameters& parameters,
                                   KvgArrayOfTessSample& samples);
// The surface at (u,v) clamped into the box; the evaluation's status, -1 for a point beyond the range of floats or
// not a number.
std::int32_t EvaluateSurfaceSample(const KvgSurface& surface, const KvgBox2d& domain, float u, float v,
                                   KvgVector3d& point);
