// Stripe building on closed faces: (u,v) segments sampled into stripes with shared pool points, the gaps between
// a loop's stripes joined, and the orientation and edges of a stripe list's (u,v) polygon.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvFace;
class KvGraphicParameters;
class KvgListOfIntersect;
class KvgSurface;
class KvPoolOfPoints;

// Samples the straight (u,v) segment from..to on the surface (its own domain) into the session's scratch sample
// array and appends the samples to the stripe. A point equal to the previous sample's takes its index; else one
// within 1e-6 of a used index takes that index; else it goes into the pool and its index joins the used indices.
// With lastIndex set, the first sample takes it. lastIndex (0xFFFFFFFF: none) comes back as the last sample's
// index. 0; -1 when the sampling fails or yields nothing, or a sample lies outside the cube 10000 times the
// tessellation box (the samples before it stay appended).
int AppendSurfaceSegmentToStripe(const KvgSurface& surface, const KvUVPair& from, const KvUVPair& to,
                                 const KvGraphicParameters& parameters, KvgArrayOfUInt& usedIndices, KvStripe& stripe,
                                 KvPoolOfPoints& pool, std::uint32_t& lastIndex);

// Tries the used indices in order (index receives each in turn): true at the first pool point within 1e-6 of the
// point on every axis.
bool FindPointAmongIndices(const KvgArrayOfUInt& usedIndices, const KvPoolOfPoints& pool, const KvgVector3d& point,
                           std::uint32_t& index);

// Makes consecutive stripes of the list (and the last with the first) share their end points; a (u,v) gap of 1e-6
// or more is sampled on the face's surface into the later stripe's leading side list (the closing gap into the
// last stripe's trailing list). The tolerance is not read.
void JoinStripeListGaps(KvArrayOfStripes& list, const KvFace& face, const KvGraphicParameters& parameters,
                        double tolerance, KvPoolOfPoints& pool);

// Reads the closed (u,v) polygon of the list (leading side, points, trailing side of each stripe, each without its
// last entry). S = minus twice its signed area goes to area when given; with a segment owner every polygon edge
// is appended as a CSegment. 0 with orientation 1 (counter-clockwise) or 0 (clockwise); -1 for S = 0, orientation
// untouched. The face is not read.
int ComputeStripeListOrientation(const KvArrayOfStripes& list, const KvFace* face, std::uint8_t& orientation,
                                 KvgListOfIntersect* segmentOwner, double* area);
