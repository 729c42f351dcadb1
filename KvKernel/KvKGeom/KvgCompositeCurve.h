// The composite curve: shared segment curves run one after the other, each forwards or backwards.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryRefArray.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

class KvgArrayOfHandle;

// Own parameter t in [i, i + 1] runs over segment i, in its own user parameters and in the direction its sense
// says; the segments' model coordinates are the composite's local frame. Fields are open to the geometry readers that
// fill them.
class KvgCompositeCurve : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14313)

public:
    // The empty object the readers fill.
    KvgCompositeCurve();
    // Shares the segments, copies the periodic flag and the senses; the cached approximation is not copied.
    KvgCompositeCurve(const KvgCompositeCurve& other);
    ~KvgCompositeCurve() override;

    // A composite over [0, n] of the curves (each shared as a segment), periodic with period n when asked; segment i
    // runs forwards unless the sense array has an entry i other than 1. 0, or 200 when nothing was made (301 when
    // making it threw).
    static KvStatus Create(const KvgArrayOfHandle& curves, bool periodic, const KvgArrayOfByte* senses,
                           std::uint32_t dimension, KvgCompositeCurve** out);
    // The segment curves (no reference added), the periodic flag, the senses when asked and the dimension; 0.
    KvStatus GetDefinition(KvgArrayOfPointer* curves, std::uint8_t* periodic, KvgArrayOfByte* senses,
                           std::uint32_t* dimension) const;
    // The segment index and its user parameter at the own parameter t (clamped into [0, n] unless noRangeCheck;
    // t = n is the end of the last segment, a negative t extrapolates the first). 20 without segments.
    KvStatus MapToSegment(double t, bool noRangeCheck, int& index, double& u) const;

    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgCurve** out) const override;
    // Through the cached B-spline approximation, each solution refined on the composite.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // The segment's derivatives times L^k (L its range length), odd orders negated for a backwards segment.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // The segments' B-splines, each on [i, i + 1] and in its sense, joined, restricted to the interval.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    KvStatus ApproximateLength(const KvgInterval& parameters, double tolerance, double& length) const override;
    // The segments covering the own interval with their ranges clipped at both ends and their senses (the last two
    // outputs optional); a mapping failure is returned.
    virtual KvStatus GetSegments(const KvgInterval& ownInterval, KvgArrayOfPointer* curves, KvgArrayOfInterval* ranges,
                                 KvgArrayOfByte* senses) const;

    KvgGeometryRefArray segments;
    // The record's closing Boolean.
    std::uint8_t periodic = 0;
    // One byte per segment; non-zero runs the segment forwards.
    KvgArrayOfByte senses;
    // A B-spline form of the whole curve, built on demand, and the tolerance it reached.
    KvHandleT<KvgCurve> cachedApproximation;
    double cachedTolerance = 0.0;

private:
    const KvgCurve* Segment(int i) const;
    bool IsForwards(int i) const { return i >= static_cast<int>(senses.GetCount()) || senses[i] != 0; }
    // The range of segment i clipped by the mapped ends (i0, u0) and (i1, u1).
    KvStatus ClippedRange(int i, int i0, double u0, int i1, double u1, KvgInterval& range) const;
};
