// Iso-parameter display lines of a sampled face: the requested numbers of constant-u and constant-v lines, cut to
// the inside of the face's boundary.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvArrayOfStripes;
class KvGraphicParameters;
class KvSolidFaceTessData;
class KvgSurface;
struct KvgBox2d;

// The face's u and v iso-lines (counts from the face tessellator's iso-line counts) into its u and v iso-line
// lists. 0, or the status of a failed evaluation.
std::int32_t BuildIsoLines(const KvgSurface& surface, const KvGraphicParameters& parameters,
                           KvSolidFaceTessData& record);
// Cuts the segment by the face's stripe lists and appends a stripe per inside piece, every sample kept; with
// clipping, a segment that is not inside the stripe points' box yields nothing. 0 or the failing status.
std::int32_t AddIsoLine(KvSolidFaceTessData& record, const KvgSurface& surface, const KvUVPair& start,
                        const KvUVPair& end, const KvGraphicParameters& parameters, KvArrayOfStripes& stripes,
                        bool clipToBox);
// The (u,v) box of every point but the last of every stripe of every stripe list; empty without points.
void ComputeStripePointsBox(KvSolidFaceTessData& record, KvgBox2d& box);
// The part of the segment inside the box; not inside when it misses, is shorter than 1e-12 in parameter or runs
// along the box's boundary.
void ClipSegmentToBox(const KvgBox2d& box, const KvgVector2d& start, const KvgVector2d& end, bool& inside,
                      KvgVector2d& clippedStart, KvgVector2d& clippedEnd);
// The point lies within the tolerance of one of the box's four edges.
bool IsOnBoxBoundary(const KvgBox2d& box, const KvgVector2d& point, double tolerance);
// The points where the iso-line through the line point (constant u, else constant v) meets the segment a b: an
// end within 1e-12 of the line is taken as it is, else the crossing; none when both ends lie on one side.
void IntersectIsoLineWithSegment(const KvgVector2d& linePoint, bool constantU, const KvgVector2d& a,
                                 const KvgVector2d& b, std::uint32_t& count, KvgVector2d points[2]);
