// The boundary samples of one co-edge of a face, each with its 3D point and its (u,v) on the face's surface, in
// the co-edge's direction.
#pragma once

#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvCoEdge;
class KvGraphicParameters;
class KvLoop;
struct KvgBox2d;

// Samples the co-edge from the edge's shared samples of this run, its 3D curve, its (u,v) curve (shared as the
// edge's samples when bit 3 of the mode bits is set) or, for an edge without a curve, along the seam at the
// projected vertex; the (u,v) follow the seam rules of closed faces with the seam flag. An intersection curve or a
// blend boundary between this face's and the neighbouring face's surfaces gives its own (u,v) of both: this face's
// are fitted to its seams, the neighbour's fill the scratch list, which the slot then receives (parallel to the
// samples, in their order; null when there are none). ownSamples: made here, to be stored as the edge's;
// againstEdge: the order runs against the edge; fresh: computed for this face. The two pointers are not read.
// 0, -1 on failure.
int DiscretiseCoEdge(const KvLoop& loop, const KvCoEdge& coedge, const KvGraphicParameters& parameters,
                     const KvgBox2d& box, bool closedU, bool closedV, bool behaviourBit0Clear,
                     const KvgVector2d* previousUV, bool vertexSnap, KvgArrayOfTessSample& samples,
                     std::uint8_t& ownSamples, std::uint8_t& againstEdge, std::uint8_t& fresh, bool seamFlag,
                     double tolerance, std::uint8_t& skipCrossings, const void* unused1, const void* unused2,
                     KvgArrayOfUVPair& scratchUV, KvgArrayOfUVPair** neighbourUV);
