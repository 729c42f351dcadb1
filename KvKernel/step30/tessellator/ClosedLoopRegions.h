// The regions of a face whose loops close through a period: loops cut at their seam jumps and joined along the
// domain boundary into counter-clockwise stripes.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvFace;
class KvGraphicParameters;
class KvPoolOfPoints;
class KvSolidFaceTessDataLClosed;
class KvgSurface;
struct KvgBox2d;

// One end of a seam jump: its (u,v), where it lies in the loop lists, whether it leaves (the point before the
// jump) and the domain side it lies on (0 bottom, 1 right, 2 top, 3 left; kNoSide until sorted).
struct KvSeamCrossing {
    static constexpr std::uint32_t kNoSide = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
    std::uint32_t list = 0;
    std::uint32_t stripe = 0;
    std::int32_t point = 0;
    std::uint8_t leaving = 0;
    std::uint32_t side = kNoSide;
};

class KvgArrayOfSeamCrossing : public KvgArray<KvSeamCrossing> {
public:
    using KvgArray::KvgArray;
};

// The step a..b jumps across a seam: its closed coordinate goes from one bound to the other (exact comparison).
bool IsSeamJump(const KvUVPair& a, const KvUVPair& b, bool closedU, bool closedV, float uMin, float uMax, float vMin,
                float vMax);

// Pairs every leaving crossing (even entries) with the entering one (odd entries) that follows it
// counter-clockwise along the domain boundary: ordered = a0, b(s), a1, b(s+1), ... 0; -1 for an odd count or when
// the leaving and entering ends found on the sides differ in number or are none.
int OrderSeamCrossings(KvgArrayOfSeamCrossing& crossings, double uMin, double uMax, double vMin, double vMax,
                       KvgArrayOfSeamCrossing& ordered);

// Samples the domain boundary counter-clockwise from one crossing to another, corner by corner, into the stripe; a
// bound of magnitude 12345.0 (unbounded) is replaced by the fallback box's. Samples at the seam indices' points
// take those indices; the first sample takes lastIndex. 0, or the first failing segment's status.
int WalkDomainBoundary(const KvgSurface& surface, const KvSeamCrossing& from, const KvSeamCrossing& to, double uMin,
                       double uMax, double vMin, double vMax, const KvGraphicParameters& parameters,
                       KvgArrayOfUInt& seamIndices, const KvgBox2d& fallback, KvStripe& stripe, KvPoolOfPoints& pool,
                       std::uint32_t& lastIndex);

// Builds the tessellation's regions from its loop stripe lists (closedFlags parallel to them: 1 for a loop that
// closes through a period): the closing loops cut and joined along the boundary into counter-clockwise regions
// (their ids the outer ids), then the other lists copied as holes. 0 when regions were built; without a seam jump
// the status of FindOuterLists over the copied lists; -1 on failure (the regions built so far stay).
int BuildClosedLoopRegions(KvSolidFaceTessDataLClosed& tessellation, const KvFace& face, const KvgBox2d& box,
                           bool closedU, bool closedV, const KvGraphicParameters& parameters, double tolerance,
                           const KvgArrayOfByte& closedFlags);
