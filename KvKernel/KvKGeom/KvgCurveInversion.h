// Point inversion on curves by safeguarded Newton iteration, and the sorts of projection results.
#pragma once

#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"

class KvgCurve;

// The parameter of the curve point nearest to the point, from a start parameter: Newton steps on the squared
// distance with first-order fallbacks, a bisection when the steps oscillate or stall, range clamping or periodic
// wrapping. outside lets the iteration leave the range (it is the no-range-check flag of every evaluation), wrap
// lets periodic curves wrap; the range is the curve's when null. 0 with found true and the parameter; -1 with
// found false when the iteration fails or runs out of iterations (then the parameter reached is written); the
// status of a failed evaluation.
KvStatus InvertPointOnCurve(const KvgCurve& curve, const KvgVector3d& point, double start, double tolerance,
                            bool& found, double& parameter, bool outside, bool wrap, const KvgInterval* range);

// The largest number of iterations of one inversion, bisection passes included.
inline constexpr int kCurveInversionIterations = 50;

// Stable selection sort of the records by ascending distance.
void SortCurveProjections(KvgArrayOfCurveProjection& projections);

// Stable selection sort of the values ascending, the record at the same index moving alike; 0, -1 when the two
// arrays differ in length.
KvStatus SortParametersAscending(KvgArrayOfDouble& values, KvgArrayOfVector2d& records);
