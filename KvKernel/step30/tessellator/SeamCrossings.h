// Seam crossings in the samples of a loop on a closed face: every period jump becomes a step between two twin
// samples exactly on the two bounds, sharing one pool point.
#pragma once

#include "KvKernel/step30/tessellator/KvLoopSamplingContext.h"

#include <cstdint>

class KvgLine;
class KvgSurface;

// Walks the context's current samples from the step after the previous co-edge's last sample (from the second
// sample for the loop's first co-edge, which also stores the seam parameters and keeps sample 0 back), flags the
// period jumps in the closed directions and, unless crossings are skipped, inserts their twin samples. The
// neighbour (u,v) list (parallel to the samples) and the neighbour surface may be null, and so may the chord
// tolerance that enables the refinement of crossings on spheres. 0.
int InsertSeamCrossings(KvLoopSamplingContext& context, bool first, bool skipCrossings, float uMin, float uMax,
                        float vMin, float vMax, float uWidth, float vWidth, bool closedU, bool closedV,
                        const KvgLine* uSeamLine, const KvgLine* vSeamLine, KvgArrayOfUVPair* neighbourUV,
                        const KvgSurface* neighbourSurface, const double* chordTolerance);

// Stores the bounds, the widths recomputed from them (the width arguments are not read), the closures and copies
// of the seam lines (null stays null).
void InitSeamParameters(KvSeamParameters& seam, float uMin, float uMax, float vMin, float vMax, float uWidth,
                        float vWidth, bool closedU, bool closedV, const KvgLine* uSeamLine, const KvgLine* vSeamLine);

// Where the step (previous u, v, current u, v), made continuous across the seam of u (or v), meets the seam line:
// the crossing's (u,v) and its fraction of the step (on a sphere, with a chord tolerance, moved onto the seam's
// iso circle where the 3D chord meets it). 0, or -1 when the step does not meet the seam line.
int IntersectStepWithSeam(bool inU, const KvgBox2d& box, const KvgLine& seamLine, const float step[4],
                          KvUVPair& crossing, const KvgSurface* surface, double& parameter,
                          const double* chordTolerance);

// Inserts (or moves onto the seam) the twin samples of the context's crossing of the u (v) seam at the fraction of
// the current step; the context's current index, previous and current (u,v) follow.
void InsertUSeamCrossing(KvLoopSamplingContext& context, double parameter, KvgArrayOfUVPair* neighbourUV,
                         const KvgSurface* neighbourSurface);
void InsertVSeamCrossing(KvLoopSamplingContext& context, double parameter, KvgArrayOfUVPair* neighbourUV,
                         const KvgSurface* neighbourSurface);

// Gives index a pool point when it has none (kKvNewPoolOffset or above): with reuse, sample k's own index when it
// has one; else the point, added to the pool.
void EnsureSamplePointIndex(const KvgArrayOfTessSample& samples, std::uint32_t k, const KvgVector3d& point,
                            std::uint32_t& index, KvPoolOfPoints& pool, bool reuse);

// Inserts at k the neighbour face's (u,v) of a new sample at the point: interpolated between entries k-1 and k
// along the 3D chord and, with a neighbour surface, refined by projecting onto it (the interpolation stays when
// that fails).
void InsertNeighbourUV(const KvgArrayOfTessSample& samples, std::uint32_t k, const KvgVector3d& point, double parameter,
                       KvgArrayOfUVPair& neighbourUV, const KvgSurface* neighbourSurface, double squaredTolerance);
