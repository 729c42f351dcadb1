// The (u,v) of a co-edge's samples on a face closed in one or both directions: projections made continuous along
// the co-edge where samples fall on a seam.
#pragma once

#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/tessellator/CoEdgeUVRules.h"

#include <cstdint>

class KvgSurface;
struct KvgBox2d;

// Walks the samples first to last on a face closed in exactly one direction, giving each the projection of its
// point (its own (u,v) with sameSurface) and, on the seam, the bound that keeps the chain continuous; the last
// sample may take the last step continued to the box boundary; the first sample is settled after the walk. The
// skip-crossings byte is set when the first sample's side was taken from an off-seam midpoint. 0, -1 when a
// projection fails, or the status of a failing surface evaluation.
int AssignSampleParametersClosedOne(const KvCoEdgeUVRules& rules, double tolerance, const KvgSurface& surface,
                                    const KvgBox2d& box, const KvgVector2d* previousUV, KvgArrayOfTessSample& samples,
                                    std::uint8_t& skipCrossings);

// The same on a face closed in both directions: a sample on the u (v) seam takes the bound that its travel in v
// (u) across the period calls for, a corner sample is settled by its neighbour. 0, or -1 when a projection fails.
int AssignSampleParametersClosedBoth(const KvCoEdgeUVRules& rules, double tolerance, const KvgSurface& surface,
                                     const KvgBox2d& box, const KvgVector2d* previousUV, KvgArrayOfTessSample& samples);
