// Loops of trimmed faces cut into stripes: one stripe per coedge, junctions shared in the pool, gaps bridged in
// the side lists, edge samples shared with the face across through the edge map, and unknown loop orientations
// decided from the signed (u,v) area.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvBrepData;
class KvFace;
class KvGraphicParameters;
class KvLoop;
class KvPoolOfPoints;
class KvShell;
class KvSolidFaceTessData;
class KvTopoContext;
class KvgArrayOfCoEdgeSamples;
class KvgSurface;
struct KvgBox2d;

// The face's record with one stripe list per loop that yields stripes (and its orientation byte), the outer-loop
// number naming the outer loop's list (0xFFFF when that loop yields none). The record comes back also on failure.
// 0, or the first nonzero status of a loop.
std::int32_t BuildFaceStripeTessDataFromLoops(KvFace& face, KvTopoContext* context, std::uint32_t faceIndex,
                                              KvPoolOfPoints& pool, const KvGraphicParameters& parameters,
                                              KvHandleT<KvSolidFaceTessData>& record);

// The loop's stripes: from its (u,v) curves when every coedge has one, else (or when that fails) by the projection
// passes. orientation becomes 2, or, when the file left the loop's orientation unknown, the one decided from the
// signed (u,v) area and firstLoop (the caller stores it). crossingCheck: 1 asks for the self-crossing check of the
// polygon. area: the signed-area value. 0, or -1 when the loop cannot be cut.
std::int32_t CutLoopIntoStripes(KvLoop& loop, KvTopoContext* context, const KvgSurface* surface,
                                std::uint32_t faceIndex, const KvgBox2d& domain, KvPoolOfPoints* pool,
                                KvGraphicParameters& parameters, bool firstLoop, KvArrayOfStripes& stripes,
                                std::uint8_t& orientation, const std::uint8_t* crossingCheck, double* area);

// The surface is closed in the direction (u when uDirection) over the box: the box spans the surface's own domain
// in it (within 1e-12) and the surface closes there within the tolerance.
bool IsDomainClosedInDirection(const KvgSurface& surface, const KvgBox2d& box, bool uDirection, double tolerance);

// The loop's stripes from the (u,v) curves of its coedges: junctions within 5 x granularity share one pool point,
// larger gaps are bridged on the surface. 0, -1 for a loop without coedges, a coedge that cannot be sampled or that
// yields a single sample, or a last coedge without samples; a bridge sampler's status.
std::int32_t BuildLoopStripesFromUVCurves(const KvLoop& loop, const KvgSurface& surface, const KvgBox2d& domain,
                                          std::uint8_t closedU, std::uint8_t closedV, KvGraphicParameters& parameters,
                                          double contextTolerance, KvPoolOfPoints& pool, KvArrayOfStripes& stripes);

// One stripe per coedge from the entries' samples, in loop order: a junction shares one pool point (the one the
// coedges already share through the edge map or a seam partner, else a new one) and takes the earlier end's (u,v)
// when the float (u,v) differ by at most snap (strictly less with strict), else the gap is bridged into the later
// stripe's first side list (the closing gap into the last stripe's second). Entries with the store byte go into the
// edge map in the edge's direction, with the neighbouring face's (u,v) of entry i (parallel to its samples) when
// neighbourUV[i] is given. 0; -1 for an entry of one sample or a last entry without samples; a bridge's status.
std::int32_t AssembleCoEdgeStripes(const KvLoop& loop, const KvgSurface& surface, KvgArrayOfCoEdgeSamples& entries,
                                   KvGraphicParameters& parameters, KvPoolOfPoints& pool, float snap, bool strict,
                                   KvArrayOfStripes& stripes, const KvgArrayOfUVPair* const* neighbourUV);
