// The per-loop working record of the loop discretisation on closed faces: the face's bounds, the seam crossing
// being inserted, the seam parameters and the held-back first sample.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvgSurface;
class KvPoolOfPoints;

// The face's bounds and closures kept for a whole loop, with copies of its seam lines (u = u max, v = v max).
struct KvSeamParameters {
    float uMin = 0.0f;
    float uMax = 0.0f;
    float vMin = 0.0f;
    float vMax = 0.0f;
    float uWidth = 0.0f;
    float vWidth = 0.0f;
    std::uint8_t closedU = 0;
    std::uint8_t closedV = 0;
    KvHandleT<KvgLine> uSeamLine;
    KvHandleT<KvgLine> vSeamLine;
};

struct KvLoopSamplingContext {
    KvLoopSamplingContext() = default;
    // The loop's record: the box, its bounds as floats, the squared tolerance, the pool, the reversal and the sample
    // array worked on; the crossing and step fields zero, no point added yet.
    KvLoopSamplingContext(const KvgSurface* surface, const KvgBox2d& box, double squaredTolerance, KvPoolOfPoints* pool,
                          bool reversed, KvgArrayOfTessSample* samples)
        : surface(surface), box(box), uMin(float(box.uMin)), uMax(float(box.uMax)), vMin(float(box.vMin)),
          vMax(float(box.vMax)), squaredTolerance(squaredTolerance), pool(pool), reversed(reversed ? 1 : 0),
          samples(samples) {}

    const KvgSurface* surface = nullptr;
    // The face's (u,v) domain; crossing points are evaluated clamped into it.
    KvgBox2d box;
    // The crossing being inserted: its edge parameter, its (u,v) on both bounds and its 3D point.
    double crossingParameter = 0.0;
    KvUVPair crossingLower;
    KvUVPair crossingUpper;
    KvgVector3d crossingPoint;
    // The current step is shorter with one period added to the previous sample (up) or taken from it (down).
    std::uint8_t jumpUp = 0;
    std::uint8_t jumpDown = 0;
    float uMin = 0.0f;
    float uMax = 0.0f;
    float vMin = 0.0f;
    float vMax = 0.0f;
    // The squared 3D distance within which points coincide.
    double squaredTolerance = 0.0;
    // The sample ending the step examined; the sample before it (or the previous co-edge's last) starts it.
    std::uint32_t currentIndex = 0;
    KvUVPair previousUV;
    KvUVPair currentUV;
    // Set once a seam jump of the loop has been recognised.
    std::uint8_t crossingFlag = 0;
    KvPoolOfPoints* pool = nullptr;
    // 1 when the loop runs against its surface: decides a half-period step along the top bound.
    std::uint8_t reversed = 0;
    KvgArrayOfTessSample* samples = nullptr;
    KvSeamParameters seam;
    // The loop's first sample, kept for the step that closes the loop.
    KvgArrayOfTessSample heldBack;
    // The pool index of the last point added for the loop; kNoPoint before the first.
    static constexpr std::uint32_t kNoPoint = 0xFFFFFFFFu;
    std::uint32_t lastPointIndex = kNoPoint;
};
