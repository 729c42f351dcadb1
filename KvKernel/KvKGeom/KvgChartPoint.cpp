/*
 * Keeps the sub-points of a chart segment sorted by parameter and looks up the pair around a given
 * parameter.
 */
#include "KvKernel/KvKGeom/KvgChartPoint.h"

#include <algorithm>

KvgChartPoint::~KvgChartPoint() = default;

void KvgChartPoint::AddSubPoint(const KvgChartSubPoint& record) {
    // A record whose parameter equals existing ones goes after them, so the order
    // GetSubPointBracket scans by is kept.
    auto at = std::find_if(subPoints.begin(), subPoints.end(),
                           [&](const KvgChartSubPoint& p) { return p.parameter > record.parameter; });
    subPoints.insert(at, record);
}

// The caller must fill both ends beforehand: with t before the first sub-point the low end stays
// as passed, and from the last one on the high end does. The final tLow and tHigh must differ,
// since fraction divides by their gap.
void KvgChartPoint::GetSubPointBracket(const double* t, double* tLow, double* tHigh, KvgVector2d uvLow[2],
                                       KvgVector2d uvHigh[2], double* fraction) const {
    const std::size_t count = subPoints.size();
    std::size_t k = 0;
    while (k < count && !(subPoints[k].parameter > *t))
        ++k;
    if (k > 0) {
        const KvgChartSubPoint& low = subPoints[k - 1];
        *tLow = low.parameter;
        uvLow[0] = low.uv1;
        uvLow[1] = low.uv2;
    }
    if (k < count) {
        const KvgChartSubPoint& high = subPoints[k];
        *tHigh = high.parameter;
        uvHigh[0] = high.uv1;
        uvHigh[1] = high.uv2;
    }
    *fraction = (*t - *tLow) / (*tHigh - *tLow);
}
