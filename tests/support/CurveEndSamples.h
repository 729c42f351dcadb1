// Test stand-in for the wire sampler: a curve's two end points as samples.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

// The samples at the ends of the interval (the curve's range when it is null): 0, or -1 when the range or a
// point cannot be had.
inline std::int32_t SampleCurveEnds(const KvgCurve& curve, const KvgInterval* interval, KvgArrayOfTessSample& samples) {
    samples.Clear();
    KvgInterval range;
    if (interval)
        range = *interval;
    else if (curve.GetRange(range) != 0)
        return -1;
    for (double t : {range.min, range.max}) {
        KvTessSample sample;
        if (curve.Evaluate(t, 1e-12, false, sample.point) != 0)
            return -1;
        samples.Append(sample);
    }
    return 0;
}
