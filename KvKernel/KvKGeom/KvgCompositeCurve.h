// The composite curve: shared segment curves run one after the other, each forwards or backwards.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryRefArray.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Own parameter t in [i, i + 1] runs over segment i, in its own user parameters and in the direction its sense
// says; the segments' model coordinates are the composite's local frame. Fields are open to the geometry readers that
// fill them.
class KvgCompositeCurve : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14313)

public:
    // The empty object the readers fill.
    KvgCompositeCurve();
    ~KvgCompositeCurve() override;

    KvgGeometryRefArray segments;
    // The record's closing Boolean.
    std::uint8_t periodic = 0;
    // One byte per segment; non-zero runs the segment forwards.
    KvgArrayOfByte senses;
    // A B-spline form of the whole curve, built on demand, and the tolerance it reached.
    KvHandleT<KvgCurve> cachedApproximation;
    double cachedTolerance = 0.0;
};
