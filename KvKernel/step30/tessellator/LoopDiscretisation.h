// The loop discretisation on closed faces: each coedge's samples turned into boundary stripes on the face's pool,
// the joint points of consecutive coedges shared, and the points one face's boundary has along a shared edge put
// into the other face's stripes.
#pragma once

#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/tessellator/KvLoopSamplingContext.h"

#include <cstdint>

class KvEdgeTessellationMap;
class KvPoolOfPoints;
class KvgSurface;
struct KvgBox2d;

// The box spans the surface's whole domain in that direction (within 1e-12 at both ends) and the surface closes
// there within the tolerance.
bool IsFaceDomainClosed(const KvgSurface& surface, const KvgBox2d& box, bool inU, double tolerance);

// Turns the context's samples of one coedge into an every-sample stripe and a distinct-points stripe, appended to
// the two arrays; the first sample takes the previous coedge's last pool point. On the loop's last coedge the
// held-back first sample closes the chain (its crossings inserted first). repeats: 1 when a point repeated;
// crossingFlag: the context's seam-crossing flag. The face index is not read. 0.
int AppendCoEdgeStripes(KvLoopSamplingContext& context, bool last, std::uint32_t faceIndex, bool fresh,
                        bool skipCrossings, KvArrayOfStripes& stripes, KvArrayOfStripes& distinctStripes,
                        std::uint8_t& repeats, std::uint8_t& crossingFlag, KvgArrayOfUVPair* neighbourUV);

// Puts pool point a into the stripe where it joins b and c directly (or ends within the tolerance of one of them),
// with the (u,v) interpolated along b..c and refined by projection onto the surface, kept in the same period. No
// place found: the stripe is unchanged. A stripe of fewer than two points, or b and c at one point, throws
// KvStrongAssertFailed.
void InsertSharedEdgePoint(std::uint32_t a, std::uint32_t b, std::uint32_t c, KvStripe& stripe,
                           const KvPoolOfPoints& pool, double squaredTolerance, const KvgSurface* surface);

// The T-junction repair of a shared edge: where this face's stripe of the edge repeats a point a between b and c,
// a goes into every shorter stripe the edge's record holds and, when the record names the first face's
// tessellation, into that tessellation's loop and distinct-point stripes.
void RepairSharedEdgeJunctions(const KvStripe& own, KvEdgeTessellationMap& map, const void* edge,
                               const KvPoolOfPoints& pool, double squaredTolerance);
