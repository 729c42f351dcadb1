// The (u,v) of a 3D point on a face's surface: every solution, or one refined near a start, preferred first.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgSurface;

// Without a start: ProjectPointOnSurfaceAll (no near point); with one: ProjectPointOnSurfaceNear. The flag goes to
// the surface's projection (no refinement). 0 when the result holds at least one (u,v) (the first is the one to
// prefer), -1 with an empty result when the point does not project.
int ProjectPointOnSurfaceUV(const KvgSurface& surface, const KvgVector3d& point, double tolerance,
                            const KvgVector2d* start, KvgArrayOfVector2d& result, std::uint8_t flag);

// Every (u,v) at which the point projects, in the order found; with a near (u,v) and several solutions the one
// nearest to it in (u,v) is exchanged with the first. 0, or -1 with an empty result.
int ProjectPointOnSurfaceAll(const KvgSurface& surface, const KvgVector3d& point, double tolerance,
                             const KvgVector2d* nearUV, KvgArrayOfVector2d& result);

// One solution refined from the start over the surface's domain, retried with 10 times the tolerance; all solutions
// instead when the point lies beyond 10 times the tolerance, or beyond the tolerance at a singularity. 0, or the
// status of ProjectPointOnSurfaceAll when it falls back to it.
int ProjectPointOnSurfaceNear(const KvgSurface& surface, const KvgVector3d& point, double tolerance,
                              const KvgVector2d& start, KvgArrayOfVector2d& result, std::uint8_t flag);
